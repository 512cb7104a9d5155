// The analytic account situation per roll number ("Alte Centralizatoare" >
// "Situatie analitica conturi pe ROL"): per taxpayer and receivable group
// the opening arrears, the current debit, what was collected and the final
// balance; narrowed to a group and a person type after it is computed.
#pragma once
#include "enforcement/reports/TSelGrupa.h"
#include <functional>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Asks for the group and person type over the scratch table's groups
// (TSelGrupa::ExecuteAnalytic from the menu); false cancels the report.
using AnalyticGroupChooser = std::function<bool(const QString &scratchTable, GroupChoice &choice)>;

bool ReportAccountAnalysis(TFInstiintari &worker, const AnalyticGroupChooser &choose);

} // namespace enforcement::reports
