// The list of fines and fees of one group ("Amenzi / Taxe" > "Lista amenzi /
// taxe"): document, amount assessed, balance and whether it was paid within
// 48 hours.
#pragma once
#include "enforcement/reports/TSelGrupa.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportFines(TFInstiintari &worker, const GroupChoice &choice);

} // namespace enforcement::reports
