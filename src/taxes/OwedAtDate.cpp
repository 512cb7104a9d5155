// The one rule of what is owed at a date.
#include "taxes/OwedAtDate.h"
#include "core/Computation.h"
#include "taxes/LatePaymentIncrease.h"
#include <algorithm>

namespace taxes {

QDate OwedAt::firstDue() const { return core::FirstDueDate(fiscalYear); }
QDate OwedAt::secondDue() const { return core::SecondDueDate(fiscalYear); }

qint64 IncreaseDue(qint64 lei, const QDate &due, const QDate &at, int fiscalYear, bool off)
{
    return LatePaymentIncrease(Currency::fromLei(lei), at, due, off, fiscalYear).wholeLei();
}

Instalments UnpaidInstalments(qint64 suma, qint64 rest)
{
    if (suma < 50) return {rest, 0};
    const qint64 first = suma / 2;
    const qint64 second = suma - first;
    if (second >= rest) return {0, rest};
    return {rest - second, second};
}

qint64 FirstInstalmentRoundedUp(qint64 amount) { return (amount + 1) / 2; }

namespace {

qint64 bonusOf(const records::BalanceRow &b, const OwedAt &at, const OwedPolicy &policy, bool granted)
{
    if (b.scutire != 0) return 0;
    switch (policy.bonus) {
    case BonusRule::None: return 0;
    case BonusRule::PersonsOnly: return at.person && !granted ? b.reduc : 0;
    case BonusRule::WindowSwitches:
        if (!at.person && !at.bonusForCompanies) return 0;
        if (b.suma < 50 && !at.bonusUnder50) return 0;
        return granted ? 0 : b.reduc;
    }
    return 0;
}

bool bears(const QString &categ, DebitsBearing rule)
{
    switch (rule) {
    case DebitsBearing::Every: return true;
    case DebitsBearing::PurchasesIncreasesFees:
        if (categ == QLatin1String("Taxa")) return true;
        [[fallthrough]];
    case DebitsBearing::PurchasesIncreases:
        return categ == QLatin1String("Cumparare") || categ == QLatin1String("Majorare");
    }
    return false;
}

} // namespace

records::BalanceRow NettedBalance(const records::BalanceRow &b, bool noIncrease)
{
    records::BalanceRow n = b;
    auto toCredit = [&n](qint64 &column) {
        if (column >= 0) return;
        n.depoz -= column;
        column = 0;
    };
    toCredit(n.dator);
    if (!noIncrease) toCredit(n.major);
    if (n.scutire == 0) toCredit(n.rest);
    return n;
}

records::BalanceRow StoredBalance(const records::BalanceRow &read, const records::BalanceRow &netted,
                                  qint64 setOffDator, qint64 setOffMajor)
{
    records::BalanceRow r = netted;
    // What the money kept on its column is taken from, in this order: what
    // DEPOZ still holds; what the credit set off against the recorded
    // increases, then against the arrears, which owe it again (the credit
    // paid the arrears first, so they stay paid the longest), but for what
    // the row's own credit (DEPOZ above 0) paid of the increases after the
    // arrears: they bear nothing, and stay paid; what the netting used to
    // cover a credit given back beyond what it was, which DEPOZ owes again.
    const qint64 ownCredit = std::max<qint64>(read.depoz, 0);
    const qint64 ownOnMajor =
        std::clamp<qint64>(ownCredit - std::max<qint64>(setOffDator, 0), 0, std::max<qint64>(setOffMajor, 0));
    qint64 fromDepoz = std::max<qint64>(r.depoz, 0), fromDator = setOffDator, fromMajor = setOffMajor - ownOnMajor,
           fromGivenBack = std::max<qint64>(-read.depoz, 0);
    auto keep = [&](qint64 records::BalanceRow::*column, qint64 paidBeyond, bool fromDepozOnly) {
        qint64 left = paidBeyond;
        auto take = [&](qint64 &source, qint64 records::BalanceRow::*owedAgain, qint64 sign) {
            const qint64 k = std::min(left, source);
            if (k <= 0) return;
            source -= k;
            left -= k;
            r.*column -= k;
            r.*owedAgain += sign * k;
        };
        take(fromDepoz, &records::BalanceRow::depoz, -1);
        if (fromDepozOnly) return;
        take(fromMajor, &records::BalanceRow::major, 1);
        take(fromDator, &records::BalanceRow::dator, 1);
        take(fromGivenBack, &records::BalanceRow::depoz, -1);
    };
    // The year first (a note that took from it leaves it owing: what the
    // credit set off stays set off), then the arrears and the increases
    // (netted only with increases).
    if (read.scutire == 0 && read.rest < 0) keep(&records::BalanceRow::rest, -read.rest, r.rest != 0);
    if (read.dator < 0 && r.dator == 0) keep(&records::BalanceRow::dator, -read.dator, false);
    if (read.major < 0 && r.major == 0) keep(&records::BalanceRow::major, -read.major, false);
    return r;
}

OwedMainTax OwedOnMainTax(const records::BalanceRow &read, const OwedAt &at, const OwedPolicy &policy,
                          bool bonusGranted)
{
    const bool off = at.noIncrease;
    auto inc = [&](qint64 lei, const QDate &due) { return IncreaseDue(lei, due, at.at, at.fiscalYear, off); };
    const records::BalanceRow b = NettedBalance(read, off);
    const Instalments due = UnpaidInstalments(b.suma, b.rest);
    qint64 bonus = bonusOf(b, at, policy, bonusGranted);

    // A credit lowers the arrears; a credit given back beyond what it was
    // is owed beside them.
    qint64 arrears = -b.depoz;
    qint64 increase = 0;
    if (b.dator > 0) {
        arrears += b.dator;
        const qint64 bearing = b.dator - std::max<qint64>(b.depoz, 0);
        if (bearing > 0) increase += inc(bearing, at.arrearsDue());
    }

    qint64 current = 0;
    if (b.scutire == 0) {
        current = b.rest;
        if (at.at <= at.firstDue()) {
            if (b.rest > 0) current = b.rest - bonus;
        } else {
            bonus = 0;
            // A credit lowers the first instalment, then the second; but at
            // the year's end, what is left of it after the recorded increases.
            qint64 credit = arrears;
            if (policy.creditPaysRecordedIncreasesFirst && !off && b.major > 0)
                credit = std::min<qint64>(credit + b.major, 0);
            const qint64 base1 = credit < 0 ? due.first + credit : due.first;
            if (base1 > 0) increase += inc(base1, at.firstDue());
            if (at.at > at.secondDue()) {
                const qint64 base2 = base1 < 0 ? due.second + base1 : due.second;
                if (base2 > 0) increase += inc(base2, at.secondDue());
            }
        }
    }
    if (off) increase = 0;
    const qint64 recorded = off ? 0 : b.major;

    // Shown as before: what was paid beyond the year's tax stays in the
    // current column, the arrears column keeps the rest.
    const qint64 paidBeyondTax = b.scutire == 0 && read.rest < 0 ? -read.rest : 0;
    OwedMainTax r;
    r.rec = read;
    r.cur1 = current - paidBeyondTax;
    r.ram1 = arrears + paidBeyondTax;
    r.red1 = bonus;
    r.scut1 = b.scutire;
    r.major1 = increase + recorded;
    r.deplata = arrears + current + increase + recorded;
    return r;
}

OwedParts PartsOf(const OwedMainTax &owed, bool noIncrease)
{
    // The columns shown keep what was paid beyond the year's tax in CUR1;
    // it is a credit on the arrears.
    const records::BalanceRow &read = owed.rec;
    const qint64 paidBeyondTax = read.scutire == 0 && read.rest < 0 ? -read.rest : 0;
    OwedParts p;
    p.arrears = owed.ram1 - paidBeyondTax;
    p.current = owed.cur1 + paidBeyondTax;
    p.recorded = noIncrease ? 0 : NettedBalance(read, noIncrease).major;
    p.newIncrease = owed.major1 - p.recorded;
    p.total = p.arrears + p.current + owed.major1;
    return p;
}

OwedFee OwedOnFee(const records::DebtRow &d, const OwedPolicy &policy)
{
    OwedFee r;
    r.rec = d;
    r.cur1 = policy.feeCurrentLessBonus ? d.suma - d.reduc : d.suma;
    r.rest1 = d.rest;
    r.deplata = d.rest + d.suma - d.reduc;
    return r;
}

OwedDebit OwedOnDebit(const records::DebitRow &d, const OwedAt &at, const OwedPolicy &policy)
{
    OwedDebit r;
    r.rec = d;
    const bool off = policy.noIncreaseReachesDebits && at.noIncrease;
    if (bears(d.categ, policy.debits) && d.sumac > 0)
        r.major = IncreaseDue(d.sumac, d.pendata, at.at, at.fiscalYear, off);
    r.deplata = d.sumac + r.major;
    return r;
}

} // namespace taxes
