// The write batch of a table: its locks, journal and commit or rollback,
// and the appends, updates and deletions in it; packing and restructuring,
// which write the table anew.
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/table/DbfTableFile.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/EnginePump.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/storage/FieldCodec.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/Protocol.h"
#include "platform/db/storage/files/Writeback.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <numeric>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace db {
namespace fc = filecalls;

using dbffile::buildHeader;
using dbffile::checkFields;
using dbffile::fileName;
using dbffile::pwriteAll;
using dbffile::today;

namespace {

constexpr int kAppendBlockRows = 4096; // rows written between two turns of a pump

} // namespace

// ---- writing -------------------------------------------------------------

QByteArray DbfTable::encodeField(int field, const Value &v) const
{
    return fieldcodec::encode(v, m_fields[field], name());
}

QByteArray DbfTable::encodeRecord(const QVector<Value> &values) const
{
    QByteArray rec(m_recordLength, ' ');
    encodeRecordInto(values, rec.data());
    return rec;
}

void DbfTable::encodeRecordInto(const QVector<Value> &values, char *rec) const
{
    static const Value null = Value::null();
    for (int i = 0; i < m_fields.size(); ++i)
        fieldcodec::encodeInto(i < values.size() ? values[i] : null, m_fields[i], m_name, rec + m_offsets[i]);
}

void DbfTable::writeAt(qint64 offset, const QByteArray &bytes, bool journalIt)
{
    // Rows appended overlap the original file at its last page only.
    Journal *journal = m_batch ? m_batch->journal() : nullptr;
    if (journalIt && journal) {
        if (offset + bytes.size() > journal->originalSize()) journal->savePages(m_fd, offset, bytes.size());
        else journal->save(m_fd, offset, bytes.size());
    }
    writeTable(offset, bytes.constData(), bytes.size());
    if (offset + bytes.size() > m_fileSize) {
        m_fileSize = offset + bytes.size();
        ensureMapped(m_fileSize);
    }
}

// Every change of a batch: the first one also bumps the generation and
// writes the batch's id; the journal is durable before the table is
// overwritten.
void DbfTable::writeTable(qint64 offset, const char *data, qint64 size)
{
    // R1: under the statement write lock (an exclusive handle holds the table alone).
    commit::require(inWrite() || m_mode == OpenMode::Exclusive, "R1");
    if (m_batch) {
        if (const std::optional<quint32> moved = m_batch->beforeTableWrite(m_fd, m_path, generation()))
            m_seenGeneration = *moved;
    }
    pwriteAll(m_fd, data, size, offset, m_path);
    m_ownWrites = true;
}

void DbfTable::saveAhead(QVector<int> records)
{
    if (!m_batch || !m_batch->journal() || m_scratch) return;
    // The header's original, by its page rather than its block (unless
    // saved by the byte).
    if (!m_batch->bumped()) m_batch->saveHeader(m_fd);
    // What the batch wrote so far goes to the disk meanwhile, not all at the commit.
    writeback::start(m_fd);
    savePagesOf(std::move(records));
}

void DbfTable::savePagesOf(QVector<int> records)
{
    Journal *journal = m_batch->journal();
    std::sort(records.begin(), records.end());
    // Records whose pages touch are saved as one range: the same pages, in
    // fewer reads and entries.
    qint64 from = -1, to = -1;
    for (int rec : records) {
        if (rec < 0) continue;
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength, end = start + m_recordLength;
        if (from >= 0 && start / 4096 > (to - 1) / 4096 + 1) {
            journal->savePages(m_fd, from, to - from);
            from = -1;
        }
        if (from < 0) from = start;
        to = std::max(to, end);
    }
    if (from >= 0) journal->savePages(m_fd, from, to - from);
}

Journal *DbfTable::saveAheadForGroup()
{
    if (!m_batch || !m_batch->journal() || m_scratch) return nullptr;
    if (!m_batch->bumped()) m_batch->saveHeader(m_fd);
    // The record after the last starts where appended rows go; its page
    // holds the end marker an append overwrites.
    QVector<int> records = m_batch->takeLookedUp();
    records.append(m_seenCount);
    savePagesOf(std::move(records));
    return m_batch->journal();
}

void DbfTable::saveFew(const QVector<int> &records, const std::function<void(qsizetype, char *)> &leave)
{
    // A transaction's batch may write more of the table later: its blocks
    // are saved as ever, each with its one sync.
    if (!m_batch || !m_batch->outermost() || !m_batch->journal() || !m_batch->journal()->standsAlone()) return;
    Journal *journal = m_batch->journal();
    // R14: what the batch leaves, told to its journal before its first
    // write: the header with the batch's id and the next generation, each
    // record as `leave` makes it of its saved bytes; only where it spares
    // the commit a sync.
    const auto valid = records.size() - std::count_if(records.begin(), records.end(), [](int r) { return r < 0; });
    const bool declare = leave && !m_scratch && !m_batch->bumped() && !m_batch->tableWritten()
                         && journal->mayDeclare(valid + 1, WriteBatch::kHeaderWritten + valid * m_recordLength);
    QList<QPair<qint64, QByteArray>> after;
    if (!m_batch->bumped()) {
        QByteArray head = journal->saveExact(m_fd, 0, WriteBatch::kHeaderWritten);
        if (declare && head.size() == WriteBatch::kHeaderWritten) {
            quint32 generation;
            memcpy(&generation, head.constData() + dbffile::kGenerationOffset, 4);
            const QByteArray stamp = commit::batchStamp(journal->batchId(), generation + 1);
            memcpy(head.data() + commit::kStampAt, stamp.constData(), size_t(stamp.size()));
            after.append({0, head});
        }
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records[i] < 0) continue;
        const qint64 at = qint64(m_headerLength) + qint64(records[i]) * m_recordLength;
        QByteArray bytes = journal->saveExact(m_fd, at, m_recordLength);
        if (!declare || bytes.size() != m_recordLength) continue; // saved already: the declaration fails
        leave(i, bytes.data());
        after.append({at, bytes});
    }
    if (declare) journal->declareAfter(after);
}

void DbfTable::saveFewDeleted(const QVector<int> &records)
{
    saveFew(records, [](qsizetype, char *record) { record[0] = '*'; });
}

namespace {

// The header's bytes 1-7 an append writes: its date and the count.
QByteArray headerCount(int count, const QDate &date)
{
    QByteArray h(7, '\0');
    h[0] = char(date.year() - 1900);
    h[1] = char(date.month());
    h[2] = char(date.day());
    quint32 c = quint32(count);
    memcpy(h.data() + 3, &c, 4);
    return h;
}

// At most this many rows appended declare what they leave (R14).
constexpr int kFewAppended = 64;

} // namespace

void DbfTable::writeHeaderCount(int count)
{
    const QByteArray h = headerCount(count, m_batch ? m_batch->date() : today());
    if (m_batch && m_batch->journal()) m_batch->saveHeader(m_fd);
    writeTable(1, h.constData(), h.size());
    m_seenCount = count;
}

void DbfTable::declareAppend(qint64 start, const QByteArray &bytes, int count, bool wholeBatch)
{
    // Only the whole of a batch of its own that wrote nothing yet: a
    // declaration of a state the batch passes through would let a power cut
    // there keep part of it.
    if (m_scratch || !m_batch || !(m_batch->outermost() || (wholeBatch && m_batch->depth() == 2)) || !m_batch->journal()
        || !m_batch->journal()->standsAlone() || m_batch->bumped() || m_batch->tableWritten() || count > kFewAppended)
        return;
    Journal *journal = m_batch->journal();
    const qint64 original = journal->originalSize();
    // The rows go over the end marker (as a rule the one byte of the file
    // they cover) and the rest past it; a file ending elsewhere declares
    // nothing.
    const qint64 covered = original - start;
    if (covered < 0 || covered > bytes.size() || start < WriteBatch::kHeaderWritten) return;
    if (!journal->mayDeclare(covered > 0 ? 2 : 1, WriteBatch::kHeaderWritten + covered)) return;
    QByteArray head = journal->saveExact(m_fd, 0, WriteBatch::kHeaderWritten);
    if (head.size() != WriteBatch::kHeaderWritten) return;
    quint32 generation;
    memcpy(&generation, head.constData() + dbffile::kGenerationOffset, 4);
    const QByteArray stamp = commit::batchStamp(journal->batchId(), generation + 1);
    memcpy(head.data() + commit::kStampAt, stamp.constData(), size_t(stamp.size()));
    const QByteArray counted = headerCount(m_seenCount + count, m_batch->date());
    memcpy(head.data() + 1, counted.constData(), size_t(counted.size()));
    QList<QPair<qint64, QByteArray>> after{{0, head}};
    if (covered > 0) {
        if (journal->saveExact(m_fd, start, covered).size() != covered) return;
        after.append({start, bytes.left(covered)});
    }
    journal->declareAfter(after, bytes.mid(covered));
}

void DbfTable::beginWrite(int timeoutMs, commit::CommitRecord *record)
{
    if (inWrite()) {
        m_batch->nest();
        return;
    }
    m_batch.emplace(m_scratch, m_appends);
    try {
        if (m_fd < 0) throw DbError(QStringLiteral("table %1 is closed").arg(name()));
        if (m_readOnly) reopenWritable();
        if (!m_lock->lock(FileLock::kStatementRegion, FileLock::Write,
                          timeoutMs < 0 ? FileLock::defaultTimeoutMs() : timeoutMs))
            throw LockBusy(QStringLiteral("table %1 is in use (locked by another user)").arg(name()));
        noteLocks();
        // R1: under the write lock, a journal is a dead writer's.
        if (Journal::exists(m_path, m_keptJournal)) {
            ChangeLog::remove(m_path); // R10
            Journal::recover(m_path, m_fd);
        }
        struct stat st;
        if (::fstat(m_fd, &st) != 0) throw DbError(QStringLiteral("cannot read table %1").arg(name()));
        m_fileSize = st.st_size;
        ensureMapped(m_fileSize);
        m_seenCount = -1;
        refresh();
        if (m_seenCount < 0) throw DbError(QStringLiteral("table %1 is damaged").arg(name()));
        catchUpIndexes(&st);
        ++m_batches;
        m_batch->open(m_path, m_fileSize, stamp(), record, &m_keptJournal, [this] { return saveAheadForGroup(); });
    } catch (...) {
        m_batch->takeJournal().reset();
        m_batch->end();
        if (m_lock) releaseWriteLock();
        m_batch.reset();
        throw;
    }
}

// The share was read-only when the table was opened: a handle that can
// write replaces the read-only one. The new handle takes the locks the old
// one holds before the old one is closed (closing it lets them go).
void DbfTable::reopenWritable()
{
    const int fd = fc::open(m_path, O_RDWR | O_CLOEXEC);
    if (fd < 0) throw DbError(QStringLiteral("table %1 cannot be written: %2").arg(name(), fc::reason(errno)));
    auto lock = std::make_unique<FileLock>(fd);
    struct stat st;
    const bool same = ::fstat(fd, &st) == 0 && quint64(st.st_ino) == m_inode;
    if (m_mode == OpenMode::Exclusive) m_lock->unlock(FileLock::kOpenRegion);
    const bool locked =
        same && lock->tryLock(FileLock::kOpenRegion, m_mode == OpenMode::Exclusive ? FileLock::Write : FileLock::Read);
    // A statement reading the table keeps it read-locked throughout.
    const bool reading = !locked || m_readDepth == 0 || lock->tryLock(FileLock::kStatementRegion, FileLock::Read);
    if (!locked || !reading) {
        ::close(fd);
        if (m_mode == OpenMode::Exclusive) m_lock->tryLock(FileLock::kOpenRegion, FileLock::Write);
        throw LockBusy(!same ? QStringLiteral("table %1 was replaced on disk; open it again").arg(name())
                             : QStringLiteral("table %1 is in use exclusively by another user").arg(name()));
    }
    // The mapping stays: it is of the same file.
    ::close(m_fd);
    m_fd = fd;
    m_lock = std::move(lock);
    m_readOnly = false;
}

void DbfTable::releaseWriteLock()
{
    if (m_readDepth > 0) m_lock->tryLock(FileLock::kStatementRegion, FileLock::Read);
    else m_lock->unlock(FileLock::kStatementRegion);
    if (m_batch)
        if (commit::CommitRecord *record = m_batch->takeRecord()) record->leave(m_path);
    m_batch.reset();
    noteLocks();
}

void DbfTable::setScratch(bool scratch)
{
    // R11: the batch's journal (in memory or a file, listed in a record or
    // not) was chosen by the kind the table had at its start.
    commit::require(!m_batch || scratch == m_batch->scratch(), "R11");
    m_scratch = scratch;
}

// After a batch that did not stand: what this handle knows of the file is
// read again.
void DbfTable::forgetBatch(bool keepIndexes)
{
    if (!keepIndexes) clearIndexes();
    struct stat st;
    if (::fstat(m_fd, &st) == 0) {
        m_fileSize = st.st_size;
        m_seenTimes = timesOf(st);
        m_ownWrites = false;
    }
    m_seenCount = -1;
    refresh();
    m_seenGeneration = generation();
}

void DbfTable::commitWrite()
{
    if (!inWrite() || !m_batch->unnest()) return;
    std::unique_ptr<Journal> journal = m_batch->takeJournal();
    try {
        // R7: the table is on disk before its journal goes.
        if (m_batch->tableWritten() && !m_scratch) syncTable(journal.get());
        if (journal) logCommit();
        if (journal) journal->commit(m_fd);
    } catch (const DbError &e) {
        if (journal && journal->isNone()) {
            // The batch stands; only the sync of its emptied journal failed.
            m_batch->commitAppends();
            releaseWriteLock();
            throw;
        }
        // Not committed: the journal puts the table back, now or at the next open.
        QString undone = QStringLiteral("; the changes were undone");
        try {
            journal.reset();
            if (m_batch->logged()) ChangeLog::remove(m_path); // R10
            Journal::replay(m_path, m_fd);
        } catch (const DbError &) {
            undone = QStringLiteral("; the table is repaired when it is next opened");
        }
        m_batch->rollbackAppends();
        forgetBatch(false);
        releaseWriteLock();
        throw DbError(e.message() + undone);
    }
    m_batch->commitAppends();
    releaseWriteLock();
}

void DbfTable::startWriteback()
{
    if (inWrite() && m_batch->outermost() && m_batch->hasJournalFile() && m_batch->tableWritten())
        fc::startWriteback(m_fd);
}

void DbfTable::prepareCommit()
{
    if (!inWrite() || !m_batch->outermost() || !m_batch->hasJournalFile()) return;
    // R4: durable before the record goes.
    if (m_batch->tableWritten()) syncTable(m_batch->journal());
    logCommit();
}

void DbfTable::finishCommit()
{
    if (!inWrite()) return;
    m_batch->end();
    m_batch->commitAppends();
    std::unique_ptr<Journal> journal = m_batch->takeJournal();
    try {
        if (journal) journal->commit();
    } catch (...) {
        releaseWriteLock();
        throw;
    }
    releaseWriteLock();
}

void DbfTable::syncTable(Journal *journal)
{
    if (fc::fdatasync(m_fd, m_path) != 0)
        throw DbError(QStringLiteral("cannot write table %1: %2").arg(name(), fc::reason(errno)));
    if (journal) journal->tableSynced();
}

bool DbfTable::hasJournalFile() const { return m_batch && m_batch->hasJournalFile(); }

void DbfTable::rollbackWrite(commit::CommitRecord *record)
{
    if (!inWrite()) return;
    m_batch->end();
    // A batch that wrote nothing leaves the table, and so the indexes, as
    // they were.
    const bool untouched = !m_batch->tableWritten() && !m_batch->logged() && !m_scratch;
    m_batch->rollbackAppends();
    std::unique_ptr<Journal> journal = m_batch->takeJournal();
    std::exception_ptr failure;
    try {
        if (m_batch->logged()) ChangeLog::remove(m_path); // R10
        if (journal) journal->rollback(m_fd);
        if (record) record->discard(); // R6: under this table's lock
    } catch (...) {
        failure = std::current_exception(); // the journal, or the record, stays for the next open
    }
    forgetBatch(untouched && !failure);
    releaseWriteLock();
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::refuseUnguarded() const
{
    if (GuardedWrites::open()) return;
    if (m_guardSeen != guardGeneration()) {
        const quint64 generation = guardGeneration();
        struct stat st;
        if (::fstat(m_fd, &st) != 0) throw DbError(QStringLiteral("cannot read table %1").arg(name()));
        m_guardRefusal = guardedRefusal(m_path, st);
        m_guardSeen = generation;
    }
    if (!m_guardRefusal.isEmpty()) throw DbError(m_guardRefusal);
}

int DbfTable::append(const QVector<Value> &values)
{
    refuseUnguarded();
    const QByteArray rec = encodeRecord(values); // checked before anything is written
    if (m_scratch) {
        const int number = m_seenCount + m_appends.count();
        m_appends.add(rec.constData(), 1);
        if (m_appends.isLarge()) flushAppends();
        return number;
    }
    beginWrite();
    int number = -1;
    try {
        number = m_seenCount;
        const qint64 offset = qint64(m_headerLength) + qint64(number) * m_recordLength;
        const QByteArray bytes = rec + QByteArray(1, 0x1A);
        declareAppend(offset, bytes, 1, false);
        writeAt(offset, bytes, true);
        writeHeaderCount(number + 1);
        indexAdd(number, rec.constData());
        noteChanged(number);
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
    return number;
}

// The rows of a scratch table kept in memory, written as one block (in the
// open write batch, else in one of its own) at the end of the file as it is.
void DbfTable::flushAppends()
{
    if (m_appends.isEmpty()) return;
    const bool own = !inWrite();
    if (own) beginWrite();
    try {
        int count = 0;
        QByteArray block = m_appends.take(count);
        block.append(char(0x1A));
        const int first = m_seenCount;
        writeAt(qint64(m_headerLength) + qint64(first) * m_recordLength, block, true);
        writeHeaderCount(first + count);
        for (int i = 0; i < count; ++i) indexAdd(first + i, block.constData() + qint64(i) * m_recordLength);
        noteChanged(first, count);
    } catch (...) {
        if (own) rollbackWrite(); // the rows come back to the buffer
        throw;
    }
    if (own) commitWrite();
}

void DbfTable::appendAll(const QVector<QVector<Value>> &records, bool wholeBatch)
{
    if (records.isEmpty()) return;
    refuseUnguarded();
    // Every record is encoded (and so checked) before anything is written;
    // a large append encodes its pieces on several threads.
    const qsizetype n = records.size();
    QByteArray bytes(n * m_recordLength + 1, char(0x1A));
    char *out = bytes.data();
    const int pieces = int(std::clamp<qsizetype>(n / 512, 1, std::max(1, QThread::idealThreadCount())));
    std::vector<std::exception_ptr> failed(static_cast<size_t>(pieces));
    auto encode = [&](int k) {
        try {
            for (qsizetype r = n * k / pieces; r < n * (k + 1) / pieces; ++r) {
                memset(out + r * m_recordLength, ' ', size_t(m_recordLength));
                encodeRecordInto(records[r], out + r * m_recordLength);
            }
        } catch (...) {
            failed[size_t(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    int k = 1;
    try {
        for (; k < pieces; ++k) helpers.emplace_back(encode, k);
    } catch (const std::system_error &) {
        // No more threads: the rest here.
    }
    encode(0);
    for (; k < pieces; ++k) encode(k);
    for (std::thread &t : helpers) t.join();
    for (const std::exception_ptr &e : failed) // the first bad record's error
        if (e) std::rethrow_exception(e);
    if (m_scratch) {
        m_appends.add(bytes.constData(), int(n));
        if (m_appends.isLarge()) flushAppends();
        return;
    }
    beginWrite();
    try {
        const int first = m_seenCount;
        const qint64 start = qint64(m_headerLength) + qint64(first) * m_recordLength;
        declareAppend(start, bytes, int(records.size()), wholeBatch);
        // In blocks, the window's events pumped between them; the count in
        // the header, written last, takes the rows in.
        const qint64 block = platform::WaitPump::installed() ? qint64(kAppendBlockRows) * m_recordLength : bytes.size();
        for (qint64 at = 0; at < bytes.size(); at += block) {
            if (at > 0) enginepump::idle();
            writeAt(start + at, at == 0 && bytes.size() <= block ? bytes : bytes.mid(at, block), true);
        }
        writeHeaderCount(first + int(records.size()));
        for (int i = 0; i < records.size(); ++i) indexAdd(first + i, bytes.constData() + qint64(i) * m_recordLength);
        noteChanged(first, int(records.size()));
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
}

void DbfTable::update(int rec, int field, const Value &v, const char *current)
{
    refuseUnguarded();
    checkRecord(rec);
    if (field < 0 || field >= m_fields.size())
        throw DbError(QStringLiteral("no column %1 in table %2").arg(field + 1).arg(name()));
    const QByteArray bytes = encodeField(field, v);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength;
        if (Journal *journal = m_batch->journal()) journal->save(m_fd, start, m_recordLength);
        const bool indexed = m_indexes.contains(field);
        QByteArray after;
        if (indexed && current) {
            after = QByteArray(current, m_recordLength);
            memcpy(after.data() + m_offsets[field], bytes.constData(), size_t(bytes.size()));
        } else if (indexed) {
            indexRemove(rec);
        }
        writeAt(start + m_offsets[field], bytes, false);
        if (indexed && current) indexMove(rec, current, after.constData());
        else if (indexed) indexAdd(rec);
        noteChanged(rec);
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
}

void DbfTable::update(int rec, const QVector<Value> &values, const char *current)
{
    // Every field; the deletion flag and a tail past the fields (other
    // programs pad their records) stay.
    QVector<int> all(m_fields.size());
    std::iota(all.begin(), all.end(), 0);
    update(rec, all, values, current);
}

void DbfTable::update(int rec, const QVector<int> &fields, const QVector<Value> &values, const char *current)
{
    refuseUnguarded();
    checkRecord(rec);
    // Checked before anything is written; the other fields keep their bytes.
    QByteArray patch(m_recordLength, ' ');
    encodeFields(patch.data(), fields, values);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength;
        QByteArray bytes(current ? current : recordPtr(rec), m_recordLength);
        checkMapped();
        for (int f : fields)
            memcpy(bytes.data() + m_offsets[f], patch.constData() + m_offsets[f], size_t(m_fields[f].width));
        if (Journal *journal = m_batch->journal()) journal->save(m_fd, start, m_recordLength);
        if (!current) indexRemove(rec);
        writeAt(start, bytes, false);
        if (current) indexMove(rec, current, bytes.constData());
        else indexAdd(rec, bytes.constData());
        noteChanged(rec);
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
}

void DbfTable::encodeFields(char *record, const QVector<int> &fields, const QVector<Value> &values) const
{
    // Checked whole before the record's bytes change; only the fields'
    // bytes of the patch are used, each written whole by its encoding.
    QVarLengthArray<char, 1024> patch(m_recordLength);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int f = fields[i];
        if (f < 0 || f >= m_fields.size())
            throw DbError(QStringLiteral("no column %1 in table %2").arg(f + 1).arg(name()));
        fieldcodec::encodeInto(i < values.size() ? values[i] : Value::null(), m_fields[f], m_name,
                               patch.data() + m_offsets[f]);
    }
    for (int f : fields) memcpy(record + m_offsets[f], patch.constData() + m_offsets[f], size_t(m_fields[f].width));
}

void DbfTable::updateRun(int first, int count, const char *after, const char *current)
{
    if (count <= 0) return;
    refuseUnguarded();
    checkRecord(first);
    checkRecord(first + count - 1);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(first) * m_recordLength,
                     size = qint64(count) * m_recordLength;
        if (Journal *journal = m_batch->journal()) journal->save(m_fd, start, size);
        writeTable(start, after, size);
        for (int i = 0; i < count; ++i) {
            const char *was = current + qint64(i) * m_recordLength, *now = after + qint64(i) * m_recordLength;
            if (memcmp(was, now, size_t(m_recordLength)) == 0) continue;
            if (!m_indexes.isEmpty()) indexMove(first + i, was, now);
            noteChanged(first + i);
        }
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
}

void DbfTable::markDeleted(int rec, bool deleted)
{
    refuseUnguarded();
    checkRecord(rec);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength;
        if (Journal *journal = m_batch->journal()) journal->save(m_fd, start, m_recordLength);
        writeAt(start, QByteArray(1, deleted ? '*' : ' '), false);
        noteChanged(rec);
    } catch (...) {
        rollbackWrite();
        throw;
    }
    commitWrite();
}

// ---- maintenance ---------------------------------------------------------

void DbfTable::dropProductionIndex(const QString &path)
{
    int fd = fc::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;
        throw DbError(QStringLiteral("cannot write table %1: %2").arg(fileName(path), fc::reason(errno)));
    }
    const char zero = 0;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (st.st_size > 28 && fc::pwrite(fd, &zero, 1, 28, path) != 1) error = errno ? errno : EIO;
    ::close(fd);
    if (error) throw DbError(QStringLiteral("cannot write table %1: %2").arg(fileName(path), fc::reason(error)));
    QString mdx = path;
    if (mdx.size() >= 4) mdx = mdx.left(mdx.size() - 4);
    for (const QString &index : {mdx + QStringLiteral(".mdx"), mdx + QStringLiteral(".MDX")})
        if (fc::unlink(index) != 0 && errno != ENOENT)
            throw DbError(QStringLiteral("cannot remove %1: %2").arg(fileName(index), fc::reason(errno)));
}

void DbfTable::rewriteInto(const QVector<FieldDef> &newFields, const QVector<int> &from, bool dropDeleted)
{
    const QString table = name();
    settle();
    if (m_mode != OpenMode::Exclusive) throw DbError(QStringLiteral("table %1 must be opened exclusively").arg(table));
    if (inWrite()) throw DbError(QStringLiteral("table %1 has a write in progress").arg(table));
    checkFields(newFields, table);
    refresh();
    // Build the new file beside the old one, then put it in its place.
    QVector<int> newOffsets;
    int recordLength = 1;
    for (const FieldDef &f : newFields) {
        newOffsets.append(recordLength);
        recordLength += f.width;
    }
    // The same columns in place (a pack): records keep their length and tail.
    bool sameLayout = newFields == m_fields && from.size() == m_fields.size();
    for (int i = 0; sameLayout && i < from.size(); ++i) sameLayout = from[i] == i;
    if (sameLayout) recordLength = m_recordLength;
    const int count = m_seenCount;
    QByteArray body;
    body.reserve(qsizetype(count) * recordLength + 1);
    QByteArray rec(recordLength, ' ');
    int kept = 0;
    for (int r = 0; r < count; ++r) {
        const char *src = recordPtr(r);
        if (dropDeleted && src[0] == '*') continue;
        if (sameLayout) memcpy(rec.data(), src, size_t(recordLength));
        rec[0] = src[0] == '*' ? '*' : ' ';
        for (int i = 0; !sameLayout && i < newFields.size(); ++i) {
            const int old = from.value(i, -1);
            QByteArray b;
            if (old >= 0 && m_fields[old] == newFields[i]) b = QByteArray(src + m_offsets[old], m_fields[old].width);
            else if (old >= 0)
                b = fieldcodec::encode(fieldcodec::decode(src + m_offsets[old], m_fields[old]), newFields[i], table);
            else b = fieldcodec::encode(Value::null(), newFields[i], table);
            memcpy(rec.data() + newOffsets[i], b.constData(), size_t(b.size()));
        }
        body.append(rec);
        ++kept;
    }
    checkMapped(); // never a new file made of what a cut left
    body.append(char(0x1A));
    const QByteArray header = buildHeader(newFields, quint32(kept), generation() + 1, recordLength);
    // The file beside is made afresh under the exclusive open: a leftover
    // under its name (a link, a hard link, a FIFO) is removed, never
    // written through.
    const QString temp = m_path + QStringLiteral(".rewrite");
    if (fc::unlink(temp) != 0 && errno != ENOENT)
        throw DbError(QCoreApplication::translate("db", "cannot rewrite table %1: %2 is in the way (%3)")
                          .arg(table, fileName(temp), fc::reason(errno)));
    int fd = fc::open(temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw DbError(QStringLiteral("cannot rewrite table %1: %2").arg(table, fc::reason(errno)));
    try {
        pwriteAll(fd, header.constData(), header.size(), 0, temp);
        pwriteAll(fd, body.constData(), body.size(), header.size(), temp);
        if (fc::fdatasync(fd, temp) != 0)
            throw DbError(QStringLiteral("cannot rewrite table %1: %2").arg(table, fc::reason(errno)));
    } catch (...) {
        ::close(fd);
        fc::unlink(temp);
        throw;
    }
    ::close(fd);
    // The table's emptied journal was written for the old file: it goes
    // before the new file takes the name, and the folder is synced after,
    // so that a power cut leaves the old file or the new one, never the new
    // one beside a journal of the old, nor the old one beside a journal of
    // the next write.
    Journal::forget(m_path);
    if (fc::rename(temp, m_path) != 0) {
        fc::unlink(temp);
        throw DbError(QStringLiteral("cannot replace table %1").arg(table));
    }
    const int synced = fc::syncFolderOf(m_path);
    const int syncError = errno;
    const QString path = m_path;
    closeFile();
    clearIndexes();
    m_stored.clear();
    IndexCache::removeAll(path);
    ChangeLog::remove(path);
    openFile(path, OpenMode::Exclusive);
    if (synced != 0) throw DbError(QStringLiteral("cannot rewrite table %1: %2").arg(table, fc::reason(syncError)));
}

void DbfTable::pack()
{
    QVector<int> from;
    for (int i = 0; i < m_fields.size(); ++i) from.append(i);
    rewriteInto(m_fields, from, true);
}

void DbfTable::restructure(const QVector<FieldDef> &newFields, const QVector<int> &from)
{
    refuseUnguarded(); // a column dropped and added again would lose its values
    rewriteInto(newFields, from, false);
}

void DbfTable::restructureField(const QString &column, const FieldDef &def)
{
    refuseUnguarded();
    const int index = fieldIndex(column);
    if (index < 0) throw DbError(QStringLiteral("no column %1 in table %2").arg(column, name()));
    QVector<FieldDef> fields = m_fields;
    FieldDef &f = fields[index];
    if (!def.name.isEmpty()) f.name = def.name;
    if (def.type) f.type = def.type;
    if (def.width) f.width = def.width;
    if (def.decimals || def.type || def.width) f.decimals = def.decimals;
    QVector<int> from;
    for (int i = 0; i < fields.size(); ++i) from.append(i);
    rewriteInto(fields, from, false);
}

} // namespace db
