// The collection degree ("Gradul de colectare impozite"): per receivable
// group and person type, the year's assessment, debit and credit slips,
// bonuses granted, amounts collected and what is left to collect.
#pragma once

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Fills Grad<n>.dbf from SoldCalc, Debit and Chitante, writes template GRAD
// through the document engine and opens it. False when it stopped on an
// error (shown, scratch table deleted).
bool ReportCollectionDegree(TFInstiintari &worker);

} // namespace enforcement::reports
