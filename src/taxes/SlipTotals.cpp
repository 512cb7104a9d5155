// The slip totals.
#include "taxes/SlipTotals.h"
#include <map>

namespace taxes {

// Adds up slip amounts by type and number: manual debt lines and in-year debits go into four
// separate sums, and those not 0 are then merged per slip. The map's key order gives the result's
// order, an absent number sorting before every number.
QVector<SlipTotal> SlipTotals(const QVector<records::DebtRow> &debts, const QVector<records::DebitRow> &debits)
{
    using Key = std::pair<QString, std::optional<qint64>>;
    // Each part summed apart, so that a part summing to 0 is left out.
    std::map<Key, qint64> parts[4];
    for (const records::DebtRow &d : debts) {
        if (d.tip.trimmed() != QLatin1String("M")) continue;
        // One column above 0 is enough for both to be added, each with its sign.
        if (d.restini > 0 || d.suma2 > 0) parts[0][{QStringLiteral("BD"), d.nr}] += d.restini + d.suma2;
        if (d.reduc > 0) parts[1][{QStringLiteral("BS"), d.nr}] += d.reduc;
    }
    for (const records::DebitRow &d : debits) {
        if (d.sumaini > 0) parts[2][{QStringLiteral("BD"), d.nr}] += d.sumaini;
        if (d.sumaini < 0) parts[3][{QStringLiteral("BS"), d.nr}] -= d.sumaini;
    }
    std::map<Key, qint64> slips;
    for (const auto &part : parts)
        for (const auto &[key, sum] : part)
            if (sum != 0) slips[key] += sum;
    QVector<SlipTotal> out;
    for (const auto &[key, sum] : slips) out.append({key.first, key.second, sum});
    return out;
}

} // namespace taxes
