// The dBASE III+ table file: header (32 bytes), field descriptors (32 each),
// 0x0D, records (a deletion byte and the fields), 0x1A. This file opens and
// makes it, reads its header and records, and takes the read lock; the write
// batch is in DbfTableWrite.cpp, the indexes in DbfTableIndexes.cpp.
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/table/DbfTableFile.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/indexes/IndexStores.h"
#include "platform/db/storage/FieldCodec.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/table/NewTableFile.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/NamedFile.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace fc = filecalls;
namespace {

// Records a lookup reads from the file come in one read across a gap of up
// to this many bytes between them: cheaper than a read of its own.
constexpr int kPointReadGap = 4096;
constexpr unsigned char kLanguageDriver = 0xC8;

// A large write goes in pieces of at most this many bytes, on their
// boundaries: the system caches a file in units as large as the writes that
// made them (up to megabytes), and then walks a whole unit for every small
// write into it, so that one record written later would cost as much as
// thousands.
constexpr qint64 kWritePiece = 64 * 1024;

quint32 le32(const char *p)
{
    quint32 v;
    memcpy(&v, p, 4);
    return v;
}
quint16 le16(const char *p)
{
    quint16 v;
    memcpy(&v, p, 2);
    return v;
}

// The header, its descriptors and the slots of as many more as a table can
// have, read with one call for the usual header. A fresh handle reads its
// header so and maps the file only when a record is first needed: a page of
// a mapping costs a fault and a page table to make and to tear down again.
QByteArray readHead(int fd, qint64 fileSize)
{
    qint64 size = std::min<qint64>(fileSize, 4096);
    QByteArray head(size, Qt::Uninitialized);
    if (!fc::readFully(fd, head.data(), size, 0)) return {};
    const qint64 full = std::min<qint64>(fileSize, qint64(le16(head.constData() + 8)) + 32 * 257);
    if (full > size) {
        head.resize(full);
        if (!fc::readFully(fd, head.data() + size, full - size, size)) return {};
    }
    return head;
}

// True when the 32-byte slots from pos on read as field descriptors up to a
// terminator: the header length stops short of descriptors that are there.
bool descriptorsGoOn(const char *h, qint64 pos, qint64 fileSize)
{
    static const QByteArray types("CNDLFIMBGPYT@+O0V");
    for (; pos < fileSize; pos += 32) {
        if (h[pos] == 0x0D) return true;
        if (pos + 32 > fileSize) return false;
        const unsigned char first = static_cast<unsigned char>(h[pos]);
        const char type = char(toupper(static_cast<unsigned char>(h[pos + 11])));
        if (!(isalnum(first) || first == '_') || !types.contains(type) || h[pos + 16] == 0) return false;
    }
    return false;
}

} // namespace

namespace dbffile {

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

void pwriteAll(int fd, const char *data, qint64 size, qint64 offset, const QString &path)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 at = offset + done;
        const qint64 piece = std::min(size - done, kWritePiece - at % kWritePiece);
        ssize_t n = fc::pwrite(fd, data + done, size_t(piece), at, path);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw DbError(QStringLiteral("cannot write table %1: %2").arg(fileName(path), fc::reason(errno)));
        done += n;
    }
}

void checkFields(const QVector<FieldDef> &fields, const QString &table)
{
    if (fields.isEmpty()) throw DbError(QStringLiteral("table %1 needs at least one column").arg(table));
    if (fields.size() > 255) throw DbError(QStringLiteral("table %1 has too many columns").arg(table));
    QSet<QString> names;
    int length = 1;
    for (const FieldDef &f : fields) {
        const QString up = f.name.toUpper();
        if (f.name.isEmpty() || f.name.size() > 10 || f.name.toLatin1().size() != f.name.size())
            throw DbError(QStringLiteral("bad column name \"%1\" in table %2 (at most 10 letters)").arg(f.name, table));
        if (names.contains(up)) throw DbError(QStringLiteral("column %1 appears twice in table %2").arg(f.name, table));
        names.insert(up);
        bool ok = false;
        switch (f.type) {
        case 'C': ok = f.width >= 1 && f.width <= 254 && f.decimals == 0; break;
        case 'N':
        case 'F':
            ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && f.decimals <= 15
                 && (f.decimals == 0 || f.decimals <= f.width - 2);
            break;
        case 'D': ok = f.width == 8; break;
        case 'L': ok = f.width == 1; break;
        case 'I': ok = f.width == 4; break;
        case 'M': ok = f.width == 10; break;
        default: break;
        }
        if (!ok) throw DbError(QStringLiteral("bad type of column %1 in table %2").arg(f.name, table));
        length += f.width;
    }
    if (length > 65535) throw DbError(QStringLiteral("the rows of table %1 are too long").arg(table));
}

namespace {
std::function<QDate()> &todayForTests()
{
    static std::function<QDate()> source;
    return source;
}
} // namespace

void setTodayForTests(std::function<QDate()> source) { todayForTests() = std::move(source); }

QDate today()
{
    if (todayForTests()) return todayForTests()();
    thread_local std::time_t second = -1;
    thread_local QDate date;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        date = QDate::currentDate();
        second = now;
    }
    return date;
}

QByteArray buildHeader(const QVector<FieldDef> &fields, quint32 count, quint32 generation, int recordLength)
{
    if (recordLength == 0) {
        recordLength = 1;
        for (const FieldDef &f : fields) recordLength += f.width;
    }
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray h(headerLength, '\0');
    const QDate date = today();
    h[0] = 0x03;
    h[1] = char(date.year() - 1900);
    h[2] = char(date.month());
    h[3] = char(date.day());
    memcpy(h.data() + 4, &count, 4);
    quint16 hl = quint16(headerLength), rl = quint16(recordLength);
    memcpy(h.data() + 8, &hl, 2);
    memcpy(h.data() + 10, &rl, 2);
    // A header made afresh names no batch's journal (R13).
    const QByteArray stamp = commit::batchStamp(commit::newBatchId(), generation);
    memcpy(h.data() + commit::kStampAt, stamp.constData(), size_t(stamp.size()));
    h[29] = char(kLanguageDriver);
    for (int i = 0; i < fields.size(); ++i) {
        char *d = h.data() + 32 + 32 * i;
        const QByteArray name = fields[i].name.toLatin1().toUpper();
        memcpy(d, name.constData(), size_t(qMin<qsizetype>(name.size(), 10)));
        d[11] = fields[i].type;
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    h[headerLength - 1] = 0x0D;
    return h;
}

} // namespace dbffile

using dbffile::buildHeader;
using dbffile::checkFields;
using dbffile::fileName;
using dbffile::kGenerationOffset;
using dbffile::pwriteAll;

// ---- opening and closing -------------------------------------------------

namespace {

// The file system has no nameless files, or cannot link one under a name
// (no hard links, no /proc): the table is made under its name directly.
bool namelessRefused(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == EPERM || error == ENOSYS
           || error == ENOENT || error == EXDEV || error == EMLINK;
}

DbError createFailed(const QString &table, int error)
{
    if (error == EEXIST) return DbError(QStringLiteral("table %1 already exists").arg(table));
    return DbError(QStringLiteral("cannot create table %1: %2").arg(table, fc::reason(error)));
}

// Writes the new table's bytes and, for a lasting table, syncs them; a
// DbError naming the table and the reason when either fails.
void writeNew(int fd, const QByteArray &bytes, const QString &path, bool durable)
{
    pwriteAll(fd, bytes.constData(), bytes.size(), 0, path);
    if (durable && fc::fdatasync(fd, path) != 0) throw createFailed(fileName(path), errno);
}

} // namespace

void createTableFile(const QString &path, const QVector<FieldDef> &fields, bool durable)
{
    const QString table = fileName(path);
    checkFields(fields, table);
    QByteArray bytes = buildHeader(fields, 0, 0);
    bytes.append(char(0x1A));
    // Written whole (and synced) under no name, then named in one step that
    // fails when the name is taken: another workstation never finds the
    // table part-written, and a power cut leaves it whole or not there.
    bool named = false;
    int fd = fc::openNameless(path);
    if (fd >= 0) {
        try {
            writeNew(fd, bytes, path, durable);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // Never through a link left under the name: that is a table already.
        named = fc::linkNameless(fd, path) == 0;
        const int error = errno;
        ::close(fd);
        if (!named && !namelessRefused(error)) throw createFailed(table, error);
    } else if (!namelessRefused(errno)) {
        throw createFailed(table, errno);
    }
    if (!named) {
        // Made under its name, its header written at once: a workstation
        // that looks meanwhile finds a file shorter than a header.
        fd = fc::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) throw createFailed(table, errno);
        try {
            writeNew(fd, bytes, path, durable);
        } catch (...) {
            ::close(fd);
            fc::unlink(path);
            throw;
        }
        ::close(fd);
    }
    // The name itself survives a power cut before the table is used.
    if (durable && fc::syncFolderOf(path) != 0) {
        const int error = errno;
        fc::unlink(path);
        throw createFailed(table, error);
    }
    // A journal beside a table that did not exist was left with an earlier
    // file of that name: it is not this table's.
    Journal::forget(path);
}

std::unique_ptr<DbfTable> DbfTable::create(const QString &path, const QVector<FieldDef> &fields, OpenMode mode)
{
    createTableFile(path, fields, true);
    return open(path, mode);
}

std::unique_ptr<DbfTable> DbfTable::open(const QString &path, OpenMode mode)
{
    std::unique_ptr<DbfTable> t(new DbfTable);
    t->openFile(path, mode);
    return t;
}

DbfTable::~DbfTable()
{
    try {
        if (inWrite()) rollbackWrite();
    } catch (...) {
    }
    try {
        flushAppends();
    } catch (...) {
    }
    closeFile();
    if (m_holding) {
        m_holding = false;
        indexstores::released();
    }
}

QString DbfTable::name() const { return m_name; }

void DbfTable::openFile(const QString &path, OpenMode mode)
{
    m_path = path;
    m_name = fileName(path);
    m_mode = mode;
    const QString &table = m_name;
    m_fd = fc::open(path, O_RDWR | O_CLOEXEC);
    m_readOnly = false;
    if (m_fd < 0 && (errno == EACCES || errno == EROFS)) {
        m_fd = fc::open(path, O_RDONLY | O_CLOEXEC);
        m_readOnly = true;
    }
    if (m_fd < 0) {
        if (errno == ENOENT) throw DbError(QStringLiteral("table %1 does not exist (%2)").arg(table, path));
        throw DbError(QStringLiteral("cannot open table %1: %2").arg(table, QString::fromLocal8Bit(strerror(errno))));
    }
    m_lock = std::make_unique<FileLock>(m_fd);
    if (!m_lock->tryLock(FileLock::kOpenRegion, mode == OpenMode::Exclusive ? FileLock::Write : FileLock::Read)) {
        closeFile();
        throw DbError(mode == OpenMode::Exclusive
                          ? QStringLiteral("table %1 is in use and cannot be opened exclusively").arg(table)
                          : QStringLiteral("table %1 is in use exclusively by another user").arg(table));
    }
    try {
        const QString recordPath = Journal::recordPathFor(path);
        const bool record = commit::NamedFile{recordPath, table}.exists();
        if ((record || Journal::exists(path)) && m_lock->tryLock(FileLock::kStatementRegion, FileLock::Write)) {
            // A writer died: finish or undo what it left (R1), its change
            // log entry with it (R10).
            try {
                ChangeLog::remove(path);
                Journal::recover(path, m_fd);
                if (record) commit::CommitRecord::finish(recordPath, {}, path, m_fd);
            } catch (...) {
                m_lock->unlock(FileLock::kStatementRegion);
                throw;
            }
            m_lock->unlock(FileLock::kStatementRegion);
        }
        parseHeader();
    } catch (...) {
        closeFile();
        throw;
    }
}

void DbfTable::closeFile()
{
    m_keptJournal.release();
    m_keptLog.release();
    m_mapping.unmap();
    m_lock.reset();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void DbfTable::ensureMapped(qint64 size) const
{
    if (m_mapping.data() && size <= m_mapping.capacity()) return;
    checkMapped(); // what the old mapping gave stands before it goes
    // Room to grow, so that appends rarely map again; pages past the end of
    // the file are never touched but when another program cuts it short.
    const qint64 capacity = size + size / 2 + (1 << 20);
    if (!m_mapping.map(m_fd, capacity)) throw DbError(QStringLiteral("cannot read table %1").arg(name()));
}

DbError DbfTable::cutShort() const
{
    return DbError(
        QCoreApplication::translate("db", "table %1 is damaged: the file is shorter than its records").arg(name()));
}

void DbfTable::checkMapped() const
{
    if (!m_mapping.cut()) return;
    // Another program cut the file while it was mapped: the bytes read
    // past its new end were zeros, and the mapping is made afresh.
    m_mapping.unmap();
    throw cutShort();
}

// Four bytes of the header as they are now: from the mapping when there is
// one, else read.
quint32 DbfTable::headerWord(int offset) const
{
    if (const char *map = m_mapping.data()) {
        const quint32 v = le32(map + offset);
        checkMapped();
        return v;
    }
    char b[4];
    if (!fc::readFully(m_fd, b, 4, offset)) throw cutShort();
    return le32(b);
}

void DbfTable::parseHeader()
{
    const QString table = name();
    struct stat st;
    if (::fstat(m_fd, &st) != 0) throw DbError(QStringLiteral("cannot read table %1").arg(table));
    m_fileSize = st.st_size;
    m_inode = quint64(st.st_ino);
    m_guardSeen = 0;
    noteOpenedTable(m_path, st);
    auto damaged = [&](const QString &why) {
        return DbError(QStringLiteral("table %1 is damaged: %2").arg(table, why));
    };
    if (m_fileSize < 32 + 1) throw damaged(QStringLiteral("the file is too short"));
    const QByteArray head = readHead(m_fd, m_fileSize);
    if (head.size() < 33) throw DbError(QStringLiteral("cannot read table %1").arg(table));
    const char *h = head.constData();
    const quint32 count = le32(h + 4);
    m_headerLength = le16(h + 8);
    m_recordLength = le16(h + 10);
    if (m_headerLength < 33 || m_headerLength > m_fileSize) throw damaged(QStringLiteral("bad header length"));
    m_fields.clear();
    m_offsets.clear();
    m_byName.clear();
    QVector<FieldDef> fields;
    int pos = 32;
    for (; pos + 32 <= m_headerLength && h[pos] != 0x0D; pos += 32) {
        const char *d = h + pos;
        FieldDef f;
        int nameLength = 0;
        while (nameLength < 11 && d[nameLength] != '\0') ++nameLength;
        f.name = QString::fromLatin1(d, nameLength).trimmed();
        f.type = char(toupper(static_cast<unsigned char>(d[11])));
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        fields.append(f);
    }
    // The terminator must lie inside the header, or records would be read
    // (and written) over the last descriptors. Only a terminator byte that
    // is itself damaged, at its place, is let through.
    if (pos >= m_headerLength || (h[pos] != 0x0D && descriptorsGoOn(h, pos, head.size())))
        throw damaged(QStringLiteral("the header ends before the terminator of its field descriptors"));
    // Long character fields keep the high byte of their width in the
    // decimals byte: read so only when the widths then fill the record
    // exactly, never across the next field. Elsewhere that byte is stray.
    int plain = 1, widened = 1;
    for (const FieldDef &f : fields) {
        plain += f.width;
        widened += f.width + (f.type == 'C' ? 256 * f.decimals : 0);
    }
    const bool longCharacters = widened != plain && widened == m_recordLength;
    int offset = 1;
    for (FieldDef &f : fields) {
        if (f.type == 'C') {
            if (longCharacters) f.width += 256 * f.decimals;
            f.decimals = 0;
        }
        if (f.name.isEmpty() || f.width == 0)
            throw damaged(QStringLiteral("bad field descriptor %1").arg(m_fields.size() + 1));
        if ((f.type == 'D' && f.width < 8) || (f.type == 'I' && f.width != 4))
            throw damaged(QStringLiteral("bad width of field %1").arg(f.name));
        m_offsets.append(offset);
        offset += f.width;
        m_byName.insert(f.name.toUpper(), int(m_fields.size()));
        m_fields.append(f);
    }
    m_fieldsEnd = offset;
    if (m_fields.isEmpty()) throw damaged(QStringLiteral("no fields"));
    if (offset > m_recordLength) throw damaged(QStringLiteral("fields longer than the record"));
    // Bytes between the terminator and the header length are padding only
    // when the size accounts for them. A header one byte long would read
    // every record shifted by the deletion byte the padding really is.
    if (m_headerLength > pos + 1 && count > 0) {
        const char flag = h[pos + 1];
        const qint64 fromTerminator = qint64(pos + 1) + qint64(count) * m_recordLength;
        if ((flag == ' ' || flag == '*') && fromTerminator + 1 == m_fileSize && h[m_fileSize - 1] == 0x1A)
            throw damaged(QStringLiteral("the header length does not agree with its fields, records and file size"));
    }
    quint32 count2 = count;
    if (qint64(m_headerLength) + qint64(count) * m_recordLength > m_fileSize) {
        // Opened while another process appends: look again under the lock.
        const bool locked =
            !inWrite() && m_lock->lock(FileLock::kStatementRegion, FileLock::Read, FileLock::defaultTimeoutMs());
        if (::fstat(m_fd, &st) == 0) m_fileSize = st.st_size;
        if (m_mapping.data()) ensureMapped(m_fileSize);
        count2 = headerWord(4);
        if (locked) m_lock->unlock(FileLock::kStatementRegion);
        if (qint64(m_headerLength) + qint64(count2) * m_recordLength > m_fileSize)
            throw damaged(QStringLiteral("the file is shorter than its %1 records").arg(count2));
    }
    m_seenCount = int(count2);
    m_seenGeneration = le32(h + kGenerationOffset);
    if (::fstat(m_fd, &st) == 0) m_seenTimes = timesOf(st);
    m_ownWrites = false;
    m_appends.setRecordLength(m_recordLength);
}

void DbfTable::refresh() const
{
    // Another process may have appended: the header is read live.
    const quint32 count = headerWord(4);
    if (int(count) == m_seenCount) return;
    const qint64 needed = qint64(m_headerLength) + qint64(count) * m_recordLength;
    if (needed > m_mapping.capacity() || needed > m_fileSize) {
        struct stat st;
        if (::fstat(m_fd, &st) == 0) m_fileSize = st.st_size;
        if (needed > m_fileSize) return; // a writer is half way: keep the old count
        if (m_mapping.data()) ensureMapped(m_fileSize);
    }
    m_seenCount = int(count);
}

bool DbfTable::isCurrentFile() const
{
    struct stat st;
    return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && quint64(st.st_ino) == m_inode;
}

// ---- reading -------------------------------------------------------------

int DbfTable::fieldIndex(const QString &name) const { return m_byName.value(name.trimmed().toUpper(), -1); }

int DbfTable::recordCount() const
{
    settle();
    refresh();
    return m_seenCount;
}

void DbfTable::checkRecord(int rec) const
{
    settle();
    if (rec < 0 || rec >= m_seenCount) {
        refresh();
        if (rec < 0 || rec >= m_seenCount)
            throw DbError(QStringLiteral("record %1 is outside table %2").arg(rec + 1).arg(name()));
    }
}

const char *DbfTable::recordPtr(int rec) const
{
    if (!m_mapping.data()) ensureMapped(m_fileSize);
    return m_mapping.data() + m_headerLength + qint64(rec) * m_recordLength;
}

bool DbfTable::isDeleted(int rec) const
{
    checkRecord(rec);
    const bool deleted = recordPtr(rec)[0] == '*';
    checkMapped();
    return deleted;
}

Value DbfTable::value(int rec, int field) const
{
    checkRecord(rec);
    if (field < 0 || field >= m_fields.size())
        throw DbError(QStringLiteral("no column %1 in table %2").arg(field + 1).arg(name()));
    Value v = fieldcodec::decode(recordPtr(rec) + m_offsets[field], m_fields[field]);
    checkMapped();
    return v;
}

Value DbfTable::valueOf(const char *record, int field) const
{
    return fieldcodec::decode(record + m_offsets[field], m_fields[field]);
}

const char *DbfTable::readRecords(int first, int count, QByteArray &buf) const
{
    checkRecord(first);
    checkRecord(first + count - 1);
    const qint64 length = qint64(count) * m_recordLength;
    if (buf.size() < length) buf.resize(length);
    const qint64 at = qint64(m_headerLength) + qint64(first) * m_recordLength;
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, buf.data() + done, size_t(length - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) throw cutShort();
        if (n < 0) throw DbError(QStringLiteral("cannot read table %1").arg(name()));
        done += n;
    }
    return buf.constData();
}

bool DbfTable::readInRuns(const QVector<int> &records, const std::function<bool(int, const char *)> &each) const
{
    const int gap = qMax(1, kPointReadGap / m_recordLength);
    QByteArray block;
    for (qsizetype i = 0; i < records.size();) {
        qsizetype j = i + 1;
        while (j < records.size() && records[j] - records[j - 1] <= gap) ++j;
        const int first = records[i];
        const char *base = readRecords(first, records[j - 1] - first + 1, block);
        for (; i < j; ++i)
            if (!each(records[i], base + qint64(records[i] - first) * m_recordLength)) return false;
    }
    return true;
}

void DbfTable::readPageByPage() const
{
    // Dirty and mapped pages stay: nothing is lost, they are only not split.
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_RANDOM);
}

bool DbfTable::readRecordsAt(int first, int count, char *out) const
{
    if (first < 0 || count < 0) return false;
    const qint64 at = qint64(m_headerLength) + qint64(first) * m_recordLength;
    return fc::readFully(m_fd, out, qint64(count) * m_recordLength, at);
}

const char *DbfTable::scanRecords(int first, int count, QByteArray &buf)
{
    if (m_scans < 2) return readRecords(first, count, buf);
    checkRecord(first);
    checkRecord(first + count - 1);
    // The block is in the file as it is now; a cut while it is read reads
    // zeros, caught by checkMapped() after it.
    checkMapped();
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || st.st_size < qint64(m_headerLength) + qint64(first + count) * m_recordLength)
        throw cutShort();
    return recordPtr(first);
}

void DbfTable::readRecord(int rec, QVector<Value> &out) const
{
    checkRecord(rec);
    const char *p = recordPtr(rec);
    out.resize(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) out[i] = fieldcodec::decode(p + m_offsets[i], m_fields[i]);
    checkMapped();
}

QByteArray DbfTable::rawField(int rec, int field) const
{
    checkRecord(rec);
    QByteArray bytes(recordPtr(rec) + m_offsets[field], m_fields[field].width);
    checkMapped();
    return bytes;
}

// ---- the header as it is now --------------------------------------------

quint32 DbfTable::generation() const { return headerWord(kGenerationOffset); }

DbfTable::FileTimes DbfTable::timesOf(const struct stat &st)
{
    return {st.st_size, qint64(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

TableStamp DbfTable::stamp() const
{
    TableStamp s;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        s.size = -1;
        return s;
    }
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000LL + st.st_ctim.tv_nsec;
    char h[32];
    if (const char *map = m_mapping.data()) memcpy(h, map, 32);
    if (m_mapping.data() ? m_mapping.cut() : !fc::readFully(m_fd, h, 32, 0)) {
        s.size = -1;
        return s;
    }
    s.generation = le32(h + kGenerationOffset);
    s.count = le32(h + 4);
    s.headerLength = le16(h + 8);
    s.recordLength = le16(h + 10);
    return s;
}

// ---- the read lock -------------------------------------------------------

void DbfTable::beginRead()
{
    settle();
    if (m_readDepth++ > 0 || inWrite()) return;
    const auto busy = [&] {
        m_readDepth = 0;
        return LockBusy(QCoreApplication::translate("db", "Table %1 is in use (locked by another user).").arg(name()));
    };
    if (!m_lock->lock(FileLock::kStatementRegion, FileLock::Read, FileLock::defaultTimeoutMs())) throw busy();
    noteLocks();
    try {
        // The kept journal's front is read through the descriptor kept.
        if (Journal::exists(m_path, m_keptJournal)) {
            // Under a lock of the table, a journal is a dead writer's (R1):
            // the table is put back under the write lock, never read
            // through. The read lock goes first, so that two readers never
            // wait on each other.
            if (m_readOnly) reopenWritable();
            m_lock->unlock(FileLock::kStatementRegion);
            if (!m_lock->lock(FileLock::kStatementRegion, FileLock::Write, FileLock::defaultTimeoutMs())) throw busy();
            ChangeLog::remove(m_path); // R10
            Journal::recover(m_path, m_fd);
            // Turned into a read lock in one step: no writer comes between.
            if (!m_lock->tryLock(FileLock::kStatementRegion, FileLock::Read)) throw busy();
            clearIndexes();
        }
    } catch (...) {
        m_readDepth = 0;
        m_lock->unlock(FileLock::kStatementRegion);
        noteLocks();
        throw;
    }
    try {
        struct stat st;
        const bool looked = ::fstat(m_fd, &st) == 0;
        if (looked) m_fileSize = st.st_size;
        if (m_fileSize < m_headerLength) throw cutShort();
        m_seenCount = -1;
        refresh();
        if (m_seenCount < 0) throw DbError(QStringLiteral("table %1 is damaged").arg(name()));
        catchUpIndexes(looked ? &st : nullptr);
    } catch (...) {
        endRead();
        throw;
    }
}

void DbfTable::endRead()
{
    if (m_readDepth == 0) return;
    if (--m_readDepth > 0 || inWrite()) return;
    m_lock->unlock(FileLock::kStatementRegion);
    noteLocks();
}

// The index stores this thread holds back wait for its last lock of any
// table (IndexStores): none is written while another waits on a lock of ours.
void DbfTable::noteLocks()
{
    const bool holding = m_readDepth > 0 || inWrite();
    if (holding == m_holding) return;
    m_holding = holding;
    if (holding) indexstores::held();
    else indexstores::released();
}

} // namespace db
