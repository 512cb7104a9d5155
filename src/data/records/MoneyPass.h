// The pass of the money rows' store: a taxpayer's balances (SoldCalc.dbf),
// debt lines (Datorii.dbf), debits (Debit.dbf) and the receipts' undo
// snapshots of them (UndelSold.dbf, UndelDat.dbf, UndelDebit.dbf) are
// written only by code that holds one. The typed writes of those rows
// (RowIO.h) take it, or do not compile; every other write of those tables
// (SQL, the engine's bulk writes, a dataset, a raw handle, a link of
// another name) and every ALTER, DROP, CREATE or copy over one is refused
// by the engine unless a MoneyScope is open on the thread
// (platform/db/GuardedTables.h). Only the store of core/money, the two
// writers named below with their reasons and the tests' fixtures make a
// pass; scripts/check-layers fails on a pass or a scope made elsewhere in
// src/, on a name of testsupport there, and on a friend below that its
// list MONEY_PASS_FRIENDS does not name.
#pragma once
#include "platform/db/GuardedTables.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class TaxpayerMoney;
class HandEditedMoneyTable;
} // namespace core
namespace admin {
struct CarryOverFolders;
void CarryOverBalances(const CarryOverFolders &, bool, int, const std::function<void(int, int)> &);
} // namespace admin
namespace data {
void DeleteOrphanRows(const QString &, const QStringList &);
}
namespace testsupport {
class MoneyFixturePass;
}

namespace records {

// The money tables' files, as their rows name them.
inline constexpr const char *MoneyTableFiles[] = {"SoldCalc.dbf",  "Datorii.dbf",  "Debit.dbf",
                                                  "UndelSold.dbf", "UndelDat.dbf", "UndelDebit.dbf"};

constexpr bool isMoneyTable(const char *file)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const char *name : MoneyTableFiles) {
        int i = 0;
        while (name[i] && file[i] && lower(name[i]) == lower(file[i])) ++i;
        if (!name[i] && !file[i]) return true;
    }
    return false;
}

// A row of one of the money tables.
template <class Row>
concept MoneyRow = isMoneyTable(Row::Table);

class MoneyPass {
public:
    MoneyPass(const MoneyPass &) = delete;
    MoneyPass &operator=(const MoneyPass &) = delete;

private:
    MoneyPass() {}
    static db::GuardedWrites::Key key() { return {}; }
    friend class MoneyScope;

    // The store of a taxpayer's money rows.
    friend class core::TaxpayerMoney;
    friend class core::HandEditedMoneyTable;
    // The carry-over fills the new year's Datorii in the new year's folder,
    // before any operation works on it.
    friend void admin::CarryOverBalances(const admin::CarryOverFolders &, bool, int,
                                         const std::function<void(int, int)> &);
    // A pack day's start deletes the Datorii and SoldCalc rows of a locality
    // no longer defined, only in the program folder's own data folder, which
    // no other workstation shares, before any window works on them.
    friend void data::DeleteOrphanRows(const QString &, const QStringList &);
    // The tests' fixtures, and the made-up towns of the benchmarks and of the
    // screenshot tools, which write the rows a test or a picture starts from.
    friend class testsupport::MoneyFixturePass;
};

// While it lives, this thread writes the money tables through SQL, the
// engine's bulk writes and datasets (the typed writes with a pass open one
// themselves).
class MoneyScope {
public:
    explicit MoneyScope(const MoneyPass &) : m_writes(MoneyPass::key()) {}

private:
    db::GuardedWrites m_writes;
};

} // namespace records
