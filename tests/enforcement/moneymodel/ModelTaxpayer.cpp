// One taxpayer's money in the model and the window's reading of it.
#include "ModelTaxpayer.h"
#include <algorithm>
#include <utility>

namespace moneymodel {

namespace {
qint64 pos(qint64 v) { return std::max<qint64>(v, 0); }
qint64 neg(qint64 v) { return std::max<qint64>(-v, 0); }
} // namespace

qint64 TaxRow::held() const { return credit + neg(arrears) + neg(recorded) + neg(rest); }
qint64 TaxRow::arrearsNet() const { return pos(arrears) - held(); }
qint64 TaxRow::bearing() const { return arrears > 0 ? pos(arrears - pos(held())) : 0; }
qint64 TaxRow::creditLeft() const { return std::min<qint64>(arrearsNet() + pos(recorded), 0); }

qint64 Taxpayer::increase(qint64 amount, const QDate &due) const
{
    return who.increases ? lateIncrease(amount, due, who.date) : 0;
}

std::pair<qint64, qint64> Taxpayer::instalments(int g) const { return unpaidInstalments(taxes[g].tax, taxes[g].rest); }

// In the season, to a person (the switches for companies and for taxes
// under 50 lei are off), once a year.
qint64 Taxpayer::bonusNow(int g) const
{
    const TaxRow &t = taxes[g];
    if (!who.season() || who.company || t.tax < 50 || !t.bonusBy.isEmpty()) return 0;
    return t.bonus;
}

qint64 Taxpayer::arrearsIncrease(int g) const { return increase(taxes[g].bearing(), ArrearsDue); }

// The unpaid instalments bear from their due dates, lowered first by what
// is left of a credit once it paid the arrears and the recorded increases.
qint64 Taxpayer::instalmentIncrease(int g) const
{
    if (who.season() || taxes[g].rest <= 0) return 0;
    const auto [first, second] = instalments(g);
    const qint64 base1 = first + taxes[g].creditLeft();
    qint64 sum = increase(base1, FirstDue);
    if (who.date > SecondDue) sum += increase(base1 < 0 ? second + base1 : second, SecondDue);
    return sum;
}

qint64 Taxpayer::recordedOwed(int g) const { return who.increases ? pos(taxes[g].recorded) : 0; }

qint64 Taxpayer::cur1(int g) const
{
    const TaxRow &t = taxes[g];
    if (t.rest <= 0) return 0;
    return who.season() ? t.rest - bonusNow(g) : t.rest;
}

qint64 Taxpayer::deplata(int g) const
{
    return ram1(g) + recordedOwed(g) + cur1(g) + arrearsIncrease(g) + instalmentIncrease(g);
}

// The window: a purchase, an increase or a fee of the year bears from its
// date, but not for a taxpayer without increases.
qint64 Taxpayer::debitIncrease(const DebitLine &d) const
{
    const bool bears = d.category == QLatin1String("Cumparare") || d.category == QLatin1String("Majorare")
                       || d.category == QLatin1String("Taxa");
    return bears ? increase(d.owed, d.bearsFrom) : 0;
}

qint64 Taxpayer::total() const
{
    qint64 sum = 0;
    for (int g = 0; g < 4; ++g) sum += deplata(g);
    for (const FeeLine &f : fees) sum += f.owed();
    for (const DebitLine &d : debits) sum += debitDue(d);
    return sum;
}

void Taxpayer::pay(int g, qint64 a, qint64 doc, Effect &e)
{
    TaxRow &t = taxes[g];
    const TaxRow before = t;
    const qint64 b = bonusNow(g);
    bool granted = false;
    // What the taxpayer holds is used in this order: his credit, what he
    // paid beyond the recorded increases, beyond the arrears (so that
    // raised again they bear the least), beyond the year's tax.
    auto use = [&t](qint64 amount) {
        const qint64 fromCredit = std::min(amount, pos(t.credit));
        t.credit -= fromCredit;
        amount -= fromCredit;
        const qint64 fromRecorded = std::min(amount, neg(t.recorded));
        t.recorded += fromRecorded;
        amount -= fromRecorded;
        const qint64 fromArrears = std::min(amount, neg(t.arrears));
        t.arrears += fromArrears;
        t.rest += amount - fromArrears;
    };
    // The credit settles the arrears, then the recorded increases.
    auto setOff = [&t] {
        for (qint64 *owed : {&t.arrears, &t.recorded}) {
            if (t.credit <= 0 || *owed <= 0) continue;
            const qint64 m = std::min(t.credit, *owed);
            t.credit -= m;
            *owed -= m;
        }
    };
    // The credit beyond the arrears pays the recorded increases first,
    // whatever the amount, and they stay paid.
    const qint64 onRecorded = std::min(pos(t.credit - pos(t.arrears)), pos(t.recorded));
    t.credit -= onRecorded;
    t.recorded -= onRecorded;
    if (t.rest > 0) setOff();
    // Then the year's tax, with its bonus when it covers what is owed less
    // the bonus.
    const qint64 available = -t.creditLeft();
    const qint64 arrearsHeld = neg(t.arrears), recordedHeld = neg(t.recorded), givenBack = neg(t.credit);
    if (available > 0 && t.rest > 0) {
        const qint64 s = t.rest - b;
        if (s > available) {
            use(available);
            t.rest -= available;
        } else {
            use(s);
            t.rest = 0;
            granted = b > 0;
        }
    }
    // What that took of the money paid beyond the arrears and the recorded
    // increases goes back on them (the arrears first), as far as what the
    // row holds after the payment and a credit given back beyond what it
    // was cover them: there it stays, as if the year had taken none of it.
    const qint64 takenArrears = arrearsHeld - neg(t.arrears), takenRecorded = recordedHeld - neg(t.recorded);
    if (t.creditLeft() < 0 && a != 0) {
        // A row still in credit: the amount goes into the credit, or is
        // given back from what the taxpayer holds.
        if (a > 0) t.credit += a;
        else use(-a);
    } else if (a < 0) {
        t.rest -= a; // given back from what was paid beyond the year's tax
    } else if (a > 0) {
        // The arrears and the recorded increases not covered by what the
        // taxpayer holds, with the increase of the arrears, each at its
        // share when the amount is short of them.
        const qint64 pool = pos(t.credit + neg(t.rest) + neg(t.recorded) + neg(t.arrears));
        const qint64 covered = std::min(pool, pos(t.arrears));
        const qint64 owed = pos(t.arrears) - covered;
        const qint64 recOwed = pos(t.recorded) - std::min(pool - covered, pos(t.recorded));
        const qint64 r = owed + recOwed + increase(owed, ArrearsDue);
        if (r > 0) {
            if (a >= r) {
                t.arrears -= owed;
                t.recorded -= recOwed;
                a -= r;
            } else {
                const qint64 s = shareOf(a, r);
                t.arrears -= atShare(owed, s);
                t.recorded -= atShare(recOwed, s);
                a = 0;
            }
        }
        // A credit given back beyond what it was.
        const qint64 q = std::min(a, neg(t.held()));
        t.credit += q;
        a -= q;
        if (a > 0 && t.rest > 0) {
            const auto [first, second] = instalments(g);
            // An instalment with its increase: all of it, or the increase
            // at the share of the amount in both and the rest on it.
            auto instalment = [&a, &t](qint64 part, qint64 inc) {
                if (part <= 0) return;
                if (a >= part + inc) {
                    a -= part + inc;
                    t.rest -= part;
                } else {
                    t.rest -= a - atShare(inc, shareOf(a, part + inc));
                    a = 0;
                }
            };
            if (who.season()) {
                if (a >= t.rest - b) {
                    t.credit += a - (t.rest - b);
                    t.rest = 0;
                    granted = b > 0;
                } else {
                    t.rest -= a;
                }
                a = 0;
            } else if (who.date <= SecondDue) {
                // Both instalments at once: the first's increase at the
                // share of the amount in the first with it.
                const qint64 i = increase(first, FirstDue);
                if (a >= t.rest + i) {
                    a -= t.rest + i;
                    t.rest = 0;
                } else {
                    const qint64 s = a >= first + i ? 10000 : shareOf(a, first + i);
                    t.rest -= a - atShare(i, s);
                    a = 0;
                }
            } else {
                instalment(first, increase(first, FirstDue));
                if (a > 0) instalment(second, increase(second, SecondDue));
            }
        }
        t.credit += a; // what is left: credit
    }
    qint64 cover = pos(t.held()) + givenBack - neg(t.arrears) - neg(t.recorded);
    for (const auto &[column, taken] : {std::pair{&t.arrears, takenArrears}, std::pair{&t.recorded, takenRecorded}}) {
        const qint64 back = std::clamp<qint64>(cover, 0, taken);
        *column -= back;
        t.credit -= back;
        cover -= back;
    }
    setOff();
    if (granted) t.bonusBy.insert(doc);
    e.rest[g] = t.rest - before.rest;
    e.arrears[g] = t.arrears - before.arrears;
    e.credit[g] = t.credit - before.credit;
    e.recorded[g] = t.recorded - before.recorded;
}

// The arrears first, then the current amount; more stays on the current
// amount below 0; a negative amount owes again on the arrears.
void Taxpayer::payFee(qint64 iddat, qint64 a, Effect &e)
{
    FeeLine &f = fees[iddat];
    const FeeLine before = f;
    if (a >= f.arrears) {
        f.current -= a - f.arrears;
        f.arrears = 0;
    } else {
        f.arrears -= a;
    }
    e.fees[iddat] = {f.current - before.current, f.arrears - before.arrears};
}

// All of it with its increase (more stays on the debit below 0), part of
// both at its share, or given back.
void Taxpayer::payDebit(qint64 iddeb, qint64 a, Effect &e)
{
    DebitLine &d = debits[iddeb];
    const qint64 before = d.owed, due = debitDue(d);
    if (a >= due) d.owed -= a - (due - d.owed);
    else if (a >= 0) d.owed -= atShare(d.owed, shareOf(a, due));
    else d.owed -= a;
    e.debits[iddeb] = d.owed - before;
}

void Taxpayer::cancel(qint64 doc)
{
    const Effect e = live.take(doc);
    for (int g = 0; g < 4; ++g) {
        taxes[g].rest -= e.rest[g];
        taxes[g].arrears -= e.arrears[g];
        taxes[g].credit -= e.credit[g];
        taxes[g].recorded -= e.recorded[g];
        taxes[g].bonusBy.remove(doc);
    }
    for (auto it = e.fees.begin(); it != e.fees.end(); ++it) {
        fees[it.key()].current -= it->first;
        fees[it.key()].arrears -= it->second;
    }
    for (auto it = e.debits.begin(); it != e.debits.end(); ++it) debits[it.key()].owed -= it.value();
}

void Taxpayer::declare(qint64 newCars, qint64 newUnits, const std::array<qint64, 4> &arrears,
                       const std::array<qint64, 4> &credit, const std::array<qint64, 4> &increases)
{
    TaxRow &c = taxes[Cars];
    const qint64 tax = CarTariff * newCars;
    c.rest += tax - c.tax;
    c.tax = tax;
    c.bonus = groupBonus(tax, CarBonus);
    for (int g = 0; g < 4; ++g) {
        taxes[g].arrears += arrears[g] - declaredArrears[g];
        taxes[g].credit += credit[g] - declaredCredit[g];
        taxes[g].recorded += increases[g] - declaredIncreases[g];
    }
    declaredArrears = arrears;
    declaredCredit = credit;
    declaredIncreases = increases;
    if (sanitationLine) fees[sanitationLine].current += UnitTariff * (newUnits - units);
    cars = newCars;
    units = newUnits;
}

QString Taxpayer::row(int g) const
{
    const TaxRow &t = taxes[g];
    return QStringLiteral(
               "RAM1 %1 CUR1 %2 RED1 %3 increases %4 DEPLATA %5 (tax %6 bonus %7 rest %8 arrears %9 "
               "credit %10 recorded %11%12)")
        .arg(ram1(g))
        .arg(cur1(g))
        .arg(who.season() ? bonusNow(g) : 0)
        .arg(recordedOwed(g) + arrearsIncrease(g) + instalmentIncrease(g))
        .arg(deplata(g))
        .arg(t.tax)
        .arg(t.bonus)
        .arg(t.rest)
        .arg(t.arrears)
        .arg(t.credit)
        .arg(t.recorded)
        .arg(t.bonusBy.isEmpty() ? QString() : QStringLiteral(", bonus granted"));
}

} // namespace moneymodel
