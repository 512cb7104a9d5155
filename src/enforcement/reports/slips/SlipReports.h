// The slip list ("Lista borderouri": the lines of one slip in a period, per
// taxpayer and group) and the slip summary ("Centralizator": every slip of a
// period, per slip and date and group), written cell by cell with XLS1.
#pragma once
#include "enforcement/reports/slips/TBordSelect.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportSlipList(TFInstiintari &worker, const SlipChoice &slip);
bool ReportSlipSummary(TFInstiintari &worker, const QDate &from, const QDate &to);

} // namespace enforcement::reports
