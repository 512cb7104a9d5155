// What a taxpayer owes is computed from three tables: the balances
// (SoldCalc.dbf), the debt lines (Datorii.dbf) and the in-year debits
// (Debit.dbf). This reader gives one taxpayer's rows of them, or the rows of
// a whole selection grouped by taxpayer, each table read once, every
// taxpayer's rows in the table's order.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/SoldCalc.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>

namespace records {

struct TaxpayerRows {
    QVector<BalanceRow> balances;
    QVector<DebtRow> debts;
    QVector<DebitRow> debits;
};

// The three tables' paths; a table with an empty path is not read (its rows
// are none). `*Where`: a condition on that table's rows, empty for all;
// `keepDebt`: the debt lines kept, when set, judged on their IDGOS, DINDATA,
// GRUPA, SUMA, REST and REDUC only (a table without a condition is scanned
// record by record, none of its rows held or read whole but those kept).
struct AmountTables {
    QString balances, debts, debits;
    QString balancesWhere, debtsWhere, debitsWhere;
    std::function<bool(const DebtRow &)> keepDebt;

    // The tables of a data folder as they are named, found without regard
    // to case; a table that is not there is left out.
    static AmountTables inFolder(const QString &folder);
};

// The rows of one taxpayer.
TaxpayerRows readTaxpayerRows(const AmountTables &tables, qint64 idgos);

// The rows of every taxpayer, or only of those in `only` when it is given
// (a few of them are read taxpayer by taxpayer, more by reading the tables
// whole).
class RowsByTaxpayer {
public:
    RowsByTaxpayer() = default;
    explicit RowsByTaxpayer(const AmountTables &tables, const QSet<qint64> *only = nullptr);
    // The taxpayer's rows; none when it has none.
    const TaxpayerRows &of(qint64 idgos) const;
    int taxpayers() const { return int(m_rows.size()); }

private:
    QHash<qint64, TaxpayerRows> m_rows;
};

} // namespace records
