// Reading and writing what the assessment changes: the taxpayer's lines of
// Datorii.dbf, its rows of SoldCalc.dbf and ScVeterani.dbf. New ids come from the counters IDDAT, IDRES and
// IDSCUT; one taxpayer's writes form one engine transaction.
#pragma once
#include "core/CounterReservation.h"
#include "data/records/ScVeterani.h"
#include "data/records/Undel.h"
#include "taxes/Balances.h"
#include "taxes/DebtLines.h"
#include "platform/db/Engine.h"
#include "register/TownScan.h"
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QVector>
#include <memory>

namespace reg {

// Ids of the counters IDDAT, IDRES and IDSCUT for a run. With a block size
// above 1 it takes that many at a time, each next block of a counter twice
// as large (the bulk run), and gives back what is left unused when it goes,
// if nobody took ids since.
class IdSource {
public:
    explicit IdSource(int blockSize = 1) : m_block(blockSize) {}
    ~IdSource();
    IdSource(const IdSource &) = delete;
    IdSource &operator=(const IdSource &) = delete;
    // The first of `count` consecutive new ids.
    qint64 take(const QString &key, int count);
private:
    static constexpr int MaxBlock = 1 << 17;
    struct Range {
        qint64 next = 0, end = 0;
        int block = 0;
    };
    int m_block;
    QHash<QString, Range> m_ranges;
    core::CounterReservation m_taken;
};

// The rows of one taxpayer the assessment reads besides its declaration,
// and the undo snapshots of his debt lines and balances (of the documents
// not cancelled), which move with the rows it changes.
struct TaxpayerRows {
    QVector<records::DebtRow> debtLines;
    QVector<records::BalanceRow> balances;
    QVector<records::ExemptionRow> exemptions;
    QVector<records::UndoDebtRow> debtUndo;
    QVector<records::UndoBalanceRow> balanceUndo;
    // Their record numbers when the bulk run's town read gave them (empty
    // when read by query). The bulk run takes only these: the rows stay
    // empty, and are read where they are when one of the taxpayer's rows
    // changes (the write moves those that hold it).
    QVector<int> debtUndoAt, balanceUndoAt;
};

// The rows of many taxpayers passed over at once, one pass over each table
// (the bulk run), each taxpayer's records picked out in table order, as a
// read of one taxpayer gives them. Their bytes are read again and decoded
// when a taxpayer's rows are asked for, on any thread, and checked against
// what the pass saw.
struct AssessmentChanges;

class TownRows {
public:
    TownRows() = default;
    // Passes over the tables itself.
    explicit TownRows(const QSet<qint64> &taxpayers);
    static QStringList files();
    // From a scan holding files(); false when it was stopped.
    bool read(const std::shared_ptr<const TaxpayerSlots> &slotOf, TownScan &scan);
    // The taxpayer's rows; read by query when his records changed since the pass.
    TaxpayerRows of(qint64 idgos) const;
    // The same; false when his records changed since the pass.
    bool tryOf(qint64 idgos, TaxpayerRows &rows) const;
    // What one thread keeps to read many taxpayers: a dataset over each
    // table's image and its columns' fields, made at the first use (and
    // again for the images of another town read).
    class Reader {
    public:
        Reader();
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

    private:
        friend class TownRows;
        struct Tables;
        std::unique_ptr<Tables> m_tables;
    };
    // The undo snapshots decoded into their rows, or given by their record
    // numbers only (the bulk run: most taxpayers' rows do not change).
    enum class Snapshots { Rows, Records };
    bool tryOf(qint64 idgos, TaxpayerRows &rows, Reader &reader, Snapshots snapshots = Snapshots::Rows) const;
    // The records of the tables that the changes worked out from `rows`
    // (as tryOf() gave them) overwrite or delete, by table file; added to
    // `into`.
    void writtenRecords(const AssessmentChanges &changes, const TaxpayerRows &rows,
                        QHash<QString, QVector<int>> &into) const;
    // Whether the taxpayer's records are those `other` holds for him
    // (passed over at another time), byte for byte in the same order, as
    // far as their checksums tell.
    bool sameRecords(qint64 idgos, const TownRows &other) const;

private:
    enum { Debts, Balances, Exemptions, DebtUndo, BalanceUndo, TableCount };
    std::shared_ptr<const TaxpayerSlots> m_slotOf;
    TableIndex m_tables[TableCount];
};

// What the assessment of one taxpayer writes, worked out in memory. The ids
// of the new rows are set by the first write and kept, so that writing it
// again after a rollback writes the same rows.
struct AssessmentChanges {
    qint64 idgos = 0;
    QVector<qint64> gone; // IDDAT of deleted debt lines
    QVector<records::DebtRow> changed, added;
    QVector<records::BalanceRow> changedBalances, newBalances;
    // The changed lines and balance rows an undo snapshot holds, as read
    // (every changed one when the town read gave only the snapshots' record
    // numbers), and the records of the snapshot rows that may hold them
    // when the town read gave those: the write moves them by the change,
    // found again by query otherwise. Deleted lines and new rows leave the
    // snapshots as they are (a cancellation rewrites only the rows that are
    // there).
    QVector<records::DebtRow> heldLines;
    QVector<records::BalanceRow> heldBalances;
    QVector<int> lineSnapshotsAt, balanceSnapshotsAt;
    bool touchExemptions = false; // the old rows deleted, the new one (if any) inserted
    bool hadExemptions = false;
    records::ExemptionRow exemption;
    bool idsSet = false;
    // The new rows as the append writes them, made with the changes (off
    // the writer's thread); the writer only puts the ids in.
    QStringList addedColumns, newBalanceColumns;
    QVector<QVector<db::Value>> addedValues, newBalanceValues;

    // Deleted, updated and new debt lines, new and changed balance rows,
    // and the exemption row (kept as it is when the amounts did not change),
    // against the taxpayer's rows as `read`.
    AssessmentChanges(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                      const TaxpayerRows &read, const records::ExemptionRow &exemption);
    AssessmentChanges() = default;
    bool empty() const;
};

// New debt lines and balance rows of several taxpayers, appended together,
// and the moves of the undo snapshots of the rows they changed where the
// town read found them, written together: the rows as read and as changed,
// and the snapshot records that may hold them.
struct PendingAppends {
    QStringList debtColumns, balanceColumns;
    QVector<QVector<db::Value>> debts, balances;
    QVector<records::DebtRow> linesRead, linesNow;
    QVector<records::BalanceRow> balancesRead, balancesNow;
    QVector<int> lineSnapshotsAt, balanceSnapshotsAt;
    void clear()
    {
        debts.clear();
        balances.clear();
        linesRead.clear();
        linesNow.clear();
        balancesRead.clear();
        balancesNow.clear();
        lineSnapshotsAt.clear();
        balanceSnapshotsAt.clear();
    }
};

class AssessmentStore {
public:
    // Locks, in the open transaction, the tables the assessment writes,
    // before their rows are read, held to the commit;
    // core::RowsBusy when one is held elsewhere past the wait.
    static void lockTables(int timeoutMs = db::Engine::kOperationLockWaitMs);
    // Those tables: every one the assessment reads rows of.
    static QStringList tables();

    static TaxpayerRows readRows(qint64 idgos);

    static QVector<records::DebtRow> readDebtLines(qint64 idgos);
    static QVector<records::BalanceRow> readBalances(qint64 idgos);
    static QVector<records::ExemptionRow> readExemptions(qint64 idgos);

    // Writes the changes in one transaction (joining the caller's), taking
    // the new rows' ids from `ids` unless they were set before; the undo
    // snapshots of the lines and balances changed move with them.
    // With `later`, the new debt lines and balance rows, and the moves of
    // the snapshots the town read found, are added to it instead, for
    // append() to write.
    static void write(AssessmentChanges &changes, IdSource &ids, PendingAppends *later = nullptr);
    // Appends what was put aside and moves the snapshots (each table in one
    // statement), and empties it.
    static void append(PendingAppends &later);
};

} // namespace reg
