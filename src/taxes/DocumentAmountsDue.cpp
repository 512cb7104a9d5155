// The documents' amounts owed at a date, row by row.
#include "taxes/DocumentAmountsDue.h"
#include "core/Computation.h"
#include "platform/Currency.h"
#include "taxes/AmountsDue.h"
#include "taxes/LatePaymentIncrease.h"

namespace taxes {

namespace {
qint64 increase(qint64 lei, const QDate &from, const QDate &to, bool off, int fiscalYear)
{
    return LatePaymentIncrease(Currency::fromLei(lei), to, from, off, fiscalYear).wholeLei();
}
} // namespace

QDate DocumentDueContext::firstDue() const { return core::FirstDueDate(fiscalYear); }
QDate DocumentDueContext::secondDue() const { return core::SecondDueDate(fiscalYear); }

void DocumentMainTaxRow(DocumentMainTax &row, const DocumentDueContext &ctx)
{
    const Instalments due = UnpaidInstalments(row.suma, row.rest);
    const bool off = ctx.noIncreases;
    qint64 bonus = row.scutire == 0 && ctx.person ? row.reduc : 0;

    qint64 arrears = row.depoz > 0 ? -row.depoz : 0;
    qint64 inc = 0;
    if (row.dator > 0) {
        arrears += row.dator;
        if (arrears > 0) inc = increase(arrears, ctx.arrearsDue(), ctx.at, off, ctx.fiscalYear);
    }

    qint64 current = 0;
    if (row.scutire == 0) {
        current = row.rest;
        if (ctx.at <= ctx.firstDue()) {
            if (row.rest > 0) current = row.rest - bonus;
        } else {
            bonus = 0;
            const qint64 x = arrears >= 0 ? due.first : due.first + arrears;
            if (x > 0) inc += increase(x, ctx.firstDue(), ctx.at, off, ctx.fiscalYear);
            if (ctx.at > ctx.secondDue()) {
                const qint64 y = x >= 0 ? due.second : due.second + x;
                if (y > 0) inc += increase(y, ctx.secondDue(), ctx.at, off, ctx.fiscalYear);
            }
        }
    }
    if (off) inc = 0;
    const qint64 recorded = off ? 0 : row.major;

    row.cur1 = current;
    row.ram1 = arrears;
    row.red1 = bonus;
    row.scut1 = row.scutire;
    row.major1 = inc + recorded;
    row.deplata = arrears + current + inc + recorded;
}

void DocumentFeeRow(DocumentFee &row)
{
    row.cur1 = row.suma - row.reduc;
    row.rest1 = row.rest;
    row.deplata = row.rest + row.cur1;
}

void DocumentDebitRow(DocumentDebit &row, const DocumentDueContext &ctx)
{
    const bool bears = row.categ == QLatin1String("Cumparare") || row.categ == QLatin1String("Majorare");
    row.major = 0;
    if (bears && row.sumac > 0 && row.pendata.isValid() && row.pendata.daysTo(ctx.at) > 0)
        row.major = increase(row.sumac, row.pendata, ctx.at, false, ctx.fiscalYear);
    row.deplata = row.sumac + row.major;
}

OpeningPosition OpeningMainTax(qint64 datori, qint64 depozi, qint64 majori)
{
    return {datori - depozi + majori, majori > 0 || datori > 0, depozi > 0};
}

OpeningPosition OpeningFee(qint64 restini) { return {restini, restini > 0, restini < 0}; }

} // namespace taxes
