// The lookups of a table by a column's value: its in-memory indexes, the
// stored ones and the change log that keeps them up to date across
// workstations.
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/indexes/IndexStores.h"
#include "platform/db/storage/FieldCodec.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace db {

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
    if (m_readDepth > 0 || inWrite()) {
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
            // Stored again as it now is, so that the log need not reach so far back.
            const bool storeAgain = changed.size() >= 64 && mayStoreIndex() && !m_storing.contains(field);
            QHash<int, QByteArray> keyOf;
            if (!changed.isEmpty()) {
                for (auto it = loaded.begin(); it != loaded.end(); ++it)
                    it->removeIf([&](int r) { return std::binary_search(changed.begin(), changed.end(), r); });
                for (int r : changed) {
                    const QByteArray key = fieldcodec::keyOfBytes(recordPtr(r) + m_offsets[field], f);
                    loaded[key].append(r);
                    if (storeAgain) keyOf.insert(r, key);
                }
                checkMapped();
                m_indexWork.reread += int(changed.size());
            }
            m_indexes[field] = std::move(loaded);
            m_indexCount[field] = m_seenCount;
            m_looseFields.remove(field);
            noteIndexBuilt();
            // From the stored file and the changed records' keys, once this
            // thread lets go of its locks.
            if (storeAgain) {
                const TableStamp now = stamp();
                const auto it = m_stored.find(field);
                if (now.size >= 0 && it != m_stored.end() && IndexCache::quietEnough(m_fd, now))
                    storeLater(field, it->second, changed, std::move(keyOf), now, false);
            }
            return;
        }
        m_stored.erase(field);
    }
    // Built by a scan of the table as committed (under the read lock, or
    // under our write lock before the batch writes), the index is also stored.
    std::shared_ptr<IndexCache::Writer> writer;
    if (mayStoreIndex()) {
        const TableStamp before = stamp();
        if (before.size >= 0 && before.count == quint32(m_seenCount))
            writer = std::make_shared<IndexCache::Writer>(m_path, indexedColumn(field), before);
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
    // Written once this thread lets go of its locks, from the index as the
    // scan left it (shared: this handle's later writes copy theirs).
    if (writer && writer->active())
        indexstores::post([writer, built = index, after = stamp()] { writer->finish(built, after); });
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
    if (!foreign && m_indexKnown && (m_readDepth > 0 || inWrite())) {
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

std::optional<QVector<int>> DbfTable::changedSince(const TableStamp &earlier) const
{
    const TableStamp now = stamp();
    if (now.size < 0 || earlier.size < 0) return std::nullopt;
    return ChangeLog::changedSince(m_path, earlier, now);
}

// An index just made holds the table as it is now; the others must too for
// the change log to serve them later.
void DbfTable::noteIndexBuilt()
{
    if (m_readDepth == 0 && !inWrite()) {
        m_indexKnown = false; // made without a lock: the table may have been half way
        return;
    }
    const TableStamp now = stamp();
    if (m_indexes.size() == 1) {
        m_indexStamp = now;
        m_indexKnown = now.size >= 0;
    } else if (!(m_indexStamp == now) && !(inWrite() && m_batch->tableWritten())) {
        m_indexKnown = false;
    }
}

void DbfTable::noteChanged(int first, int count)
{
    ++m_writes;
    if (m_batch) m_batch->noteChanged(first, count);
}

// The batch's records go to the change log once the table is durable,
// before its journal goes (R10); this handle's indexes, kept up to date by
// its own writes, are those of the table as committed.
void DbfTable::logCommit()
{
    if (!m_batch->tableWritten()) return;
    const TableStamp after = stamp();
    if (after.size < 0) return;
    // The batch's last write is behind: a later move of size or times is another's.
    m_seenTimes = {after.size, after.mtimeNs, after.ctimeNs};
    m_ownWrites = false;
    ChangeLog::record(m_path, m_batch->start(), after, m_batch->changed(), m_batch->changedAll(),
                      m_scratch ? nullptr : &m_keptLog);
    m_batch->noteLogged();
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
    const bool inBatch = inWrite();
    if (!inBatch && m_readDepth == 0) return nullptr;
    if (inBatch && (m_scratch || m_batch->changedAll())) return nullptr;
    const TableStamp now = inBatch && m_batch->tableWritten() ? m_batch->start() : stamp();
    if (now.size < 0) return nullptr;
    // A store handed over has run: the index it stored serves from now on.
    if (const auto s = m_storing.constFind(field); s != m_storing.constEnd() && (*s)->load() != 0) {
        const bool stored = (*s)->load() == 1;
        m_storing.erase(s);
        if (stored) {
            m_stored.erase(field);
            m_storedChanged.remove(field);
            m_changedKeys.remove(field);
        }
    }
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
    std::shared_ptr<IndexCache> loaded = IndexCache::load(m_path, indexedColumn(field), now, true);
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
// quiet (tried once per state of it), and once this thread lets go of its
// locks: the lookups meanwhile are served as they were. True when another
// workstation's newer stored index serves instead.
bool DbfTable::storeForward(int field)
{
    if (!mayStoreIndex() || m_scratch) return false;
    const TableStamp now = stamp();
    if (now.size < 0 || m_storedForwardTried.value(field) == now || !IndexCache::quietEnough(m_fd, now)) return false;
    m_storedForwardTried[field] = now;
    const auto it = m_stored.find(field);
    if (it == m_stored.end() || !(m_storedAt.value(field) == now) || m_storing.contains(field)) return false;
    const std::unique_ptr<IndexCache> current = IndexCache::load(m_path, indexedColumn(field), now, true);
    if (current && !(current->stamp() == it->second->stamp())) {
        m_stored.erase(field);
        m_storedChanged.remove(field);
        m_changedKeys.remove(field);
        return true;
    }
    changedKeys(field); // every changed record's key read
    storeLater(field, it->second, m_storedChanged.value(field), m_changedKeys[field].keyOf, now, true);
    return false;
}

void DbfTable::storeLater(int field, std::shared_ptr<IndexCache> stored, QVector<int> changed,
                          QHash<int, QByteArray> keyOf, const TableStamp &now, bool claim)
{
    auto outcome = std::make_shared<std::atomic<int>>(0);
    m_storing.insert(field, outcome);
    indexstores::post([path = m_path, column = indexedColumn(field), stored = std::move(stored),
                       changed = std::move(changed), keyOf = std::move(keyOf), now, claim, outcome] {
        bool done = false;
        // One workstation at a time (never waited for); one that finds a
        // newer stored index leaves it.
        if (!claim || stored->claim()) {
            const std::unique_ptr<IndexCache> current = IndexCache::load(path, column, now, true);
            if (!current || current->stamp() == stored->stamp()) {
                IndexCache::Writer writer(path, column, now);
                done = writer.active() && writer.finishFrom(*stored, changed, keyOf, now);
            }
            if (claim) stored->release();
        }
        outcome->store(done ? 1 : 2);
    });
}

// The table as committed is what this handle reads: under the read lock
// alone, or under our write lock before the batch writes.
bool DbfTable::mayStoreIndex() const
{
    return (m_readDepth > 0 && !inWrite()) || (inWrite() && !m_batch->tableWritten() && !m_scratch);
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
    const bool writing = inWrite() && m_batch->tableWritten();
    if (c.batch != m_batches || c.writes != m_writes || !writing) {
        read += c.own;
        c.own.clear();
        if (writing) {
            read += m_batch->changed();
            c.own = m_batch->changed();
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
    if (!inWrite() || !m_batch->tableWritten() || m_batch->changed().isEmpty()) return changed;
    QVector<int> own = m_batch->changed();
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
    if (inWrite()) m_batch->noteLookedUp(found);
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
