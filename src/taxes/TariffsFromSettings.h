// The one reader of the rules' tariffs: the administration settings, by
// control name, into the typed tariffs the rules take. No other code reads
// these controls.
#pragma once
#include "taxes/AssessmentTariffs.h"
#include "taxes/BuildingTax.h"

namespace core { class AdminSettings; }

namespace taxes {

// RataInfE, RataInfPFR/PFN/PJ, CotaCRPF/CNPF/CRPJ/CNPJ, EvalPJAni, MajHCL
// and the working year.
BuildingTaxRates BuildingTaxRatesFromSettings(const core::AdminSettings &settings);
BuildingTaxRates BuildingTaxRatesFromSettings();   // the process's settings

// Every tariff of the yearly assessment, the building rates included.
AssessmentTariffs AssessmentTariffsFromSettings(const core::AdminSettings &settings);
AssessmentTariffs AssessmentTariffsFromSettings();   // the process's settings

} // namespace taxes
