// The cumulated debit and credit slips ("Borderouri cumulate"): every line
// of every slip of a period, one row per slip number, date and taxpayer,
// with a "Debitat" / "Scazut" pair per group and the total, filled into the
// editable template "BDBS.xls" of the data folder.
#pragma once
#include <QDate>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportSlipsCumulated(TFInstiintari &worker, const QDate &from, const QDate &to);

} // namespace enforcement::reports
