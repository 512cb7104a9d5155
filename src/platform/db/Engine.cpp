// The engine facade: private folder, name resolution, table cache,
// statement scopes and transactions.
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/FileCalls.h"
#include "platform/db/storage/FileLock.h"
#include "platform/db/storage/IndexCache.h"
#include "platform/db/storage/Journal.h"
#include "platform/FileResolve.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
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

void Engine::setPrivateFolder(const QString &folder) { m_privateFolder = QDir::cleanPath(QDir(folder).absolutePath()); }

QString Engine::resolveTable(const QString &nameOrPath) const
{
    QString name = nameOrPath.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty()) throw DbError(QStringLiteral("empty table name"));
    QString path;
    if (QDir::isAbsolutePath(name)) path = name;
    else if (!m_privateFolder.isEmpty()) path = m_privateFolder + QLatin1Char('/') + name;
    else path = QDir::current().absoluteFilePath(name);
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) path += QStringLiteral(".dbf");
    return platform::resolvePath(path);
}

QString Engine::key(const QString &path) const { return resolveTable(path); }

std::shared_ptr<DbfTable> Engine::table(const QString &path)
{
    const QString k = key(path);
    auto it = m_tables.find(k);
    if (it != m_tables.end()) {
        if ((*it)->isCurrentFile()) return *it;
        if ((*it)->inWrite()) return *it;
        m_tables.erase(it); // replaced on disk by another process
    }
    IndexCache::removeStaleTemps(QFileInfo(k).absolutePath());
    std::shared_ptr<DbfTable> t(DbfTable::open(k, OpenMode::Shared).release());
    m_tables.insert(k, t);
    return t;
}

quint32 Engine::tableGeneration(const QString &path) { return table(path)->generation(); }

bool Engine::tableExists(const QString &path) const { return QFileInfo::exists(key(path)); }

std::shared_ptr<DbfTable> Engine::createTable(const QString &path, const QVector<FieldDef> &fields)
{
    const QString k = key(path);
    std::shared_ptr<DbfTable> t(DbfTable::create(k, fields, OpenMode::Shared).release());
    m_tables.insert(k, t);
    return t;
}

void Engine::dropTable(const QString &path)
{
    const QString k = key(path);
    closeTable(k);
    {
        auto t = DbfTable::open(k, OpenMode::Exclusive); // fails while in use
    }
    if (!QFile::remove(k)) throw DbError(QStringLiteral("cannot delete table %1").arg(QFileInfo(k).fileName()));
    IndexCache::removeAll(k);
}

void Engine::alterTable(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from)
{
    const QString k = key(path);
    closeTable(k);
    auto t = DbfTable::open(k, OpenMode::Exclusive);
    t->restructure(fields, from);
}

void Engine::packTable(const QString &path)
{
    const QString resolved = resolveTable(path);
    closeTable(resolved);
    const auto table = DbfTable::open(resolved, OpenMode::Exclusive);
    for (int r = 0, n = table->recordCount(); r < n; ++r)
        if (table->isDeleted(r)) {
            table->pack();
            break;
        }
}

void Engine::dropProductionIndex(const QString &path) { DbfTable::dropProductionIndex(path); }

void Engine::closeTable(const QString &path)
{
    const QString k = key(path);
    auto it = m_tables.find(k);
    if (it == m_tables.end()) return;
    if ((*it)->inWrite()) throw DbError(QStringLiteral("table %1 has changes not yet committed").arg((*it)->name()));
    m_tables.erase(it);
}

void Engine::closeAll()
{
    if (m_inTransaction) rollback();
    m_tables.clear();
    m_stopped.clear(); // the tables are repaired as they are opened again
}

int Engine::appendRows(const QString &path, const QStringList &columns, const QVector<QVector<Value>> &rows)
{
    return db::appendRows(*this, path, columns, rows);
}

Engine &Engine::global()
{
    static Engine engine;
    return engine;
}

// ---- statements ----------------------------------------------------------

Engine::StatementScope::StatementScope(Engine &engine) : m_engine(engine) {}

Engine::StatementScope::~StatementScope()
{
    for (auto &t : m_read) t->endRead();
    if (m_done) return;
    try {
        m_engine.rollbackTables(m_written);
    } catch (...) {
    }
    // A failed statement inside a transaction ends the whole transaction.
    if (m_engine.m_inTransaction) {
        try {
            m_engine.rollback();
        } catch (...) {
        }
        m_engine.m_failed = true;
    }
}

std::shared_ptr<DbfTable> Engine::StatementScope::read(const QString &path)
{
    auto t = m_engine.table(path);
    if (std::find(m_read.begin(), m_read.end(), t) == m_read.end()) {
        t->beginRead();
        m_read.push_back(t);
    }
    return t;
}

std::shared_ptr<DbfTable> Engine::StatementScope::write(const QString &path)
{
    if (!m_engine.m_stopped.isEmpty()) throw DbError(m_engine.m_stopped);
    auto t = m_engine.table(path);
    if (std::find(m_written.begin(), m_written.end(), t) == m_written.end()) {
        t->beginWrite();
        m_written.push_back(t);
    }
    return t;
}

void Engine::StatementScope::commit()
{
    if (m_done) return;
    if (!m_engine.m_inTransaction) {
        m_done = true;
        m_engine.commitTables(m_written);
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
    if (m_inTransaction) throw DbError(QStringLiteral("a transaction is already open"));
    m_inTransaction = true;
    m_failed = false;
}

void Engine::commit()
{
    if (!m_inTransaction) {
        if (m_failed) {
            m_failed = false;
            throw DbError(QStringLiteral("the transaction was rolled back after an error"));
        }
        throw DbError(QStringLiteral("no transaction is open"));
    }
    auto tables = std::move(m_txWritten);
    m_txWritten.clear();
    m_inTransaction = false;
    commitTables(tables);
}

void Engine::rollback()
{
    if (!m_inTransaction) {
        m_failed = false;
        return;
    }
    auto tables = std::move(m_txWritten);
    m_txWritten.clear();
    m_inTransaction = false;
    rollbackTables(tables);
}

// ---- commit and rollback of the batches of several tables ------------------

void Engine::stopWrites(const QString &why)
{
    if (m_stopped.isEmpty())
        m_stopped = QStringLiteral(
                        "the tables are no longer written after an error (%1); "
                        "they are repaired when opened again")
                        .arg(why);
}

// Each table is rolled back even when another fails; the first failure is
// raised once all are done, and stops the engine's writes.
void Engine::rollbackTables(const std::vector<std::shared_ptr<DbfTable>> &tables)
{
    std::optional<DbError> first;
    for (const auto &t : tables) {
        try {
            t->rollbackWrite();
        } catch (const DbError &e) {
            if (!first) first = e;
        }
    }
    if (first) {
        stopWrites(first->message());
        throw *first;
    }
}

// One table commits alone (its journal's removal). Several commit through a
// commit record naming their journals: written and synced, then named in
// each journal with the tables synced, the transaction commits when the
// record is removed; the journals left then are only cleared away.
void Engine::commitTables(const std::vector<std::shared_ptr<DbfTable>> &tables)
{
    std::vector<DbfTable *> changed;
    for (const auto &t : tables)
        if (t->hasJournalFile()) changed.push_back(t.get());
    if (changed.size() <= 1) {
        std::optional<DbError> first;
        for (const auto &t : tables) {
            try {
                t->commitWrite();
            } catch (const DbError &e) {
                if (!first) first = e;
            }
        }
        if (first) {
            stopWrites(first->message());
            throw *first;
        }
        return;
    }
    Journal::Record record;
    try {
        if (!changed.front()->clearStaleRecord())
            throw DbError(
                QStringLiteral("table %1 is in use (an unfinished transaction of another user is being undone)")
                    .arg(changed.front()->name()));
        QStringList journals;
        for (DbfTable *t : changed) journals << t->journalPath();
        record = Journal::writeRecord(Journal::recordPathFor(changed.front()->path()), journals);
        for (DbfTable *t : changed) t->prepareCommit(record.path, record.nonce);
        Journal::removeRecord(record);
    } catch (const DbError &) {
        try {
            rollbackTables(tables);
            if (!record.path.isEmpty()) Journal::removeRecord(record);
        } catch (const DbError &) {
            // The record stays with the journals that still name it.
        }
        throw;
    }
    std::optional<DbError> first;
    for (const auto &t : tables) {
        try {
            t->finishCommit();
        } catch (const DbError &e) {
            if (!first) first = e;
        }
    }
    // Committed: a journal that could not be removed is cleared at the next
    // open; until then nothing more is written.
    if (first) stopWrites(first->message());
}

QStringList Engine::lockOrder(const QStringList &paths) const
{
    QStringList out;
    for (const QString &p : paths) {
        const QString k = key(p);
        if (!out.contains(k)) out.append(k);
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int byName = QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a < b;
    });
    return out;
}

void Engine::lockTablesForWrite(const QStringList &paths, int timeoutMs)
{
    if (!m_inTransaction) throw DbError(QStringLiteral("no transaction is open"));
    if (!m_stopped.isEmpty()) throw DbError(m_stopped);
    for (const QString &k : lockOrder(paths)) {
        auto t = table(k);
        if (std::find(m_txWritten.begin(), m_txWritten.end(), t) != m_txWritten.end()) continue;
        t->beginWrite(timeoutMs);
        m_txWritten.push_back(t);
    }
}

Engine::Transaction::Transaction(Engine &engine) : m_engine(engine)
{
    m_joined = m_engine.m_inTransaction;
    if (!m_joined) m_engine.begin();
}

Engine::Transaction::~Transaction()
{
    if (m_done) return;
    try {
        m_engine.rollback();
    } catch (...) {
    }
    // The outer block learns of it when it commits.
    m_engine.m_failed = m_joined;
}

void Engine::Transaction::commit()
{
    m_done = true;
    if (m_joined) {
        if (!m_engine.m_inTransaction) throw DbError(QStringLiteral("the transaction was rolled back after an error"));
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
    ReadLock lock(from);
    const auto copy = [](const QString &a, const QString &b) {
        QFile::remove(b);
        if (!QFile::copy(a, b)) throw DbError(QStringLiteral("cannot copy %1 to %2").arg(QFileInfo(a).fileName(), b));
    };
    copy(from, to);
    if (!Journal::exists(from) || Journal::isCommitted(from)) return;
    const QString journal = Journal::pathFor(to);
    copy(Journal::pathFor(from), journal);
    QFile target(to);
    if (!target.open(QIODevice::ReadWrite)) throw DbError(QStringLiteral("cannot open the copy %1").arg(to));
    try {
        Journal::replay(to, target.handle());
    } catch (const DbError &) {
        target.close();
        QFile::remove(journal);
        QFile::remove(to);
        throw;
    }
    target.close();
    QFile::remove(journal);
}

bool Engine::isEngineFile(const QString &fileName)
{
    static const QString suffix = QFileInfo(Journal::pathFor(QStringLiteral("t"))).fileName().mid(1);
    return fileName.endsWith(suffix, Qt::CaseInsensitive) || IndexCache::isCacheFileName(fileName);
}

} // namespace db
