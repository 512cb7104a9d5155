// The rows of the debt details.
#include "taxes/DebtDetails.h"
#include "data/records/TaxGroups.h"
#include <algorithm>

namespace taxes {

// Builds one flat list from three sources in turn: debt lines, in-year debits, then a
// carried-arrears row for each balance that does not net to 0. Units are settled before the
// balance rows are added, so those keep "-" while a debit's "-" is replaced. The final sort mixes
// the three sources by group, text and date.
QVector<DebtDetailRow> DebtDetailRows(const QVector<records::DebtRow> &debts, const QVector<records::DebitRow> &debits,
                                      const QVector<records::BalanceRow> &balances, int fiscalYear)
{
    QVector<DebtDetailRow> out;
    for (const records::DebtRow &d : debts) {
        // The initial amounts decide, so a line collected in full since then is still listed.
        if (d.suma2 == 0 && d.restini == 0) continue;
        // A line without a quantity counts one.
        out.append({d.dindata, d.grupa, d.denum, d.docjus, d.nr, d.suma2, d.restini,
                    d.cant.raw() == 0 ? Currency::fromLei(1) : d.cant, d.um});
    }
    for (const records::DebitRow &d : debits)
        out.append({d.dindata, d.grupa, d.denum, d.docjus, d.nr, d.sumaini, 0,
                    Currency::fromText(d.val[0].trimmed().replace(QLatin1Char(','), QLatin1Char('.'))),
                    QStringLiteral("-")});
    for (DebtDetailRow &r : out) {
        // Land outside the village and land in it but the yard of a
        // building are measured in hectares; debits count pieces.
        if (r.grupa == records::OuterLandTax
            || (r.grupa == records::InnerLandTax && r.denum != QLatin1String("Curti cu constructii")))
            r.um = QStringLiteral("ha");
        // Must follow the hectare rule: a debit on outer land gets "ha" there and is no longer "-"
        // here.
        if (r.um == QLatin1String("-")) r.um = QStringLiteral("buc");
    }
    for (const records::BalanceRow &b : balances) {
        // Can be negative: 0 owed with a deposit of 40 gives a row of -40.
        const qint64 arrears = b.datori - b.depozi - b.scutire;
        if (arrears != 0)
            out.append({QDate(fiscalYear - 1, 12, 31),
                        b.grupa,
                        QStringLiteral("*** Lista Ramasite"),
                        {},
                        std::nullopt,
                        0,
                        arrears,
                        Currency::fromLei(1),
                        QStringLiteral("-")});
    }
    // Stable, so rows with equal keys stay in the order debt line, debit, balance.
    std::stable_sort(out.begin(), out.end(), [](const DebtDetailRow &a, const DebtDetailRow &b) {
        if (a.grupa != b.grupa) return a.grupa < b.grupa;
        if (a.denum != b.denum) return a.denum < b.denum;
        return a.dindata < b.dindata;
    });
    return out;
}

} // namespace taxes
