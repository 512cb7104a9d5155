// The engine facade: private folder, name resolution, table cache,
// statement scopes and transactions.
#include "platform/db/Engine.h"
#include "platform/DataFolderGate.h"
#include "platform/PlatformError.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/EnginePump.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/indexes/IndexStores.h"
#include "platform/db/storage/table/NewTableFile.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/LockOrder.h"
#include "platform/db/storage/commit/Protocol.h"
#include "platform/FileResolve.h"
#include "platform/WholeFileCopy.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace db {

Engine::Engine() = default;

Engine::~Engine()
{
    try {
        if (m_inTransaction) rollback();
    } catch (...) {
    }
}

void Engine::setPrivateFolder(const QString &folder)
{
    m_privateFolder = QDir::cleanPath(QDir(folder).absolutePath());
    updateScratch();
}

void Engine::setScratchFolders(const QStringList &folders)
{
    m_scratchFolders = folders;
    updateScratch();
}

void Engine::updateScratch()
{
    QStringList all = m_scratchFolders;
    if (!m_privateFolder.isEmpty()) all << m_privateFolder;
    m_scratch.setFolders(all);
}

void Engine::setDataFolder(const QString &folder)
{
    m_scratch.setDataFolder(folder);
    guardDataFolder(folder);
    platform::gate::setDataFolder(folder);
}

bool Engine::isScratchTable(const QString &path) const { return m_scratch.contains(path); }

// A table handle as the engine hands it out: scratch or not by its folder.
std::shared_ptr<DbfTable> Engine::opened(std::unique_ptr<DbfTable> table) const
{
    table->setScratch(isScratchTable(table->path()));
    return std::shared_ptr<DbfTable>(table.release());
}

QString Engine::tablePath(const QString &nameOrPath) const
{
    QString name = nameOrPath.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty()) throw DbError(QStringLiteral("empty table name"));
    QString path;
    if (QDir::isAbsolutePath(name)) path = name;
    else if (!m_privateFolder.isEmpty()) path = m_privateFolder + QLatin1Char('/') + name;
    else path = QDir::current().absoluteFilePath(name);
    if (!commit::fileNameOf(path).contains(QLatin1Char('.'))) path += QStringLiteral(".dbf");
    return path;
}

QString Engine::resolveTable(const QString &nameOrPath) const
{
    const QString path = tablePath(nameOrPath);
    // An open table's own path needs no look at the disk: table() notices a
    // file gone or replaced and resolves again.
    if (m_tables.contains(path)) return path;
    return platform::resolvePath(path);
}

QString Engine::key(const QString &path) const { return platform::resolvePath(tablePath(path)); }

TableReader Engine::table(const QString &path) { return TableReader(writableTable(path)); }

std::shared_ptr<DbfTable> Engine::writableTable(const QString &path)
{
    // The handle open under k while its file is there (or it is writing);
    // one whose file was replaced on disk by another process is let go.
    const auto cached = [this](const QString &k) -> std::shared_ptr<DbfTable> {
        const auto it = m_tables.find(k);
        if (it == m_tables.end()) return {};
        if ((*it)->inWrite() || (*it)->isCurrentFile()) return *it;
        m_tables.erase(it);
        return {};
    };
    const QString given = tablePath(path);
    if (auto t = cached(given)) return t;
    const QString k = platform::resolvePath(given);
    if (k != given)
        if (auto t = cached(k)) return t;
    IndexCache::removeStaleTemps(QFileInfo(k).absolutePath());
    std::shared_ptr<DbfTable> t = opened(DbfTable::open(k, OpenMode::Shared));
    m_tables.insert(k, t);
    return t;
}

quint32 Engine::tableGeneration(const QString &path) { return writableTable(path)->generation(); }

bool Engine::tableExists(const QString &path) const { return QFileInfo::exists(key(path)); }

void Engine::setIndexStoresAside(bool aside) { indexstores::setAside(aside); }

bool Engine::holdsLocks() const
{
    if (m_inTransaction || enginepump::pumping()) return true;
    for (const auto &t : m_tables)
        if (t->inWrite()) return true;
    return false;
}

void Engine::createTable(const QString &path, const QVector<FieldDef> &fields)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    const platform::gate::Pass pass(k);
    refuseUnguardedChange(k);                       // over a guarded table: its rows would go
    createTableFile(k, fields, !isScratchTable(k)); // a scratch table need not survive a power cut
    m_tables.insert(k, opened(DbfTable::open(k, OpenMode::Shared)));
}

void Engine::dropTable(const QString &path)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    const platform::gate::Pass pass(k);
    refuseUnguardedChange(k);
    closeTable(k);
    {
        auto t = DbfTable::open(k, OpenMode::Exclusive); // fails while in use
    }
    // The files beside it go first and the folder is synced after: a folder
    // keeps its changes of names in their order, so a power cut leaves the
    // table there, or gone with them.
    ChangeLog::remove(k);
    Journal::removeEmptied(k);
    IndexCache::removeAll(k);
    if (filecalls::unlink(k) != 0) throw DbError(QStringLiteral("cannot delete table %1").arg(QFileInfo(k).fileName()));
    filecalls::syncFolderOf(k);
}

void Engine::removeTableFile(const QString &path)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    const platform::gate::Pass pass(k);
    refuseUnguardedChange(k);
    closeTable(k);
    if (filecalls::unlink(k) != 0) {
        if (errno == ENOENT) return;
        throw DbError(QStringLiteral("cannot delete table %1").arg(QFileInfo(k).fileName()));
    }
    filecalls::syncFolderOf(k);
}

void Engine::alterTable(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    const platform::gate::Pass pass(k);
    refuseUnguardedChange(k);
    closeTable(k);
    auto t = DbfTable::open(k, OpenMode::Exclusive);
    t->restructure(fields, from);
}

void Engine::packTable(const QString &path)
{
    enginepump::refuseWhilePumping();
    const QString resolved = key(path);
    const platform::gate::Pass pass(resolved);
    closeTable(resolved);
    const auto table = DbfTable::open(resolved, OpenMode::Exclusive);
    for (int r = 0, n = table->recordCount(); r < n; ++r)
        if (table->isDeleted(r)) {
            table->pack();
            break;
        }
}

void Engine::dropProductionIndex(const QString &path) { DbfTable::dropProductionIndex(path); }

std::shared_ptr<DbfTable> Engine::openExclusive(const QString &path)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    closeTable(k);
    return opened(DbfTable::open(k, OpenMode::Exclusive));
}

void Engine::closeTable(const QString &path)
{
    enginepump::refuseWhilePumping();
    const QString k = key(path);
    auto it = m_tables.find(k);
    if (it == m_tables.end()) return;
    if ((*it)->inWrite()) throw DbError(QStringLiteral("table %1 has changes not yet committed").arg((*it)->name()));
    (*it)->flushAppends();
    m_tables.erase(it);
}

void Engine::closeAll()
{
    enginepump::refuseWhilePumping();
    if (m_inTransaction) rollback();
    // Every handle goes; the first scratch table that cannot write its rows
    // is told once all are closed.
    std::optional<DbError> first;
    for (const auto &t : std::as_const(m_tables)) {
        try {
            t->flushAppends();
        } catch (const DbError &e) {
            if (!first) first = e;
        }
    }
    m_tables.clear();
    m_stopped.clear(); // the tables are repaired as they are opened again
    m_repair.clear();
    if (first) throw *first;
}

void Engine::releaseMappedPages()
{
    for (const std::shared_ptr<DbfTable> &t : std::as_const(m_tables)) t->releasePages();
}

int Engine::appendRows(const QString &path, const QStringList &columns, const QVector<QVector<Value>> &rows)
{
    return db::appendRows(*this, path, columns, rows);
}

void Engine::updateRecords(const QString &path, const QVector<int> &records, const QStringList &columns,
                           const QVector<QVector<Value>> &rows)
{
    db::updateRecords(*this, path, records, columns, rows);
}

Engine &Engine::global()
{
    static Engine engine;
    return engine;
}

// ---- statements ----------------------------------------------------------

namespace {

QString rolledBackText() { return QStringLiteral("the transaction was rolled back after an error"); }

} // namespace

Engine::StatementScope::StatementScope(Engine &engine) : m_engine(engine)
{
    enginepump::refuseWhilePumping();
    m_engine.refuseWhenFailed();
}

Engine::StatementScope::~StatementScope()
{
    for (auto &t : m_read) t->endRead();
    if (m_done) return;
    if (!m_engine.m_inTransaction || m_engine.m_failed) {
        try {
            m_engine.rollbackTables(m_written, nullptr);
        } catch (...) {
        }
        return;
    }
    // A failed statement inside a transaction fails the whole transaction:
    // its tables are put back with the transaction's, the record's own table
    // last, whose lock goes after the record (R6).
    for (auto &t : m_written)
        if (std::find(m_engine.m_txWritten.begin(), m_engine.m_txWritten.end(), t) == m_engine.m_txWritten.end())
            m_engine.m_txWritten.push_back(t);
    try {
        m_engine.failTransaction(m_failure.isEmpty() ? rolledBackText() : m_failure);
    } catch (...) {
    }
}

std::shared_ptr<DbfTable> Engine::StatementScope::read(const QString &path)
{
    auto t = m_engine.writableTable(path);
    if (std::find(m_read.begin(), m_read.end(), t) == m_read.end()) {
        t->beginRead();
        m_read.push_back(t);
    }
    return t;
}

TableReader Engine::StatementScope::reader(const QString &path) { return TableReader(read(path)); }

std::shared_ptr<DbfTable> Engine::StatementScope::write(const QString &path)
{
    // Before anything of the statement is written: inside a transaction the
    // refusal fails it whole, as any failed statement does.
    refuseUnguardedWrite(path);
    m_engine.repairAfterStop();
    auto t = m_engine.writableTable(path);
    if (std::find(m_written.begin(), m_written.end(), t) == m_written.end()) {
        // Through the data folder's gate, held to the statement's end or
        // the transaction's.
        m_engine.passGate(t->path(), m_engine.m_inTransaction ? m_engine.m_gate : m_gate);
        t->beginWrite(-1, m_engine.m_inTransaction ? m_engine.m_record.get() : nullptr);
        m_written.push_back(t);
    }
    return t;
}

void Engine::StatementScope::commit()
{
    if (m_done) return;
    if (!m_engine.m_inTransaction) {
        m_done = true;
        m_engine.commitTables(m_written, nullptr);
        return;
    }
    for (auto &t : m_written) {
        if (std::find(m_engine.m_txWritten.begin(), m_engine.m_txWritten.end(), t) == m_engine.m_txWritten.end()) {
            t->beginWrite(); // the transaction keeps the journal open
            m_engine.m_txWritten.push_back(t);
        }
        t->commitWrite();
    }
    m_done = true;
}

void Engine::begin()
{
    enginepump::refuseWhilePumping();
    if (m_inTransaction) throw DbError(QStringLiteral("a transaction is already open"));
    m_inTransaction = true;
    m_failed = false;
    m_failure.clear();
    m_record = std::make_unique<commit::CommitRecord>();
    m_lastLocked.clear();
}

void Engine::commit()
{
    enginepump::refuseWhilePumping();
    if (!m_inTransaction) throw DbError(QStringLiteral("no transaction is open"));
    m_inTransaction = false;
    if (m_failed) {
        // Undone when it failed: its end only tells why.
        m_failed = false;
        throw DbError(std::exchange(m_failure, QString()));
    }
    auto tables = std::move(m_txWritten);
    m_txWritten.clear();
    const std::unique_ptr<commit::CommitRecord> record = std::move(m_record);
    const std::unique_ptr<platform::gate::Pass> gate = std::move(m_gate); // let go once committed
    commitTables(tables, record.get());
}

void Engine::rollback()
{
    enginepump::refuseWhilePumping();
    if (!m_inTransaction) return;
    m_inTransaction = false;
    if (m_failed) {
        m_failed = false;
        m_failure.clear();
        return;
    }
    undoTransaction();
}

void Engine::undoTransaction()
{
    auto tables = std::move(m_txWritten);
    m_txWritten.clear();
    const std::unique_ptr<commit::CommitRecord> record = std::move(m_record);
    const std::unique_ptr<platform::gate::Pass> gate = std::move(m_gate); // let go once put back
    rollbackTables(tables, record.get());
}

void Engine::passGate(const QString &path, std::unique_ptr<platform::gate::Pass> &held)
{
    if (held || isScratchTable(path)) return;
    try {
        // A pass of a file outside the data folder holds nothing: the next
        // table written asks again.
        auto pass = std::make_unique<platform::gate::Pass>(path);
        if (pass->held()) held = std::move(pass);
    } catch (const platform::PlatformError &e) {
        throw DbError(e.message());
    }
}

void Engine::failTransaction(const QString &why)
{
    if (!m_inTransaction || m_failed) return;
    m_failed = true;
    m_failure = why;
    undoTransaction();
}

void Engine::refuseWhenFailed() const
{
    if (m_inTransaction && m_failed) throw DbError(m_failure);
}

// ---- commit and rollback of the batches of several tables ------------------

void Engine::stopWrites(const QString &why, const std::vector<std::shared_ptr<DbfTable>> &tables)
{
    if (m_stopped.isEmpty()) m_stopped = why;
    for (const auto &t : tables)
        if (!m_repair.contains(t->path())) m_repair << t->path();
}

// A commit or rollback that could not finish (the share read-only for a
// moment, an I/O error) left journals beside its tables: each is opened
// again and locked for writing, which replays or removes what was left.
void Engine::repairAfterStop()
{
    if (m_stopped.isEmpty()) return;
    try {
        for (const QString &path : std::as_const(m_repair)) {
            auto it = m_tables.find(key(path));
            if (it != m_tables.end() && (*it)->inWrite()) continue; // ours now, repaired when locked
            if (it != m_tables.end()) m_tables.erase(it);
            auto t = writableTable(path);
            t->beginWrite();
            t->rollbackWrite();
        }
    } catch (const DbError &e) {
        throw DbError(QCoreApplication::translate("db",
                                                  "The data folder could not be written a moment ago (%1) and "
                                                  "the tables are not repaired yet (%2). Check that the data "
                                                  "folder can be written and try again; if this goes on, "
                                                  "close the program and open it again.")
                          .arg(m_stopped, e.message()));
    }
    m_stopped.clear();
    m_repair.clear();
}

// Each table is rolled back even when another fails; the first failure is
// raised once all are done, and stops the engine's writes. The record goes
// once every table it lists is put back, and before the lock of the table
// it is named for, which is put back last (R6).
void Engine::rollbackTables(const std::vector<std::shared_ptr<DbfTable>> &tables, commit::CommitRecord *record)
{
    std::optional<DbError> first;
    const QString owner = record ? record->ownerTable() : QString();
    std::shared_ptr<DbfTable> last;
    for (const auto &t : tables) {
        if (!owner.isEmpty() && t->path() == owner) {
            last = t;
            continue;
        }
        try {
            t->rollbackWrite();
        } catch (const DbError &e) {
            if (!first) first = e;
        }
    }
    commit::CommitRecord *discard = record && !first && m_stopped.isEmpty() ? record : nullptr;
    try {
        if (last) last->rollbackWrite(discard);
        else if (discard) discard->discard();
    } catch (const DbError &e) {
        if (!first) first = e;
    }
    if (first) {
        stopWrites(first->message(), tables);
        throw *first;
    }
}

// A statement's tables, or a transaction's that made no journal, commit
// each alone (its journal's removal). A transaction's commit through its
// record: every table made durable (R4), the record removed durably (the
// commit), then the journals (R7).
void Engine::commitTables(const std::vector<std::shared_ptr<DbfTable>> &tables, commit::CommitRecord *record)
{
    std::optional<DbError> first;
    if (!record || !record->started()) {
        for (const auto &t : tables) {
            try {
                t->commitWrite();
            } catch (const DbError &e) {
                if (!first) first = e;
            }
        }
        if (first) {
            stopWrites(first->message(), tables);
            throw *first;
        }
        return;
    }
    try {
        // R4: every table durable before the record goes. The write-back of
        // all of them is started first, so that each one's sync finds its
        // pages on their way to the disk with the others'.
        for (const auto &t : tables) t->startWriteback();
        for (const auto &t : tables) t->prepareCommit();
        record->dropUnused();
        record->commitPoint();
    } catch (const DbError &) {
        try {
            rollbackTables(tables, record);
        } catch (const DbError &) {
            // The record stays with the journals that still name it.
        }
        throw;
    }
    for (const auto &t : tables) {
        try {
            t->finishCommit();
        } catch (const DbError &e) {
            if (!first) first = e;
        }
    }
    // Committed: a journal that could not be removed is cleared by the next
    // write, or when the table is next opened.
    if (first) stopWrites(first->message(), tables);
}

// R9: one order for every operation of the program.
QStringList Engine::lockOrder(const QStringList &paths) const
{
    QStringList keys;
    for (const QString &p : paths) keys << resolveTable(p); // the order is by name without regard to case
    return commit::lockOrder(keys);
}

void Engine::lockTablesForWrite(const QStringList &paths, int timeoutMs)
{
    enginepump::refuseWhilePumping();
    if (!m_inTransaction) throw DbError(QStringLiteral("no transaction is open"));
    refuseWhenFailed();
    repairAfterStop();
    for (const QString &k : lockOrder(paths)) {
        auto t = writableTable(k);
        if (std::find(m_txWritten.begin(), m_txWritten.end(), t) != m_txWritten.end()) continue;
        // R9: after every table the transaction took so before.
        commit::require(m_lastLocked.isEmpty() || commit::locksBefore(m_lastLocked, k), "R9");
        passGate(t->path(), m_gate);
        t->beginWrite(timeoutMs, m_record.get());
        m_txWritten.push_back(t);
        m_lastLocked = k;
    }
}

void Engine::saveAhead(const QString &path, const QVector<int> &records)
{
    if (!m_inTransaction || records.isEmpty()) return;
    auto t = writableTable(path);
    if (std::find(m_txWritten.begin(), m_txWritten.end(), t) != m_txWritten.end()) t->saveAhead(records);
}

Engine::Transaction::Transaction(Engine &engine) : m_engine(engine)
{
    enginepump::refuseWhilePumping();
    m_joined = m_engine.m_inTransaction;
    if (!m_joined) m_engine.begin();
}

Engine::Transaction::~Transaction()
{
    if (m_done) return;
    try {
        // A joined block left without commit fails the outer one, which
        // learns of it at its next statement or its commit.
        if (m_joined) m_engine.failTransaction(rolledBackText());
        else m_engine.rollback();
    } catch (...) {
    }
}

void Engine::Transaction::commit()
{
    m_done = true;
    if (m_joined) {
        if (!m_engine.m_inTransaction) throw DbError(rolledBackText());
        m_engine.refuseWhenFailed();
        return;
    }
    m_engine.commit();
}

// ---- read lock for copies --------------------------------------------------

Engine::ReadLock::ReadLock(const QString &path)
{
    m_fd = filecalls::open(path, O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw DbError(
            QStringLiteral("cannot open table %1: %2").arg(QFileInfo(path).fileName(), filecalls::reason(errno)));
    FileLock lock(m_fd);
    if (!lock.lock(FileLock::kStatementRegion, FileLock::Read, FileLock::defaultTimeoutMs())) {
        ::close(m_fd);
        m_fd = -1;
        throw DbError(QStringLiteral("table %1 is in use (locked by another user)").arg(QFileInfo(path).fileName()));
    }
}

Engine::ReadLock::~ReadLock()
{
    if (m_fd >= 0) ::close(m_fd); // closing the descriptor releases its lock
}

void Engine::copyTable(const QString &from, const QString &to)
{
    refuseUnguardedChange(to); // its rows would be replaced
    ReadLock lock(from);
    // Each copy is written whole (beside its name, synced, renamed over it).
    const auto copy = [](const QString &a, const QString &b) {
        QString reason;
        if (!platform::copyWholeFile(a, b, &reason))
            throw DbError(QStringLiteral("cannot copy %1 to %2: %3").arg(QFileInfo(a).fileName(), b, reason));
    };
    if (!Journal::exists(from) || Journal::isCommitted(from)) return copy(from, to);
    // A journal a writer that died left is replayed on a copy beside the
    // target, which takes the target's name only once whole: a journal
    // refused leaves the target's earlier file as it was.
    const QString made = to + QStringLiteral(".copie");
    const QString journal = Journal::pathFor(made);
    const auto removeMade = [&] {
        filecalls::unlink(journal);
        filecalls::unlink(made);
    };
    try {
        copy(from, made);
        copy(Journal::pathFor(from), journal);
        const int fd = filecalls::open(made, O_RDWR | O_CLOEXEC);
        if (fd < 0) throw DbError(QStringLiteral("cannot open the copy %1: %2").arg(made, filecalls::reason(errno)));
        try {
            Journal::replay(made, fd, QFileInfo(from).fileName());
            if (filecalls::fdatasync(fd, made) != 0)
                throw DbError(QStringLiteral("cannot write the copy %1: %2").arg(made, filecalls::reason(errno)));
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        if (filecalls::rename(made, to) != 0)
            throw DbError(QStringLiteral("cannot copy %1 to %2: %3")
                              .arg(QFileInfo(from).fileName(), to, filecalls::reason(errno)));
    } catch (const DbError &) {
        removeMade();
        throw;
    }
    filecalls::syncFolderOf(to);
}

bool Engine::isEngineFile(const QString &fileName)
{
    static const QString suffix = QFileInfo(Journal::pathFor(QStringLiteral("t"))).fileName().mid(1);
    return fileName.endsWith(suffix, Qt::CaseInsensitive) || IndexCache::isCacheFileName(fileName)
           || ChangeLog::isLogFileName(fileName) || platform::gate::isGateFileName(fileName);
}

} // namespace db
