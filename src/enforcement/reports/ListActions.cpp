// The entries of installListActions, each a thin step from the menu to its
// generator.
#include "enforcement/reports/ListActions.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelSat.h"
#include "enforcement/documents/declarations/TSelROL.h"
#include "enforcement/documents/declarations/TaxDeclarations.h"
#include "enforcement/documents/TemplateEditing.h"
#include "enforcement/reports/registers/LandMovements.h"
#include "enforcement/reports/registers/RolSheets.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "enforcement/reports/simple/SimpleLists.h"
#include "enforcement/reports/registers/UnvaluedBuildings.h"
#include <QComboBox>

namespace enforcement {

// Binds menu handler names to short lambdas that do their work at the click, when the worker and
// the dialogs are fetched. Some entries go straight to a generator, some let the menu item's
// argument pick a variant, and others ask a dialog first and stop if it is cancelled. Arguments
// are compared as exact text, so the strings here and those sent by the menu have to change
// together.
void installListActions(core::MainActions &a)
{
    a.set(QStringLiteral("Declaratiideimpunere1Click"), [](core::MainActionContext &) {
        TSelROL &dialog = TSelROL::instance();
        // The choice is read only after acceptance, since the dialog is a shared instance that may
        // still hold an earlier answer.
        if (dialog.Execute(QStringLiteral("Declaratii de impunere")))
            MakeTaxDeclarations(TFInstiintari::instance(), dialog.choice());
    });
    // Utilitare > Modele listare - Editare: the item's argument names the file.
    a.set(QStringLiteral("ModelEdit"), [](core::MainActionContext &c) {
        // The data folder is looked up at each click, so a change of folder after installation is
        // followed. Restoring a template below uses the same folder and argument, which makes both
        // items act on the same file.
        EditTemplate(TFInstiintari::instance(), core::folders().data, c.argument);
    });
    a.set(QStringLiteral("RefaModel"),
          [](core::MainActionContext &c) { RestoreTemplate(core::folders().data, c.argument); });

    // The simple lists.
    using namespace reports;
    a.set(QStringLiteral("ListaAuto1Click"),
          [](core::MainActionContext &) { ReportVehicleList(TFInstiintari::instance()); });
    a.set(QStringLiteral("ScutiriVeterani1Click"),
          [](core::MainActionContext &) { ReportExemptions(TFInstiintari::instance()); });
    a.set(QStringLiteral("Autopeste12tCJ1Click"),
          [](core::MainActionContext &) { ReportHeavyVehicles(TFInstiintari::instance()); });
    a.set(QStringLiteral("Fizice1Click"), [](core::MainActionContext &c) {
        // The flag is true for exactly "Juridice"; every other argument, an empty one included,
        // gives false.
        ReportPersons(TFInstiintari::instance(), c.argument == QLatin1String("Juridice"));
    });
    a.set(QStringLiteral("Listanumarpersoane1Click"), [](core::MainActionContext &c) {
        // The picker takes the clicked window, unlike the period dialogs here, whose instance()
        // takes no argument.
        core::TSelSat &picker = core::TSelSat::instance(c.window);
        if (!picker.Execute(QStringLiteral("Lista ROL-uri - numar de persoane"))) return;
        // Index and text of the chosen locality are both passed. They are read after Execute
        // returned, which works because the picker outlives its own run.
        ReportPersonCount(TFInstiintari::instance(), picker.Localit->currentIndex(), picker.Localit->currentText());
    });
    a.set(QStringLiteral("ListeazaBorderouinstiintari1Click"), [](core::MainActionContext &) {
        core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
        if (period.Execute(false)) ReportNoticeDispatch(TFInstiintari::instance(), period.from(), period.to());
    });
    a.set(QStringLiteral("ListareBorderousomatii1Click"), [](core::MainActionContext &) {
        core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
        if (period.Execute(false)) ReportSummonsDispatch(TFInstiintari::instance(), period.from(), period.to());
    });

    // "Registrul de ROL": the argument is "Listare directa" or "Export in Excel".
    a.set(QStringLiteral("Ramasite1Click"), [](core::MainActionContext &c) {
        TFAlegeROL &dialog = TFAlegeROL::instance();
        // Compared with the items built by registerItem, the second of the four flags is false
        // here; the other three are the same.
        if (!dialog.Execute(QStringLiteral("Registrul de ROL"), QStringLiteral("Inclusiv gospodariile fara patrimoniu"),
                            false, false, true, false))
            return;
        // "Listare directa" gives true, while "Export in Excel" and any other text give false.
        // Rewording the argument on the menu side alone would therefore turn direct printing into
        // the other mode.
        PrintRolSheets(TFInstiintari::instance(), dialog.choice(), c.argument == QLatin1String("Listare directa"));
    });

    // Land movements; unvalued buildings of persons ("1") or companies ("2").
    a.set(QStringLiteral("TEMiscClick"), [](core::MainActionContext &) {
        core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
        if (period.Execute(false)) ReportLandMovements(TFInstiintari::instance(), period.from(), period.to());
    });
    a.set(QStringLiteral("NeevPFClick"), [](core::MainActionContext &c) {
        // Here the test is reversed: only "2" selects companies, so an empty or unexpected
        // argument lists persons.
        ReportUnvaluedBuildings(TFInstiintari::instance(), c.argument != QLatin1String("2"));
    });
}

} // namespace enforcement
