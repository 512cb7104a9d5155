// The summary of amounts to collect ("Lista de incasat" > "Rezumat"): per
// receivable group and person type, the arrears, current amounts, advances
// and increases owed today by the chosen taxpayers.
#pragma once
#include "enforcement/reports/tocollect/CollectionListParams.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Computes every chosen taxpayer's amounts owed today (village and person
// type of the parameters), fills template CENRES and opens it. False when
// it stopped on an error (shown).
bool ReportToCollectSummary(TFInstiintari &worker, const CollectionListParams &params);

} // namespace enforcement::reports
