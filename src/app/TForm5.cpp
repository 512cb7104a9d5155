// The own-account dialog.
#include "app/TForm5.h"
#include "core/ui/Balloon.h"
#include "core/ui/FormHelpers.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {
using namespace core;

// Runs a modal dialog that takes a new password twice and a third entry, and leaves the values in
// its public edits. Execute shows it and returns true only when the memo button was pressed and
// MemoP agreed. Nothing here stores the values, so the caller reads them from the edits
// afterwards.
TForm5::TForm5(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Utilizator"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    for (QLineEdit *e : {Edit1, Edit2, Edit3}) {
        makeUpperCase(e, 32);
        e->setMinimumWidth(220);
    }
    Edit1->setEchoMode(QLineEdit::Password);
    Edit2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Parola noua"), Edit1);
    form->addRow(QStringLiteral("Verifica parola"), Edit2);
    form->addRow(QStringLiteral("Legitimatia"), Edit3);
    layout->addLayout(form);
    addButtonRow(layout, QStringLiteral("&Memoreaza"), MemoButton, CloseButton);
    connect(MemoButton, &QPushButton::clicked, this, [this] {
        if (MemoP()) accept();
    });
}

TForm5 &TForm5::instance()
{
    // QPointer turns null when the dialog is destroyed, so the next call builds a new one instead
    // of returning a dead object.
    static QPointer<TForm5> form;
    if (!form) form = new TForm5;
    return *form;
}

bool TForm5::MemoP()
{
    // The empty test is needed because two empty fields would compare equal.
    if (Edit1->text().isEmpty() || Edit1->text() != Edit2->text()) {
        ShowProblem(QStringLiteral("Parola nesetata sau nu este identica in cele doua casute!"), Edit1);
        return false;
    }
    return true;
}

bool TForm5::Execute()
{
    Edit1->setFocus();
    return exec() == QDialog::Accepted;
}

} // namespace app
