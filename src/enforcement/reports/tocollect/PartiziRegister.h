// The Partizi control register ("Rapoarte Control" > "Registru Partizi"):
// per receivable group and budget account, the position at 1 January, the
// year's assessment and slips, the collections by kind and the balances at
// the report date of every taxpayer of the chosen person type.
#pragma once

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// personType: 1 natural persons, 2 legal persons, 3 both. Fills PartiziT and
// Partizi, writes template PARTIZI through the document engine and opens
// it. False when it stopped on an error (shown, scratch tables deleted).
bool ReportPartiziRegister(TFInstiintari &worker, int personType);

} // namespace enforcement::reports
