// The early-payment bonuses of the main taxes granted this year, which no
// document, list or window offers a second time: by a receipt line (its
// REDUCERE above 0 under the tax's group, dated in the year; a cancelled
// document's lines hold 0) or by a set-off of a credit with its bonus, which
// writes no line and marks the balance in the document's undo snapshot (an
// UndelSold row whose IDRES is the balance's negated, the bonus in REDUC;
// the mark goes with the snapshot when the document is cancelled). Read for
// one taxpayer by query, or for a whole selection with one pass over each
// table.
#pragma once
#include "data/records/SoldCalc.h"
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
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
// by record, only the granted ones kept, as a pair of numbers each (the
// groups' names held once).
class GrantedBonusIndex {
public:
    GrantedBonusIndex() = default;
    explicit GrantedBonusIndex(const GrantedBonusTables &tables, const QSet<qint64> *only = nullptr);
    GrantedBonuses of(qint64 idgos) const;

private:
    QStringList m_groups;                               // each group once
    std::vector<std::pair<qint64, int>> m_byGroup;      // taxpayer, group in m_groups; ascending
    std::vector<std::pair<qint64, qint64>> m_byBalance; // taxpayer, IDRES; ascending
};

} // namespace records
