// The stored index file: a header with the table's stamp and the column, a
// sorted array of entries (key, postings, check sums), the key bytes and the
// record numbers. A lookup reads (never maps: a file cut short by someone
// else must not fault) only the entries its binary search visits, each
// checked by its own sum when it is used, so a damaged file is caught where
// it is read.
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/files/Crc32.h"
#include "platform/db/storage/FieldCodec.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/LocalFileSystem.h"
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

namespace fc = filecalls;

constexpr char kMagic[8] = {'B', 'I', 'R', 'L', 'I', 'D', 'X', '1'};
// Bumped whenever the layout or the key bytes of an index change.
constexpr quint32 kFormat = 2;
constexpr int kHeaderSize = 160;
constexpr int kEntrySize = 24;
// A table changed less than a tick of the file clock before the index is
// built may change again within that tick without its times moving: such
// an index is not stored. Local Linux file systems stamp times from the
// kernel's coarse clock (a few ms); any other (FAT keeps 2 s, shares) gets
// a margin of seconds.
qint64 racyMarginNs(int fd) { return platform::isLocalFileSystem(fd) ? 100'000'000LL : 3'000'000'000LL; }
const QString kSuffix = QStringLiteral("-index");

template <typename T>
T get(const char *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
void put(QByteArray &b, int at, T v)
{
    memcpy(b.data() + at, &v, sizeof v);
}

QByteArray columnName(const FieldDef &f)
{
    QByteArray n = f.name.toLatin1().toUpper();
    n.resize(12, '\0');
    return n;
}

// A sum of the keys a few sample values get in the column, so that an index
// stored by a program whose keys differ from ours is never read.
quint32 keyProbe(const FieldDef &f)
{
    QByteArray keys;
    for (const Value &v : {Value::null(), Value::fromNumber(-12.5), Value::fromNumber(7),
                           Value::fromText(QStringLiteral(" 7 Șa ")), Value::fromDate(QDate(2022, 3, 4))})
        keys += fieldcodec::keyOfValue(v, f) + '|';
    for (const char *raw : {"", "12", "*", "A\x81"}) {
        QByteArray field(f.width, ' ');
        const QByteArray r(raw);
        if (r.size() <= field.size()) field.replace(f.type == 'C' ? 0 : field.size() - r.size(), r.size(), r);
        keys += fieldcodec::keyOfBytes(field.constData(), f) + '|';
    }
    return db::crc32(0, keys.constData(), keys.size());
}

QByteArray headerBytes(const TableStamp &s, const IndexedColumn &c)
{
    QByteArray h(kHeaderSize, '\0');
    memcpy(h.data(), kMagic, 8);
    put<quint32>(h, 8, kFormat);
    put<quint32>(h, 12, kHeaderSize);
    put<quint64>(h, 16, s.device);
    put<quint64>(h, 24, s.inode);
    put<qint64>(h, 32, s.size);
    put<qint64>(h, 40, s.mtimeNs);
    put<qint64>(h, 48, s.ctimeNs);
    put<quint32>(h, 56, s.generation);
    put<quint32>(h, 60, s.count);
    put<quint32>(h, 64, s.headerLength);
    put<quint32>(h, 68, s.recordLength);
    put<quint32>(h, 72, quint32(c.field));
    put<quint32>(h, 76, quint32(c.offset));
    memcpy(h.data() + 80, columnName(c.def).constData(), 12);
    h[92] = c.def.type;
    put<quint32>(h, 96, quint32(c.def.width));
    put<quint32>(h, 100, quint32(c.def.decimals));
    put<quint32>(h, 108, keyProbe(c.def));
    return h;
}

// Byte order of the keys (unsigned, shorter first on a common prefix).
int compareKeys(const char *a, qint64 an, const char *b, qint64 bn)
{
    const int c = memcmp(a, b, size_t(std::min(an, bn)));
    if (c != 0) return c;
    return an < bn ? -1 : an > bn ? 1 : 0;
}

quint32 sum(const char *data, qint64 length, quint32 crc = 0) { return db::crc32(crc, data, length); }

// An entry's own sum covers its place, its fields and its key.
quint32 entrySum(quint32 index, const char *entry, const char *key, quint32 keyLength)
{
    return sum(key, keyLength, sum(entry, 20, sum(reinterpret_cast<const char *>(&index), 4)));
}

// Through the file calls, so that a power cut in a test drops or tears it
// as it does a table's writes.
bool writeAll(int fd, const QByteArray &bytes, const QString &file)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fc::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done), file);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

QString IndexCache::pathFor(const QString &tablePath, const QString &column)
{
    return tablePath + QLatin1Char('-') + column.toUpper() + kSuffix;
}

bool IndexCache::isCacheFileName(const QString &fileName)
{
    return fileName.endsWith(kSuffix, Qt::CaseInsensitive)
           && fileName.contains(QStringLiteral(".dbf-"), Qt::CaseInsensitive);
}

// The file calls tell a stored index by its name once this file is linked
// in, which every table that keeps indexes brings.
namespace {
const bool kStoredIndexNamed = (filecalls::g_storedIndexName = &IndexCache::isCacheFileName, true);
}

void IndexCache::removeAll(const QString &tablePath)
{
    const QFileInfo table(tablePath);
    const QString prefix = table.fileName() + QLatin1Char('-');
    QDir dir = table.dir();
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.startsWith(prefix, Qt::CaseInsensitive) && n.endsWith(kSuffix, Qt::CaseInsensitive)) dir.remove(n);
}

// ---- reading -------------------------------------------------------------

std::unique_ptr<IndexCache> IndexCache::load(const QString &tablePath, const IndexedColumn &column,
                                             const TableStamp &now, bool earlier)
{
    // Anything but a plain file under the name (a link, a FIFO, a folder)
    // is ignored: never followed, never waited on.
    const int fd = ::open(QFile::encodeName(pathFor(tablePath, column.def.name)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<IndexCache> c(new IndexCache);
    c->m_fd = fd;
    struct stat st;
    char map[kHeaderSize];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !fc::readFully(fd, map, kHeaderSize, 0)) return nullptr;
    c->m_size = st.st_size;
    TableStamp stamp = now;
    if (earlier) {
        stamp.size = get<qint64>(map + 32);
        stamp.mtimeNs = get<qint64>(map + 40);
        stamp.ctimeNs = get<qint64>(map + 48);
        stamp.generation = get<quint32>(map + 56);
        stamp.count = get<quint32>(map + 60);
        if (stamp.count > now.count) return nullptr;
    }
    c->m_stamp = stamp;
    const QByteArray expected = headerBytes(stamp, column);
    if (memcmp(map, expected.constData(), 104) != 0 || memcmp(map + 108, expected.constData() + 108, 4) != 0)
        return nullptr; // foreign, stale, another column or other keys
    if (get<quint32>(map + 152) != sum(map, 152)) return nullptr;
    c->m_keyCount = get<quint32>(map + 104);
    c->m_entries = qint64(get<quint64>(map + 112));
    c->m_keys = qint64(get<quint64>(map + 120));
    c->m_keysSize = qint64(get<quint64>(map + 128));
    c->m_postings = qint64(get<quint64>(map + 136));
    c->m_postingCount = qint64(get<quint64>(map + 144));
    // Every record of the table appears once; the parts follow each other.
    const bool whole = c->m_entries == kHeaderSize && c->m_keys == c->m_entries + qint64(c->m_keyCount) * kEntrySize
                       && c->m_keysSize >= 0 && c->m_keysSize <= c->m_size && c->m_postings >= c->m_keys + c->m_keysSize
                       && c->m_postings <= c->m_size && c->m_postings % 4 == 0
                       && c->m_postingCount == qint64(stamp.count) && c->m_postings + c->m_postingCount * 4 == c->m_size
                       && c->m_keyCount <= stamp.count;
    if (!whole) return nullptr;
    return c;
}

IndexCache::~IndexCache()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool IndexCache::decode(qint64 index, const char *e, const char *keyBase, qint64 keyBaseOffset, qint64 keyBaseSize,
                        Entry &out) const
{
    out.keyOffset = get<quint32>(e);
    out.keyLength = get<quint32>(e + 4);
    out.first = get<quint32>(e + 8);
    out.count = get<quint32>(e + 12);
    out.postingSum = get<quint32>(e + 16);
    if (qint64(out.keyOffset) + out.keyLength > m_keysSize || qint64(out.first) + out.count > m_postingCount
        || out.count == 0 || qint64(out.keyOffset) < keyBaseOffset
        || qint64(out.keyOffset) + out.keyLength > keyBaseOffset + keyBaseSize)
        return false;
    const char *k = keyBase + (out.keyOffset - keyBaseOffset);
    if (entrySum(quint32(index), e, k, out.keyLength) != get<quint32>(e + 20)) return false;
    out.key = QByteArray(k, qsizetype(out.keyLength));
    return true;
}

const IndexCache::Entry *IndexCache::upperEntry(qint64 index)
{
    const auto kept = m_upper.constFind(index);
    if (kept != m_upper.constEnd()) return &*kept;
    char e[kEntrySize];
    if (!fc::readFully(m_fd, e, kEntrySize, m_entries + index * kEntrySize)) return nullptr;
    const quint32 keyOffset = get<quint32>(e), keyLength = get<quint32>(e + 4);
    if (qint64(keyOffset) + keyLength > m_keysSize) return nullptr;
    QByteArray k(qsizetype(keyLength), Qt::Uninitialized);
    if (!fc::readFully(m_fd, k.data(), keyLength, m_keys + keyOffset)) return nullptr;
    Entry entry;
    if (!decode(index, e, k.constData(), keyOffset, keyLength, entry)) return nullptr;
    return &*m_upper.insert(index, std::move(entry));
}

bool IndexCache::inOrder(const char *records, quint32 count) const
{
    qint64 last = -1;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 r = get<quint32>(records + qint64(i) * 4);
        if (qint64(r) <= last || r >= m_stamp.count) return false;
        last = r;
    }
    return true;
}

std::optional<QVector<int>> IndexCache::postingsOf(const Entry &e) const
{
    QByteArray bytes(qsizetype(e.count) * 4, Qt::Uninitialized);
    if (!fc::readFully(m_fd, bytes.data(), bytes.size(), m_postings + qint64(e.first) * 4)
        || sum(bytes.constData(), bytes.size()) != e.postingSum || !inOrder(bytes.constData(), e.count))
        return std::nullopt;
    QVector<int> out(qsizetype(e.count));
    for (quint32 i = 0; i < e.count; ++i) out[i] = int(get<quint32>(bytes.constData() + qint64(i) * 4));
    return out;
}

bool IndexCache::readRun(qint64 from, qint64 to, QByteArray &entries, QByteArray &keys, qint64 &keyFrom) const
{
    const qint64 n = to - from;
    entries.resize(qsizetype(n * kEntrySize));
    if (!fc::readFully(m_fd, entries.data(), entries.size(), m_entries + from * kEntrySize)) return false;
    // The keys follow each other in the entries' order: the run's keys are
    // one stretch, from its first entry's key to the end of its last's.
    const char *lastEntry = entries.constData() + (n - 1) * kEntrySize;
    keyFrom = get<quint32>(entries.constData());
    const qint64 keyTo = qint64(get<quint32>(lastEntry)) + get<quint32>(lastEntry + 4);
    if (keyFrom > keyTo || keyTo > m_keysSize || keyTo - keyFrom > n * 0x10000) return false;
    keys.resize(qsizetype(keyTo - keyFrom));
    return fc::readFully(m_fd, keys.data(), keys.size(), m_keys + keyFrom);
}

std::optional<QVector<int>> IndexCache::find(const QByteArray &key)
{
    // A run this long (entries and keys) is read at once: a few KiB.
    constexpr qint64 kRun = 128;
    // Far more upper entries than the search ever visits; a bound all the same.
    constexpr qsizetype kMostUpper = 1 << 14;
    qint64 lo = 0, hi = m_keyCount, runFrom = -1, keyFrom = 0;
    QByteArray entries, keys;
    Entry inRun;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const Entry *e = nullptr;
        if (hi - lo > kRun) {
            if (m_upper.size() >= kMostUpper && !m_upper.contains(mid)) m_upper.clear();
            e = upperEntry(mid);
        } else {
            if (runFrom < 0) {
                if (!readRun(lo, hi, entries, keys, keyFrom)) return std::nullopt;
                runFrom = lo;
            }
            const char *entry = entries.constData() + (mid - runFrom) * kEntrySize;
            if (decode(mid, entry, keys.constData(), keyFrom, keys.size(), inRun)) e = &inRun;
        }
        if (!e) return std::nullopt;
        const int c = compareKeys(e->key.constData(), e->key.size(), key.constData(), key.size());
        if (c == 0) return postingsOf(*e);
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return QVector<int>();
}

bool IndexCache::readFile(QByteArray &file) const
{
    file.resize(m_size);
    return fc::readFully(m_fd, file.data(), m_size, 0);
}

bool IndexCache::forEachEntry(const QByteArray &file, const EntryVisitor &each) const
{
    const char *keys = file.constData() + m_keys;
    const char *postings = file.constData() + m_postings;
    const char *previous = nullptr;
    quint32 previousLength = 0;
    qint64 total = 0;
    for (quint32 i = 0; i < m_keyCount; ++i) {
        const char *e = file.constData() + m_entries + qint64(i) * kEntrySize;
        const quint32 keyOffset = get<quint32>(e), keyLength = get<quint32>(e + 4);
        const quint32 first = get<quint32>(e + 8), n = get<quint32>(e + 12);
        if (qint64(keyOffset) + keyLength > m_keysSize || qint64(first) + n > m_postingCount || n == 0
            || entrySum(i, e, keys + keyOffset, keyLength) != get<quint32>(e + 20)
            || sum(postings + qint64(first) * 4, qint64(n) * 4) != get<quint32>(e + 16))
            return false;
        const char *key = keys + keyOffset;
        if (previous && compareKeys(previous, previousLength, key, keyLength) >= 0) return false;
        const char *recs = postings + qint64(first) * 4;
        if (!inOrder(recs, n)) return false;
        each(key, keyLength, recs, n);
        total += n;
        previous = key;
        previousLength = keyLength;
    }
    return total == qint64(m_stamp.count);
}

bool IndexCache::readAll(QHash<QByteArray, QVector<int>> &index) const
{
    QByteArray file;
    if (!readFile(file)) return false;
    QHash<QByteArray, QVector<int>> out;
    out.reserve(qsizetype(m_keyCount));
    const bool whole = forEachEntry(file, [&](const char *key, quint32 keyLength, const char *recs, quint32 n) {
        QVector<int> &list = out[QByteArray(key, qsizetype(keyLength))];
        list.reserve(qsizetype(n));
        for (quint32 j = 0; j < n; ++j) list.append(int(get<quint32>(recs + qint64(j) * 4)));
    });
    if (!whole) return false;
    index = std::move(out);
    return true;
}

// ---- writing -------------------------------------------------------------

bool IndexCache::claim() { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

void IndexCache::release() { ::flock(m_fd, LOCK_UN); }

bool IndexCache::quietEnough(int tableFd, const TableStamp &stamp)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 changed = std::max(stamp.mtimeNs, stamp.ctimeNs);
    return qint64(now.tv_sec) * 1'000'000'000LL + now.tv_nsec - changed >= racyMarginNs(tableFd);
}

IndexCache::Writer::Writer(const QString &tablePath, const IndexedColumn &column, const TableStamp &stamp)
    : m_path(pathFor(tablePath, column.def.name)), m_column(column), m_stamp(stamp)
{
    static std::atomic<int> serial{0};
    m_temp = m_path.left(m_path.size() - kSuffix.size()) + QStringLiteral(".%1.%2.tmp").arg(::getpid()).arg(++serial)
             + kSuffix;
    // A closed gate stores nothing: the index is made again when missing.
    try {
        m_pass = std::make_unique<platform::gate::Pass>(m_path);
    } catch (const std::exception &) {
        return;
    }
    // Made afresh, never through what stands under the name: a leftover
    // (a link, a FIFO) is removed first; the finished file is renamed
    // over the index's name, which replaces a link there, not its target.
    fc::unlink(m_temp);
    m_fd = fc::open(m_temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) return;
    // The new file's time is the file clock now, before the scan reads.
    struct stat st;
    const qint64 changed = std::max(stamp.mtimeNs, stamp.ctimeNs);
    if (::fstat(m_fd, &st) != 0
        || qint64(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec - changed < racyMarginNs(m_fd))
        discard();
}

IndexCache::Writer::~Writer() { discard(); }

void IndexCache::Writer::discard()
{
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    fc::unlink(m_temp);
}

void IndexCache::Writer::finish(const QHash<QByteArray, QVector<int>> &index, const TableStamp &after)
{
    if (m_fd < 0) return;
    qint64 postingCount = 0, keysSize = 0;
    QVector<const QByteArray *> keys;
    keys.reserve(index.size());
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        if (it->isEmpty()) continue;
        keys.append(&it.key());
        postingCount += it->size();
        keysSize += it.key().size();
    }
    if (!(after == m_stamp) || postingCount != qint64(m_stamp.count) || keysSize > 0x7FFFFFFF) {
        discard();
        return;
    }
    std::sort(keys.begin(), keys.end(), [](const QByteArray *a, const QByteArray *b) {
        return compareKeys(a->constData(), a->size(), b->constData(), b->size()) < 0;
    });
    QVector<Item> items;
    items.reserve(keys.size());
    QVector<quint32> postings;
    postings.reserve(postingCount);
    for (const QByteArray *k : std::as_const(keys)) {
        QVector<int> sorted = *index.constFind(*k);
        std::sort(sorted.begin(), sorted.end());
        items.append({k->constData(), quint32(k->size()), quint32(postings.size()), quint32(sorted.size())});
        for (int r : std::as_const(sorted)) postings.append(quint32(r));
    }
    write(items, postings);
}

bool IndexCache::Writer::finishFrom(const IndexCache &stored, const QVector<int> &changed,
                                    const QHash<int, QByteArray> &keyOf, const TableStamp &after)
{
    if (m_fd < 0) return false;
    const quint32 count = m_stamp.count;
    // The changed records under their keys now, in key order.
    struct Added {
        QByteArray key;
        quint32 record;
    };
    QVector<Added> added;
    added.reserve(changed.size());
    for (int r : changed) {
        if (r < 0 || quint32(r) >= count) continue;
        const auto k = keyOf.constFind(r);
        if (k == keyOf.constEnd()) {
            discard();
            return false;
        }
        added.append({*k, quint32(r)});
    }
    std::sort(added.begin(), added.end(), [](const Added &a, const Added &b) {
        const int c = compareKeys(a.key.constData(), a.key.size(), b.key.constData(), b.key.size());
        return c < 0 || (c == 0 && a.record < b.record);
    });
    // The stored file, every part checked.
    QByteArray file;
    if (!(after == m_stamp) || !stored.readFile(file)) {
        discard();
        return false;
    }
    QVector<Item> items;
    items.reserve(qsizetype(stored.m_keyCount) + added.size());
    QVector<quint32> postings;
    postings.reserve(count);
    const auto isChanged = [&](quint32 r) { return std::binary_search(changed.begin(), changed.end(), int(r)); };
    qsizetype next = 0; // the first of `added` not written yet
    const auto addOwnKeys = [&](const char *before, quint32 beforeLength) {
        // Keys only changed records hold, ahead of the stored key `before`
        // (every one left when before is null).
        while (next < added.size()
               && (!before
                   || compareKeys(added[next].key.constData(), added[next].key.size(), before, beforeLength) < 0)) {
            const Added &a = added[next];
            const quint32 first = quint32(postings.size());
            for (; next < added.size() && added[next].key == a.key; ++next) postings.append(added[next].record);
            items.append({a.key.constData(), quint32(a.key.size()), first, quint32(postings.size()) - first});
        }
    };
    const bool whole = stored.forEachEntry(file, [&](const char *key, quint32 keyLength, const char *recs, quint32 n) {
        addOwnKeys(key, keyLength);
        // The stored records that did not change, merged with those that
        // hold the key now.
        const QByteArrayView storedKey(key, qsizetype(keyLength));
        const qsizetype from = next;
        while (next < added.size() && added[next].key == storedKey) ++next;
        const quint32 start = quint32(postings.size());
        qsizetype a = from;
        for (quint32 j = 0; j < n; ++j) {
            const quint32 r = get<quint32>(recs + qint64(j) * 4);
            if (isChanged(r)) continue;
            for (; a < next && added[a].record < r; ++a) postings.append(added[a].record);
            postings.append(r);
        }
        for (; a < next; ++a) postings.append(added[a].record);
        if (quint32(postings.size()) > start) items.append({key, keyLength, start, quint32(postings.size()) - start});
    });
    if (!whole) {
        discard();
        return false;
    }
    addOwnKeys(nullptr, 0);
    if (postings.size() != qsizetype(count)) {
        discard();
        return false;
    }
    return write(items, postings);
}

bool IndexCache::Writer::write(const QVector<Item> &items, const QVector<quint32> &postings)
{
    qint64 keysSize = 0;
    for (const Item &it : items) keysSize += it.keyLength;
    if (keysSize > 0x7FFFFFFF || postings.size() != qsizetype(m_stamp.count)) {
        discard();
        return false;
    }
    const qint64 entries = kHeaderSize;
    const qint64 keyStart = entries + qint64(items.size()) * kEntrySize;
    const qint64 postingStart = (keyStart + keysSize + 3) / 4 * 4;
    QByteArray file(postingStart + qint64(postings.size()) * 4, '\0');
    QByteArray header = headerBytes(m_stamp, m_column);
    put<quint32>(header, 104, quint32(items.size()));
    put<quint64>(header, 112, quint64(entries));
    put<quint64>(header, 120, quint64(keyStart));
    put<quint64>(header, 128, quint64(keysSize));
    put<quint64>(header, 136, quint64(postingStart));
    put<quint64>(header, 144, quint64(postings.size()));
    put<quint32>(header, 152, sum(header.constData(), 152));
    memcpy(file.data(), header.constData(), kHeaderSize);
    // An empty table's index has no postings, nor a buffer to copy from.
    if (!postings.isEmpty()) memcpy(file.data() + postingStart, postings.constData(), size_t(postings.size()) * 4);
    quint32 keyAt = 0;
    for (int i = 0; i < items.size(); ++i) {
        const Item &it = items[i];
        char *e = file.data() + entries + qint64(i) * kEntrySize;
        char *kp = file.data() + keyStart + keyAt;
        const char *pp = file.constData() + postingStart + qint64(it.first) * 4;
        memcpy(kp, it.key, it.keyLength);
        const quint32 fields[5] = {keyAt, it.keyLength, it.first, it.count, sum(pp, qint64(it.count) * 4)};
        memcpy(e, fields, 20);
        const quint32 own = entrySum(quint32(i), e, kp, it.keyLength);
        memcpy(e + 20, &own, 4);
        keyAt += it.keyLength;
    }
    const bool written = writeAll(m_fd, file, m_temp) && fc::fdatasync(m_fd, m_temp) == 0;
    ::close(m_fd);
    m_fd = -1;
    if (!written || fc::rename(m_temp, m_path) != 0) {
        fc::unlink(m_temp);
        return false;
    }
    return true;
}

void IndexCache::removeStaleTemps(const QString &folder)
{
    static std::mutex mutex;
    static QSet<QString> swept;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (swept.contains(folder)) return;
        swept.insert(folder);
    }
    // Temp names: <table>-<column>.<pid>.<serial>.tmp<suffix>
    QDir dir(folder);
    const QString pattern = QStringLiteral("*.tmp") + kSuffix;
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (const QFileInfo &f : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden)) {
        const QStringList parts = f.fileName().split(QLatin1Char('.'));
        const qint64 pid = parts.size() >= 4 ? parts[parts.size() - 3].toLongLong() : 0;
        const bool dead = pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        if (dead || f.lastModified().toUTC() < old) dir.remove(f.fileName());
    }
}

} // namespace db
