// The period dialogs' shared dates and check.
#include "core/ui/PeriodDialog.h"
#include "core/ui/Balloon.h"
#include "platform/Clock.h"
#include "widgets/DateEdit.h"
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// Builds the two-date form and lets it close as accepted only when the period holds. A click on
// the confirming button runs confirm, and accept follows only if that returns true, which makes
// run return true. The dates live in the pickers, so from and to read whatever these show at the
// time.
PeriodDialog::PeriodDialog(const QString &caption, const QString &confirmText, QWidget *parent) : DialogBase(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    addTitle(layout, QStringLiteral("Alegeti perioada"));
    m_form = new QFormLayout;
    const QDate today = platform::Clock::today();
    Data0 = new widgets::TDateEdit(this);
    Data1 = new widgets::TDateEdit(this);
    Data0->setObjectName(QStringLiteral("Data0"));
    Data1->setObjectName(QStringLiteral("Data1"));
    for (widgets::TDateEdit *d : {Data0, Data1}) {
        d->setDate(today);
        d->setMinimumWidth(130);
    }
    m_form->addRow(QStringLiteral("Incepand cu data"), Data0);
    m_form->addRow(QStringLiteral("terminand cu data"), Data1);
    layout->addLayout(m_form);
    addButtonRow(layout, confirmText, MBut1, CloseBut);
    // Replaces the name that addButtonRow gave the button.
    MBut1->setObjectName(QStringLiteral("MBut1"));
    setEnterTarget(Data1, MBut1);
    connect(MBut1, &QPushButton::clicked, this, [this] {
        if (confirm()) accept();
    });
}

QDate PeriodDialog::from() const { return Data0->date(); }
QDate PeriodDialog::to() const { return Data1->date(); }

void PeriodDialog::setPeriod(const QDate &from, const QDate &to)
{
    Data0->setDate(from);
    Data1->setDate(to);
}

bool PeriodDialog::confirm()
{
    // Both dates must be present before they are compared; the first picker without one refuses
    // and ends the check.
    for (widgets::TDateEdit *d : {Data0, Data1})
        if (!d->hasDate()) {
            d->refuse();
            return false;
        }
    // Equal dates pass, so a period of a single day is accepted.
    if (to() < from()) {
        ShowProblem(QStringLiteral("Perioada incorecta!"), Data0);
        return false;
    }
    return true;
}

bool PeriodDialog::run()
{
    // Must come before exec, which returns only once the dialog has closed.
    Data0->setFocus();
    return exec() == QDialog::Accepted;
}

} // namespace core
