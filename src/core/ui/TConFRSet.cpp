// The number dialog of the confirmations of receipt of debts.
#include "core/ui/TConFRSet.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace core {

// Asks for a number in a modal dialog. Execute refills the field from the stored counter, runs the
// dialog and tells whether it was accepted. The save button goes through MemoButClick, which
// closes the dialog only for a number above 0. The counter is only read here, so the caller has to
// fetch number() afterwards and store it.
TConFRSet::TConFRSet(QWidget *parent) : DialogBase(parent)
{
    setObjectName(QStringLiteral("ConFRSet"));
    setWindowTitle(QStringLiteral("Stabileste numarul Confirmarii"));
    auto *main = new QVBoxLayout(this);
    auto *l1 = new QLabel(QStringLiteral("Numarul Confirmarii"), this);
    auto *l2 = new QLabel(QStringLiteral("de primire a debitelor"), this);
    for (QLabel *l : {l1, l2}) {
        l->setAlignment(Qt::AlignCenter);
        main->addWidget(l);
    }
    Numar = new QLineEdit(this);
    Numar->setObjectName(QStringLiteral("Numar"));
    // Ten digits, at most 9999999999, fit a qint64, so number() cannot overflow.
    Numar->setMaxLength(10);
    Numar->setAlignment(Qt::AlignRight);
    Numar->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Numar));
    main->addWidget(Numar);
    addButtonRow(main, QStringLiteral("&Memoreaza"), MemoBut, CloseBut);
    setTabOrder(Numar, MemoBut);
    setEnterTarget(Numar, MemoBut);
    connect(MemoBut, &QPushButton::clicked, this, [this] { MemoButClick(); });
}

void TConFRSet::prepare()
{
    // setText does not consult the validator, so a stored value with other characters would show
    // up here; number() then gives 0 and the button refuses it.
    Numar->setText(Settings::PeekCounterValue(QStringLiteral("SERVER"), QStringLiteral("CONFNR")).trimmed());
    Numar->selectAll();
    Numar->setFocus();
}

bool TConFRSet::Execute()
{
    prepare();
    return exec() == QDialog::Accepted;
}

void TConFRSet::MemoButClick()
{
    // The validator lets an empty field through; it reads as 0 and ends here.
    if (number() <= 0) {
        ShowProblem(QStringLiteral("Numar de Confirmare Debit incorect!"), Numar);
        return;
    }
    accept();
}

qint64 TConFRSet::number() const { return Numar->text().trimmed().toLongLong(); }

} // namespace core
