// The large-field editor: layout, filling from the field and writing back.
#include "widgets/grid/BlobEditor.h"
#include "widgets/grid/ExtDBGrid.h"
#include "platform/WholeFile.h"
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace widgets {

TBlobEditor &TBlobEditor::instance()
{
    static QPointer<TBlobEditor> editor;
    if (!editor) editor = new TBlobEditor;
    return *editor;
}

TBlobEditor::TBlobEditor() : QDialog(nullptr)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    OkButton = new QPushButton("&OK", this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Text = new QPlainTextEdit(this);
    Text->move(5, 5);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->hide();
    PicturePanel = new QFrame(this);
    PicturePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PicturePanel->move(5, 5);
    PicturePanel->hide();
    Picture = new QLabel(PicturePanel);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->move(5, 5);
    const char *names[] = {"Load", "Save", "Copy", "Paste", "Clear"};
    for (const char *n : names) PictureButtons.append(new QPushButton(n, PicturePanel));
    connect(PictureButtons[0], &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, "Load", {}, "Pictures (*.png *.bmp *.jpg)");
        if (!f.isEmpty()) Picture->setPixmap(QPixmap(f));
    });
    connect(PictureButtons[1], &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getSaveFileName(this, "Save", {}, "Pictures (*.png *.bmp)");
        if (f.isEmpty()) return;
        // Written whole; a file that cannot be written throws, and the
        // program's box names it with the reason.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const bool bmp = QFileInfo(f).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
        if (Picture->pixmap().save(&buffer, bmp ? "BMP" : "PNG")) platform::writeWholeFileOrThrow(f, bytes);
    });
    connect(PictureButtons[2], &QPushButton::clicked, this, [this] {
        if (!Picture->pixmap().isNull()) QApplication::clipboard()->setPixmap(Picture->pixmap());
    });
    connect(PictureButtons[3], &QPushButton::clicked, this, [this] {
        const QPixmap pm = QApplication::clipboard()->pixmap();
        if (!pm.isNull()) Picture->setPixmap(pm);
    });
    connect(PictureButtons[4], &QPushButton::clicked, this, [this] { Picture->clear(); });
    resize(420, 300);
}

void TBlobEditor::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    const int W = width(), H = height(), b = OkButton->sizeHint().height();
    OkButton->resize(OkButton->sizeHint());
    CancelButton->resize(CancelButton->sizeHint());
    OkButton->move(W - 2 * OkButton->width() - 10, H - b - 5);
    CancelButton->move(W - CancelButton->width() - 5, H - b - 5);
    Text->resize(W - 10, H - b - 20);
    PicturePanel->resize(W - 10, H - b - 20);
    const int PW = PicturePanel->width(), PH = PicturePanel->height();
    const int lw = PictureButtons[0]->sizeHint().width();
    Picture->resize(PW - lw - 15, PH - 10);
    const int bh = PictureButtons[0]->sizeHint().height();
    for (int i = 0; i < PictureButtons.size(); ++i) {
        PictureButtons[i]->resize(lw, bh);
        PictureButtons[i]->move(PW - lw - 5, 5 + i * (bh + 5));
    }
}

void TBlobEditor::prepare(TExtDBGrid *grid, TColumn *column)
{
    m_grid = grid;
    m_column = column;
    OkButton->setEnabled(!column->ReadOnly && grid->CanModify());
    PicturePanel->hide();
    Text->show();
    Text->setFont(column->hasOwnFont ? column->Font : grid->font());
    Text->setPlainText(grid->FieldText(grid->CurrentRecord(), column->fieldIndex));
    setWindowTitle(column->FieldName);
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void TBlobEditor::apply()
{
    if (!m_grid || !m_column) return;
    if (m_grid->DataState() == TDBGridBase::dsBrowse) m_grid->Edit();
    m_grid->SetFieldText(int(m_grid->Columns().indexOf(m_column)), Text->toPlainText());
    m_grid->viewport()->update();
}

void TBlobEditor::Open(TExtDBGrid *grid, TColumn *column)
{
    prepare(grid, column);
    if (exec() == QDialog::Accepted && OkButton->isEnabled()) apply();
}

} // namespace widgets
