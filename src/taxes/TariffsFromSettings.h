// The one reader of the rules' tariffs and bonus switches: the
// administration settings, by control name, into the typed values the rules
// take. No other code outside the administration window reads these
// controls (a test scans src/ for BonifPJ, Bonificatie50 and ERED).
#pragma once
#include "taxes/AssessmentTariffs.h"
#include "taxes/BuildingTax.h"

namespace core {
class AdminSettings;
}

namespace taxes {

// RataInfE, RataInfPFR/PFN/PJ, CotaCRPF/CNPF/CRPJ/CNPJ, EvalPJAni, MajHCL
// and the working year.
BuildingTaxRates BuildingTaxRatesFromSettings(const core::AdminSettings &settings);
BuildingTaxRates BuildingTaxRatesFromSettings(); // the process's settings

// Every tariff of the yearly assessment, the building rates included.
AssessmentTariffs AssessmentTariffsFromSettings(const core::AdminSettings &settings);
AssessmentTariffs AssessmentTariffsFromSettings(); // the process's settings

// The bonus as the payment window and the collection take it.
struct BonusSettings {
    bool companies = false; // BonifPJ: legal persons get the bonus too
    bool under50 = false;   // Bonificatie50: a tax under 50 lei gets it too
    Currency percent;       // ERED: the bonus percentage of a payment in full
};
BonusSettings BonusSettingsFromSettings(const core::AdminSettings &settings);
BonusSettings BonusSettingsFromSettings(); // the process's settings

} // namespace taxes
