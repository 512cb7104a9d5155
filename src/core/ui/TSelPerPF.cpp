// The period dialog with the person type.
#include "core/ui/TSelPerPF.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QFormLayout>
#include <QPointer>

namespace core {

// Adds a person type list to the period dialog and shares one instance, so the choice lasts
// between runs. Execute shows or hides that row before the base class runs the dialog.
TSelPerPF::TSelPerPF(QWidget *parent) : PeriodDialog(QStringLiteral("Situatie"), QStringLiteral("Arata"), parent)
{
    setObjectName(QStringLiteral("SelPerPF"));
    TipPF = new QComboBox(this);
    TipPF->setObjectName(QStringLiteral("TipPF"));
    TipPF->addItems({QStringLiteral("FIZICA"), QStringLiteral("JURIDICA")});
    TipPF->setCurrentIndex(0);
    form()->addRow(QStringLiteral("Tip persoana"), TipPF);
    setTabOrder(Data1, TipPF); // Tab goes down the fields before the buttons
}

TSelPerPF &TSelPerPF::instance()
{
    static QPointer<TSelPerPF> form;
    if (!form) form = new TSelPerPF;
    return *form;
}

bool TSelPerPF::Execute(bool showPersonType)
{
    // Hides the label together with the list; the selection stays as it was.
    form()->setRowVisible(TipPF, showPersonType);
    return run();
}

// Relies on the order of the items added in the constructor: index 1 is JURIDICA, and anything
// else, even no selection, gives "F".
QString TSelPerPF::personType() const { return TipPF->currentIndex() == 1 ? QStringLiteral("J") : QStringLiteral("F"); }

} // namespace core
