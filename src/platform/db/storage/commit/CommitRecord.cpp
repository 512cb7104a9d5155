// The commit record: made, listed, removed; and finished after a crash.
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/SystemReason.h"
#include "platform/db/Value.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/NamedFile.h"
#include "platform/db/storage/commit/Protocol.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace db::commit {
namespace fc = filecalls;
namespace {

// Far larger than a record of ours (a few hundred names).
constexpr qint64 kMaxRecordBytes = 1 << 20;

QString tableOfJournal(const QString &journalPath) { return journalPath.chopped(kJournalSuffix.size()); }
QString tableOfRecord(const QString &recordPath) { return recordPath.chopped(kRecordSuffix.size()); }

bool writeAll(int fd, const QByteArray &bytes, const QString &file)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fc::write(fd, bytes.constData() + done, size_t(bytes.size() - done), file);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

DbError recordFailed(const QString &record, int error)
{
    return DbError(QCoreApplication::translate("db", "Cannot write the commit record %1: %2")
                       .arg(fileNameOf(record), platform::systemReason(error)));
}

// The record and nonce a journal names, or an empty record.
JournalPlan naming(const QString &tablePath)
{
    const NamedFile file{Journal::pathFor(tablePath), fileNameOf(tablePath)};
    const int fd = file.open(O_RDONLY);
    if (fd < 0) return {};
    QByteArray data;
    try {
        readWhole(fd, file, std::numeric_limits<qint32>::max(), data);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (isEmptied(data)) return {}; // emptied: no journal (R12)
    return parseJournal(data, fileNameOf(tablePath), fileNameOf(file.path), -1);
}

} // namespace

CommitRecord::~CommitRecord()
{
    for (int fd : std::as_const(m_ahead)) ::close(fd);
    if (m_fd >= 0) ::close(m_fd);
}

void CommitRecord::join(const QString &tablePath, std::function<Journal *()> saveAhead)
{
    if (!m_joined.contains(tablePath)) m_joined << tablePath;
    if (saveAhead) m_savers.insert(tablePath, std::move(saveAhead));
}

void CommitRecord::leave(const QString &tablePath)
{
    m_joined.removeOne(tablePath);
    m_savers.remove(tablePath);
}

void CommitRecord::requireOwnerHeld() const { require(m_joined.contains(m_ownerTable), "R6"); }

bool CommitRecord::covers(const QString &tablePath) const { return !started() || folderOf(tablePath) == m_folder; }

void CommitRecord::appendEntry(const QString &journalName)
{
    requireOwnerHeld();
    if (!writeAll(m_fd, recordEntry(m_nonce, journalName), m_path)) throw recordFailed(m_path, errno);
    m_listed << journalName;
}

// The most a record made with its first journals may hold to be synced
// with them: one write within the first sector of the file, which a power
// cut keeps whole or not at all, so that a journal it lists is never found
// naming a live record that has lost it (R3, R8).
constexpr qsizetype kGroupedRecordMost = kSector;

CommitRecord::Admission CommitRecord::start(const QString &tablePath, bool grouped, bool &recordSynced)
{
    m_path = Journal::recordPathFor(tablePath);
    m_folder = folderOf(tablePath);
    m_owner = fileNameOf(tablePath);
    m_ownerTable = tablePath;
    const NamedFile record{m_path, m_owner};
    // A record a dead writer left beside the first table is finished first.
    if (record.exists() && !finish(m_path, {}, tablePath, -1)) {
        m_path.clear();
        throw LockBusy(QCoreApplication::translate("db",
                                                   "Table %1 is in use (an unfinished transaction of "
                                                   "another workstation is being undone).")
                           .arg(m_owner));
    }
    m_nonce = QByteArray(kRecordNonceSize, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_nonce.data()), kRecordNonceSize / 4);
    QStringList tables{tablePath};
    for (const QString &t : std::as_const(m_joined))
        if (t != tablePath && folderOf(t) == m_folder) tables << t;
    bool named = false;
    m_fd = record.take(named);
    bool allNamed = named;
    requireOwnerHeld();
    QByteArray bytes = recordHeader(m_nonce);
    for (const QString &t : tables) {
        m_listed << fileNameOf(Journal::pathFor(t));
        bytes += recordEntry(m_nonce, m_listed.last());
    }
    if (!writeAll(m_fd, bytes, m_path)) throw recordFailed(m_path, errno);
    recordSynced = !grouped || bytes.size() > kGroupedRecordMost;
    if (recordSynced && fc::fdatasync(m_fd, m_path) != 0) throw recordFailed(m_path, errno);
    QVector<QPair<NamedFile, int>> taken{{record, m_fd}};
    for (const QString &t : tables) {
        if (t == tablePath) continue;
        const NamedFile journal{Journal::pathFor(t), fileNameOf(t)};
        m_ahead.insert(t, journal.take(named));
        allNamed = allNamed && named;
        taken.append({journal, m_ahead.value(t)});
    }
    const NamedFile journal{Journal::pathFor(tablePath), m_owner};
    Admission a{journal.take(named), fileNameOf(m_path), m_nonce};
    allNamed = allNamed && named;
    taken.append({journal, a.fd});
    // One sync for the names of the record and every journal (R2, R3),
    // unless every one of them is known to last.
    if (!allNamed) nameAll(taken, a.fd);
    return a;
}

CommitRecord::Admission CommitRecord::admit(const QString &tablePath)
{
    // R3: only a table of the record's folder; another's journal names no record.
    require(covers(tablePath), "R3");
    require(m_joined.contains(tablePath), "R1"); // its lock is held
    const QString journalName = fileNameOf(Journal::pathFor(tablePath));
    if (!started()) {
        bool synced = false;
        const Admission a = start(tablePath, false, synced);
        require(synced && m_listed.contains(journalName), "R3");
        return a;
    }
    if (m_ahead.contains(tablePath)) return Admission{m_ahead.take(tablePath), fileNameOf(m_path), m_nonce};
    // R3: a table that joined after the record was made is listed durably first.
    if (!m_listed.contains(journalName)) {
        appendEntry(journalName);
        if (fc::fdatasync(m_fd, m_path) != 0) throw recordFailed(m_path, errno);
    }
    bool known = false;
    const NamedFile journal{Journal::pathFor(tablePath), fileNameOf(tablePath)};
    Admission a{journal.take(known), fileNameOf(m_path), m_nonce};
    if (!known) nameAll({{journal, a.fd}}, a.fd);
    return a;
}

void CommitRecord::flushGroup(Journal *first)
{
    const QString firstTable = first->tablePath();
    require(!started() && covers(firstTable) && m_joined.contains(firstTable), "R3");
    // What every table of the folder joined so far is likely to change,
    // saved ahead, so that no table's later write waits on a sync of its own.
    QVector<Journal *> group{first};
    m_gathering = true;
    try {
        for (const QString &t : QStringList(m_joined)) {
            const auto saver = m_savers.value(t);
            if (!saver || folderOf(t) != folderOf(firstTable)) continue;
            Journal *j = saver();
            if (j && j != first && j->hasPending()) group << j;
        }
    } catch (...) {
        m_gathering = false;
        throw;
    }
    m_gathering = false;
    // R13: each journal's entries so far closed by the mark again, all
    // synced below before any of their tables is written.
    for (Journal *j : group) j->closeSaved();
    bool recordSynced = false;
    first->admitted(start(firstTable, true, recordSynced));
    for (qsizetype i = 1; i < group.size(); ++i)
        group[i]->admitted(Admission{m_ahead.take(group[i]->tablePath()), fileNameOf(m_path), m_nonce});
    // All written, then all started on their way to the disk, then each
    // waited for: the syncs overlap. No table is written before every one
    // has returned (R2, R3).
    for (Journal *j : group) j->writeOut();
    if (!recordSynced) fc::startWriteback(m_fd);
    for (Journal *j : group) j->startWriteback();
    if (!recordSynced && fc::fdatasync(m_fd, m_path) != 0) throw recordFailed(m_path, errno);
    for (Journal *j : group) j->flush();
    require(m_listed.contains(fileNameOf(first->path())), "R3");
}

void CommitRecord::nameAll(const QVector<QPair<NamedFile, int>> &files, int admitted)
{
    if (fc::syncFolderOf(m_path) != 0) {
        const int error = errno;
        ::close(admitted);
        throw recordFailed(m_path, error);
    }
    for (const auto &[file, fd] : files) file.nameLasts(fd);
}

void CommitRecord::dropUnused()
{
    // Made or taken empty and never written: they stay, empty (R12).
    for (auto it = m_ahead.begin(); it != m_ahead.end(); it = m_ahead.erase(it)) ::close(it.value());
}

void CommitRecord::commitPoint()
{
    if (!started()) return;
    requireOwnerHeld();
    // R4: every table the record lists is durable before it goes.
    require(m_unsynced.isEmpty(), "R4");
    // Emptied, the record is gone to every journal that names it (R12);
    // should that fail, it is removed.
    if (emptyFile(m_fd, m_path)) {
        // Committed either way; this makes it last.
        fc::fdatasync(m_fd, m_path);
        ::close(m_fd);
        m_fd = -1;
        m_path.clear();
        return;
    }
    ::close(m_fd);
    m_fd = -1;
    if (fc::unlink(m_path) != 0 && errno != ENOENT)
        throw DbError(QCoreApplication::translate("db", "Cannot remove the commit record %1: %2")
                          .arg(fileNameOf(m_path), platform::systemReason(errno)));
    fc::syncFolderOf(m_path);
    m_path.clear();
}

void CommitRecord::discard()
{
    if (!started()) return;
    requireOwnerHeld();
    dropUnused();
    ::close(m_fd);
    m_fd = -1;
    NamedFile{m_path, m_owner}.remove();
    m_path.clear();
}

RecordContent CommitRecord::read(const QString &recordPath, const QString &table)
{
    const NamedFile file{recordPath, table};
    const int fd = file.open(O_RDONLY);
    if (fd < 0) return {};
    QByteArray data;
    bool fits = false;
    try {
        fits = readWhole(fd, file, kMaxRecordBytes, data);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (fits && isEmptied(data)) return {}; // emptied: gone (R12)
    if (!fits) {
        RecordContent foreign;
        foreign.state = RecordContent::Foreign;
        return foreign;
    }
    return parseRecord(data, table, fileNameOf(recordPath));
}

bool CommitRecord::finish(const QString &recordPath, const QByteArray &nonce, const QString &heldTable, int heldFd)
{
    const QString owner = tableOfRecord(recordPath);
    const QString table = fileNameOf(heldTable);
    int ownerFd = -1;
    if (owner != heldTable) {
        // R6: the record's own table, locked for writing, or left alone.
        const int fd = NamedFile{owner, fileNameOf(owner)}.open(O_RDWR);
        if (fd < 0) return false;
        FileLock lock(fd);
        if (!lock.tryLock(FileLock::kOpenRegion, FileLock::Read)
            || !lock.tryLock(FileLock::kStatementRegion, FileLock::Write)) {
            ::close(fd);
            return false;
        }
        ownerFd = fd;
    }
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0) ::close(fd); // its locks go with it
        }
    } closer{ownerFd};
    const RecordContent record = read(recordPath, table);
    if (record.state != RecordContent::Live) {
        // Not one of ours: no journal relies on it.
        if (record.state == RecordContent::Foreign) NamedFile{recordPath, table}.remove();
        return true;
    }
    if (!nonce.isEmpty() && record.nonce != nonce) return true; // another transaction's since
    const QString folder = folderOf(recordPath);
    const QString recordName = fileNameOf(recordPath);
    auto namesIt = [&](const QString &tablePath) {
        const JournalPlan plan = naming(tablePath);
        return plan.record == recordName && plan.recordNonce == record.nonce;
    };
    bool left = false;
    for (const QString &journal : record.journals) {
        const QString tablePath = tableOfJournal(folder + journal);
        try {
            if (!namesIt(tablePath)) continue;
            if (tablePath == heldTable && heldFd >= 0) {
                Journal::replay(tablePath, heldFd);
                continue;
            }
            // Left alone while in use: its own opener finishes it.
            const int fd = tablePath == owner && ownerFd >= 0
                               ? ::dup(ownerFd)
                               : NamedFile{tablePath, fileNameOf(tablePath)}.open(O_RDWR);
            if (fd < 0) {
                left = true;
                continue;
            }
            FileLock lock(fd);
            const bool locked = tablePath == owner || tablePath == heldTable
                                || (lock.tryLock(FileLock::kOpenRegion, FileLock::Read)
                                    && lock.tryLock(FileLock::kStatementRegion, FileLock::Write));
            try {
                if (locked && tablePath != heldTable && namesIt(tablePath)) Journal::replay(tablePath, fd);
            } catch (...) {
                ::close(fd);
                throw;
            }
            ::close(fd);
            if (!locked || tablePath == heldTable) left = true;
        } catch (const DbError &) {
            left = true; // its journal stays, and with it the record
        }
    }
    for (const QString &journal : record.journals) {
        try {
            if (!left && namesIt(tableOfJournal(folder + journal))) left = true;
        } catch (const DbError &) {
            left = true;
        }
    }
    if (left) return false;
    // No journal names it any more.
    NamedFile{recordPath, table}.remove();
    return true;
}

} // namespace db::commit
