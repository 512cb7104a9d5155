// The registers run from the main window: the ROL-interval dialog with the
// heading, caption and flags of each item, then the generator.
#include "enforcement/reports/EnforcementActions.h"
#include "core/MainActions.h"
#include "core/ui/TFAlegePerioada.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/AccountAnalysis.h"
#include "enforcement/reports/registers/BuildingRegister.h"
#include "enforcement/reports/registers/CumulativeRegister.h"
#include "enforcement/reports/simple/FinesList.h"
#include "enforcement/reports/registers/FireGuardRegister.h"
#include "enforcement/reports/registers/LandRegister.h"
#include "enforcement/reports/slips/SlipReports.h"
#include "enforcement/reports/slips/SlipsCumulated.h"
#include "enforcement/reports/slips/TBordSelect.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "enforcement/reports/TSelGrupa.h"
#include "enforcement/reports/registers/VehicleRegister.h"

namespace enforcement {

namespace {

using Generator = bool (*)(TFInstiintari &, const RolChoice &);

// "Registrul Matricol" items: SiZero and TipPers shown, no date, no sorting box.
core::MainAction registerItem(const QString &heading, const QString &siZeroCaption, Generator generator)
{
    // The texts are captured by value because the action runs on a later click, when the locals of
    // installEnforcementActions no longer exist.
    return [heading, siZeroCaption, generator](core::MainActionContext &) {
        TFAlegeROL &dialog = TFAlegeROL::instance();
        // Cancelling ends the action before any generator starts; choice() is read only after
        // Execute has returned true.
        if (!dialog.Execute(heading, siZeroCaption, false, true, true, false)) return;
        generator(TFInstiintari::instance(), dialog.choice());
    };
}

} // namespace

// Each entry is stored under the handler name by which the action table finds it, so the strings
// must match the names used by the menu side exactly. Nothing is opened here: the dialogs and
// TFInstiintari are fetched inside the lambdas, at the click. The dialogs are shared instances, so
// their answer is read straight after Execute.
void installEnforcementActions(core::MainActions &a)
{
    const QString matricol = QStringLiteral("Registrul Matricol");
    const QString patrimoniu = QStringLiteral("Inclusiv gospodariile fara patrimoniu");
    // These four entries share heading and check box caption and differ in the generator alone; a
    // further register of this kind needs just one more line with its own function.
    a.set(QStringLiteral("Terenuri1Click"), registerItem(matricol, patrimoniu, &reports::ReportLandRegister));
    a.set(QStringLiteral("LocuinteAnexe1Click"), registerItem(matricol, patrimoniu, &reports::ReportBuildingRegister));
    a.set(QStringLiteral("Mijloacedetransport1Click"),
          registerItem(matricol, patrimoniu, &reports::ReportVehicleRegister));
    a.set(QStringLiteral("Cumulat1Click"), registerItem(matricol, patrimoniu, &reports::ReportCumulativeRegister));
    // Same dialog flags as the registers above, but with its own heading and a caption about
    // households without debts instead of without property.
    a.set(QStringLiteral("PSIPaza1Click"),
          registerItem(QStringLiteral("Matricola PSI/Paza"), QStringLiteral("Inclusiv gospodariile fara datorii"),
                       &reports::ReportFireGuardRegister));

    a.set(QStringLiteral("Listaamenzilor1Click"), [](core::MainActionContext &) {
        TSelGrupa &dialog = TSelGrupa::instance();
        if (dialog.Execute(QStringLiteral("Lista Amenzi / Taxe")))
            reports::ReportFines(TFInstiintari::instance(), dialog.choice());
    });
    a.set(QStringLiteral("SituatieanaliticaconturipeROL1Click"), [](core::MainActionContext &) {
        // The generator receives a callback and not a finished choice, because the dialog needs a
        // table name that the generator supplies. The callback returns false on cancel and leaves
        // choice untouched; on acceptance it copies the dialog's choice out and returns true.
        reports::ReportAccountAnalysis(TFInstiintari::instance(), [](const QString &table, GroupChoice &choice) {
            TSelGrupa &dialog = TSelGrupa::instance();
            if (!dialog.ExecuteAnalytic(table)) return false;
            choice = dialog.choice();
            return true;
        });
    });

    // Borderouri Debite / Scadere
    a.set(QStringLiteral("BordDetClick"), [](core::MainActionContext &) {
        TBordSelect &chooser = TBordSelect::instance();
        if (chooser.Execute()) reports::ReportSlipList(TFInstiintari::instance(), chooser.choice());
    });
    a.set(QStringLiteral("CentrBordClick"), [](core::MainActionContext &) {
        core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
        // Both ends of the period are read from the dialog after it was accepted, and the summary
        // gets them as two separate dates.
        if (period.Execute(false)) reports::ReportSlipSummary(TFInstiintari::instance(), period.from(), period.to());
    });
    a.set(QStringLiteral("Listacompleta1Click"), [](core::MainActionContext &) {
        core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
        if (period.Execute(false)) reports::ReportSlipsCumulated(TFInstiintari::instance(), period.from(), period.to());
    });
}

} // namespace enforcement
