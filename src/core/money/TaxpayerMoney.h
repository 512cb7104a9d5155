// The one writer of a taxpayer's money rows (SoldCalc.dbf, Datorii.dbf,
// Debit.dbf), as every operation that changes them works them: the tables
// it locks (MoneyTables), the re-read of the balances, debt lines and
// debits under those locks and their comparison with what the change was
// computed from, the undo snapshot and its restoring, the pause after the
// check, and the writing of the rows (absolute values, by taxpayer and id):
// a collection's, an assessment's, a clerk's line or debit, new rows of
// many taxpayers at once, and the snapshots' removal. It holds the pass of
// those tables and the receipts' undo snapshots of them (records::MoneyPass):
// their typed writes take it, and the engine refuses any other write of them
// outside its scope.
#pragma once
#include "core/RowsBusy.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/SoldCalc.h"
#include "data/records/Undel.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

namespace records {
class ReadMoment;
}

namespace core {

// The tables an operation writes, or holds still while it reads them.
class MoneyTables {
public:
    enum Part : unsigned {
        DebtLines = 1u << 0,
        Balances = 1u << 1,
        Exemptions = 1u << 2,
        Receipts = 1u << 3,
        Cancelled = 1u << 4,
        BalanceUndo = 1u << 5,
        DebtUndo = 1u << 6,
        Debits = 1u << 7,
        DebitUndo = 1u << 8,
    };
    MoneyTables(unsigned parts = 0) : m_parts(parts) {}
    MoneyTables operator|(MoneyTables o) const
    {
        MoneyTables t(m_parts | o.m_parts);
        t.m_others = m_others + o.m_others;
        t.m_read = m_read.isEmpty() ? o.m_read : m_read;
        return t;
    }
    bool has(Part p) const { return (m_parts & p) != 0; }

    // A collection: the receipts and the balances (whose rows it checks
    // either way), the balance snapshot when the taxpayer has balances, the
    // debt lines and debits with their snapshot tables when it pays some.
    static MoneyTables collection(bool balances, bool debtLines, bool debits);
    // A cancellation: the receipts and the cancelled lines, and with an undo
    // snapshot every table the snapshot may have rows in.
    static MoneyTables cancellation(bool snapshot);
    // A payment without a debt: its receipt lines.
    static MoneyTables withoutDebt();
    // The assessment of a taxpayer: what it writes (the undo snapshots of
    // balances and lines among it) and the receipts it sums.
    static MoneyTables assessment();

    // A table the operation writes beside the money (the data folder's
    // activity log, whose line it writes in its own transaction), locked
    // with them in the same one order.
    MoneyTables with(const QString &file) const
    {
        MoneyTables t = *this;
        t.m_others << file;
        return t;
    }
    // A table the operation only reads while it checks (the register, whose
    // taxpayer's record a collection reads again): held by lockReading()
    // under its read lock, never written, so no journal is made of it.
    MoneyTables reading(const QString &file) const
    {
        MoneyTables t = *this;
        t.m_read = file;
        return t;
    }

    // Data-folder paths, one per part, in the order of Part, then those
    // given to with().
    QStringList files() const;
    // Locks them in the open transaction of the global engine, in the
    // engine's one order, to its end; core::RowsBusy when one is held
    // elsewhere past the wait (the transaction then rolls back).
    void lock(int timeoutMs = db::Engine::kOperationLockWaitMs) const;
    // lock(), with the table given to reading() held under its read lock,
    // taken at its place in the same order (after the tables locked before
    // it, before those after it), while the returned moment lives: an
    // operation that locks it before one of these tables never holds it
    // against this one. RowsBusy as lock() (the read lock: past the
    // statements' wait).
    std::unique_ptr<records::ReadMoment> lockReading(int timeoutMs = db::Engine::kOperationLockWaitMs) const;

private:
    unsigned m_parts;
    QStringList m_others;
    QString m_read;
};

// The rows of a taxpayer an operation checks and snapshots.
struct MoneyRows {
    QVector<records::BalanceRow> balances;
    QVector<records::DebtRow> debtLines;
    QVector<records::DebitRow> debits;
};

// An undo snapshot as it was written.
struct MoneyUndo {
    QVector<records::UndoBalanceRow> balances;
    QVector<records::UndoDebtRow> debtLines;
    QVector<records::UndoDebitRow> debits;
    bool empty() const { return balances.isEmpty() && debtLines.isEmpty() && debits.isEmpty(); }
};

// The taxpayer's rows are no longer those the change was computed from:
// another workstation changed them. Nothing was written.
class ChangedRows : public db::DbError {
public:
    ChangedRows();
    static QString Text();
};

// The row a clerk would remove was paid on by a document not cancelled:
// its cancellation would have no row to give back to. Nothing was written.
class HeldByDocument : public db::DbError {
public:
    HeldByDocument();
};

// Called by every operation after its check, before its first write.
void PauseAfterCheck();
// Installs the pause (empty: none); the race tests hold an operation there.
void SetPauseAfterCheck(std::function<void()> pause);

class TaxpayerMoney {
public:
    explicit TaxpayerMoney(qint64 idgos) : m_idgos(idgos) {}
    qint64 idgos() const { return m_idgos; }

    // The columns a collection writes.
    static const records::ColumnSet<records::BalanceRow> &CollectedBalance();
    static const records::ColumnSet<records::DebtRow> &CollectedDebtLine();
    static const records::ColumnSet<records::DebitRow> &CollectedDebit();

    // Under the locks: every balance row of the taxpayer and the debt lines
    // and debits named, as they stand now. ChangedRows when they are not
    // what `source` holds: the same balance rows with the same stored
    // amounts, each line named with the same SUMA, REST and REDUC, each
    // debit with the same SUMAC.
    MoneyRows recheck(const MoneyRows &source, const QVector<qint64> &debtLines, const QVector<qint64> &debits) const;

    // The rows as they are before the operation writes them, under `idanul`.
    void snapshot(qint64 idanul, const MoneyRows &rows) const;
    MoneyUndo readSnapshot(qint64 idanul) const;
    // A set-off of a credit against the year's tax with its bonus writes no
    // receipt line, so no REDUCERE says the bonus granted: the document's
    // snapshot keeps the mark instead, a row of UndelSold under the
    // balance's IDRES negated (no balance has it) with the bonus in REDUC.
    // It lasts as long as the snapshot: a cancellation removes it with the
    // rows it puts back (and puts back no row for it), an assessment moves
    // only the rows of real balances.
    void markSetOffBonus(qint64 idanul, qint64 idres, qint64 bonus) const;
    // The balances (IDRES) whose year's bonus a set-off of a live document
    // granted.
    QSet<qint64> setOffBonuses() const;
    // Puts back what the snapshot holds (debt lines, balances, debits) and
    // deletes it; `step` is told 5, 6, 7 and 10 of ten as it goes.
    void restore(qint64 idanul, const MoneyUndo &undo, const std::function<void(int)> &step = {}) const;

    // The columns of the row, found by the taxpayer and its id: the taxpayer
    // first, whose index holds one entry per taxpayer rather than one per line.
    void writeBalance(const records::BalanceRow &r, const records::ColumnSet<records::BalanceRow> &columns) const;
    void writeDebtLine(const records::DebtRow &r, const records::ColumnSet<records::DebtRow> &columns) const;
    void writeDebit(const records::DebitRow &r, const records::ColumnSet<records::DebitRow> &columns) const;
    void removeDebtLine(qint64 iddat) const;

    // A clerk's new line or debit, in a transaction of its own (or the
    // caller's) under the lock of its table; the row goes in whole.
    void addDebtLine(const records::DebtRow &r) const;
    void addDebit(const records::DebitRow &r) const;
    // A clerk's change of the row `read` (as the dialog read it) into
    // `changed`, its `columns` written: under the lock of the table and of
    // its undo snapshot the row is read again and must hold what `read`
    // holds (the amounts, REDUC, SUMA2 and RESTINI of a line; SUMAINI and
    // SUMAC of a debit), or ChangedRows and nothing written. The snapshots
    // take the change (moveSnapshots).
    void changeDebtLine(const records::DebtRow &read, const records::DebtRow &changed,
                        const records::ColumnSet<records::DebtRow> &columns) const;
    void changeDebit(const records::DebitRow &read, const records::DebitRow &changed,
                     const records::ColumnSet<records::DebitRow> &columns) const;
    // Every change of a money row that is not a collection's (a clerk's
    // dialog, the administrator's grid, the assessment), in the caller's
    // transaction under the lock of the row's undo table: the undo
    // snapshots that hold the row (those of documents not cancelled: a
    // cancellation removes its own) take the change `read` -> `changed` too,
    // the amounts a collection writes moved by as much and the others set as
    // changed. So a cancellation later gives back what its document took and
    // keeps the change. A row given another taxpayer or id leaves the
    // snapshots as a removed row does: no cancellation writes it. One
    // statement moves them all; a caller that read the taxpayer's snapshot
    // rows under its locks (the assessment) calls it only for a row they hold.
    void moveSnapshots(const records::DebtRow &read, const records::DebtRow &changed) const;
    void moveSnapshots(const records::BalanceRow &read, const records::BalanceRow &changed) const;
    void moveSnapshots(const records::DebitRow &read, const records::DebitRow &changed) const;
    // The same moves of several rows of any taxpayers, `read[k]` ->
    // `changed[k]`, over the undo rows at records `at` (the bulk
    // assessment's town read found them; the caller holds the locks since):
    // each record read as it is now and moved when it holds one of the rows
    // (by its taxpayer and id), left as it is otherwise, in one statement
    // that looks none up.
    static void moveSnapshotsAt(const QVector<records::DebtRow> &read, const QVector<records::DebtRow> &changed,
                                const QVector<int> &at);
    static void moveSnapshotsAt(const QVector<records::BalanceRow> &read, const QVector<records::BalanceRow> &changed,
                                const QVector<int> &at);
    // A clerk's removal of the row `read`: ChangedRows when it no longer
    // holds what `read` holds (collected on meanwhile, or gone),
    // HeldByDocument while a document not cancelled holds its snapshot.
    void removeDebtLine(const records::DebtRow &read) const;
    void removeDebit(const records::DebitRow &read) const;
    // The taxpayer's locality and roll on his balances and debt lines.
    void moveToRoll(const QString &satul, const QString &rol) const;
    // Every balance and debt line of the taxpayer, at his removal (the
    // caller holds the locks of everything it empties).
    void removeBalancesAndDebtLines() const;
    // The taxpayer's undo snapshots of debt lines and balances, at his
    // removal, likewise (those of his debits stay, as his debits do).
    void removeSnapshots() const;
    // Removes the undo snapshot rows (UndelSold, UndelDat, UndelDebit) of
    // the data folder `folder` of an IDANUL that no line of Chitante.dbf
    // names: left by an operation that died before its commit. One
    // transaction holding the four tables; LockBusy when another
    // workstation holds them. Returns the rows removed.
    static int deleteOrphanSnapshots(const QString &folder);

    // New rows of many taxpayers in one append, in the caller's transaction
    // or one of their own, their table locked: the locality fees, the land
    // comparison, the bulk assessment's batch.
    static void appendDebtLines(const QVector<records::DebtRow> &rows);
    static void appendDebits(const QVector<records::DebitRow> &rows);
    static void appendRows(MoneyTables::Part table, const QStringList &columns,
                           const QVector<QVector<db::Value>> &rows);

private:
    // The pass the store writes its tables with.
    static const records::MoneyPass &pass();
    // The paths are looked up once (a table not open asks the file system).
    const QString &path(QString &cache, const char *table) const;
    // UPDATE of the row whose id column holds `id` among the taxpayer's rows.
    void update(QString &cache, const char *table, const char *idColumn, qint64 id,
                const records::ColumnValues &set) const;
    qint64 m_idgos;
    mutable QString m_balances, m_debtLines, m_debits, m_balanceUndo, m_debtUndo, m_debitUndo;
};

} // namespace core
