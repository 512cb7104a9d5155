// The change log file: a header (magic, format, sum), then one entry per
// commit: its length, flags, the table's stamp before and after, the record
// numbers (ascending) and a sum over the entry. Appended under the write
// lock; rewritten afresh, with its newest entries, when full or damaged.
// Each process keeps the logs it has read, and reads again only what was
// appended since.
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/files/Crc32.h"
#include "platform/db/storage/files/FileCalls.h"
#include <QFile>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

namespace fc = filecalls;

constexpr char kMagic[8] = {'B', 'I', 'R', 'L', 'C', 'H', 'G', '1'};
constexpr quint32 kFormat = 1;
constexpr int kFileHeader = 16;
constexpr int kStampSize = 56;
constexpr int kEntryFixed = 4 + 4 + 2 * kStampSize + 4 + 4; // length, flags, stamps, count, sum
constexpr quint32 kEverything = 1;
// Not a QString: tables may be written before main() (a test worker).
constexpr QLatin1String kSuffix("-changes");

template <typename T>
T get(const char *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void put(QByteArray &b, T v)
{
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
}

quint32 sum(const char *data, qint64 length) { return db::crc32(0, data, length); }

void putStamp(QByteArray &b, const TableStamp &s)
{
    put<quint64>(b, s.device);
    put<quint64>(b, s.inode);
    put<qint64>(b, s.size);
    put<qint64>(b, s.mtimeNs);
    put<qint64>(b, s.ctimeNs);
    put<quint32>(b, s.generation);
    put<quint32>(b, s.count);
    put<quint32>(b, s.headerLength);
    put<quint32>(b, s.recordLength);
}

TableStamp getStamp(const char *p)
{
    TableStamp s;
    s.device = get<quint64>(p);
    s.inode = get<quint64>(p + 8);
    s.size = get<qint64>(p + 16);
    s.mtimeNs = get<qint64>(p + 24);
    s.ctimeNs = get<qint64>(p + 32);
    s.generation = get<quint32>(p + 40);
    s.count = get<quint32>(p + 44);
    s.headerLength = get<quint32>(p + 48);
    s.recordLength = get<quint32>(p + 52);
    return s;
}

QByteArray fileHeader()
{
    QByteArray h(kMagic, 8);
    put<quint32>(h, kFormat);
    put<quint32>(h, sum(h.constData(), 12));
    return h;
}

struct Entry {
    qint64 at = 0; // offset in the file
    qint64 length = 0;
    quint32 flags = 0;
    TableStamp before, after;
    qint64 records = 0; // offset of count little-endian words, ascending
    quint32 count = 0;
};

// The whole entries of the file from `pos` (an entry's start) on, appended
// to `out`; returns where the last whole one ends (the file's size when
// nothing is torn or damaged).
qint64 parseFrom(const QByteArray &file, qint64 pos, QVector<Entry> &out)
{
    const char *d = file.constData();
    while (pos + kEntryFixed <= file.size()) {
        const quint32 length = get<quint32>(d + pos);
        if (length < quint32(kEntryFixed) || (length - kEntryFixed) % 4 != 0 || pos + length > file.size()) break;
        if (get<quint32>(d + pos + length - 4) != sum(d + pos, length - 4)) break;
        Entry e;
        e.at = pos;
        e.length = length;
        e.flags = get<quint32>(d + pos + 4);
        e.before = getStamp(d + pos + 8);
        e.after = getStamp(d + pos + 8 + kStampSize);
        e.count = get<quint32>(d + pos + 8 + 2 * kStampSize);
        if (e.count != (length - kEntryFixed) / 4) break;
        e.records = pos + 12 + 2 * kStampSize;
        out.append(e);
        pos += length;
    }
    return pos;
}

// A file as stat() sees it: identity, size and times.
struct Version {
    quint64 device = 0, inode = 0;
    qint64 size = -1, mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Version &) const = default;
};

Version versionOf(const struct stat &st)
{
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; };
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// A log as last read: the file's version, its bytes and its whole entries
// (up to `end`).
struct Log {
    Version version;
    QByteArray bytes;
    QVector<Entry> entries;
    qint64 end = 0;
    bool whole() const { return end == bytes.size(); }
};

// The logs this process has read, by path; the lock also keeps one
// thread's reading and writing of a log from another's.
QMutex logsLock;
QHash<QString, Log> &logs()
{
    static QHash<QString, Log> all;
    return all;
}

bool acceptable(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_size <= ChangeLog::kMaxBytes;
}

// The log as it is, when it is a regular file of one link no larger than
// the log can be; read without following a link or waiting on a pipe.
// Unchanged since last read, nothing is read; grown in the same file, only
// its last entry as known and what follows (the last entry must read the
// same, or the file is read whole). Under logsLock.
const Log *readLog(const QString &path)
{
    QHash<QString, Log> &all = logs();
    struct stat st;
    if (::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !acceptable(st)) {
        all.remove(path);
        return nullptr;
    }
    auto known = all.find(path);
    if (known != all.end() && known->version == versionOf(st)) return &*known;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !acceptable(st)) {
        if (fd >= 0) ::close(fd);
        all.remove(path);
        return nullptr;
    }
    if (known != all.end() && known->version.device == quint64(st.st_dev) && known->version.inode == quint64(st.st_ino)
        && !known->entries.isEmpty() && st.st_size >= known->end) {
        Log &l = *known;
        const qint64 from = l.entries.last().at;
        QByteArray tail(qsizetype(st.st_size - from), Qt::Uninitialized);
        if (fc::readFully(fd, tail.data(), tail.size(), from)
            && memcmp(tail.constData(), l.bytes.constData() + from, size_t(l.end - from)) == 0) {
            ::close(fd);
            l.bytes.truncate(qsizetype(from));
            l.bytes.append(tail);
            l.end = parseFrom(l.bytes, l.end, l.entries);
            l.version = versionOf(st);
            return &l;
        }
    }
    Log l;
    l.bytes.resize(qsizetype(st.st_size));
    const bool ok = fc::readFully(fd, l.bytes.data(), st.st_size, 0);
    ::close(fd);
    if (!ok) {
        all.remove(path);
        return nullptr;
    }
    l.end = l.bytes.size() >= kFileHeader && l.bytes.left(kFileHeader) == fileHeader()
                ? parseFrom(l.bytes, kFileHeader, l.entries)
                : 0;
    l.version = versionOf(st);
    return &(all[path] = std::move(l));
}

bool writeAll(int fd, const QByteArray &bytes, qint64 offset, const QString &path)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fc::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done, path);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool sameFile(const TableStamp &a, const TableStamp &b)
{
    return a.device == b.device && a.inode == b.inode && a.headerLength == b.headerLength
           && a.recordLength == b.recordLength;
}

} // namespace

QString ChangeLog::pathFor(const QString &tablePath) { return tablePath + kSuffix; }

bool ChangeLog::isLogFileName(const QString &fileName)
{
    return fileName.endsWith(kSuffix, Qt::CaseInsensitive)
           && fileName.contains(QStringLiteral(".dbf-"), Qt::CaseInsensitive);
}

bool ChangeLog::remove(const QString &tablePath)
{
    const QString path = pathFor(tablePath);
    {
        QMutexLocker locked(&logsLock);
        logs().remove(path);
    }
    return fc::unlink(path) == 0 || errno == ENOENT;
}

void ChangeLog::record(const QString &tablePath, const TableStamp &before, const TableStamp &after,
                       const QVector<int> &records, bool everything, KeptFile *kept)
{
    std::vector<quint32> recs;
    if (!everything && records.size() <= kMaxRecords) {
        recs.reserve(size_t(records.size()));
        for (int r : records) recs.push_back(quint32(r));
        std::sort(recs.begin(), recs.end());
        recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    } else {
        everything = true;
    }
    QByteArray entry;
    entry.reserve(kEntryFixed + qsizetype(recs.size()) * 4);
    put<quint32>(entry, quint32(kEntryFixed + recs.size() * 4));
    put<quint32>(entry, everything ? kEverything : 0);
    putStamp(entry, before);
    putStamp(entry, after);
    put<quint32>(entry, quint32(recs.size()));
    entry.append(reinterpret_cast<const char *>(recs.data()), qsizetype(recs.size() * 4));
    put<quint32>(entry, sum(entry.constData(), entry.size()));

    const QString path = pathFor(tablePath);
    QMutexLocker locked(&logsLock);
    // Appended to a whole log of ours that has room; otherwise the log is
    // made afresh with its newest whole entries that fit in half of it.
    const Log *read = readLog(path);
    if (read && !read->entries.isEmpty() && read->whole() && read->bytes.size() + entry.size() <= kMaxBytes) {
        Log &l = logs()[path];
        struct stat st;
        // R10: the file kept open is the one just looked at under the name,
        // as read.
        const bool same = kept && kept->is(l.version.device, l.version.inode);
        const int fd = same ? kept->fd() : fc::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (!same && kept) kept->release();
        if (fd < 0) {
            logs().remove(path);
            return;
        }
        // The same file as read (nothing else writes it: the write lock).
        bool whole = false;
        if ((same || (::fstat(fd, &st) == 0 && acceptable(st) && l.version == versionOf(st)))
            && writeAll(fd, entry, l.end, path) && ::fstat(fd, &st) == 0) {
            l.bytes += entry;
            l.end = parseFrom(l.bytes, l.end, l.entries);
            l.version = versionOf(st);
            whole = l.whole() && l.version.size == l.bytes.size();
        }
        if (!whole) {
            logs().remove(path);
            if (same) kept->release();
            else ::close(fd);
        } else if (kept && !same) {
            kept->keep(fd, false, false);
        } else if (!kept) {
            ::close(fd);
        }
        return;
    }
    QByteArray fresh = fileHeader();
    if (read) {
        const QVector<Entry> &entries = read->entries;
        int first = int(entries.size());
        qint64 kept = 0;
        while (first > 0 && kept + entries[first - 1].length + entry.size() <= kMaxBytes / 2)
            kept += entries[--first].length;
        if (first < entries.size())
            fresh.append(read->bytes.constData() + entries[first].at,
                         qsizetype(entries.last().at + entries.last().length - entries[first].at));
    }
    fresh.append(entry);
    logs().remove(path);
    if (kept) kept->release();
    // A leftover (a link, a pipe, a damaged log) is removed first; a folder
    // under the name stays, and the log is not kept.
    if (fc::unlink(path) != 0 && errno != ENOENT) return;
    const int fd = fc::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (writeAll(fd, fresh, 0, path) && kept) kept->keep(fd, false, false);
    else ::close(fd);
}

std::optional<QVector<int>> ChangeLog::changedSince(const QString &tablePath, const TableStamp &from,
                                                    const TableStamp &to)
{
    if (from == to) return QVector<int>();
    if (!sameFile(from, to) || to.count < from.count) return std::nullopt;
    QMutexLocker locked(&logsLock);
    const Log *log = readLog(pathFor(tablePath));
    if (!log) return std::nullopt;
    const QVector<Entry> &entries = log->entries;
    // From the table as it is back to `from`, each step the newest entry
    // that produced the state reached: an entry of a commit that did not
    // stand names an after-stamp the table never had, or one a later
    // commit reached again, whose entry comes after it.
    QVector<int> out;
    TableStamp at = to;
    int i = int(entries.size()) - 1;
    for (;;) {
        while (i >= 0 && !(entries[i].after == at)) --i;
        if (i < 0) return std::nullopt;
        const Entry &e = entries[i];
        if ((e.flags & kEverything) || !sameFile(e.before, to) || !sameFile(e.after, to) || e.after.count > to.count
            || e.before.count > e.after.count)
            return std::nullopt;
        // Record numbers ascending, inside the table; the appended ones all there.
        qint64 last = -1;
        quint32 appended = 0;
        for (quint32 k = 0; k < e.count; ++k) {
            const quint32 r = get<quint32>(log->bytes.constData() + e.records + qint64(k) * 4);
            if (qint64(r) <= last || r >= e.after.count) return std::nullopt;
            if (r >= e.before.count) ++appended;
            out.append(int(r));
            last = r;
        }
        if (appended != e.after.count - e.before.count) return std::nullopt;
        if (e.before == from) break;
        at = e.before;
        --i;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace db
