// The operations of the buildings page.
#include "register/buildings/BuildingsPage.h"
#include "register/buildings/TCladVanzF.h"
#include <QLineEdit>
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "register/buildings/BuildingDefaults.h"
#include "register/buildings/BuildingSheet.h"
#include "register/buildings/BuildingStore.h"
#include "register/buildings/TCladAddF.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/DateEdit.h"

namespace reg {

// Ties each button of the buildings page to its dialog, question or message and to the matching
// write in the store. Each operation asks first and writes only after the user has confirmed, so a
// cancelled one returns 0 or false with the table untouched. Adding and changing share one
// building dialog, whose form is handed to the store together with the default zone and rank from
// the settings. Errors are not caught here but pass to the caller.
qint64 BuildingsPage::AddBuilding(QWidget *parent, qint64 idgos, const QString &personType)
{
    TCladAddF &dlg = TCladAddF::instance(parent);
    if (!dlg.Execute(QStringLiteral("Adaugare Cladire"), idgos, personType, true)) return 0;
    const BuildingDefaults defaults = BuildingDefaults::fromSettings();
    const qint64 id = BuildingStore::add(dlg.form(), idgos, defaults.zone, defaults.rank);
    // With 2024 as the working year, an entry date in 2023 brings the reminder and one in 2024
    // does not. The row is already saved by then.
    if (dlg.form().dataIn.year() < core::FiscalYear.toInt())
        TErori::ShowMessageBox(QStringLiteral("Adaugare Cladire"),
                               QStringLiteral("Trebuie sa Adaugati ROL-ul la plata!"), MsgKind::Warning, MsgButton::OK);
    return id;
}

bool BuildingsPage::EditBuilding(QWidget *parent, const records::BuildingRow &row, const QString &personType)
{
    TCladAddF &dlg = TCladAddF::instance(parent);
    // PrepareFor must precede LoadRow: it resets the form and fills the list of mixed-building
    // ids, in which LoadRow then looks up the row's own id. Execute gets false as its last
    // argument, since preparing again would replace the loaded row.
    dlg.PrepareFor(row.idgos, personType);
    dlg.LoadRow(row);
    if (!dlg.Execute(QStringLiteral("Modificare cladire"), row.idgos, personType, false)) return false;
    const BuildingDefaults defaults = BuildingDefaults::fromSettings();
    BuildingStore::update(row.idclad, row.idgos, dlg.form(), defaults.zone, defaults.rank);
    return true;
}

bool BuildingsPage::DeleteBuilding(const records::BuildingRow &row)
{
    // Anything but the Da answer, closing the box included, counts as a refusal.
    if (TErori::ShowMessageBox(QStringLiteral("Stergere cladire"),
                               QStringLiteral("Doriti sa stergeti cladirea selectata?"), MsgKind::Confirmation,
                               MsgButton::Da | MsgButton::Nu)
        != mrDa)
        return false;
    BuildingStore::remove(row.idclad);
    TErori::ShowMessageBox(QStringLiteral("Stergere cladire"),
                           QStringLiteral("Cladirea a fost stearsa.\rVa trebui sa Adaugati ROL la plata."),
                           MsgKind::Information, MsgButton::OK);
    return true;
}

QString BuildingsPage::ShowSheet(const records::BuildingRow &row, const QString &personType, const QString &village,
                                 const QString &name, const QString &rol)
{
    return ShowBuildingSheet(personType, row, taxes::BuildingTaxRatesFromSettings(),
                             SheetTextsFor(row, personType == QLatin1String("FIZICA"), village, name, rol));
}

qint64 BuildingsPage::Purchase(QWidget *parent, qint64 buyer)
{
    // The purchase dialog returns the chosen IDCLAD as text; empty means nothing was chosen.
    const QString key = TCladCumpF::instance(parent).Execute();
    if (key.isEmpty()) return 0;
    const qint64 id = BuildingStore::buy(buyer, key.toLongLong());
    // buy returns 0 when the sold row is gone by now; then there is no success message.
    if (id)
        TErori::ShowMessageBox(QStringLiteral("Cumparare Cladire"),
                               QStringLiteral("\rCladirea a fost adaugata cu succes!"), MsgKind::Information,
                               MsgButton::OK);
    return id;
}

bool BuildingsPage::Sale(QWidget *parent, const records::BuildingRow &row)
{
    TCladVanzF &d = TCladVanzF::instance(parent);
    if (!d.Execute()) return false;
    BuildingStore::sell(row.idclad, d.DataVanz->date(), d.ObsOut->text());
    return true;
}

} // namespace reg
