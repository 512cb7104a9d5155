// The new-password dialog.
#include "admin/TEditPassF.h"
#include "core/TextServices.h"
#include "core/ui/Balloon.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

// Asks for a new password in one masked field and tells the caller whether it was confirmed.
// MemoButClick alone sets Confirmed, after refusing an empty text; the caller then reads the
// password from PassN.
TEditPassF::TEditPassF(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("EditPassF"));
    setWindowTitle(QStringLiteral("Schimbare parola"));
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Parola noua"));
    PassN = new QLineEdit(this);
    PassN->setObjectName(QStringLiteral("PassN"));
    PassN->setMaxLength(40);
    PassN->setEchoMode(QLineEdit::Password);
    // textEdited fires only for the user's edits, so the setText below does not call this again.
    // setText moves the cursor to the end, hence the saved position: typing x between A and B
    // keeps the cursor at 2, not 3.
    connect(PassN, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = PassN->cursorPosition();
        PassN->setText(t.toUpper());
        PassN->setCursorPosition(pos);
    });
    layout->addWidget(PassN);
    addButtonRow(layout, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    setEnterTarget(PassN, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, &TEditPassF::MemoButClick);
    setFixedWidth(320);
}

bool TEditPassF::Execute()
{
    Confirmed = false;
    PassN->clear();
    PassN->setFocus();
    exec();
    return Confirmed;
}

void TEditPassF::MemoButClick()
{
    PassN->setText(core::NormalizeSpaces(PassN->text()));
    if (PassN->text().isEmpty()) {
        ShowProblem(QStringLiteral("Nu ati scris nicio parola!"), PassN);
        return;
    }
    Confirmed = true;
    accept();
}

void TEditPassF::keyPressEvent(QKeyEvent *event)
{
    // Leaves Confirmed false, so Execute returns false.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    DialogBase::keyPressEvent(event);
}

} // namespace admin
