// Roll numbers with duplicated debt lines or balances.
#include "taxes/DuplicateRows.h"
#include "data/records/TaxGroups.h"
#include <map>

namespace taxes {

namespace {

// Counts, per roll number, the rows that pass a test and returns the rolls whose count is not 1. A
// roll enters the map only with its first matching row, so one without a match is not reported and
// the counts returned start at 2. The two public functions differ only in their test.
template <class Row, class Match>
QVector<RollCount> countNotOne(const QVector<Row> &rows, Match match)
{
    std::map<QByteArray, std::pair<QString, qint64>> byRoll; // Latin-1 bytes sort as the engine does
    for (const Row &r : rows)
        if (match(r)) {
            auto &e = byRoll[r.rol.toLatin1()];
            e.first = r.rol;
            ++e.second;
        }
    QVector<RollCount> out;
    for (const auto &[key, e] : byRoll)
        if (e.second != 1) out.append({e.first, e.second});
    return out;
}

} // namespace

QVector<RollCount> DuplicateDebts(const QVector<records::DebtRow> &rows)
{
    return countNotOne(rows, [](const records::DebtRow &r) { return r.denum == QLatin1String("Vapoare"); });
}

QVector<RollCount> DuplicateBalances(const QVector<records::BalanceRow> &rows)
{
    return countNotOne(rows, [](const records::BalanceRow &r) { return r.grupa == records::BuildingTax; });
}

} // namespace taxes
