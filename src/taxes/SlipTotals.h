// The totals of the debit and credit slips ("Borderouri") entered during
// the year, per slip number, as the slip chooser lists them.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include <QVector>
#include <optional>

namespace taxes {

struct SlipTotal {
    QString type;             // "BD" debits, "BS" credits
    std::optional<qint64> nr; // the slip number; none for lines entered without one
    qint64 total = 0;
};

// Four parts per slip number, each left out when it sums to 0:
//   BD: manual lines (TIP "M") with RESTINI or SUMA2 above 0: RESTINI + SUMA2;
//   BS: manual lines with REDUC above 0: REDUC;
//   BD: in-year debits with SUMAINI above 0: SUMAINI;
//   BS: in-year debits with SUMAINI below 0: −SUMAINI.
// A slip is the sum of its parts left; by type, then number (none first).
QVector<SlipTotal> SlipTotals(const QVector<records::DebtRow> &debts, const QVector<records::DebitRow> &debits);

} // namespace taxes
