// The list of amounts to collect at 1 January of the working year ("Pe
// conturi la 01.01." + year): per group and budget code the arrears and
// increases carried over, the current increase on arrears and the year's tax.
#pragma once

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Fills Lista<n>.dbf from SoldCalc, ScVeterani and Datorii, writes template
// LISTADEINC and opens it. False when it stopped on an error (shown).
bool ReportToCollectAtYearStart(TFInstiintari &worker);

} // namespace enforcement::reports
