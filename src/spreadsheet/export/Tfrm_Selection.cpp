// Tfrm_Selection: layout of the format dialog, the format pictures drawn
// in code, and moving the choice into the export component.
#include "spreadsheet/export/Tfrm_Selection.h"
#include "spreadsheet/export/TgxCustomExport.h"
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The paint box that shows the picture of the chosen format.
class IconBox : public QWidget {
public:
    explicit IconBox(Tfrm_Selection &form) : QWidget(&form), m_form(form) { setFixedSize(40, 40); }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(4, 4, Tfrm_Selection::formatIcon(m_form.selectedType()));
    }
private:
    Tfrm_Selection &m_form;
};

const char *formatName(TgxExportType t)
{
    static const char *const kNames[] = {"HTML", "XLS", "DOC", "TXT", "CSV", "TAB", "RTF", "DIF", "SLK", "Clipboard"};
    return kNames[t];
}

} // namespace

Tfrm_Selection::Tfrm_Selection(TgxCustomExport &owner)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), m_owner(owner)
{
    setWindowTitle(QStringLiteral("Export..."));
    const TgxMessagesOptions &m = owner.Messages;
    groupBox = new QGroupBox(QStringLiteral("E&xporta in format: "), this);
    auto *formatLabel = new QLabel(m.SelectFormat, groupBox);
    SelectionCombo = new QComboBox(groupBox);
    formatLabel->setBuddy(SelectionCombo);
    rdo_View = new QRadioButton(m.ViewOnly, groupBox);
    rdo_File = new QRadioButton(m.ExportToFile, groupBox);
    IconImage = new IconBox(*this);
    IconImage->setParent(groupBox);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(formatLabel);
    left->addWidget(SelectionCombo);
    left->addWidget(rdo_View);
    left->addWidget(rdo_File);
    top->addLayout(left, 1);
    top->addWidget(IconImage, 0, Qt::AlignTop);
    groupBox->setLayout(top);

    btn_Selection = new QPushButton(m.ExportCaption, this);
    btn_Cancel = new QPushButton(m.CancelCaption, this);
    btn_Selection->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Selection);
    buttons->addWidget(btn_Cancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(groupBox);
    main->addLayout(buttons);

    connect(btn_Selection, &QPushButton::clicked, this, [this] {
        if (apply()) accept();
    });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SelectionCombo, &QComboBox::currentIndexChanged, IconImage, qOverload<>(&QWidget::update));

    AskFileName = [this](const QString &title, const QString &filter) {
        return QFileDialog::getSaveFileName(this, title, m_owner.FileName, filter);
    };
}

QString Tfrm_Selection::filterText(TgxExportType t) const
{
    const TgxDocumentFilter &f = m_owner.Messages.DocumentFilter;
    switch (t) {
    case xtHTML: return f.HTML + QStringLiteral(" (*.htm *.html)");
    case xtExcel: return f.Excel + QStringLiteral(" (*.xls)");
    case xtWord: return f.Word + QStringLiteral(" (*.doc)");
    case xtTXT: return f.Text + QStringLiteral(" (*.txt)");
    case xtCSV: return f.Comma + QStringLiteral(" (*.csv)");
    case xtTAB: return f.Tab + QStringLiteral(" (*.txt)");
    case xtRTF: return f.RTF + QStringLiteral(" (*.rtf)");
    case xtDIF: return f.DIF + QStringLiteral(" (*.dif)");
    case xtSYLK: return f.SYLK + QStringLiteral(" (*.slk)");
    case xtClipboard: return QStringLiteral("Clipboard");
    }
    return {};
}

void Tfrm_Selection::load()
{
    SelectionCombo->clear();
    for (int t = xtHTML; t <= xtClipboard; ++t) {
        if (!(m_owner.ExportTypes() & exportTypeBit(TgxExportType(t)))) continue;
        SelectionCombo->addItem(QIcon(formatIcon(TgxExportType(t))), filterText(TgxExportType(t)), t);
        if (t == m_owner.ExportType()) SelectionCombo->setCurrentIndex(SelectionCombo->count() - 1);
    }
    rdo_View->setChecked(m_owner.ExportStyle == xsView);
    rdo_File->setChecked(m_owner.ExportStyle == xsFile);
    IconImage->update();
}

TgxExportType Tfrm_Selection::selectedType() const
{
    const QVariant v = SelectionCombo->currentData();
    return v.isValid() ? TgxExportType(v.toInt()) : m_owner.ExportType();
}

bool Tfrm_Selection::apply()
{
    const TgxExportType type = selectedType();
    const TgxExportStyle style = rdo_File->isChecked() ? xsFile : xsView;
    if (style == xsFile && type != xtClipboard) {
        const QString name = AskFileName ? AskFileName(m_owner.Messages.SaveTitle, filterText(type)) : QString();
        if (name.isEmpty()) return false;
        m_owner.FileName = name;
    }
    m_owner.SetExportType(type);
    m_owner.ExportStyle = style;
    return true;
}

bool Tfrm_Selection::Execute()
{
    load();
    return exec() == QDialog::Accepted;
}

int Tfrm_Selection::imageIndex(TgxExportType t)
{
    switch (t) {
    case xtHTML: return 2;
    case xtExcel: return 5;
    case xtWord: return 4;
    case xtTXT: return 3;
    case xtCSV: return 1;
    case xtRTF: return 0;
    case xtClipboard: return 7;
    case xtTAB:
    case xtDIF:
    case xtSYLK: return 6;
    }
    return 6;
}

QPixmap Tfrm_Selection::formatIcon(TgxExportType t)
{
    // A page with a folded corner and a coloured band naming the format.
    static const QColor kBand[] = {QColor(0x8e, 0x44, 0xad), QColor(0x27, 0xae, 0x60), QColor(0xe6, 0x7e, 0x22),
                                   QColor(0x7f, 0x8c, 0x8d), QColor(0x29, 0x80, 0xb9), QColor(0x1e, 0x84, 0x49),
                                   QColor(0x34, 0x49, 0x5e), QColor(0xc0, 0x39, 0x2b)};
    static const char *const kLabel[] = {"RTF", "CSV", "HTM", "TXT", "DOC", "XLS", "DAT", "CLP"};
    const int index = imageIndex(t);
    QPixmap pm(31, 31);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygon page;
    page << QPoint(4, 1) << QPoint(21, 1) << QPoint(27, 7) << QPoint(27, 29) << QPoint(4, 29);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    p.drawLine(21, 1, 21, 7);
    p.drawLine(21, 7, 27, 7);
    p.fillRect(QRect(1, 14, 29, 10), kBand[index]);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 14, 29, 10), Qt::AlignCenter,
               QString::fromLatin1(t == xtTAB || t == xtDIF || t == xtSYLK ? formatName(t) : kLabel[index]));
    return pm;
}
