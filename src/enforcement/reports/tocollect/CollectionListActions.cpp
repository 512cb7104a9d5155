// The lists of amounts to collect run from the main window.
#include "enforcement/reports/tocollect/CollectionListActions.h"
#include "core/MainActions.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CollectionDegree.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "enforcement/reports/tocollect/YearStartList.h"

namespace enforcement {

// Binds each menu action name to a handler that collects the options and starts one report on the
// shared TFInstiintari instance. Some handlers start the report at once, some read the action's
// argument, and others first run a dialog and return without a report when it is cancelled. The
// dialog's answers are copied into an options or parameter struct, so the generators do not read
// the dialog's widgets. The reports' results are not used here.
void installCollectionListActions(core::MainActions &a)
{
    a.set(QStringLiteral("GradRec"),
          [](core::MainActionContext &) { reports::ReportCollectionDegree(TFInstiintari::instance()); });
    a.set(QStringLiteral("ListaInc2Click"),
          [](core::MainActionContext &) { reports::ReportToCollectAtYearStart(TFInstiintari::instance()); });
    // The argument is "Ramasite" or "Plusuri".
    a.set(QStringLiteral("ListaRamasiteClick"), [](core::MainActionContext &context) {
        // An empty argument means the arrears list. The same word completes both dialog captions
        // and picks the kind of list below.
        const QString x = context.argument.isEmpty() ? QStringLiteral("Ramasite") : context.argument;
        TFAlegeROL &dialog = TFAlegeROL::instance();
        // The choice is read only after Execute returned true, so a cancelled dialog starts
        // nothing.
        if (!dialog.Execute(QStringLiteral("Lista cu ") + x, QStringLiteral("Excludem ROL-urile fara ") + x, false,
                            true, true, true))
            return;
        const RolChoice c = dialog.choice();
        reports::RemaindersOptions o;
        // Only the exact text "Plusuri" selects the credits; every other argument gives the
        // arrears list.
        o.arrears = x != QStringLiteral("Plusuri");
        o.onlyWithAmounts = c.siZero;
        o.byVillage = c.adresaSort;
        o.personType = c.personIndex;
        reports::ReportRemainders(TFInstiintari::instance(), c, o);
    });
    a.set(QStringLiteral("Plusuripeconturi1Click"),
          [](core::MainActionContext &) { reports::ReportCreditsPerAccount(TFInstiintari::instance()); });
    // The argument is 1 (natural persons), 2 (legal persons) or 3 (both).
    a.set(QStringLiteral("PartiziPFClick"), [](core::MainActionContext &context) {
        // toInt gives 0 for text that is no number, and the range check on the next line turns
        // that into 3. So "2" stays 2, while "abc", an empty argument and "7" all list both person
        // types.
        const int p = context.argument.toInt();
        reports::ReportPartiziRegister(TFInstiintari::instance(), p >= 1 && p <= 3 ? p : 3);
    });
    a.set(QStringLiteral("rezumat1Click"), [](core::MainActionContext &) {
        reports::CollectionListParams p;
        // p is filled only when the dialog was accepted. The list name passed here also decides
        // which questions the dialog asks.
        if (reports::AskCollectionListParams(QStringLiteral("Rezumat"), p))
            reports::ReportToCollectSummary(TFInstiintari::instance(), p);
    });
    a.set(QStringLiteral("ListadeincasatDet"), [](core::MainActionContext &) {
        reports::CollectionListParams p;
        if (reports::AskCollectionListParams(QStringLiteral("Detaliata"), p))
            reports::ReportDetailedToCollect(TFInstiintari::instance(), p);
    });
    a.set(QStringLiteral("ListaRamasiteAdresa1Click"), [](core::MainActionContext &) {
        TFAlegeROL &dialog = TFAlegeROL::instance();
        if (!dialog.Execute(QStringLiteral("Lista cu Ramasite - Adresa"),
                            QStringLiteral("Excludem ROL-urile fara Ramasite"), false, true, true, false))
            return;
        const RolChoice c = dialog.choice();
        reports::RemaindersOptions o;
        // Unlike ListaRamasiteClick, this list fixes its exclusion and village order here and does
        // not take them over from c.siZero and c.adresaSort. Only the person type is copied into
        // the options, and `arrears` keeps the default of RemaindersOptions; c itself is still
        // handed on whole.
        o.onlyWithAmounts = true;
        o.addressTotals = true;
        o.byVillage = true;
        o.personType = c.personIndex;
        reports::ReportRemainders(TFInstiintari::instance(), c, o);
    });
}

} // namespace enforcement
