// One open dBASE III+ table file: header and field descriptors, records read
// straight from a shared mapping of the file, checked writes through a
// rollback journal, byte-range locks, pack and restructure.
#pragma once
#include "platform/db/Value.h"
#include "platform/db/storage/FieldDef.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/files/KeptFile.h"
#include "platform/db/storage/files/MappedFile.h"
#include "platform/db/storage/table/ScratchAppends.h"
#include "platform/db/storage/table/WriteBatch.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct stat;

namespace db {

class Journal;
class FileLock;
namespace commit {
class CommitRecord;
}

enum class OpenMode { Shared, Exclusive };

class DbfTable {
public:
    // Creates a new empty table (language driver 0xC8, Windows-1250) and
    // opens it. Fails with DbError when the file exists or a field is bad.
    static std::unique_ptr<DbfTable> create(const QString &path, const QVector<FieldDef> &fields,
                                            OpenMode mode = OpenMode::Shared);
    // Opens an existing table. Exclusive fails while anyone else has it
    // open; shared fails while someone has it exclusively. A damaged file
    // is a DbError.
    static std::unique_ptr<DbfTable> open(const QString &path, OpenMode mode = OpenMode::Shared);
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    QString path() const { return m_path; }
    QString name() const; // file name, for messages
    OpenMode mode() const { return m_mode; }
    // False when the file on disk was replaced since this handle opened it.
    bool isCurrentFile() const;

    const QVector<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 if none

    // Number of records, deleted ones included (read live from the header).
    int recordCount() const;
    bool isDeleted(int rec) const;
    Value value(int rec, int field) const;
    void readRecord(int rec, QVector<Value> &out) const;
    // Reads `count` records from `first` into buf with one read and returns
    // the bytes of record `first`; the others follow recordLength() apart.
    // A whole-table scan reads blocks this way: cheaper than touching a
    // fresh mapping page by page.
    const char *readRecords(int first, int count, QByteArray &buf) const;
    // Reads the records (ascending, each below the count) in runs of
    // neighbours, one read a run, handing each with its bytes to `each`,
    // which returns false to stop; false when it stopped.
    bool readInRuns(const QVector<int> &records, const std::function<bool(int, const char *)> &each) const;
    // Reads `count` records from `first` into out, recordLength() apart,
    // straight from the file, without a lock and without looking at the
    // header again: safe on any thread beside the handle's other uses, for
    // a reader that checks what it gets. False when the file ends before
    // them or cannot be read.
    bool readRecordsAt(int first, int count, char *out) const;
    // The same records for a whole-table scan: read as above on the
    // handle's first scan, straight from the mapping on later ones, whose
    // pages the earlier scans have made resident, so that they copy nothing
    // and touch only the bytes of the fields they decode.
    const char *scanRecords(int first, int count, QByteArray &buf);
    // Counts this handle's whole-table scans; scanRecords() reads those
    // after the first from the mapping.
    void noteScan() { ++m_scans; }
    // Every read of the records above and below is checked against the
    // file as it is: one cut short by another program meanwhile is a
    // DbError "table is damaged", never a signal. The bytes scanRecords()
    // gave read as zeros past the cut; checkMapped() after reading them
    // throws then.
    void checkMapped() const;
    // Lets go of the pages of the mapping read so far (resident memory).
    void releasePages() const { m_mapping.release(); }
    // Lets go of the file's clean pages in the system's cache, and has this
    // handle read what it reads next page by page, never ahead. For a
    // reader about to pass over a table whose scattered records are then
    // overwritten: a sequential read or a copy leaves the file cached in
    // large blocks, each written back whole at a sync when one record of it
    // changed; read page by page, a sync writes back the pages written.
    void readPageByPage() const;
    int recordLength() const { return m_recordLength; }
    // Bytes before the first record.
    int headerLength() const { return m_headerLength; }
    // Byte offset of a field in a record.
    int fieldOffset(int field) const { return m_offsets[field]; }
    // A field's value decoded from the bytes of a record.
    Value valueOf(const char *record, int field) const;
    // Raw bytes of one field (Windows-1250, padded), for fast comparisons.
    QByteArray rawField(int rec, int field) const;

    // A scratch table (Protocol.h, R11; the engine decides) is written
    // without journal file or sync, and its appends are kept in memory and
    // written as one block before the table is read, when flushAppends() is
    // called (the engine's close) or when they grow large. Record numbers
    // and counts include them. A batch keeps the kind the table had at its
    // start (R11): a change while one is open is refused.
    void setScratch(bool scratch);
    bool isScratch() const { return m_scratch; }
    void flushAppends();

    // Writes. Values are converted and checked for every field first; a
    // value that does not fit is a DbError naming table and column, and
    // nothing is written. Inside a write batch the original bytes go to the
    // rollback journal first; outside one each call is its own batch.
    int append(const QVector<Value> &values); // returns the record number
    // Appends many records with one write and one header update: the file
    // ends as after appending them one by one. Every record is checked
    // before anything is written. `wholeBatch`: the write batch open around
    // the call (a statement's) writes nothing else in this table.
    // A batch of its own that appends a few rows and nothing else declares
    // what it leaves, so that its commit need not sync the emptied journal
    // (R14).
    void appendAll(const QVector<QVector<Value>> &records, bool wholeBatch = false);
    // With `current`, the record's bytes as read under this batch's lock
    // (a lookup's): the update needs no page of the mapping.
    void update(int rec, int field, const Value &v, const char *current = nullptr);
    void update(int rec, const QVector<Value> &values, const char *current = nullptr);
    // Only the given fields, to values[i] each; the rest of the record's
    // bytes stay as they are.
    void update(int rec, const QVector<int> &fields, const QVector<Value> &values, const char *current = nullptr);
    // The given fields of a record's bytes set to values[i] each, checked
    // and encoded as update() does; nothing is written.
    void encodeFields(char *record, const QVector<int> &fields, const QVector<Value> &values) const;
    // Rewrites `count` neighbouring records from `first` with one write:
    // `after` holds their new bytes and `current` those read under this
    // batch's lock, recordLength() apart each. A record whose bytes stay
    // the same is written back as it was. For many records of a batch
    // whose pages were saved ahead (saveAhead()): the pages between them
    // cost the journal nothing more.
    void updateRun(int first, int count, const char *after, const char *current);
    void markDeleted(int rec, bool deleted = true);

    // Write batches: the table is locked for writing from beginWrite() to
    // commitWrite()/rollbackWrite(); nested calls count. A batch left open
    // when the process dies is rolled back when the table is next opened.
    // The lock is awaited timeoutMs (< 0: the default wait); LockBusy when
    // it is not had. Inside an engine transaction its commit record makes
    // the journal (commit/CommitRecord.h).
    void beginWrite(int timeoutMs = -1, commit::CommitRecord *record = nullptr);
    // Commit and rollback fail with a DbError that names the table and the
    // system's reason; the write lock is let go either way.
    void commitWrite();
    // With the transaction's record, for the table the record is named for
    // once every other table of the record is put back: the record goes
    // after this table is put back and before its lock (R6).
    void rollbackWrite(commit::CommitRecord *record = nullptr);
    bool inWrite() const { return m_batch && !m_batch->ended(); }
    // Inside a write batch: saves the original pages of records the batch
    // is about to write (and the header's block) to the journal now, so that
    // their writes share one sync of it, made by the next write. A record
    // left out is saved, and synced, on its own write, as ever; one listed
    // and never written only costs journal bytes.
    void saveAhead(QVector<int> records);
    // Inside a write batch of its own (a statement outside a transaction)
    // that will change only these few records: saves just their bytes and
    // the header's to the journal, so that a one-row statement journals one
    // row rather than the blocks around it, with the same one sync. Given
    // `leave`, which turns the saved bytes of records[i] into those the
    // batch leaves there, the journal declares what the batch leaves, and
    // its commit need not sync the emptied journal (R14).
    void saveFew(const QVector<int> &records, const std::function<void(qsizetype, char *)> &leave = {});
    // The same for a statement that marks these records deleted.
    void saveFewDeleted(const QVector<int> &records);

    // The commit of a batch that is part of a transaction with a commit
    // record: prepareCommit() makes the table durable; once the record is
    // removed, finishCommit() removes the journal and lets the lock go.
    // startWriteback() starts writing the batch's pages out before the
    // engine syncs its tables one by one, so that a transaction's tables go
    // to the disk together (every page written was saved and synced in the
    // journal before: nothing a crash can leave changes).
    void startWriteback();
    void prepareCommit();
    void finishCommit();
    // True when the batch has changed the table (its journal file exists).
    bool hasJournalFile() const;

    // Shared read lock held by a statement that reads this table, so that
    // it never sees half of another process's statement. Nested calls count.
    // A journal found beside the table is repaired under the write lock
    // first, or the read refused with LockBusy: never read through.
    void beginRead();
    void endRead();
    // Under a lock of the table: its state now, and the records (ascending)
    // changed or appended since it was in `earlier`, from the change log;
    // nullopt when the log cannot tell (another program's write, a log cut
    // short or missing). A reader that keeps what it read of the table
    // brings it forward by them.
    TableStamp state() const { return stamp(); }
    std::optional<QVector<int>> changedSince(const TableStamp &earlier) const;

    // Maintenance; each needs the table opened exclusively and is atomic
    // (written to a new file that replaces the old one).
    void pack();
    // Rewrites the table with new columns; from[i] is the old column whose
    // values fill new column i, or -1 for an empty new column.
    void restructure(const QVector<FieldDef> &newFields, const QVector<int> &from);
    // Changes one column in place keeping the rows (name kept when
    // def.name is empty; type, width, decimals kept where zero).
    void restructureField(const QString &column, const FieldDef &def);

    // Equality lookup through an in-memory index on one column (built on
    // first use, kept up to date by this handle's writes and rebuilt when
    // another process changed the file). Text keys ignore trailing blanks.
    // Until this handle has built one, a statement holding the read lock
    // is served from the index stored beside the table when that was made
    // from the table exactly as it is; after a few lookups the stored index
    // is loaded into memory instead of a scan. An index built by a scan
    // under the read lock is stored for the next process. The records are
    // given in table order; with `records`, their bytes too (recordLength()
    // apart), read from the file: such a lookup needs no page of the mapping.
    // With `most` >= 0, a key the index lists for more records than that
    // reads none of them: nothing is returned and *over is set (a scan of
    // the table in blocks is the cheaper way to them).
    // Under the write lock of a transaction's batch, before the
    // transaction's first write, the records found are noted (a few): the
    // batch is likely to change them (saveAheadForGroup()).
    QVector<int> lookup(int field, const Value &key, QByteArray *records = nullptr, int most = -1,
                        bool *over = nullptr);
    void addIndex(int field);
    // The key of a record's field in the index above.
    QByteArray indexKey(const char *record, int field) const;
    // Takes the index of a column built elsewhere from the table's first
    // `count` records, deleted ones included, while the file did not change
    // (under a read lock the caller still holds): the lookups need no scan.
    // Not taken when the table changed or was replaced since.
    void adoptIndex(int field, QHash<QByteArray, QVector<int>> index, int count);
    bool hasIndex(int field) const { return m_indexes.contains(field); }
    // True when a stored index of the column can serve this statement.
    bool hasStoredIndex(int field);
    // Counts the statements of this handle that could use an index on the
    // column; returns the count including this one.
    int noteIndexWish(int field) { return ++m_indexWishes[field]; }

    // Clears header byte 28 (production-index flag) and deletes the .mdx
    // beside the file. Nothing to do when the file is not there; DbError
    // naming the file and the reason when it cannot be written.
    static void dropProductionIndex(const QString &path);

    // Converts a value to the bytes of a field (checked); throws DbError.
    QByteArray encodeField(int field, const Value &v) const;

    // What this handle's indexes cost: whole-table scans that built one, and
    // records read again to bring one up to date from the change log.
    struct IndexWork {
        int scans = 0;
        int reread = 0;
    };
    const IndexWork &indexWork() const { return m_indexWork; }

private:
    friend class Engine; // reads the change counter
    DbfTable() = default;
    void openFile(const QString &path, OpenMode mode);
    // DbError when the file is a guarded table (GuardedTables.h: by its
    // names, its links' and its device and inode) and no scope of its store
    // is open: the first thing of every write call, before anything is
    // written.
    void refuseUnguarded() const;
    void closeFile();
    void parseHeader();
    void mapFile();
    void ensureMapped(qint64 size) const;
    quint32 headerWord(int offset) const;
    DbError cutShort() const;
    void refresh() const;
    void writeAt(qint64 offset, const QByteArray &bytes, bool journalIt);
    void writeHeaderCount(int count);
    // R14: the rows `bytes` (their end marker after them) about to go at
    // `start` as all the batch writes: the header's first bytes and what
    // of the file they cover saved by the byte, and what the batch leaves
    // declared, where that spares the commit a sync.
    void declareAppend(qint64 start, const QByteArray &bytes, int count, bool wholeBatch);
    const char *recordPtr(int rec) const;
    void checkRecord(int rec) const;
    QByteArray encodeRecord(const QVector<Value> &values) const;
    // The fields' bytes written over rec (its deletion flag and tail left).
    void encodeRecordInto(const QVector<Value> &values, char *rec) const;
    void indexRemove(int rec);
    void indexAdd(int rec);
    // The same from the record's bytes (as they were, as they are written).
    void indexRemove(int rec, const char *record);
    void indexAdd(int rec, const char *record);
    // A record rewritten from `before` to `after`: moved in each index whose
    // key changed.
    void indexMove(int rec, const char *before, const char *after);
    // Writes a scratch table's buffered appends before it is read.
    void settle() const
    {
        if (!m_appends.isEmpty()) const_cast<DbfTable *>(this)->flushAppends();
    }
    void rewriteInto(const QVector<FieldDef> &newFields, const QVector<int> &from, bool dropDeleted);
    quint32 generation() const;
    void writeTable(qint64 offset, const char *data, qint64 size);
    void reopenWritable();
    // The write lock let go, the transaction's record told (R6) and the
    // batch ended.
    void releaseWriteLock();
    void forgetBatch(bool keepIndexes);
    TableStamp stamp() const;
    IndexedColumn indexedColumn(int field) const;
    IndexCache *storedIndex(int field);
    QVector<int> storedChanges(int field) const;
    bool mayStoreIndex() const;
    bool storeForward(int field);
    // Hands the store of the column's index over to run once this thread
    // holds no table lock (IndexStores): `stored` brought forward by the
    // changed records (ascending) under their keys now, as the table is at
    // `now`.
    void storeLater(int field, std::shared_ptr<IndexCache> stored, QVector<int> changed, QHash<int, QByteArray> keyOf,
                    const TableStamp &now, bool claim);
    // Tells the thread's count of held locks when this handle takes its
    // first lock of the table or lets go of its last.
    void noteLocks();
    const QHash<QByteArray, QVector<int>> &changedKeys(int field);
    void buildIndex(int field, bool mayLoad);
    void clearIndexes();
    // now: the file's status just taken; null inside a statement, whose
    // start looked at it (the generation only).
    void catchUpIndexes(const struct stat *now);
    void noteIndexBuilt();
    void noteChanged(int first, int count = 1);
    void logCommit();
    QVector<int> findByKey(int field, const Value &key, QByteArray *records, int most, bool *over);
    // The original pages of these records, saved to the journal in runs.
    void savePagesOf(QVector<int> records);
    // At the transaction's first write: the header's page (every batch
    // writes it), the last page (where appended rows begin) and the
    // records looked up under the write lock, saved to the journal so that
    // it goes to the disk with the record's group; the journal, or null.
    Journal *saveAheadForGroup();
    // The table's bytes on disk, told to its journal (R4, R7).
    void syncTable(Journal *journal);

    QString m_path;
    QString m_name; // its file name
    OpenMode m_mode = OpenMode::Shared;
    int m_fd = -1;
    quint64 m_inode = 0;
    // The guard's answer for this file, as at the guard's generation seen.
    mutable quint64 m_guardSeen = 0;
    mutable QString m_guardRefusal;
    std::unique_ptr<FileLock> m_lock;
    // The write batch open on the table, from beginWrite() to its commit
    // or rollback.
    std::optional<WriteBatch> m_batch;
    // The emptied journal and the change log, kept open between batches.
    KeptFile m_keptJournal;
    KeptFile m_keptLog;
    mutable MappedFile m_mapping;
    mutable qint64 m_fileSize = 0;
    QVector<FieldDef> m_fields;
    QVector<int> m_offsets;       // byte offset of each field in a record
    QHash<QString, int> m_byName; // upper-case name -> index
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_fieldsEnd = 0; // first byte after the last field; a tail up to m_recordLength is kept
    int m_readDepth = 0;
    bool m_readOnly = false; // opened while the file could not be written
    bool m_scratch = false;
    bool m_holding = false;   // a statement's or a batch's lock of the table held
    ScratchAppends m_appends; // a scratch table's rows not yet written
    mutable quint32 m_seenGeneration = 0;
    mutable int m_seenCount = 0;
    // The file's size and times at the last look, besides its generation:
    // another program's write keeps the generation and moves them. Our own
    // writes outside a batch (a table held exclusively, a scratch table's
    // appends) move them too: the next look takes them as they are.
    struct FileTimes {
        qint64 size = -1;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const FileTimes &) const = default;
    };
    static FileTimes timesOf(const struct stat &st);
    FileTimes m_seenTimes;
    bool m_ownWrites = false;
    QHash<int, QHash<QByteArray, QVector<int>>> m_indexes;
    QHash<int, int> m_indexCount;                        // records covered by each index
    QHash<int, int> m_indexWishes;                       // statements that could have used one
    int m_scans = 0;                                     // whole-table scans of this handle
    std::map<int, std::shared_ptr<IndexCache>> m_stored; // stored indexes in use (shared with their stores)
    QHash<int, int> m_storedLookups;                     // lookups served by (or offered to) them
    QHash<int, TableStamp> m_storedForwardTried;         // the table's state at the last try
    QHash<int, QVector<int>> m_storedChanged;            // records changed since each stored index was made
    QHash<int, TableStamp> m_storedAt;                   // the table those changes were read for
    struct ChangedKeys {                                 // the keys those changes hold now
        QHash<int, QByteArray> keyOf;                    // record -> its key as last read
        QHash<QByteArray, QVector<int>> keys;            // key -> those records
        QVector<int> stale;                              // changed again since: read again before use
        QVector<int> own;                                // read for this handle's own writes
        QVector<int> since;                              // the changes since the index was stored, as walked
        quint64 batch = 0, writes = 0;                   // the writes `own` was read after
    };
    QHash<int, ChangedKeys> m_changedKeys;
    // Stores of a column's index handed over (IndexStores) and not yet
    // taken up: 0 under way, 1 stored, 2 not stored.
    QHash<int, std::shared_ptr<std::atomic<int>>> m_storing;
    quint64 m_writes = 0;  // records this handle has changed, counted
    quint64 m_batches = 0; // write batches this handle has begun, counted
    // The in-memory indexes are those of the table at m_indexStamp (when
    // known), so that the change log can bring them up to date.
    TableStamp m_indexStamp;
    bool m_indexKnown = true;
    QSet<int> m_looseFields; // indexes that may still list a changed record under its old key
    IndexWork m_indexWork;
};

} // namespace db
