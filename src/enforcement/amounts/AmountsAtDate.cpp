// The amounts owed at a date over one taxpayer's rows in memory.
#include "enforcement/amounts/AmountsAtDate.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/money/GrantedBonusTables.h"
#include "platform/Currency.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/dataset/TField.h"
#include <QStringList>

namespace enforcement {

namespace {

// Works out what a taxpayer owes, either at a date or at the start of the fiscal year. The two
// table builders choose the rows to load, and the two Compute functions go through one taxpayer's
// rows, leave the rules for a single row to the taxes functions, and collect the results. The
// fiscal year comes from the application state, so it must be set before any of these but
// TaxpayersOf is used.
bool isMainGroup(const QString &group)
{
    for (int k = 0; k < 4; ++k)
        if (group == core::TaxKindNames[k]) return true;
    return false;
}

// A fee or fine line the amounts due take: of a group other than the four
// main taxes (or of none), with an amount, a remainder or a bonus.
bool owedFee(const records::DebtRow &d) { return !isMainGroup(d.grupa) && (d.suma != 0 || d.rest != 0 || d.reduc > 0); }

// A fee or fine line of a group other than the four main taxes (or of none)
// dated by the year's start.
bool openingFee(const records::DebtRow &d, const QDate &yearStart)
{
    // An invalid QDate compares as earlier than any valid one, so without the isValid test undated
    // lines would pass. For 2024, a line dated 1 January counts and one dated 2 January does not.
    return !isMainGroup(d.grupa) && d.dindata.isValid() && d.dindata <= yearStart;
}

} // namespace

records::AmountTables DataFolderAmountTables(const QDate &at)
{
    records::AmountTables t;
    t.balances = core::dataFile<records::BalanceRow>();
    t.debts = core::dataFile<records::DebtRow>();
    t.debits = core::dataFile<records::DebitRow>();
    // Only the debt lines a computation takes are kept.
    t.keepDebt = owedFee;
    t.granted = core::GrantedBonusTablesAt(at);
    return t;
}

records::AmountTables DataFolderOpeningTables()
{
    records::AmountTables t;
    t.balances = core::dataFile<records::BalanceRow>();
    t.debts = core::dataFile<records::DebtRow>();
    const QDate yearStart(core::FiscalYear.toInt(), 1, 1);
    // The date is captured by value because the filter outlives this function.
    t.keepDebt = [yearStart](const records::DebtRow &d) { return openingFee(d, yearStart); };
    return t;
}

QVector<qint64> TaxpayersOf(db::TDataSet &selection)
{
    QVector<qint64> out;
    out.reserve(selection.RecordCount());
    // The field is looked up once and then read at each record; order and repeated ids are kept as
    // the selection has them.
    db::TField &id = selection.FieldByName(QStringLiteral("IDGOS"));
    for (selection.First(); !selection.Eof(); selection.Next()) out << id.AsInteger();
    // Leaves the selection on its first record, ready for the caller to walk again.
    selection.First();
    return out;
}

AmountsAtDate ComputeAmountsDue(const records::TaxpayerRows &rows, bool isPerson, const QDate &atDate, bool noIncreases,
                                bool withoutBonus)
{
    taxes::DocumentDueContext ctx;
    ctx.at = atDate;
    ctx.fiscalYear = core::FiscalYear.toInt();
    ctx.person = isPerson;
    ctx.noIncreases = noIncreases;

    AmountsAtDate out;
    qint64 total = 0;
    for (const records::DebtRow &d : rows.debts) {
        // The filter is applied here too, so the result does not depend on how the rows were
        // loaded.
        if (!owedFee(d)) continue;
        OwedFee f{d, {}};
        f.due.suma = d.suma;
        f.due.rest = d.rest;
        f.due.reduc = d.reduc;
        // Works on the inputs copied just above and leaves the amount to pay in deplata, so it
        // must run before the total is raised. The total in turn is raised before the entry is
        // moved into the list.
        taxes::DocumentFeeRow(f.due);
        total += f.due.deplata;
        out.fees.append(std::move(f));
    }
    for (const records::DebitRow &r : rows.debits) {
        OwedDebit d{r, {}};
        d.due.categ = r.categ.trimmed();
        d.due.pendata = r.pendata;
        d.due.sumac = r.sumac;
        taxes::DocumentDebitRow(d.due, ctx);
        total += d.due.deplata;
        out.debits.append(std::move(d));
    }
    for (const records::BalanceRow &b : rows.balances) {
        OwedMainTax m{b, {}};
        m.due.suma = b.suma;
        m.due.rest = b.rest;
        // Leaving out the bonus only zeroes this copy; the row kept beside it in the result still
        // holds its own reduc.
        m.due.reduc = withoutBonus ? 0 : b.reduc;
        m.due.scutire = b.scutire;
        m.due.dator = b.dator;
        m.due.depoz = b.depoz;
        m.due.major = b.major;
        m.due.bonusGranted = rows.granted.covers(b);
        taxes::DocumentMainTaxRow(m.due, ctx);
        total += m.due.deplata;
        out.mainTaxes.append(std::move(m));
    }
    // The rounding here is applied once, to the sum of the three kinds of rows.
    out.total = core::RoundHalfAway(Currency::fromLei(total));
    return out;
}

OpeningAmounts ComputeDueByGroup(const records::TaxpayerRows &rows)
{
    OpeningAmounts out;
    const QDate yearStart(core::FiscalYear.toInt(), 1, 1);
    for (const records::BalanceRow &b : rows.balances) {
        const taxes::OpeningPosition p = taxes::OpeningMainTax(b.datori, b.depozi, b.majori);
        // Each row stays an entry of its own, and its amount may be negative: datori 100 with
        // depozi 130 gives -30.
        out.mainTaxes.append({b.grupa, b.datori - b.depozi, b.majori});
        // The flags gather over all rows without netting, so a debt in one row and a credit in
        // another set both.
        out.hasDebt = out.hasDebt || p.debt;
        out.hasCredit = out.hasCredit || p.credit;
    }
    for (const records::DebtRow &d : rows.debts) {
        if (!openingFee(d, yearStart)) continue;
        const taxes::OpeningPosition p = taxes::OpeningFee(d.restini);
        out.fees.append({d.grupa, d.restini, 0});
        out.hasDebt = out.hasDebt || p.debt;
        out.hasCredit = out.hasCredit || p.credit;
    }
    return out;
}

} // namespace enforcement
