// Rollback journal: "BRLJRNL1", original size (8 bytes), then entries of
// offset (8), length (4) and the original bytes; a last entry of offset -1
// holds the nonce (16 bytes) and path of the transaction's commit record.
// Commit record: "BRLTXREC", nonce, count (4), then each journal's path
// (length (4) and UTF-8 bytes).
#include "platform/db/storage/Journal.h"
#include "platform/db/Value.h"
#include "platform/db/storage/FileCalls.h"
#include "platform/db/storage/FileLock.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace fc = filecalls;
namespace {

// Makes changes to table files undoable by copying the original bytes to a journal beside each
// table. Save and flush come before the table is written; after that, commit deletes the journal,
// or rollback copies its bytes back. A transaction over several tables also has a commit record,
// written first and then named at the end of each journal. While the record exists with the same
// nonce the transaction is unfinished and its tables are restored; removing it commits them all at
// once. Recovery reads and checks a journal in full before it changes the table.
const char kMagic[8] = {'B', 'R', 'L', 'J', 'R', 'N', 'L', '1'};
const char kRecordMagic[8] = {'B', 'R', 'L', 'T', 'X', 'R', 'E', 'C'};
constexpr int kNonceSize = 16;
// No real entry can start at a negative offset, so this value tells the closing entry from the
// saved blocks.
constexpr qint64 kRecordMark = -1;

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }
// Only cuts the length of the suffix, so it must be given a path that ends in "-journal".
QString tableOf(const QString &journalPath) { return journalPath.left(journalPath.size() - int(strlen("-journal"))); }

// Carries on after a short write and repeats one interrupted by a signal. A write of zero bytes
// counts as failure, or the loop might never end.
bool writeAll(int fd, const char *data, qint64 size, const QString &file)
{
    while (size > 0) {
        const ssize_t n = fc::write(fd, data, size_t(size), file);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// The result is shorter than asked for when the file ends first; read errors throw.
QByteArray readRange(int fd, qint64 offset, qint64 length, const QString &file)
{
    QByteArray buf(length, '\0');
    qint64 done = 0;
    while (done < length) {
        ssize_t n = fc::pread(fd, buf.data() + done, size_t(length - done), offset + done, file);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw DbError(QStringLiteral("cannot read table %1: %2").arg(fileName(file), fc::reason(errno)));
        if (n == 0) break;
        done += n;
    }
    buf.truncate(done);
    return buf;
}

// what: "the journal of T.dbf", for the message.
void removeFile(const QString &path, const QString &what)
{
    if (fc::unlink(path) != 0 && errno != ENOENT)
        throw DbError(QStringLiteral("cannot remove %1: %2").arg(what, fc::reason(errno)));
}

// Copies the bytes in the machine's own order, as the memcpy calls that read the journal back
// expect.
QByteArray le64(qint64 v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
QByteArray le32(qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }

} // namespace

// Touches no file: the journal is created by the first append or flush. originalSize must be the
// table's size before its first change, as nothing past it is saved.
Journal::Journal(const QString &tablePath, qint64 originalSize)
    : m_path(pathFor(tablePath)), m_table(fileName(tablePath)), m_originalSize(originalSize)
{
}

// The file itself is left in place, so a journal neither committed nor rolled back can still
// restore the table when recover is run.
Journal::~Journal()
{
    if (m_fd >= 0) ::close(m_fd);
}

// Whole blocks are saved, so that a run of changed rows in one block costs
// one sync of the journal instead of one per row.
void Journal::save(int tableFd, qint64 offset, qint64 length)
{
    // Bytes past the original size need no copy, since restoring the table cuts them off.
    const qint64 end = std::min(offset + length, m_originalSize);
    // Rounds down to the start of a block: if kBlock were 4096, a change at offset 5000 would save
    // from 4096 on.
    for (qint64 block = offset / kBlock * kBlock; block < end; block += kBlock) {
        // The first copy holds the original; by now the block in the table may have been changed.
        if (m_saved.contains(block)) continue;
        const qint64 size = std::min(kBlock, m_originalSize - block);
        const QByteArray original = readRange(tableFd, block, size, tableOf(m_path));
        m_saved.insert(block);
        append(le64(block) + le32(qint32(original.size())) + original);
    }
}

// Any older file under this name is emptied. m_fd is set before append is called, which would
// otherwise call create again.
void Journal::create()
{
    m_fd = fc::open(m_path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) throw DbError(QStringLiteral("cannot create the journal of %1: %2").arg(m_table, fc::reason(errno)));
    append(QByteArray(kMagic, 8) + le64(m_originalSize));
}

void Journal::append(const QByteArray &bytes)
{
    if (m_fd < 0) create();
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), m_path))
        throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
    m_dirty = true;
}

// Must succeed before the table is written, or a crash could leave changes with no originals to
// undo them. It creates the journal even if no block was saved: a table that only grows still
// needs its original size on disk.
void Journal::flush()
{
    if (m_fd < 0) create();
    if (!m_dirty) return;
    if (fc::fdatasync(m_fd, m_path) != 0)
        throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
    // A new journal's name must last as well as its bytes.
    if (!m_named) {
        if (fc::syncFolderOf(m_path) != 0)
            throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(m_table, fc::reason(errno)));
        m_named = true;
    }
    // Cleared only after both syncs, so that after a failure the next flush tries again.
    m_dirty = false;
}

// Ties this journal to the commit record and puts that on disk at once. It must be the last thing
// appended: check stops reading at this entry, and namesRecord looks for it at the very end of the
// file.
void Journal::markRecord(const QString &recordPath, const QByteArray &nonce)
{
    if (m_fd < 0) return;
    const QByteArray name = recordPath.toUtf8();
    // The length covers the nonce and the path together, so a path of 30 bytes gives 46.
    append(le64(kRecordMark) + le32(qint32(nonce.size() + name.size())) + nonce + name);
    flush();
}

// Deleting the journal gives up the way back, so the table's changes must already be on disk.
// Without a commit record, this is the moment the change becomes final.
void Journal::commit()
{
    if (m_fd < 0) return;
    ::close(m_fd);
    // Reset before the removal, which may throw: the destructor would otherwise close the same
    // number a second time.
    m_fd = -1;
    removeFile(m_path, QStringLiteral("the journal of %1").arg(m_table));
}

void Journal::rollback(int tableFd)
{
    if (m_fd < 0) return; // nothing was written to the table
    ::close(m_fd);
    m_fd = -1;
    // The journal is read back from disk by its path. Any commit record it names is not consulted,
    // since the caller has already decided to undo.
    replay(tableOf(m_path), tableFd);
}

bool Journal::exists(const QString &tablePath)
{
    struct stat st;
    return ::stat(QFile::encodeName(pathFor(tablePath)).constData(), &st) == 0;
}

bool Journal::readJournal(const QString &tablePath, QByteArray &data)
{
    QFile file(pathFor(tablePath));
    if (!file.open(QIODevice::ReadOnly)) return false;
    data = file.readAll();
    return true;
}

void Journal::replay(const QString &tablePath, int tableFd)
{
    QByteArray data;
    if (!readJournal(tablePath, data)) return;
    // check runs before apply is entered, so a damaged journal throws while the table is still
    // untouched.
    apply(tablePath, data, check(tablePath, data, tableFd), tableFd);
}

// Settles a journal found beside a table. One that names no record is applied; one whose record is
// gone or carries another nonce belongs to a committed transaction and is just deleted; one whose
// record is live is applied, and then the transaction's other tables are restored too.
void Journal::recover(const QString &tablePath, int tableFd)
{
    QByteArray data;
    if (!readJournal(tablePath, data)) return;
    const Plan plan = check(tablePath, data, tableFd);
    if (plan.record.isEmpty()) {
        apply(tablePath, data, plan, tableFd);
        return;
    }
    if (!recordLive(plan.record, plan.nonce)) {
        // Its transaction committed: the table stands.
        removeFile(pathFor(tablePath), QStringLiteral("the journal of %1").arg(fileName(tablePath)));
        return;
    }
    apply(tablePath, data, plan, tableFd);
    recoverRecord(plan.record, tablePath, tableFd);
}

// Answers without changing anything. It steps from one entry header to the next and is true only
// when the journal names a commit record that is no longer live; a missing, foreign or cut journal
// gives false.
bool Journal::isCommitted(const QString &tablePath)
{
    QByteArray data;
    if (!readJournal(tablePath, data) || data.size() < 16 || memcmp(data.constData(), kMagic, 8) != 0) return false;
    qsizetype pos = 16;
    while (pos + 12 <= data.size()) {
        qint64 offset;
        qint32 length;
        memcpy(&offset, data.constData() + pos, 8);
        memcpy(&length, data.constData() + pos + 8, 4);
        if (length < 0 || pos + 12 + length > data.size()) return false;
        if (offset == kRecordMark && length > kNonceSize)
            return !recordLive(QString::fromUtf8(data.mid(pos + 12 + kNonceSize, length - kNonceSize)),
                               data.mid(pos + 12, kNonceSize));
        pos += 12 + length;
    }
    return false;
}

// Writes the saved bytes back, cuts the table to its original size, syncs it and only then deletes
// the journal. If that is interrupted, the journal is still there and the same steps can be run
// again with the same result.
void Journal::apply(const QString &tablePath, const QByteArray &data, const Plan &plan, int tableFd)
{
    const QString table = fileName(tablePath);
    auto failed = [&] {
        return DbError(QStringLiteral("cannot restore %1 from its journal: %2").arg(table, fc::reason(errno)));
    };
    for (auto it = plan.entries.crbegin(); it != plan.entries.crend(); ++it) {
        qint64 done = 0;
        while (done < it->length) {
            const ssize_t n = fc::pwrite(tableFd, data.constData() + it->at + done, size_t(it->length - done),
                                         it->offset + done, tablePath);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw failed();
            done += n;
        }
    }
    if (plan.originalSize >= 0) {
        if (fc::ftruncate(tableFd, plan.originalSize, tablePath) != 0) throw failed();
        // The table is back on disk before its journal goes.
        if (fc::fdatasync(tableFd, tablePath) != 0) throw failed();
    }
    removeFile(pathFor(tablePath), QStringLiteral("the journal of %1").arg(table));
}

// ---- commit records --------------------------------------------------------

Journal::Record Journal::writeRecord(const QString &recordPath, const QStringList &journals)
{
    Record record{recordPath, QByteArray(kNonceSize, '\0'), journals};
    // fillRange counts in 32-bit words, so the 16 bytes of the nonce are four of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(record.nonce.data()), kNonceSize / 4);
    QByteArray bytes(kRecordMagic, 8);
    bytes += record.nonce;
    bytes += le32(qint32(journals.size()));
    for (const QString &j : journals) {
        const QByteArray name = j.toUtf8();
        bytes += le32(qint32(name.size()));
        bytes += name;
    }
    const int fd = fc::open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    bool ok =
        fd >= 0 && writeAll(fd, bytes.constData(), bytes.size(), recordPath) && fc::fdatasync(fd, recordPath) == 0;
    // Kept now, because close and the calls after it can overwrite errno.
    int error = errno;
    if (fd >= 0) ::close(fd);
    // The file's own sync does not cover its name in the folder, and a record lost in a crash
    // would read as a commit.
    if (ok && fc::syncFolderOf(recordPath) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        fc::unlink(recordPath);
        throw DbError(
            QStringLiteral("cannot write the commit record %1: %2").arg(fileName(recordPath), fc::reason(error)));
    }
    return record;
}

// This one unlink commits every table of the transaction, as each journal naming the record now
// finds it gone. Unlike in removeFile, a record already missing is an error here.
void Journal::removeRecord(const Record &record)
{
    if (fc::unlink(record.path) != 0)
        throw DbError(
            QStringLiteral("cannot remove the commit record %1: %2").arg(fileName(record.path), fc::reason(errno)));
    fc::syncFolderOf(record.path); // committed either way; this makes it last
}

// True while the record is there, whole enough to read and, if a nonce is given, carries that one.
// With journals passed, the paths it lists are added to them.
bool Journal::recordLive(const QString &recordPath, const QByteArray &nonce, QStringList *journals)
{
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (data.size() < 8 + kNonceSize + 4 || memcmp(data.constData(), kRecordMagic, 8) != 0) return false;
    // The same path may since have been used for another transaction, whose record says nothing
    // about this one.
    if (!nonce.isEmpty() && data.mid(8, kNonceSize) != nonce) return false;
    if (!journals) return true;
    qint32 count;
    memcpy(&count, data.constData() + 8 + kNonceSize, 4);
    qsizetype pos = 8 + kNonceSize + 4;
    for (qint32 i = 0; i < count && pos + 4 <= data.size(); ++i) {
        qint32 length;
        memcpy(&length, data.constData() + pos, 4);
        if (length < 0 || pos + 4 + length > data.size()) break;
        journals->append(QString::fromUtf8(data.mid(pos + 4, length)));
        pos += 4 + length;
    }
    return true;
}

// Compares only the end of the journal. With a path of 30 bytes the tail is 46 bytes long and the
// mark must start 58 bytes before the end, ahead of its own offset and length fields.
bool Journal::namesRecord(const QString &journalPath, const QString &recordPath, const QByteArray &nonce)
{
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    const QByteArray tail = nonce + recordPath.toUtf8();
    return data.endsWith(tail) && data.size() >= 16 + 12 + tail.size()
           && memcmp(data.constData() + data.size() - tail.size() - 12, le64(kRecordMark).constData(), 8) == 0;
}

// Restores the tables whose journals still name the record, then deletes the record. The result is
// true when it is gone and false when it has to stay. The table the caller has open is passed in
// with its descriptor.
bool Journal::recoverRecord(const QString &recordPath, const QString &heldTable, int heldFd)
{
    QFile file(recordPath);
    if (!file.exists()) return true;
    QStringList journals;
    QByteArray nonce;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(8 + kNonceSize);
        if (head.size() == 8 + kNonceSize) nonce = head.mid(8);
        file.close();
    }
    // A record cut short was never named by a journal.
    if (!nonce.isEmpty() && recordLive(recordPath, nonce, &journals)) {
        for (const QString &j : journals) {
            if (!namesRecord(j, recordPath, nonce)) continue;
            const QString table = tableOf(j);
            try {
                // The caller's descriptor is used because locks taken through a second one could
                // clash with those held on the first.
                if (table == heldTable) {
                    replay(table, heldFd);
                    continue;
                }
                const int fd = ::open(QFile::encodeName(table).constData(), O_RDWR | O_CLOEXEC);
                // A table that cannot be opened keeps its journal, which the last loop finds, so
                // the record stays as well.
                if (fd < 0) continue;
                // The journal is looked at once more after both locks are held, since another
                // process may have finished it in the meantime.
                FileLock lock(fd);
                // Left alone while in use: its own opener finishes it.
                if (lock.tryLock(FileLock::kOpenRegion, FileLock::Read)
                    && lock.tryLock(FileLock::kStatementRegion, FileLock::Write) && namesRecord(j, recordPath, nonce)) {
                    try {
                        replay(table, fd);
                    } catch (...) {
                        ::close(fd);
                        throw;
                    }
                }
                ::close(fd);
            } catch (const DbError &) {
                // Its journal stays, and with it the record.
            }
        }
        // Deleting the record while a journal still names it would make that journal look
        // committed and leave its table half changed.
        for (const QString &j : journals)
            if (namesRecord(j, recordPath, nonce)) return false;
    }
    // No journal names it any more.
    return fc::unlink(recordPath) == 0 || errno == ENOENT;
}

// The whole journal is read and checked before a byte of it is applied: its
// original size and every entry must be what a write batch of ours leaves.
// The earliest copy of a region is its original, so entries are applied
// newest first.
Journal::Plan Journal::check(const QString &tablePath, const QByteArray &data, int tableFd)
{
    const QString table = fileName(tablePath);
    auto damaged = [&](const QString &why) {
        return DbError(QStringLiteral("table %1 cannot be opened: its rollback journal %2 is damaged (%3); "
                                      "the table and the journal are left as they are")
                           .arg(table, fileName(pathFor(tablePath)), why));
    };
    Plan plan;
    // Not one of ours, or cut before its header was whole (written before
    // any change to the table): nothing to apply.
    if (data.size() < 16 || memcmp(data.constData(), kMagic, 8) != 0) return plan;
    memcpy(&plan.originalSize, data.constData() + 8, 8);
    struct stat st;
    if (::fstat(tableFd, &st) != 0) throw damaged(QStringLiteral("the table cannot be read"));
    // A batch only ever grows the table, from a size that held a header.
    if (plan.originalSize < kSmallestTable || plan.originalSize > st.st_size)
        throw damaged(
            QStringLiteral("original size %1 for a table of %2 bytes").arg(plan.originalSize).arg(qint64(st.st_size)));
    qsizetype pos = 16;
    while (pos + 12 <= data.size()) {
        Entry e;
        memcpy(&e.offset, data.constData() + pos, 8);
        memcpy(&e.length, data.constData() + pos + 8, 4);
        e.at = pos + 12;
        // Tested before the range check below, which would reject its negative offset as damage.
        if (e.offset == kRecordMark && e.length > kNonceSize) {
            // The commit record's name closes the journal; cut, it was never whole.
            if (e.at + e.length <= data.size()) {
                plan.nonce = data.mid(e.at, kNonceSize);
                plan.record = QString::fromUtf8(data.mid(e.at + kNonceSize, e.length - kNonceSize));
            }
            break;
        }
        // Written as a subtraction so that a huge offset cannot overflow the sum. With an original
        // size of 1000, an entry of 200 bytes may start at 800 at the latest.
        if (e.length < 0 || e.offset < 0 || e.offset > plan.originalSize - e.length)
            throw damaged(QStringLiteral("an entry of %1 bytes at offset %2 lies outside the original %3 bytes")
                              .arg(e.length)
                              .arg(e.offset)
                              .arg(plan.originalSize));
        if (e.at + e.length > data.size()) break; // the last entry, cut short: its write never began
        // The entry keeps only the position of its bytes, so data must stay unchanged until apply
        // has used the plan.
        plan.entries.append(e);
        pos = e.at + e.length;
    }
    return plan;
}

} // namespace db
