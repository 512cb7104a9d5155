// The dBASE III+ table file: header (32 bytes), field descriptors (32 each),
// 0x0D, records (a deletion byte and the fields), 0x1A.
#include "platform/db/storage/DbfTable.h"
#include "platform/db/storage/ChangeLog.h"
#include "platform/db/storage/EnginePump.h"
#include "platform/db/storage/FieldCodec.h"
#include "platform/db/storage/FileCalls.h"
#include "platform/db/storage/FileLock.h"
#include "platform/db/storage/NewTableFile.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/NamedFile.h"
#include "platform/db/storage/commit/Protocol.h"
#include "platform/db/storage/Writeback.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <numeric>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace db {
namespace fc = filecalls;
namespace {

constexpr int kGenerationOffset = 20;  // reserved header bytes 20..23, amid the batch id (R13)
constexpr int kHeaderWritten = 32;     // the header's bytes a batch writes: date, count, batch id, generation
constexpr int kAppendBlockRows = 4096; // rows written between two turns of a pump
// Records a lookup reads from the file come in one read across a gap of up
// to this many bytes between them: cheaper than a read of its own.
constexpr int kPointReadGap = 4096;
constexpr unsigned char kLanguageDriver = 0xC8;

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

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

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

// A large write goes in pieces of at most this many bytes, on their
// boundaries: the system caches a file in units as large as the writes that
// made them (up to megabytes), and then walks a whole unit for every small
// write into it, so that one record written later would cost as much as
// thousands.
constexpr qint64 kWritePiece = 64 * 1024;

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

// Today's local date, looked up again only when the second changes: the
// lookup checks the time zone file on every call.
QDate today()
{
    thread_local std::time_t second = -1;
    thread_local QDate date;
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        date = QDate::currentDate();
        second = now;
    }
    return date;
}

// recordLength 0: the fields' own length.
QByteArray buildHeader(const QVector<FieldDef> &fields, quint32 count, quint32 generation, int recordLength = 0)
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

} // namespace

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
        if (m_writeDepth > 0) {
            m_writeDepth = 1;
            rollbackWrite();
        }
    } catch (...) {
    }
    try {
        flushAppends();
    } catch (...) {
    }
    closeFile();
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
            m_writeDepth == 0 && m_lock->lock(FileLock::kStatementRegion, FileLock::Read, FileLock::defaultTimeoutMs());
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

void DbfTable::writeAt(qint64 offset, const QByteArray &bytes, bool journalIt)
{
    // Rows appended overlap the original file at its last page only.
    if (journalIt && m_journal) {
        if (offset + bytes.size() > m_journal->originalSize()) m_journal->savePages(m_fd, offset, bytes.size());
        else m_journal->save(m_fd, offset, bytes.size());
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
    commit::require(m_writeDepth > 0 || m_mode == OpenMode::Exclusive, "R1");
    if (m_journal) {
        const bool bump = !m_bumped;
        if (bump) saveHeaderPage();
        // R13: the header as the batch found it, its generation and batch id
        // among its bytes, is saved before the first write; the generation
        // moves once, after, with the batch's id written in the same write.
        commit::require(!bump || m_journal->hasSaved(0, kHeaderWritten), "R13");
        // R2: the journal's bytes, and its name, last before the table is overwritten.
        m_journal->flush();
        commit::require(m_journal->isDurable(), "R2");
        m_tableWritten = true;
        m_journal->tableWritten();
        if (bump) {
            const quint32 g = generation() + 1;
            // A journal kept in memory (R11) has no id: the generation alone.
            const QByteArray id = m_journal->batchId();
            const QByteArray stamp =
                id.isEmpty() ? QByteArray(reinterpret_cast<const char *>(&g), 4) : commit::batchStamp(id, g);
            pwriteAll(m_fd, stamp.constData(), stamp.size(), id.isEmpty() ? kGenerationOffset : commit::kStampAt,
                      m_path);
            m_bumped = true;
            m_seenGeneration = g;
        }
    }
    pwriteAll(m_fd, data, size, offset, m_path);
    m_ownWrites = true;
}

// The header's original, by its page rather than its block (unless saved
// by the byte).
void DbfTable::saveHeaderPage() { m_journal->savePages(m_fd, 0, kHeaderWritten); }

void DbfTable::saveAhead(QVector<int> records)
{
    if (m_writeDepth == 0 || !m_journal || m_scratch) return;
    if (!m_bumped) saveHeaderPage();
    // What the batch wrote so far goes to the disk meanwhile, not all at the commit.
    writeback::start(m_fd);
    savePagesOf(std::move(records));
}

void DbfTable::savePagesOf(QVector<int> records)
{
    std::sort(records.begin(), records.end());
    // Records whose pages touch are saved as one range: the same pages, in
    // fewer reads and entries.
    qint64 from = -1, to = -1;
    for (int rec : records) {
        if (rec < 0) continue;
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength, end = start + m_recordLength;
        if (from >= 0 && start / 4096 > (to - 1) / 4096 + 1) {
            m_journal->savePages(m_fd, from, to - from);
            from = -1;
        }
        if (from < 0) from = start;
        to = std::max(to, end);
    }
    if (from >= 0) m_journal->savePages(m_fd, from, to - from);
}

Journal *DbfTable::saveAheadForGroup()
{
    if (m_writeDepth == 0 || !m_journal || m_scratch) return nullptr;
    if (!m_bumped) saveHeaderPage();
    // The record after the last starts where appended rows go; its page
    // holds the end marker an append overwrites.
    QVector<int> records = m_lookedUp;
    records.append(m_seenCount);
    savePagesOf(std::move(records));
    m_lookedUp.clear();
    return m_journal.get();
}

void DbfTable::saveFew(const QVector<int> &records)
{
    // A transaction's batch may write more of the table later: its blocks
    // are saved as ever, each with its one sync.
    if (m_writeDepth != 1 || !m_journal || !m_journal->standsAlone()) return;
    if (!m_bumped) m_journal->saveExact(m_fd, 0, kHeaderWritten);
    for (int rec : records)
        if (rec >= 0) m_journal->saveExact(m_fd, qint64(m_headerLength) + qint64(rec) * m_recordLength, m_recordLength);
}

void DbfTable::writeHeaderCount(int count)
{
    QByteArray h(7, '\0');
    const QDate date = today();
    h[0] = char(date.year() - 1900);
    h[1] = char(date.month());
    h[2] = char(date.day());
    quint32 c = quint32(count);
    memcpy(h.data() + 3, &c, 4);
    if (m_journal) saveHeaderPage();
    writeTable(1, h.constData(), h.size());
    m_seenCount = count;
}

void DbfTable::beginWrite(int timeoutMs, commit::CommitRecord *record)
{
    if (m_writeDepth++ > 0) return;
    try {
        if (m_fd < 0) throw DbError(QStringLiteral("table %1 is closed").arg(name()));
        if (m_readOnly) reopenWritable();
        if (!m_lock->lock(FileLock::kStatementRegion, FileLock::Write,
                          timeoutMs < 0 ? FileLock::defaultTimeoutMs() : timeoutMs))
            throw LockBusy(QStringLiteral("table %1 is in use (locked by another user)").arg(name()));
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
        m_batchStart = stamp();
        ++m_batches;
        m_changed.clear();
        m_changedAll = false;
        m_logged = false;
        // A scratch table stays outside the commit protocol (R11).
        m_journal = std::make_unique<Journal>(
            m_path, m_fileSize, record, m_scratch ? Journal::Kept::InMemory : Journal::Kept::OnDisk, &m_keptJournal);
        if (record && !m_scratch) {
            record->join(m_path, [this] { return saveAheadForGroup(); });
            m_record = record;
        }
        m_lookedUp.clear();
        m_appends.beginBatch();
        m_bumped = false;
        m_tableWritten = false;
    } catch (...) {
        m_writeDepth = 0;
        m_journal.reset();
        if (m_lock) releaseWriteLock();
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
    if (m_record) std::exchange(m_record, nullptr)->leave(m_path);
}

void DbfTable::setScratch(bool scratch)
{
    // R11: the batch's journal (in memory or a file, listed in a record or
    // not) was chosen by the kind the table had at its start.
    commit::require(m_writeDepth == 0 || scratch == m_scratch, "R11");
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
    if (m_writeDepth == 0) return;
    if (--m_writeDepth > 0) return;
    std::unique_ptr<Journal> journal = std::move(m_journal);
    try {
        // R7: the table is on disk before its journal goes.
        if (m_tableWritten && !m_scratch) syncTable(journal.get());
        if (journal) logCommit();
        if (journal) journal->commit();
    } catch (const DbError &e) {
        // Not committed: the journal puts the table back, now or at the next open.
        QString undone = QStringLiteral("; the changes were undone");
        try {
            journal.reset();
            if (m_logged) ChangeLog::remove(m_path); // R10
            Journal::replay(m_path, m_fd);
        } catch (const DbError &) {
            undone = QStringLiteral("; the table is repaired when it is next opened");
        }
        m_appends.rollbackBatch();
        forgetBatch(false);
        releaseWriteLock();
        throw DbError(e.message() + undone);
    }
    m_appends.commitBatch();
    releaseWriteLock();
}

void DbfTable::startWriteback()
{
    if (m_writeDepth == 1 && m_journal && m_journal->hasFile() && m_tableWritten) fc::startWriteback(m_fd);
}

void DbfTable::prepareCommit()
{
    if (m_writeDepth != 1 || !m_journal || !m_journal->hasFile()) return;
    // R4: durable before the record goes.
    if (m_tableWritten) syncTable(m_journal.get());
    logCommit();
}

void DbfTable::finishCommit()
{
    if (m_writeDepth == 0) return;
    m_writeDepth = 0;
    m_appends.commitBatch();
    std::unique_ptr<Journal> journal = std::move(m_journal);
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

bool DbfTable::hasJournalFile() const { return m_journal && m_journal->hasFile(); }

void DbfTable::rollbackWrite(commit::CommitRecord *record)
{
    if (m_writeDepth == 0) return;
    m_writeDepth = 0;
    // A batch that wrote nothing leaves the table, and so the indexes, as
    // they were.
    const bool untouched = !m_tableWritten && !m_logged && !m_scratch;
    m_appends.rollbackBatch();
    std::unique_ptr<Journal> journal = std::move(m_journal);
    std::exception_ptr failure;
    try {
        if (m_logged) ChangeLog::remove(m_path); // R10
        if (journal) journal->rollback(m_fd);
        if (record) record->discard(); // R6: under this table's lock
    } catch (...) {
        failure = std::current_exception(); // the journal, or the record, stays for the next open
    }
    forgetBatch(untouched && !failure);
    releaseWriteLock();
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::beginRead()
{
    settle();
    if (m_readDepth++ > 0 || m_writeDepth > 0) return;
    const auto busy = [&] {
        m_readDepth = 0;
        return LockBusy(QCoreApplication::translate("db", "Table %1 is in use (locked by another user).").arg(name()));
    };
    if (!m_lock->lock(FileLock::kStatementRegion, FileLock::Read, FileLock::defaultTimeoutMs())) throw busy();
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
    if (--m_readDepth > 0 || m_writeDepth > 0) return;
    m_lock->unlock(FileLock::kStatementRegion);
}

int DbfTable::append(const QVector<Value> &values)
{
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
        writeAt(offset, rec + QByteArray(1, 0x1A), true);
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
    const bool own = m_writeDepth == 0;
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

void DbfTable::appendAll(const QVector<QVector<Value>> &records)
{
    if (records.isEmpty()) return;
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
    checkRecord(rec);
    if (field < 0 || field >= m_fields.size())
        throw DbError(QStringLiteral("no column %1 in table %2").arg(field + 1).arg(name()));
    const QByteArray bytes = encodeField(field, v);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength;
        if (m_journal) m_journal->save(m_fd, start, m_recordLength);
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
        if (m_journal) m_journal->save(m_fd, start, m_recordLength);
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
    checkRecord(first);
    checkRecord(first + count - 1);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(first) * m_recordLength,
                     size = qint64(count) * m_recordLength;
        if (m_journal) m_journal->save(m_fd, start, size);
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
    checkRecord(rec);
    beginWrite();
    try {
        const qint64 start = qint64(m_headerLength) + qint64(rec) * m_recordLength;
        if (m_journal) m_journal->save(m_fd, start, m_recordLength);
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
        if (::unlink(QFile::encodeName(index).constData()) != 0 && errno != ENOENT)
            throw DbError(QStringLiteral("cannot remove %1: %2").arg(fileName(index), fc::reason(errno)));
}

void DbfTable::rewriteInto(const QVector<FieldDef> &newFields, const QVector<int> &from, bool dropDeleted)
{
    const QString table = name();
    settle();
    if (m_mode != OpenMode::Exclusive) throw DbError(QStringLiteral("table %1 must be opened exclusively").arg(table));
    if (m_writeDepth > 0) throw DbError(QStringLiteral("table %1 has a write in progress").arg(table));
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
    if (fc::rename(temp, m_path) != 0) {
        fc::unlink(temp);
        throw DbError(QStringLiteral("cannot replace table %1").arg(table));
    }
    const QString path = m_path;
    closeFile();
    clearIndexes();
    m_stored.clear();
    IndexCache::removeAll(path);
    ChangeLog::remove(path);
    openFile(path, OpenMode::Exclusive);
}

void DbfTable::pack()
{
    QVector<int> from;
    for (int i = 0; i < m_fields.size(); ++i) from.append(i);
    rewriteInto(m_fields, from, true);
}

void DbfTable::restructure(const QVector<FieldDef> &newFields, const QVector<int> &from)
{
    rewriteInto(newFields, from, false);
}

void DbfTable::restructureField(const QString &column, const FieldDef &def)
{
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

// ---- equality index ------------------------------------------------------

void DbfTable::addIndex(int field) { buildIndex(field, true); }

QByteArray DbfTable::indexKey(const char *record, int field) const
{
    return fieldcodec::keyOfBytes(record + m_offsets[field], m_fields[field]);
}

void DbfTable::adoptIndex(int field, QHash<QByteArray, QVector<int>> index, int count)
{
    if (field < 0 || field >= m_fields.size() || !isCurrentFile()) return;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return;
    catchUpIndexes(&st);
    refresh();
    if (count != m_seenCount) return;
    m_indexes[field] = std::move(index);
    m_indexCount[field] = m_seenCount;
}

void DbfTable::buildIndex(int field, bool mayLoad)
{
    if (field < 0 || field >= m_fields.size())
        throw DbError(QStringLiteral("no column %1 in table %2").arg(field + 1).arg(name()));
    settle();
    refresh();
    if (m_readDepth > 0 || m_writeDepth > 0) {
        catchUpIndexes(nullptr);
    } else {
        struct stat st;
        catchUpIndexes(::fstat(m_fd, &st) == 0 ? &st : nullptr);
    }
    if (m_indexes.contains(field) && m_indexCount.value(field) == m_seenCount) return;
    if (IndexCache *stored = mayLoad ? storedIndex(field) : nullptr) {
        QHash<QByteArray, QVector<int>> loaded;
        const QVector<int> changed = storedChanges(field);
        if ((changed.isEmpty() || changed.last() < m_seenCount) && stored->readAll(loaded)) {
            // Records changed since the index was stored leave their old
            // keys and are read again for their new ones.
            const FieldDef &f = m_fields[field];
            if (!changed.isEmpty()) {
                for (auto it = loaded.begin(); it != loaded.end(); ++it)
                    it->removeIf([&](int r) { return std::binary_search(changed.begin(), changed.end(), r); });
                for (int r : changed) loaded[fieldcodec::keyOfBytes(recordPtr(r) + m_offsets[field], f)].append(r);
                checkMapped();
                m_indexWork.reread += int(changed.size());
            }
            m_indexes[field] = std::move(loaded);
            m_indexCount[field] = m_seenCount;
            m_looseFields.remove(field);
            noteIndexBuilt();
            // Stored again as it now is, so that the log need not reach so far back.
            if (changed.size() >= 64 && mayStoreIndex()) {
                const TableStamp now = stamp();
                IndexCache::Writer writer(m_path, indexedColumn(field), now);
                if (writer.active()) writer.finish(m_indexes[field], stamp());
            }
            return;
        }
        m_stored.erase(field);
    }
    // Built by a scan of the table as committed (under the read lock, or
    // under our write lock before the batch writes), the index is also stored.
    std::optional<IndexCache::Writer> writer;
    if (mayStoreIndex()) {
        const TableStamp before = stamp();
        if (before.size >= 0 && before.count == quint32(m_seenCount))
            writer.emplace(m_path, indexedColumn(field), before);
    }
    ++m_indexWork.scans;
    QHash<QByteArray, QVector<int>> &index = m_indexes[field];
    index.clear();
    m_looseFields.remove(field);
    const FieldDef &f = m_fields[field];
    const int offset = m_offsets[field];
    index.reserve(qMin(m_seenCount, 1 << 16));
    QByteArray block;
    const int step = qMax(1, (1 << 18) / m_recordLength);
    for (int first = 0; first < m_seenCount; first += step) {
        const int n = qMin(step, m_seenCount - first);
        const char *base = readRecords(first, n, block) + offset;
        for (int i = 0; i < n; ++i)
            index[fieldcodec::keyOfBytes(base + qint64(i) * m_recordLength, f)].append(first + i);
    }
    m_indexCount[field] = m_seenCount;
    noteIndexBuilt();
    if (writer && writer->active()) writer->finish(index, stamp());
}

void DbfTable::clearIndexes()
{
    m_indexes.clear();
    m_looseFields.clear();
    m_indexKnown = true;
}

// After another writer's commits (the generation moved): the records the
// change log names are read again into every in-memory index; when the log
// cannot tell, the indexes go and are built again when next used. Under a
// lock of the table only: the log is complete for the table as it is.
// Another program's write leaves the generation as it was but moves the
// file's size or times (unless within a tick of the file clock after the
// table's last change, which times cannot tell apart): the indexes go.
void DbfTable::catchUpIndexes(const struct stat *now)
{
    const quint32 g = generation();
    bool foreign = false;
    if (now) {
        const FileTimes times = timesOf(*now);
        foreign = g == m_seenGeneration && !m_ownWrites && !(times == m_seenTimes);
        m_seenTimes = times;
        m_ownWrites = false;
    }
    if (g == m_seenGeneration && !foreign) return;
    m_seenGeneration = g;
    if (m_indexes.isEmpty()) return;
    if (!foreign && m_indexKnown && (m_readDepth > 0 || m_writeDepth > 0)) {
        const TableStamp now = stamp();
        std::optional<QVector<int>> changed;
        if (now.size >= 0 && now.count == quint32(m_seenCount))
            changed = ChangeLog::changedSince(m_path, m_indexStamp, now);
        if (changed) {
            for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
                const int field = it.key();
                const int had = m_indexCount.value(field);
                for (int r : *changed) {
                    QVector<int> &bucket =
                        (*it)[fieldcodec::keyOfBytes(recordPtr(r) + m_offsets[field], m_fields[field])];
                    if (!bucket.contains(r)) bucket.append(r);
                    // Its old key may still list it: lookups check the key.
                    if (r < had) m_looseFields.insert(field);
                }
                m_indexCount[field] = m_seenCount;
            }
            checkMapped();
            m_indexWork.reread += int(changed->size());
            m_indexStamp = now;
            return;
        }
    }
    clearIndexes();
}

// An index just made holds the table as it is now; the others must too for
// the change log to serve them later.
void DbfTable::noteIndexBuilt()
{
    if (m_readDepth == 0 && m_writeDepth == 0) {
        m_indexKnown = false; // made without a lock: the table may have been half way
        return;
    }
    const TableStamp now = stamp();
    if (m_indexes.size() == 1) {
        m_indexStamp = now;
        m_indexKnown = now.size >= 0;
    } else if (!(m_indexStamp == now) && !(m_writeDepth > 0 && m_tableWritten)) {
        m_indexKnown = false;
    }
}

void DbfTable::noteChanged(int first, int count)
{
    ++m_writes;
    if (m_changedAll) return;
    if (m_changed.size() + count > ChangeLog::kMaxRecords) {
        m_changedAll = true;
        m_changed.clear();
        return;
    }
    for (int i = 0; i < count; ++i) m_changed.append(first + i);
}

// The batch's records go to the change log once the table is durable,
// before its journal goes (R10); this handle's indexes, kept up to date by
// its own writes, are those of the table as committed.
void DbfTable::logCommit()
{
    if (!m_tableWritten) return;
    const TableStamp after = stamp();
    if (after.size < 0) return;
    // The batch's last write is behind: a later move of size or times is another's.
    m_seenTimes = {after.size, after.mtimeNs, after.ctimeNs};
    m_ownWrites = false;
    ChangeLog::record(m_path, m_batchStart, after, m_changed, m_changedAll, m_scratch ? nullptr : &m_keptLog);
    m_logged = true;
    m_indexStamp = after;
}

IndexedColumn DbfTable::indexedColumn(int field) const
{
    return IndexedColumn{field, m_offsets[field], m_fields[field]};
}

IndexCache *DbfTable::storedIndex(int field)
{
    // Under a statement's read lock, or under our write lock: a batch that
    // has written the table is served from the table as it stood at the
    // batch's start and the records the batch changed (storedChanges()).
    settle();
    if (field < 0 || field >= m_fields.size()) return nullptr;
    const bool inBatch = m_writeDepth > 0;
    if (!inBatch && m_readDepth == 0) return nullptr;
    if (inBatch && (m_scratch || m_changedAll)) return nullptr;
    const TableStamp now = inBatch && m_tableWritten ? m_batchStart : stamp();
    if (now.size < 0) return nullptr;
    auto it = m_stored.find(field);
    if (it != m_stored.end()) {
        const TableStamp at = m_storedAt.value(field);
        if (at == now) return it->second.get();
        // Brought forward by the commits since its changes were last read:
        // only their records are read again (changedKeys()).
        if (std::optional<QVector<int>> since = ChangeLog::changedSince(m_path, at, now)) {
            QVector<int> &changed = m_storedChanged[field];
            ChangedKeys &keys = m_changedKeys[field];
            // The commits' records are read as stale: changedKeys() need not
            // walk the whole list again for those it has not read.
            const bool walked = keys.since.isSharedWith(changed) && keys.since.size() == changed.size();
            QVector<int> merged;
            merged.reserve(changed.size() + since->size());
            std::set_union(changed.begin(), changed.end(), since->begin(), since->end(), std::back_inserter(merged));
            changed = std::move(merged);
            keys.stale += *since;
            if (walked) keys.since = changed;
            m_storedAt[field] = now;
            return it->second.get();
        }
    }
    m_stored.erase(field);
    m_storedChanged.remove(field);
    m_changedKeys.remove(field);
    // A stored index of an earlier state of the table serves together with
    // the records the change log says changed since.
    std::unique_ptr<IndexCache> loaded = IndexCache::load(m_path, indexedColumn(field), now, true);
    if (!loaded) return nullptr;
    if (!(loaded->stamp() == now)) {
        std::optional<QVector<int>> changed = ChangeLog::changedSince(m_path, loaded->stamp(), now);
        if (!changed) return nullptr;
        m_storedChanged[field] = std::move(*changed);
    }
    m_storedAt[field] = now;
    return (m_stored[field] = std::move(loaded)).get();
}

// Stores the column's index again as the table now is: the stored one with
// the records changed since under their keys now. Only when the table is
// quiet (tried once per state of it); true when stored.
bool DbfTable::storeForward(int field)
{
    if (!mayStoreIndex() || m_scratch) return false;
    const TableStamp now = stamp();
    if (now.size < 0 || m_storedForwardTried.value(field) == now || !IndexCache::quietEnough(m_fd, now)) return false;
    m_storedForwardTried[field] = now;
    const auto it = m_stored.find(field);
    if (it == m_stored.end() || !(m_storedAt.value(field) == now)) return false;
    // Another workstation stored it again meanwhile: that one serves. One
    // that is storing it now is left to it.
    const auto newer = [&] {
        const std::unique_ptr<IndexCache> current = IndexCache::load(m_path, indexedColumn(field), now, true);
        return current && !(current->stamp() == it->second->stamp());
    };
    if (!newer()) {
        if (!it->second->claim()) return false;
        bool stored = newer();
        if (!stored) {
            changedKeys(field); // every changed record's key read
            IndexCache::Writer writer(m_path, indexedColumn(field), now);
            stored =
                writer.active()
                && writer.finishFrom(*it->second, m_storedChanged.value(field), m_changedKeys[field].keyOf, stamp());
        }
        it->second->release();
        if (!stored) return false;
    }
    m_stored.erase(field);
    m_storedChanged.remove(field);
    m_changedKeys.remove(field);
    return true;
}

// The table as committed is what this handle reads: under the read lock
// alone, or under our write lock before the batch writes.
bool DbfTable::mayStoreIndex() const
{
    return (m_readDepth > 0 && m_writeDepth == 0) || (m_writeDepth > 0 && !m_tableWritten && !m_scratch);
}

// The keys the changed records hold now. Each record is read once, and
// again only when a later commit changes it (storedIndex() marks it stale)
// or this handle writes it: after another workstation's commit a lookup
// reads that commit's records, not every record changed since the index
// was stored.
const QHash<QByteArray, QVector<int>> &DbfTable::changedKeys(int field)
{
    ChangedKeys &c = m_changedKeys[field];
    QVector<int> read;
    std::swap(read, c.stale);
    // Those not read yet; the list is walked again only once it changed
    // (this handle's own are below).
    const QVector<int> since = m_storedChanged.value(field);
    if (!c.since.isSharedWith(since) || c.since.size() != since.size()) {
        for (int r : since)
            if (!c.keyOf.contains(r)) read.append(r);
        c.since = since;
    }
    // Our own writes: read again after each, and once more after the batch
    // (rolled back, they hold their old keys again).
    const bool writing = m_writeDepth > 0 && m_tableWritten;
    if (c.batch != m_batches || c.writes != m_writes || !writing) {
        read += c.own;
        c.own.clear();
        if (writing) {
            read += m_changed;
            c.own = m_changed;
        }
        c.batch = m_batches;
        c.writes = m_writes;
    }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    // Those appended after the count was read wait for the next time.
    const auto past = std::lower_bound(read.begin(), read.end(), m_seenCount);
    c.stale.append(QVector<int>(past, read.end()));
    read.erase(past, read.end());
    int done = 0;
    // Neighbours (a commit's appended rows) come in one read.
    readInRuns(read, [&](int r, const char *rec) {
        const QByteArray key = fieldcodec::keyOfBytes(rec + m_offsets[field], m_fields[field]);
        ++done;
        auto had = c.keyOf.find(r);
        if (had != c.keyOf.end()) {
            if (*had == key) return true;
            auto bucket = c.keys.find(*had);
            if (bucket != c.keys.end()) {
                bucket->removeOne(r);
                if (bucket->isEmpty()) c.keys.erase(bucket);
            }
            *had = key;
        } else {
            c.keyOf.insert(r, key);
        }
        c.keys[key].append(r);
        return true;
    });
    m_indexWork.reread += done;
    return c.keys;
}

// The records a stored index of the column does not know as they are: those
// changed since it was made, and this batch's own.
QVector<int> DbfTable::storedChanges(int field) const
{
    const QVector<int> changed = m_storedChanged.value(field);
    if (m_writeDepth == 0 || !m_tableWritten || m_changed.isEmpty()) return changed;
    QVector<int> own = m_changed;
    std::sort(own.begin(), own.end());
    QVector<int> merged;
    merged.reserve(changed.size() + own.size());
    std::set_union(changed.begin(), changed.end(), own.begin(), own.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    return merged;
}

bool DbfTable::hasStoredIndex(int field) { return storedIndex(field) != nullptr; }

QVector<int> DbfTable::lookup(int field, const Value &key, QByteArray *records, int most, bool *over)
{
    QVector<int> found = findByKey(field, key, records, most, over);
    // A few: a check's reads of one taxpayer's rows, not a list's.
    constexpr qsizetype kLookedUpMost = 64;
    if (m_record && !m_record->started() && m_writeDepth > 0 && !found.isEmpty()
        && m_lookedUp.size() + found.size() <= kLookedUpMost)
        m_lookedUp += found;
    return found;
}

QVector<int> DbfTable::findByKey(int field, const Value &key, QByteArray *records, int most, bool *over)
{
    if (over) *over = false;
    const auto tooMany = [&](qsizetype n) {
        if (most < 0 || n <= most) return false;
        if (over) *over = true;
        if (records) records->clear();
        return true;
    };
    // Lookups read the stored index until they have cost about what loading
    // it would (a lookup reads a few entries, a load every record's: one
    // lookup per hundred-odd records); then it is loaded.
    const int kStoredLookups = qMax(8, m_seenCount / 128);
    settle();
    // Changed records the stored index serves with (each one's key read
    // once, and again only when changed again), at most: a few per hundred
    // records, rather than a load of the whole index.
    const int kStoredChanges = qMax(1024, m_seenCount / 64);
    if (field < 0 || field >= m_fields.size())
        throw DbError(QStringLiteral("no column %1 in table %2").arg(field + 1).arg(name()));
    const FieldDef &f = m_fields[field];
    // Changes since the index was stored past which it is stored again as
    // the table now is, when the table is quiet: well within the change
    // log's reach, so that lookups never fall back to a scan for it.
    const int kForwardAt = qBound(1024, m_seenCount / 1024, 4096);
    if (!m_indexes.contains(field) && ++m_storedLookups[field] <= kStoredLookups) {
        IndexCache *stored = storedIndex(field);
        QVector<int> changed = stored ? storedChanges(field) : QVector<int>();
        if (stored && changed.size() >= kForwardAt && storeForward(field)) {
            stored = storedIndex(field);
            changed = stored ? storedChanges(field) : QVector<int>();
        }
        if (stored && changed.size() <= kStoredChanges) {
            const QByteArray k = fieldcodec::keyOfValue(key, f);
            std::optional<QVector<int>> recs = stored->find(k);
            if (recs && tooMany(recs->size())) return {};
            if (recs) {
                // Each record found must still hold the key; those changed
                // since the index was stored are read for theirs. The
                // records are read, not touched through the mapping: a fresh
                // handle would fault in a page (and its page table) per record.
                QVector<int> out;
                QByteArray found;
                // Ascending records; neighbours (a taxpayer's rows) come in
                // one read.
                auto take = [&](const QVector<int> &wanted, bool mustHold) {
                    if (!wanted.isEmpty() && wanted.last() >= m_seenCount) return false;
                    return readInRuns(wanted, [&](int r, const char *rec) {
                        if (fieldcodec::keyOfBytes(rec + m_offsets[field], f) != k) return !mustHold;
                        if (rec[0] == '*') return true;
                        out.append(r);
                        if (records) found.append(rec, m_recordLength);
                        return true;
                    });
                };
                QVector<int> kept;
                kept.reserve(recs->size());
                for (int r : *recs)
                    if (!std::binary_search(changed.begin(), changed.end(), r)) kept.append(r);
                bool agrees = take(kept, true);
                if (agrees) {
                    // A record of a batch rolled back is no longer among the changed.
                    QVector<int> now;
                    for (int r : changedKeys(field).value(k))
                        if (std::binary_search(changed.begin(), changed.end(), r)) now.append(r);
                    std::sort(now.begin(), now.end());
                    agrees = take(now, false);
                }
                if (agrees) {
                    if (!changed.isEmpty() && !std::is_sorted(out.begin(), out.end())) {
                        QVector<int> order(out.size());
                        for (int i = 0; i < order.size(); ++i) order[i] = i;
                        std::sort(order.begin(), order.end(), [&](int a, int b) { return out[a] < out[b]; });
                        QVector<int> sorted;
                        QByteArray bytes;
                        for (int i : order) {
                            sorted.append(out[i]);
                            if (records) bytes.append(found.constData() + qint64(i) * m_recordLength, m_recordLength);
                        }
                        out = std::move(sorted);
                        found = std::move(bytes);
                    }
                    if (records) *records = std::move(found);
                    return out;
                }
            }
            // Damaged, or not the table's: a scan builds the index again.
            m_stored.erase(field);
            buildIndex(field, false);
        }
    }
    addIndex(field);
    QVector<int> out;
    if (records) records->clear();
    const QByteArray k = fieldcodec::keyOfValue(key, f);
    const auto it = m_indexes[field].constFind(k);
    if (it == m_indexes[field].constEnd()) return out;
    if (tooMany(it->size())) return out;
    // An index brought up to date from the change log may list a record
    // under a key it no longer holds.
    const bool loose = m_looseFields.contains(field);
    out.reserve(it->size());
    if (records) {
        // Read from the file rather than through the mapping: a page of it
        // not touched yet costs a fault, tens of times the read of a few
        // records. Neighbours (a taxpayer's rows) come in one read.
        QVector<int> wanted(it->cbegin(), it->cend());
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        readInRuns(wanted, [&](int r, const char *rec) {
            if (rec[0] == '*' || (loose && fieldcodec::keyOfBytes(rec + m_offsets[field], f) != k)) return true;
            out.append(r);
            records->append(rec, m_recordLength);
            return true;
        });
        return out;
    }
    for (int r : *it) {
        const char *rec = recordPtr(r);
        if (rec[0] == '*' || (loose && fieldcodec::keyOfBytes(rec + m_offsets[field], f) != k)) continue;
        out.append(r);
    }
    std::sort(out.begin(), out.end());
    if (loose) out.erase(std::unique(out.begin(), out.end()), out.end());
    checkMapped();
    return out;
}

void DbfTable::indexRemove(int rec)
{
    if (!m_indexes.isEmpty()) indexRemove(rec, recordPtr(rec));
    checkMapped();
}

void DbfTable::indexRemove(int rec, const char *record)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        const QByteArray key = fieldcodec::keyOfBytes(record + m_offsets[it.key()], m_fields[it.key()]);
        auto bucket = it->find(key);
        if (bucket != it->end()) bucket->removeOne(rec);
    }
}

void DbfTable::indexMove(int rec, const char *before, const char *after)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        const int field = it.key(), at = m_offsets[field];
        // A key the write left as it was (the usual case) stays where it is.
        if (rec < m_indexCount.value(field) && memcmp(before + at, after + at, size_t(m_fields[field].width)) == 0)
            continue;
        auto bucket = it->find(fieldcodec::keyOfBytes(before + at, m_fields[field]));
        if (bucket != it->end()) bucket->removeOne(rec);
        (*it)[fieldcodec::keyOfBytes(after + at, m_fields[field])].append(rec);
        if (rec >= m_indexCount.value(field)) m_indexCount[field] = rec + 1;
    }
}

void DbfTable::indexAdd(int rec)
{
    if (!m_indexes.isEmpty()) indexAdd(rec, recordPtr(rec));
    checkMapped();
}

void DbfTable::indexAdd(int rec, const char *record)
{
    for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
        const QByteArray key = fieldcodec::keyOfBytes(record + m_offsets[it.key()], m_fields[it.key()]);
        (*it)[key].append(rec);
        if (rec >= m_indexCount.value(it.key())) m_indexCount[it.key()] = rec + 1;
    }
}

} // namespace db
