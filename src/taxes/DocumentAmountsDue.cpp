// The documents' amounts owed at a date: the columns of the worker's
// scratch rows through the one rule under DocumentPolicy.
#include "taxes/DocumentAmountsDue.h"
#include "core/Computation.h"
#include "taxes/OwedAtDate.h"

namespace taxes {

namespace {
// Copies the inputs of a document row into a balance, debt or debit record, has the OwedAtDate
// functions compute on it, and copies the results back into the same row. The date, year, person
// type and increase switch reach them through owedAt(); fee lines use none of these. The opening
// positions are worked out apart, from plain amounts.
OwedAt owedAt(const DocumentDueContext &ctx)
{
    OwedAt a;
    a.at = ctx.at;
    a.fiscalYear = ctx.fiscalYear;
    a.person = ctx.person;
    a.noIncrease = ctx.noIncreases;
    return a;
}
} // namespace

QDate DocumentDueContext::firstDue() const { return core::FirstDueDate(fiscalYear); }
QDate DocumentDueContext::secondDue() const { return core::SecondDueDate(fiscalYear); }

void DocumentMainTaxRow(DocumentMainTax &row, const DocumentDueContext &ctx)
{
    records::BalanceRow b;
    b.suma = row.suma;
    b.rest = row.rest;
    b.reduc = row.reduc;
    b.scutire = row.scutire;
    b.dator = row.dator;
    b.depoz = row.depoz;
    b.major = row.major;
    // withoutBonus acts by choosing the policy; REDUC is handed over unchanged either way.
    const OwedMainTax o =
        OwedOnMainTax(b, owedAt(ctx), ctx.withoutBonus ? NotePolicy : DocumentPolicy, row.bonusGranted);
    row.cur1 = o.cur1;
    row.ram1 = o.ram1;
    row.red1 = o.red1;
    row.scut1 = o.scut1;
    row.major1 = o.major1;
    row.deplata = o.deplata;
    row.recorded = PartsOf(o, ctx.noIncreases).recorded;
}

void DocumentFeeRow(DocumentFee &row)
{
    records::DebtRow d;
    d.suma = row.suma;
    d.rest = row.rest;
    d.reduc = row.reduc;
    const OwedFee o = OwedOnFee(d, DocumentPolicy);
    row.cur1 = o.cur1;
    row.rest1 = o.rest1;
    row.deplata = o.deplata;
}

void DocumentDebitRow(DocumentDebit &row, const DocumentDueContext &ctx)
{
    records::DebitRow d;
    d.categ = row.categ;
    d.pendata = row.pendata;
    d.sumac = row.sumac;
    const OwedDebit o = OwedOnDebit(d, owedAt(ctx), DocumentPolicy);
    row.major = o.major;
    row.deplata = o.deplata;
}

OpeningPosition OpeningMainTax(qint64 datori, qint64 depozi, qint64 majori)
{
    // Both flags can be set at once: DATORI 0, DEPOZI 50 and MAJORI 5 give -45 with debt and
    // credit true.
    return {datori - depozi + majori, majori > 0 || datori > 0, depozi > 0};
}

// Arrears of 0 set neither flag.
OpeningPosition OpeningFee(qint64 restini) { return {restini, restini > 0, restini < 0}; }

} // namespace taxes
