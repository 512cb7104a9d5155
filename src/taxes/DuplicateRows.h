// The duplicate checks of the manual database checks: roll numbers that hold
// other than one debt line "Vapoare", or other than one balance of
// "Impozit pe cladiri". Functions over the rows read; no table is opened.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/SoldCalc.h"
#include <QVector>

namespace taxes {

struct RollCount {
    QString rol;
    qint64 nr = 0;
    bool operator==(const RollCount &) const = default;
};

// Per roll, the number of rows the rule matches, keeping the rolls where it
// is not 1; ordered by roll (byte order, as the engine sorts).
QVector<RollCount> DuplicateDebts(const QVector<records::DebtRow> &rows);       // DENUM "Vapoare"
QVector<RollCount> DuplicateBalances(const QVector<records::BalanceRow> &rows); // GRUPA "Impozit pe cladiri"

} // namespace taxes
