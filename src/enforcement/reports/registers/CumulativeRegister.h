// The cumulative register ("Registrul Matricol" > "Cumulat"): one line per
// roll number with the buildings by kind, the land by category and the
// assessed building, land and vehicle taxes with their exemptions.
#pragma once
#include "enforcement/RolConditions.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Builds MatCum/MatCumul, fills template MATRICTOT and opens it. False when
// it stopped on an error (shown).
bool ReportCumulativeRegister(TFInstiintari &worker, const RolChoice &choice);

} // namespace enforcement::reports
