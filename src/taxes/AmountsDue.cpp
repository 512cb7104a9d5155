// The computed columns of the three kinds of amounts-due row.
#include "taxes/AmountsDue.h"
#include "core/Computation.h"
#include "taxes/LatePaymentIncrease.h"

namespace taxes {

namespace {
qint64 increase(qint64 lei, const QDate &due, const DueContext &ctx)
{
    return LatePaymentIncrease(Currency::fromLei(lei), ctx.at, due, ctx.noIncrease, ctx.fiscalYear).wholeLei();
}
} // namespace

QDate DueContext::firstDue() const { return core::FirstDueDate(fiscalYear); }
QDate DueContext::secondDue() const { return core::SecondDueDate(fiscalYear); }

Instalments UnpaidInstalments(qint64 suma, qint64 rest)
{
    if (suma < 50) return {rest, 0};
    const qint64 first = suma / 2;
    const qint64 second = suma - first;
    if (second >= rest) return {0, rest};
    return {rest - second, second};
}

void ComputeMainTaxRow(MainTaxDue &row, const DueContext &ctx, bool bonusGranted)
{
    const Instalments due = UnpaidInstalments(row.suma, row.rest);

    qint64 bonus = row.scutire == 0 ? row.reduc : 0;
    if (!ctx.person && !ctx.bonusForCompanies) bonus = 0;
    if (row.suma < 50 && !ctx.bonusUnder50) bonus = 0;
    if (bonusGranted) bonus = 0;

    qint64 newIncrease = 0;
    qint64 arrears = 0;
    if (row.depoz > 0) arrears -= row.depoz;
    if (row.dator > 0) {
        arrears += row.dator;
        if (arrears > 0) newIncrease += increase(arrears, ctx.arrearsDue(), ctx);
    }

    qint64 current = 0;
    if (row.scutire == 0) {
        current = row.rest;
        if (ctx.at <= ctx.firstDue()) {
            if (row.rest > 0) current = row.rest - bonus;
        } else {
            bonus = 0;
            const qint64 base1 = arrears < 0 ? due.first + arrears : due.first;
            if (base1 > 0) newIncrease += increase(base1, ctx.firstDue(), ctx);
            if (ctx.at > ctx.secondDue()) {
                const qint64 base2 = base1 < 0 ? due.second + base1 : due.second;
                if (base2 > 0) newIncrease += increase(base2, ctx.secondDue(), ctx);
            }
        }
    }

    const qint64 recorded = ctx.noIncrease ? 0 : row.major;
    if (ctx.noIncrease) newIncrease = 0;
    row.cur1 = current;
    row.ram1 = arrears;
    row.red1 = bonus;
    row.scut1 = row.scutire;
    row.major1 = newIncrease + recorded;
    row.deplata = arrears + current + newIncrease + recorded;
    row.achitat = 0;
}

void ComputeFeeRow(FeeDue &row)
{
    row.cur1 = row.suma;
    row.rest1 = row.rest;
    row.deplata = row.rest + row.suma - row.reduc;
    row.achitat = 0;
}

void ComputeDebitRow(DebitDue &row, const DueContext &ctx)
{
    const bool bears = row.categ == QLatin1String("Cumparare") || row.categ == QLatin1String("Majorare")
                       || row.categ == QLatin1String("Taxa");
    row.major = 0;
    if (bears && row.sumac >= 0 && !ctx.noIncrease && ctx.at >= row.pendata)
        row.major = increase(row.sumac, row.pendata, ctx);
    row.deplata = row.sumac + row.major;
    row.achitat = 0;
}

qint64 ToggledAmount(qint64 achitat, qint64 deplata) { return achitat != deplata ? deplata : 0; }

qint64 PostedAmount(qint64 achitat, qint64 deplata) { return achitat < 0 && achitat < deplata ? deplata : achitat; }

} // namespace taxes
