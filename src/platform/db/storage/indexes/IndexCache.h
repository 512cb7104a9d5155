// The stored copy of one column's equality index, kept in a file beside the
// table so that a process opening the table afresh need not scan it. Only a
// cache: used while the table is exactly as it was stamped, ignored when in
// any doubt (damaged, foreign, stale), and never an error to the caller.
#pragma once
#include "platform/DataFolderGate.h"
#include "platform/db/storage/FieldDef.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace db {

// What identifies one state of a table file: the file (device, inode), its
// size and change times, and the header's writer generation, record count
// and layout. Our writers bump the generation under the write lock in every
// statement; other programs change the size or the times.
struct TableStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint32 generation = 0;
    quint32 count = 0;
    quint32 headerLength = 0;
    quint32 recordLength = 0;
    bool operator==(const TableStamp &) const = default;
};

// Which column an index covers: its place and description in the table.
struct IndexedColumn {
    int field = 0;
    int offset = 0; // byte offset of the field in a record
    FieldDef def;
};

class IndexCache {
public:
    // "<table file>-<COLUMN>-index" in the table's folder.
    static QString pathFor(const QString &tablePath, const QString &column);
    // True for a file name of that pattern (any case).
    static bool isCacheFileName(const QString &fileName);
    // Deletes every stored index of the table.
    static void removeAll(const QString &tablePath);
    // Removes the unfinished index files of writers killed in the folder
    // (their process gone, or older than a few minutes); once per folder
    // and process.
    static void removeStaleTemps(const QString &folder);

    // The stored index of the column when its file is whole and was made
    // from the table in exactly the given state; nullptr otherwise. With
    // `earlier`, also one made from an earlier state of the same file (same
    // layout, no more records): stamp() tells which.
    static std::unique_ptr<IndexCache> load(const QString &tablePath, const IndexedColumn &column,
                                            const TableStamp &stamp, bool earlier = false);
    ~IndexCache();
    IndexCache(const IndexCache &) = delete;
    IndexCache &operator=(const IndexCache &) = delete;

    const TableStamp &stamp() const { return m_stamp; }
    // Record numbers (ascending, deleted ones included) whose key is key;
    // nullopt when the part of the file read proves damaged. The entries
    // the upper steps of the search visit are kept (every lookup visits the
    // same ones); the last steps read their run of entries and its keys in
    // one read each.
    std::optional<QVector<int>> find(const QByteArray &key);
    // The whole index (key -> ascending record numbers), every part checked;
    // false when the file proves damaged.
    bool readAll(QHash<QByteArray, QVector<int>> &index) const;

    // Held by one workstation at a time while it stores this index again
    // (never waited for); let go by release() or when the index goes.
    bool claim();
    void release();

    // True when the table at `stamp` has been left alone long enough for an
    // index of it to be stored now (the writer decides for good).
    static bool quietEnough(int tableFd, const TableStamp &stamp);

    // Writing: made before the scan that builds the index, with the stamp
    // of the table as it is about to be read. Inactive when the folder is
    // not writable or the table changed so recently that a change within
    // the same tick of the file clock would keep its times.
    class Writer {
    public:
        Writer(const QString &tablePath, const IndexedColumn &column, const TableStamp &stamp);
        ~Writer(); // an unfinished file is removed
        Writer(const Writer &) = delete;
        Writer &operator=(const Writer &) = delete;
        bool active() const { return m_fd >= 0; }
        // Writes the index built by the scan and puts the file in place,
        // unless the table's stamp after the scan differs.
        void finish(const QHash<QByteArray, QVector<int>> &index, const TableStamp &after);
        // Writes `stored` brought forward to the table at the writer's
        // stamp: the records in `changed` (ascending) leave the keys they
        // had and are listed under their keys now (`keyOf`, every one of
        // them). False, and nothing put in place, when the stored file
        // proves damaged or the table's stamp after differs.
        bool finishFrom(const IndexCache &stored, const QVector<int> &changed, const QHash<int, QByteArray> &keyOf,
                        const TableStamp &after);
        // A key and its run of record numbers in the postings.
        struct Item {
            const char *key;
            quint32 keyLength;
            quint32 first, count;
        };
    private:
        // Puts the file in place: items in key order, their record numbers
        // ascending in `postings`, every record of the table once.
        bool write(const QVector<Item> &items, const QVector<quint32> &postings);
        void discard();
        QString m_path;
        QString m_temp;
        IndexedColumn m_column;
        TableStamp m_stamp;
        // The data folder's gate, held while the file is written: no
        // stored index goes into a folder a restore is swapping.
        std::unique_ptr<platform::gate::Pass> m_pass;
        int m_fd = -1;
    };

private:
    IndexCache() = default;
    // One entry, its sum checked: its fields and its key.
    struct Entry {
        quint32 keyOffset = 0, keyLength = 0, first = 0, count = 0, postingSum = 0;
        QByteArray key;
    };
    // The entry at `index` from its bytes and the key bytes starting at
    // keyBase's offset `keyBaseOffset`; false when they prove damaged.
    bool decode(qint64 index, const char *entry, const char *keyBase, qint64 keyBaseOffset, qint64 keyBaseSize,
                Entry &out) const;
    const Entry *upperEntry(qint64 index);
    // True when the record numbers ascend and lie below the count.
    bool inOrder(const char *records, quint32 count) const;
    std::optional<QVector<int>> postingsOf(const Entry &e) const;
    // The entries [from, to) and the stretch of keys they name.
    bool readRun(qint64 from, qint64 to, QByteArray &entries, QByteArray &keys, qint64 &keyFrom) const;
    bool readFile(QByteArray &file) const;
    // Hands each entry of the file's bytes to `each` with its key and its
    // record numbers (4 bytes each), every part checked first: its sums,
    // its key after the one before, its record numbers ascending and below
    // the count, every record once. False at the first that is not.
    using EntryVisitor = std::function<void(const char *key, quint32 keyLength, const char *records, quint32 count)>;
    bool forEachEntry(const QByteArray &file, const EntryVisitor &each) const;
    QHash<qint64, Entry> m_upper; // entries visited by the upper steps
    TableStamp m_stamp;
    int m_fd = -1;
    qint64 m_size = 0;
    quint32 m_keyCount = 0;
    qint64 m_entries = 0, m_keys = 0, m_keysSize = 0, m_postings = 0, m_postingCount = 0;
};

} // namespace db
