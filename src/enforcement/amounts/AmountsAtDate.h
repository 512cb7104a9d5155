// What one taxpayer owes at a date, for the documents and lists, computed in
// memory from the taxpayer's rows (records::TaxpayerRows, read for a whole
// selection a batch of taxpayers at a time by records::RowsByTaxpayer): every balance row as a main
// tax (its bonus not granted again when the rows hold it granted), every fee or fine line owing or bearing a bonus, every in-year
// debit, each with its computed columns (rules in taxes/DocumentAmountsDue),
// and the total in whole lei. Also the opening position at 1 January.
#pragma once
#include "data/records/TaxpayerRows.h"
#include "taxes/DocumentAmountsDue.h"
#include <QDate>
#include <QVector>

namespace db {
class TDataSet;
}

namespace enforcement {

// The data folder's amount tables as ComputeAmountsDue reads them at `at`
// (debt lines only of other groups, owing or bearing a bonus; in the
// bonus's season the bonuses granted this year too, as the payment window
// reads them: core::GrantedBonusTablesAt; without a date, for the payment
// notes, which grant no bonus, none), and as ComputeDueByGroup reads them
// (balances, and debt lines of other groups dated up to 1 January).
records::AmountTables DataFolderAmountTables(const QDate &at);
records::AmountTables DataFolderOpeningTables();
// The taxpayers of a selection (its IDGOS column) in the order it lists
// them, the order a list asks for their rows; the selection is left on its
// first record.
QVector<qint64> TaxpayersOf(db::TDataSet &selection);

struct OwedMainTax {
    records::BalanceRow row;
    taxes::DocumentMainTax due; // REDUC 0 when the bonus is dropped
};
struct OwedFee {
    records::DebtRow row;
    taxes::DocumentFee due;
};
struct OwedDebit {
    records::DebitRow row;
    taxes::DocumentDebit due;
};

struct AmountsAtDate {
    QVector<OwedMainTax> mainTaxes; // the balance rows, in table order
    QVector<OwedFee> fees;          // debt lines of other groups with SUMA or REST not 0 or REDUC above 0
    QVector<OwedDebit> debits;
    qint64 total = 0; // whole lei
};

// `isPerson`: TIP "FIZICA"; `noIncreases`: NOTAX "DA"; `withoutBonus`: the
// main taxes' bonus is dropped (payment notes). A bonus the rows hold
// granted this year (`rows.granted`) is not granted again.
AmountsAtDate ComputeAmountsDue(const records::TaxpayerRows &rows, bool isPerson, const QDate &atDate, bool noIncreases,
                                bool withoutBonus);

// The opening position at 1 January: each balance row (DATORI, DEPOZI,
// MAJORI) and each fee or fine line of another group dated up to 1 January
// (RESTINI as its amount).
struct OpeningGroup {
    QString group;
    qint64 amount = 0, increases = 0; // main tax: DATORI - DEPOZI and MAJORI; fee: RESTINI and 0
};
struct OpeningAmounts {
    QVector<OpeningGroup> mainTaxes, fees;
    bool hasDebt = false, hasCredit = false;
};
OpeningAmounts ComputeDueByGroup(const records::TaxpayerRows &rows);

} // namespace enforcement
