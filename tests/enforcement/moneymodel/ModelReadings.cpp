// The readings of the places other than the payment window.
#include "ModelReadings.h"
#include "core/AppState.h"
#include <algorithm>

namespace moneymodel {

namespace {
qint64 pos(qint64 v) { return std::max<qint64>(v, 0); }
} // namespace

qint64 documentOwed(const Taxpayer &p, int g, bool withBonus)
{
    const TaxRow &t = p.taxes[g];
    const bool bonus = withBonus && p.who.season() && !p.who.company && t.bonusBy.isEmpty();
    const qint64 current = t.rest <= 0 ? 0 : t.rest - (bonus ? t.bonus : 0);
    return p.ram1(g) + p.recordedOwed(g) + current + p.arrearsIncrease(g) + p.instalmentIncrease(g);
}

qint64 documentDebitDue(const Taxpayer &p, const DebitLine &d)
{
    const bool bears = d.category == QLatin1String("Cumparare") || d.category == QLatin1String("Majorare");
    return d.owed + (bears ? lateIncrease(d.owed, d.bearsFrom, p.who.date) : 0);
}

qint64 documentGroupOwed(const Taxpayer &p, int g)
{
    qint64 sum = documentOwed(p, g);
    for (const DebitLine &d : p.debits)
        if (d.group == g) sum += documentDebitDue(p, d);
    return sum;
}

qint64 documentTotal(const Taxpayer &p, bool withBonus)
{
    qint64 sum = 0;
    for (int g = 0; g < 4; ++g) sum += documentOwed(p, g, withBonus);
    for (const FeeLine &f : p.fees) sum += f.owed();
    for (const DebitLine &d : p.debits) sum += documentDebitDue(p, d);
    return sum;
}

QMap<QString, qint64> documentGroups(const Taxpayer &p)
{
    QMap<QString, qint64> out;
    for (int g = 0; g < 4; ++g) out[core::TaxKindNames[g]] = documentGroupOwed(p, g);
    for (const FeeLine &f : p.fees) out[f.group] += f.owed();
    return out;
}

// A main tax's arrears column shows what was paid beyond the year's tax
// among the arrears.
qint64 searchListArrears(const Taxpayer &p)
{
    qint64 sum = 0;
    for (int g = 0; g < 4; ++g) sum += pos(p.ram1(g) + pos(-p.taxes[g].rest));
    qint64 fees = 0;
    for (const FeeLine &f : p.fees)
        if (f.arrears > 0) fees += f.arrears - f.reduction;
    return sum + pos(fees);
}

// Per main tax: the arrears net of every credit, with the recorded
// increases and the increase of the arrears (the window's increases less
// those of the instalments as the export counts them), when that is above
// 0; each instalment past due with its increase at the date, what is left
// of a credit once it paid the recorded increases lowering the first, then
// the second. A taxpayer without increases is asked for none.
qint64 summonsTotal(const Taxpayer &p)
{
    qint64 sum = 0;
    const QDate at = p.who.date;
    for (int g = 0; g < 4; ++g) {
        const TaxRow &t = p.taxes[g];
        auto [first, second] = summonsInstalments(t.tax, t.tax - p.cur1(g));
        qint64 arrears = p.ram1(g);
        const qint64 onRecorded = arrears < 0 ? std::min(p.recordedOwed(g), -arrears) : 0;
        arrears += onRecorded;
        for (qint64 *u : {&first, &second}) {
            const qint64 used = std::min(*u, pos(-arrears));
            *u -= used;
            arrears += used;
        }
        const qint64 inc1 = p.who.increases ? lateIncrease(first, FirstDue, at) : 0;
        const qint64 inc2 = p.who.increases ? lateIncrease(second, SecondDue, at) : 0;
        const qint64 windowIncreases = p.recordedOwed(g) + p.arrearsIncrease(g) + p.instalmentIncrease(g);
        const qint64 others = p.who.increases ? windowIncreases - onRecorded - inc1 - inc2 : 0;
        if (arrears + others > 0) sum += arrears + others;
        if (at > FirstDue && first > 0) sum += first + inc1;
        if (at > SecondDue && second > 0) sum += second + inc2;
    }
    for (const FeeLine &f : p.fees)
        if (f.owed() != 0) sum += f.arrears + f.current;
    return sum;
}

} // namespace moneymodel
