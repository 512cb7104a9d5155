// What a taxpayer owes is computed from three tables: the balances
// (SoldCalc.dbf), the debt lines (Datorii.dbf) and the in-year debits
// (Debit.dbf). This reader gives one taxpayer's rows of them, or the rows of
// a whole selection taxpayer by taxpayer: each table's records numbered by
// taxpayer once in a flat index, then a few taxpayers' rows read at a time,
// every taxpayer's rows in the table's order. With them, when asked, the
// bonuses granted this year (records::GrantedBonuses), read the same way and
// at the same moment as the rows.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/GrantedBonuses.h"
#include "data/records/SoldCalc.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace records {

struct TaxpayerRows {
    QVector<BalanceRow> balances;
    QVector<DebtRow> debts;
    QVector<DebitRow> debits;
    GrantedBonuses granted; // none when the tables did not ask for them
};

// The three tables' paths; a table with an empty path is not read (its rows
// are none). `keepDebt`: the debt lines kept, when set, judged on their
// IDGOS, DINDATA, GRUPA, SUMA, REST and REDUC only.
struct AmountTables {
    QString balances, debts, debits;
    std::function<bool(const DebtRow &)> keepDebt;
    GrantedBonusTables granted; // the bonuses granted this year; empty: not read

    // The tables of a data folder as they are named, found without regard
    // to case; a table that is not there is left out.
    static AmountTables inFolder(const QString &folder);
};

// The rows of one taxpayer.
TaxpayerRows readTaxpayerRows(const AmountTables &tables, qint64 idgos);

// The rows of every taxpayer, or only of those in `only` when it is given
// (a few of them are read taxpayer by taxpayer, more through the index).
// The index holds a record number per row kept (4 bytes) and 12 bytes per
// taxpayer of each table, the rows asked
// for are read when asked: the taxpayers of `order` from the one asked on,
// or with no order those of the next numbers, a batch of a few thousand
// rows at a time (fewer when the walk skips most of them). Each batch is
// one moment of the folder (ReadMoment over every table read, the granted
// bonuses' too): the indexes are brought forward to it by the records the
// tables' change logs name (a table read whole again when its log cannot
// tell), then the batch's rows and bonuses read, so that a taxpayer's rows
// and his bonuses are as they were before another workstation's write or
// after it, never half of each.
class RowsByTaxpayer {
public:
    RowsByTaxpayer() = default;
    explicit RowsByTaxpayer(const AmountTables &tables, const QSet<qint64> *only = nullptr);
    // The taxpayers will be asked for in this order.
    RowsByTaxpayer(const AmountTables &tables, QVector<qint64> order);
    // The taxpayer's rows; none when it has none. The reference holds until
    // the next call.
    const TaxpayerRows &of(qint64 idgos) const;
    // Whether the taxpayer has a row in one of the tables.
    bool has(qint64 idgos) const;

private:
    // A table's record numbers by taxpayer, then record; each taxpayer's
    // run found by number among the taxpayers alone.
    struct Index {
        QString path;
        db::TableStamp at;           // the table the index holds
        std::vector<qint64> ids;     // the taxpayers with rows, ascending
        std::vector<quint32> starts; // where each one's run starts in records, and the end
        std::vector<int> records;
        // The positions in records of one taxpayer's rows.
        std::pair<size_t, size_t> range(qint64 idgos) const;
    };
    void load(const QVector<qint64> &ids) const;

    AmountTables m_tables;
    std::optional<QSet<qint64>> m_only;
    mutable Index m_balances, m_debts, m_debits;
    mutable GrantedBonusIndex m_granted;
    QVector<qint64> m_order; // the walk: the order given, or every taxpayer by number
    bool m_ordered = false;  // m_order is the numbers, ascending
    bool m_fewOnly = false;  // a few taxpayers, read whole
    QHash<qint64, TaxpayerRows> m_few;
    mutable QHash<qint64, TaxpayerRows> m_batch;
    mutable qsizetype m_next = 0; // where in m_order the next batch starts
    mutable qsizetype m_batchTaxpayers = 1024, m_asked = 0;
};

} // namespace records
