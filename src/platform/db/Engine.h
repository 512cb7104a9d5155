// The engine facade: the private folder, table-name resolution, the cache
// of open tables, statement scopes (atomic writes under locks) and engine
// transactions spanning statements and tables.
#pragma once
#include "platform/DataFolderGate.h"
#include "platform/db/ScratchFolders.h"
#include "platform/db/Value.h"
#include "platform/db/TableReader.h"
#include "platform/db/exec/StatementTables.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/FieldDef.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

namespace testsupport {
class Statement;
}

namespace db {
namespace commit {
class CommitRecord;
}
class EngineTableScope;
class TTable;

class Engine : public exec::StatementTables {
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    // The process's engine, used by the datasets unless told otherwise.
    static Engine &global();
    Engine &operator=(const Engine &) = delete;

    // Folder where quoted short names (no folder part) resolve.
    void setPrivateFolder(const QString &folder);
    QString privateFolder() const { return m_privateFolder; }
    // The tables of the private folder and of these folders are scratch
    // (storage/commit/Protocol.h, R11): no journal, no sync, appends
    // written in one block. Never those of the data folder.
    void setScratchFolders(const QStringList &folders);
    // The data folder: its tables are never scratch, and from now on the
    // guard knows each guarded table in it by its file (GuardedTables.h).
    void setDataFolder(const QString &folder);
    // Decided once for each table opened, by its folder (ScratchFolders.h).
    bool isScratchTable(const QString &path) const;

    // Absolute path of a table named by a path or a short name, matched
    // without regard to case against the disk; a name without extension
    // gets ".dbf". A file that does not exist keeps the spelling given. The
    // path of a table open here is taken as it is (its handle checks the
    // file when used).
    QString resolveTable(const QString &nameOrPath) const;

    // The open table from the cache, to read; the first use opens it
    // (shared). DbError when missing or damaged.
    TableReader table(const QString &path);
    // The same handle, writable: for the engine's own statements and
    // datasets, its tests and benchmarks; code above the engine never calls
    // it (scripts/check-layers). A guarded table's writes through it are
    // refused outside its store's scope all the same (GuardedTables.h).
    std::shared_ptr<DbfTable> writableTable(const QString &path);
    bool tableExists(const QString &path) const;
    // The table's change counter, kept in its header and bumped by every
    // write to it from any workstation: the same value read twice means
    // nothing changed in between.
    quint32 tableGeneration(const QString &path);
    // Creates a table; DbError when the file exists. It is read and written
    // as any other (table(), statements, datasets): no handle comes back.
    void createTable(const QString &path, const QVector<FieldDef> &fields);
    void dropTable(const QString &path);
    // Removes the file at the path as a file, for one the engine cannot
    // open as a table (damaged, or none): refused as the DROP of a guarded
    // table is (GuardedTables.h); nothing when no file is there.
    void removeTableFile(const QString &path);
    // Rewrites a table with new columns (ALTER TABLE): from[i] names the
    // old column that fills new column i, or -1.
    void alterTable(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from);
    // The table opened exclusively, outside the cache (closed first): for
    // the engine's datasets and tests, as writableTable.
    std::shared_ptr<DbfTable> openExclusive(const QString &path);
    // Closes the cached handle (so that the file can be opened
    // exclusively or replaced); a scratch table's rows are written first.
    void closeTable(const QString &path);
    // Removes the deleted rows of a table, opened exclusively; a table
    // without deleted rows is not rewritten. DbError when it is in use.
    void packTable(const QString &path);
    // Clears the production-index flag of a table file and deletes its .mdx;
    // DbError naming the file and the reason when that cannot be done.
    static void dropProductionIndex(const QString &path);
    // Closes every cached handle, writing the scratch tables' rows first.
    void closeAll();
    // Lets go of the pages of the open tables' mappings read so far: a long
    // run that touches a whole table keeps only what it reads next.
    void releaseMappedPages();

    // Appends rows to a table in one statement, the values of each row for
    // the named columns in order (the others NULL): the bulk append of the
    // application, which never writes a table file itself.
    int appendRows(const QString &path, const QStringList &columns, const QVector<QVector<Value>> &rows);
    // Overwrites the named columns of records given by number in one
    // statement (db::updateRecords): the bulk rewrite of records the caller
    // read under the write lock it holds, whose numbers it knows.
    void updateRecords(const QString &path, const QVector<int> &records, const QStringList &columns,
                       const QVector<QVector<Value>> &rows);

    // Everything a statement writes through it is atomic: the tables it
    // writes are locked and journaled until commit(); destroyed without
    // commit() (an exception), the statement's writes are rolled back.
    // Inside an engine transaction the writes stay journaled until the
    // transaction ends; made inside a failed one, it is refused with the
    // failure's text. Code above the engine reads through it only: its
    // writable handles are the engine's own (its executor's scope, its
    // datasets) and its tests'.
    class StatementScope final {
    public:
        explicit StatementScope(Engine &engine);
        ~StatementScope();
        StatementScope(const StatementScope &) = delete;
        StatementScope &operator=(const StatementScope &) = delete;
        // The table, held under a read lock until the scope ends: it only
        // reads.
        TableReader reader(const QString &path);
        void commit();
        // Runs the statement's work: what it throws is the statement's
        // failure, whose text the transaction it fails keeps.
        template <class F>
        decltype(auto) run(F &&work)
        {
            try {
                return work();
            } catch (const std::exception &e) {
                m_failure = QString::fromUtf8(e.what());
                throw;
            }
        }
    private:
        friend class EngineTableScope; // the executor's scope (EngineStatements.cpp)
        friend class TTable;
        friend class testsupport::Statement; // the engine's tests
        // The table, held under a read lock until the scope ends.
        std::shared_ptr<DbfTable> read(const QString &path);
        // The table, locked for writing and journaled.
        std::shared_ptr<DbfTable> write(const QString &path);

        Engine &m_engine;
        std::vector<std::shared_ptr<DbfTable>> m_read;
        std::vector<std::shared_ptr<DbfTable>> m_written;
        std::unique_ptr<platform::gate::Pass> m_gate; // a statement alone's pass of the data folder's gate
        QString m_failure;
        bool m_done = false;
    };

    // Engine transaction over several statements and tables. A statement
    // that fails inside it rolls the whole transaction back at once and
    // leaves it failed until its owner ends it: every later statement of
    // it is refused with the failure's text (the engine's messages are
    // DbError), and so is commit(), which ends it; rollback() ends it
    // quietly. Nothing after the failure is written.
    // A transaction commits through a commit record (storage/commit/). A
    // commit or rollback that cannot finish (a journal not removed, a table
    // not restored) stops the engine's writes; the next write opens the
    // tables concerned again, which repairs them, and goes on. Only when
    // that fails is it refused, with what to do.
    void begin();
    void commit();
    void rollback();
    // True from begin() to the end of the transaction, failed or not.
    bool inTransaction() const { return m_inTransaction; }
    // True while this engine may hold locks another workstation waits on: a
    // transaction open, a table inside a write batch, or this thread's pump
    // run from inside a statement. A box that waits on the clerk is shown
    // only once it is false.
    bool holdsLocks() const;
    // On in the program's window: a stored index due to be written again is
    // written on a thread of its own once the thread lets go of its table
    // locks, never on the window's thread (storage/indexes/IndexStores.h);
    // off (once those handed to that thread have run), on the thread itself
    // once it lets go of them.
    static void setIndexStoresAside(bool aside);
    // Empty, or why the engine stopped writing until its tables are repaired.
    QString stoppedReason() const { return m_stopped; }

    // The write locks of an operation, taken inside the open transaction
    // before it reads the rows it checks and held to its end, so that the
    // check and the write see the same rows. Every caller takes them in
    // one order, by file name without regard to case (the same on every
    // workstation whatever the share's mount point), so that two
    // operations never wait on each other crosswise. A lock not had within
    // timeoutMs (< 0: the statements' wait) is LockBusy; the locks taken
    // so far stay with the transaction, whose rollback releases them.
    static constexpr int kOperationLockWaitMs = 2500;
    void lockTablesForWrite(const QStringList &paths, int timeoutMs = kOperationLockWaitMs);
    // Saves ahead the original pages of records the transaction is about
    // to write in a table it holds locked for writing (DbfTable::saveAhead);
    // nothing for a table it does not hold.
    void saveAhead(const QString &path, const QVector<int> &records);
    // The order lockTablesForWrite takes them in (resolved paths).
    QStringList lockOrder(const QStringList &paths) const;

    // A transaction for one block of code: begun when made, rolled back
    // when destroyed without commit() (an exception on the way out). Made
    // while a transaction is open it joins it: its commit() leaves the
    // commit to the outer block (refused when the transaction has failed),
    // and left without it the block fails the whole one.
    class Transaction {
    public:
        explicit Transaction(Engine &engine);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();
    private:
        Engine &m_engine;
        bool m_joined = false;
        bool m_done = false;
    };

    // A shared lock on a table file that keeps every writer out while it
    // is held (for copying the file consistently).
    class ReadLock {
    public:
        explicit ReadLock(const QString &path); // DbError if not lockable in time
        ~ReadLock();
        ReadLock(const ReadLock &) = delete;
        ReadLock &operator=(const ReadLock &) = delete;
    private:
        int m_fd = -1;
    };
    // Copies a table file under its read lock (target overwritten); a
    // journal left by a writer that died is replayed on the copy, so the
    // copy never holds a table in the middle of a statement. A copy that
    // fails (the journal refused among others) leaves the target's earlier
    // file as it was; what it made beside goes through the file calls.
    static void copyTable(const QString &from, const QString &to);
    // True for the engine's own files beside the tables: rollback journals
    // and stored indexes (never part of a copy of the data).
    static bool isEngineFile(const QString &fileName);

private:
    friend class StatementScope;
    // What the executor runs statements on (EngineStatements.cpp).
    QString statementFile(const QString &name) const override;
    std::unique_ptr<exec::TableScope> beginStatement() override;
    QVector<FieldDef> statementColumns(const QString &path) override;
    void statementCreate(const QString &path, const QVector<FieldDef> &fields) override;
    void statementAlter(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from) override;
    void statementDrop(const QString &path) override;

    QString key(const QString &path) const;             // resolved against the disk
    QString tablePath(const QString &nameOrPath) const; // absolute, with ".dbf"
    std::shared_ptr<DbfTable> opened(std::unique_ptr<DbfTable> table) const;
    void updateScratch();
    void commitTables(const std::vector<std::shared_ptr<DbfTable>> &tables, commit::CommitRecord *record);
    void rollbackTables(const std::vector<std::shared_ptr<DbfTable>> &tables, commit::CommitRecord *record);
    void stopWrites(const QString &why, const std::vector<std::shared_ptr<DbfTable>> &tables);
    void repairAfterStop();
    // Puts back what the open transaction wrote and lets go of its tables.
    void undoTransaction();
    // The data folder's gate passed for a write of the table at path, into
    // held unless it holds one already (platform/DataFolderGate.h); DbError
    // in the program's words when a restore works there or has since.
    void passGate(const QString &path, std::unique_ptr<platform::gate::Pass> &held);
    // The open transaction undone and failed with `why` (a failed one
    // keeps its first failure); DbError(why) refuses what comes after.
    void failTransaction(const QString &why);
    void refuseWhenFailed() const;

    QString m_privateFolder;
    QStringList m_scratchFolders;
    ScratchFolders m_scratch;
    QHash<QString, std::shared_ptr<DbfTable>> m_tables;
    bool m_inTransaction = false;
    bool m_failed = false; // the open transaction failed; m_failure says why
    QString m_failure;
    std::vector<std::shared_ptr<DbfTable>> m_txWritten;
    std::unique_ptr<commit::CommitRecord> m_record; // of the open transaction
    std::unique_ptr<platform::gate::Pass> m_gate;   // the open transaction's pass of the data folder's gate
    QString m_lastLocked;                           // the last table lockTablesForWrite took in it (R9)
    QString m_stopped;
    QStringList m_repair; // the tables a commit or rollback left unfinished
};

} // namespace db
