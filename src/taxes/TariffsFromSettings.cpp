// Reading the tariffs by control name.
#include "taxes/TariffsFromSettings.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include <cmath>

namespace taxes {

// Copies administration settings, looked up by control name, into the plain structs that the tax
// rules take. Each reader has a form taking the settings object and one that passes it the
// process-wide instance. The assessment reader calls the building reader on the same object, so
// both sets of values have one source. The control names are built from loop indexes, so bounds
// and name patterns must match the controls.
BuildingTaxRates BuildingTaxRatesFromSettings(const core::AdminSettings &s)
{
    BuildingTaxRates r;
    r.inflation = s.floating("RataInfE");
    r.inflationResidentialPF = s.checked("RataInfPFR");
    r.inflationNonResidentialPF = s.checked("RataInfPFN");
    r.inflationPJ = s.checked("RataInfPJ");
    r.cotaCRPF = s.floating("CotaCRPF");
    r.cotaCNPF = s.floating("CotaCNPF");
    r.cotaCRPJ = s.floating("CotaCRPJ");
    r.cotaCNPJ = s.floating("CotaCNPJ");
    // Read twice: as a number cut toward zero (12.9 gives 12) and as the text itself.
    r.evalYears = int(std::trunc(double(s.floating("EvalPJAni"))));
    r.evalYearsText = s.text("EvalPJAni");
    r.majHCL = s.floating("MajHCL");
    // The year comes from global state and not from s, so it must be set before this call even
    // when settings are passed in.
    r.workingYear = core::FiscalYear.toInt();
    return r;
}

BuildingTaxRates BuildingTaxRatesFromSettings()
{
    return BuildingTaxRatesFromSettings(core::AdminSettings::instance());
}

AssessmentTariffs AssessmentTariffsFromSettings(const core::AdminSettings &s)
{
    AssessmentTariffs t;
    // Rows count from 1 as in the control names, while zone letters count from 0: EC3ZB goes to
    // ec[3][1].
    for (int c = 1; c <= 11; ++c)
        for (int z = 0; z < 5; ++z) t.ec[c][z] = s.currency(QStringLiteral("EC%1Z%2").arg(c).arg(QChar('A' + z)));
    for (int z = 0; z < 6; ++z) t.icc[z] = s.floating(QStringLiteral("ICC%1").arg(QChar('A' + z)));
    // Only the second index is shifted: IA21 goes to ia[2][0].
    for (int k = 1; k <= 8; ++k)
        for (int n = 1; n <= 6; ++n) t.ia[k][n - 1] = s.floating(QStringLiteral("IA%1%2").arg(k).arg(n));
    for (int n = 1; n <= 23; ++n) t.autoTariff[n] = s.currency(QStringLiteral("AUTO%1").arg(n));
    for (int n = 1; n <= 15; ++n) {
        t.g[n][0] = s.currency(QStringLiteral("G%1A").arg(n));
        t.g[n][1] = s.currency(QStringLiteral("G%1B").arg(n));
    }
    for (int n = 1; n <= 24; ++n) {
        t.gc[n][0] = s.currency(QStringLiteral("GC%1A").arg(n));
        t.gc[n][1] = s.currency(QStringLiteral("GC%1B").arg(n));
    }
    for (int n = 1; n <= 13; ++n) t.apa[n] = s.currency(QStringLiteral("APA%1").arg(n));
    for (int n = 1; n <= 3; ++n) t.vn[n] = s.floating(QStringLiteral("VN%1").arg(n));
    for (int n = 1; n <= 6; ++n) t.alte[n] = s.currency(QStringLiteral("Alte%1").arg(n));
    t.bonusBuildings = toCurrency(s.floating(QStringLiteral("RedC")));
    t.bonusIntravilan = s.currency(QStringLiteral("IIRED"));
    t.bonusExtravilan = s.currency(QStringLiteral("ERED"));
    t.bonusVehicles = s.currency(QStringLiteral("NumericEdit3"));
    t.bonusCompanies = s.checked(QStringLiteral("BonifPJ"));
    t.noLateIncreases = s.NoLateIncreases;
    t.building = BuildingTaxRatesFromSettings(s);
    return t;
}

AssessmentTariffs AssessmentTariffsFromSettings()
{
    return AssessmentTariffsFromSettings(core::AdminSettings::instance());
}

BonusSettings BonusSettingsFromSettings(const core::AdminSettings &s)
{
    BonusSettings b;
    b.companies = s.checked(QStringLiteral("BonifPJ"));
    b.under50 = s.checked(QStringLiteral("Bonificatie50"));
    // The same ERED control also fills bonusExtravilan above, so a change to it moves both.
    b.percent = s.currency(QStringLiteral("ERED"));
    return b;
}

BonusSettings BonusSettingsFromSettings() { return BonusSettingsFromSettings(core::AdminSettings::instance()); }

} // namespace taxes
