// The split of a main tax or a fee line for the lists of amounts to collect.
#include "taxes/CollectionListAmounts.h"
#include "core/Computation.h"
#include "taxes/OwedAtDate.h"

namespace taxes {

ListSplit SplitMainTax(const ListMainTax &t)
{
    // The balance is what the row owes with its debits; the arrears the
    // debits swallowed are in DEPLATA already, so they are not added twice.
    const qint64 balance = t.deplata + t.debits;
    qint64 s = t.debits;
    qint64 r = t.ram1;
    // An exempted row's tax is out of CUR1 already (0 then): the exemption
    // is not taken off again.
    qint64 c = t.cur1;
    if (-s >= r) {
        s += r;
        r = 0;
    }
    c += s;
    ListSplit out;
    out.ram = r;
    out.maj = t.major1 + t.debitIncrease;
    out.balance = balance;
    if (out.balance > 0) out.cur = c;
    else out.avans = -c;
    return out;
}

qint64 CreditsDebitIncrease(const QString &categ, qint64 sumac, const QDate &dindata, const QDate &at, int fiscalYear)
{
    if (categ.trimmed() != QStringLiteral("Taxa")) return 0;
    return IncreaseDue(sumac, dindata, at, fiscalYear);
}

ListSplit SplitFee(qint64 deplata, qint64 rest1, qint64 cur1)
{
    ListSplit out;
    out.ram = rest1;
    out.balance = deplata;
    if (deplata > 0) out.cur = cur1;
    else out.avans = -cur1;
    return out;
}

DetailedMainTax SplitDetailedMainTax(qint64 ram1, qint64 major, qint64 major1, qint64 cur1)
{
    const qint64 onArrears = major1 == 0 ? 0 : major;
    return {ram1, onArrears, cur1, major1 - onArrears};
}

bool DebitCountsAsArrears(const QDate &dindata, const QDate &yearStart) { return dindata < yearStart; }

qint64 ArrearsLessCredit(qint64 arrears, qint64 current) { return arrears + (current < 0 ? current : 0); }

qint64 OnePercentOfCarriedIncreases(Currency carried)
{
    return core::RoundHalfAway(carried.percent(Currency::fromLei(1)));
}

} // namespace taxes
