// The period dialog with the transfers check box.
#include "core/ui/TFAlegePerioada.h"
#include "widgets/DateEdit.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QPointer>

namespace core {

// Adds a check box to the period dialog and shares one instance, so the box keeps its state from
// one run to the next. Execute decides whether the box shows, then leaves the run to the base
// class.
TFAlegePerioada::TFAlegePerioada(QWidget *parent)
    : PeriodDialog(QStringLiteral("Perioada"), QStringLiteral("Listeaza"), parent)
{
    setObjectName(QStringLiteral("FAlegePerioada"));
    ViramInclusiv = new QCheckBox(QStringLiteral("Inclusiv platile prin virament"), this);
    ViramInclusiv->setObjectName(QStringLiteral("ViramInclusiv"));
    form()->addRow(ViramInclusiv);
    setTabOrder(Data1, ViramInclusiv); // Tab goes down the fields before the buttons
}

TFAlegePerioada &TFAlegePerioada::instance()
{
    // Becomes null if the dialog is destroyed, and the next call makes a new one.
    static QPointer<TFAlegePerioada> form;
    if (!form) form = new TFAlegePerioada;
    return *form;
}

bool TFAlegePerioada::Execute(bool showTransfers)
{
    // Hiding the box does not uncheck it: transfersIncluded() still gives the last state.
    ViramInclusiv->setVisible(showTransfers);
    return run();
}

bool TFAlegePerioada::transfersIncluded() const { return ViramInclusiv->isChecked(); }

} // namespace core
