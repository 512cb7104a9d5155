// The early-payment bonuses of the main taxes granted this year, which no
// document, list or window offers a second time: by a receipt line (its
// REDUCERE above 0 under the tax's group, dated in the year; a cancelled
// document's lines hold 0) or by a set-off of a credit with its bonus, which
// writes no line and marks the balance in the document's undo snapshot (an
// UndelSold row whose IDRES is the balance's negated, the bonus in REDUC;
// the mark goes with the snapshot when the document is cancelled). Read for
// one taxpayer by query, or for a whole selection with one pass over each
// table, kept up with the tables' changes.
#pragma once
#include "data/records/SoldCalc.h"
#include "data/records/TableScan.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <tuple>
#include <vector>

namespace records {

struct GrantedBonuses {
    QSet<QString> groups;  // the groups a receipt line granted the bonus of
    QSet<qint64> balances; // the balances (IDRES) a set-off granted it on

    // Whether the bonus of the balance row was granted this year.
    bool covers(const BalanceRow &b) const { return groups.contains(b.grupa) || balances.contains(b.idres); }
    bool isEmpty() const { return groups.isEmpty() && balances.isEmpty(); }
};

// Where the granted bonuses are read: the receipt lines (Chitante.dbf)
// dated from `since` on and the balances' undo snapshots (UndelSold.dbf);
// with both paths empty nothing is read.
struct GrantedBonusTables {
    QString receipts, balanceUndo;
    QDate since;

    bool isEmpty() const { return receipts.isEmpty() && balanceUndo.isEmpty(); }
};

// One taxpayer's.
GrantedBonuses readGrantedBonuses(const GrantedBonusTables &tables, qint64 idgos);

// Every taxpayer's, or only those of `only`: each table read once, record
// by record, only the granted ones kept with their record numbers (the
// groups' names held once), then brought forward to a later moment of the
// tables by the records changed since.
class GrantedBonusIndex {
public:
    GrantedBonusIndex() = default;
    explicit GrantedBonusIndex(const GrantedBonusTables &tables, const QSet<qint64> *only = nullptr);
    // Brought to the tables as `held` holds them (both among its tables):
    // the records the change log names read again, or a table read whole
    // again when its log cannot tell.
    void catchUp(const ReadMoment &held);
    GrantedBonuses of(qint64 idgos) const;

private:
    // One table's records that grant: taxpayer, what (a group's place in
    // m_groups, or the balance's IDRES), record; ascending. `at`: the table
    // they were read from.
    struct Part {
        QString path;
        db::TableStamp at;
        std::vector<std::tuple<qint64, qint64, int>> entries;
    };
    // The part's entries of these records (ascending), or of the whole
    // table when null.
    void read(Part &part, const std::vector<int> *records);

    GrantedBonusTables m_tables;
    std::optional<QSet<qint64>> m_only;
    QStringList m_groups; // each group once
    Part m_receipts, m_marks;
};

} // namespace records
