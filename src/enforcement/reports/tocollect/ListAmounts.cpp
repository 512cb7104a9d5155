// One taxpayer's amounts owed as the lists of amounts to collect take them.
#include "enforcement/reports/tocollect/ListAmounts.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include <QMap>

namespace enforcement::reports {

// Totals the debit lines per group before walking the balance rows, so a line finds its row
// whatever the order of the two lists. Rows that owe nothing are passed on too; leaving them out
// is up to the caller.
TaxpayerAmounts ReadTaxpayerAmounts(const AmountsAtDate &a, DebitIncrease increase, const QDate &today)
{
    struct Debits {
        qint64 sum = 0, increase = 0;
    };
    QMap<QString, Debits> debits;
    const int year = core::FiscalYear.toInt();
    for (const OwedDebit &line : a.debits) {
        // The first line of a group creates its zeroed entry, so a group is present even when its
        // lines sum to 0.
        Debits &d = debits[line.row.grupa];
        const qint64 sumac = line.due.sumac;
        d.sum += sumac;
        if (increase == DebitIncrease::Computed) {
            d.increase += line.due.major;
        } else {
            d.increase += taxes::CreditsDebitIncrease(line.row.categ, sumac, line.row.dindata, today, year);
        }
    }

    TaxpayerAmounts out;
    QStringList taken;
    for (const OwedMainTax &m : a.mainTaxes) {
        ListMainTaxRow r;
        r.group = m.row.grupa;
        r.values.deplata = m.due.deplata;
        r.values.major1 = m.due.major1;
        r.values.ram1 = m.due.ram1;
        r.values.cur1 = m.due.cur1;
        // Without `taken`, two balance rows of one group with debit lines of 100 and 50 would each
        // carry 150, counting 300.
        if (!taken.contains(r.group) && debits.contains(r.group)) {
            r.hasDebits = true;
            r.values.debits = debits[r.group].sum;
            r.values.debitIncrease = debits[r.group].increase;
            taken << r.group;
        }
        out.mainTaxes << r;
    }
    for (int k = 0; k < 4; ++k) {
        const QString group = core::TaxKindNames[k];
        // Only these four names are tried, so debit lines of another group without a balance row
        // add nothing to the result.
        if (taken.contains(group) || !debits.contains(group)) continue;
        ListMainTaxRow r;
        r.group = group;
        r.hasDebits = true;
        r.values.debits = debits[group].sum;
        r.values.debitIncrease = debits[group].increase;
        out.mainTaxes << r;
    }
    for (const OwedFee &f : a.fees) out.fees << ListFeeRow{f.row.grupa, f.due.deplata, f.due.rest1, f.due.cur1};
    return out;
}

} // namespace enforcement::reports
