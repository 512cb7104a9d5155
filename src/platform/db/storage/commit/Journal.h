// The rollback journal of one table file: the original bytes of every
// region a write batch changes, saved before the change, and the original
// size; with the name and nonce of its transaction's commit record when it
// has one. A journal left by a dead writer is replayed before the table is
// used, unless its record says its transaction ended (Protocol.h, R5).
// A scratch table's journal is kept in memory only (R11): it undoes a
// failed statement or transaction, never a crash.
#pragma once
#include "platform/db/storage/commit/CommitRecord.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace db {
class KeptFile;

class Journal {
public:
    static QString pathFor(const QString &tablePath);
    // The commit record of a transaction whose first table is tablePath.
    static QString recordPathFor(const QString &tablePath);

    // Starts a journal for a table of the given size; the file is made by
    // the first flush(), through the transaction's record when there is one
    // (null: the batch stands alone). The saved bytes are written at the
    // flush, in one write. In memory: no file, nothing synced, no record.
    // keptFile: the table handle's emptied journal, open since its last
    // batch, taken again when exists() noted it under the name; the
    // emptied file goes back to it at the commit.
    enum class Kept { OnDisk, InMemory };
    Journal(const QString &tablePath, qint64 originalSize, commit::CommitRecord *record = nullptr,
            Kept kept = Kept::OnDisk, KeptFile *keptFile = nullptr);
    // Leaves the file, with what was saved and not yet written: commit()
    // empties it, rollback() removes it.
    ~Journal();

    qint64 originalSize() const { return m_originalSize; }
    QString path() const { return m_path; }
    QString tablePath() const { return m_tablePath; }
    // Saved bytes not yet in the file.
    bool hasPending() const { return !m_pending.isEmpty(); }
    bool hasFile() const { return m_fd >= 0; }
    // A batch of its own, in no transaction's record.
    bool standsAlone() const { return !m_record; }
    // The batch's id, which its journal holds from its first write on and
    // the table's header from the batch's first write to the table (R13):
    // 8 random bytes, never those of another batch. Empty for a journal
    // kept in memory (R11).
    QByteArray batchId();
    // Saves the original bytes of the blocks holding [offset, offset+length)
    // that lie inside the original file, read from tableFd, unless saved
    // already.
    void save(int tableFd, qint64 offset, qint64 length);
    // The same by the page rather than the block, for records known before
    // they are written and scattered over the file: each costs its own pages
    // instead of whole blocks. save() later skips the ranges they cover.
    void savePages(int tableFd, qint64 offset, qint64 length);
    // The same by the byte, for the few records a statement knows it will
    // change and for the header's first bytes: a one-row statement journals
    // that row. save() and savePages() later skip the ranges they cover.
    // Returns the bytes saved (none when saved already).
    QByteArray saveExact(int tableFd, qint64 offset, qint64 length);
    // What the batch will leave in each range it saved by the byte, in the
    // order saved, and past the original size (`appended`, the file then
    // that much longer) (R14), told before its first write to the table by
    // a batch of its own that saved nothing else: its journal's header
    // carries the sum, and its commit, finding the table so, need not sync
    // the emptied journal. Ranges not as saved: nothing declared.
    void declareAfter(const QList<QPair<qint64, QByteArray>> &after, const QByteArray &appended = {});
    // True when declaring, after `ranges` more ranges of `bytes` in all
    // saved by the byte, would spare the commit a sync: the syncs are made
    // (filecalls::syncsSeen), the batch is of its own and saved by the byte
    // alone, and its journal, declaration and marks included, lies within
    // its file's first sector. Otherwise a batch declares nothing and
    // computes nothing for it.
    bool mayDeclare(qsizetype ranges, qint64 bytes);
    // True when the original bytes of [from, to), inside the original
    // file, are saved.
    bool hasSaved(qint64 from, qint64 to) const;
    // Before a flush that precedes the batch's first write to the table
    // (R13): the mark again after what is saved and not yet written (or
    // after all, when none was written yet), which that flush makes durable
    // with it; so a reader knows that every entry up to the last such mark
    // was synced before the table was first written. Nothing waiting and a
    // mark already written (a journal saved ahead by its record's group):
    // nothing to write, so no sync of its own.
    void closeSaved();
    // Makes the saved bytes durable; called before the table is overwritten.
    // The first journal of a transaction's record is flushed with the
    // record and the others saved ahead (CommitRecord::flushGroup).
    void flush();
    // For the record's group: the file the record took for this journal,
    // what waits written to it, and its write-out started.
    void admitted(const commit::CommitRecord::Admission &a);
    void writeOut();
    void startWriteback();
    // True when every byte saved is in the file, synced, under a name that
    // lasts (R2); always for a journal kept in memory.
    bool isDurable() const { return m_inMemory || (m_fd >= 0 && m_pending.isEmpty() && !m_dirty && m_named); }
    // The table's writes since its last sync: tableWritten() at each write
    // to it, tableSynced() once its fdatasync returned. The record that
    // lists the journal is told (R4); the journal is emptied or removed only
    // while the table is synced (R7).
    void tableWritten()
    {
        if (m_tableSynced) unsynced();
    }
    void tableSynced();
    // The batch stands: empties the journal (R12), durably when no record
    // lists it (R14), unless the table at tableFd holds what the batch
    // declared and the journal lies within its file's first sector. A
    // DbError once the journal is none (emptied or removed) says only that
    // the sync failed: the batch stands.
    void commit(int tableFd = -1);
    // True once commit() made the file none, whatever followed.
    bool isNone() const { return m_none; }
    void rollback(int tableFd); // puts the table back, removes the journal

    // True when anything but an emptied journal lies under its name.
    static bool exists(const QString &tablePath);
    // The same, noting in `kept` whether the emptied journal there is the
    // one it keeps.
    static bool exists(const QString &tablePath, KeptFile &kept);
    // Repairs a table whose journal was left behind (the caller holds its
    // statement write lock): a journal of an ended transaction is removed;
    // otherwise it is replayed, with the others of its transaction that can
    // be locked; one of a batch of its own whose table holds what the batch
    // declared it leaves is removed once the table is synced (R14). A
    // journal written for another table, one whose live record does not
    // list it, one whose sizes, offsets or saved header no write batch of
    // ours on this table could leave, or one that names a record outside
    // the folder, is not applied: a DbError naming the table and the
    // journal, table and journal untouched.
    static void recover(const QString &tablePath, int tableFd);
    // True when the table's journal is one of an ended transaction, or of a
    // batch of its own whose table holds what it declared: the table stands
    // as it is.
    static bool isCommitted(const QString &tablePath);
    // Replays the journal whatever its record (the copy of a table, whose
    // journal was written for journaledFor; empty: the table itself).
    static void replay(const QString &tablePath, int tableFd, const QString &journaledFor = {});
    // Removes the journal beside a table file just made: one left there
    // belongs to an earlier file of that name.
    static void forget(const QString &tablePath);
    // Removes the emptied journal and record beside a table that goes; one
    // that still holds anything stays.
    static void removeEmptied(const QString &tablePath);

private:
    void create();
    // The new file's header, naming the record (none: empty), in front of what waits.
    void headed(const QString &record, const QByteArray &recordNonce);
    void unsynced();
    QByteArray saveOriginal(int tableFd, qint64 offset, qint64 size);
    bool pagesCover(qint64 from, qint64 to) const;
    bool exactCovers(qint64 from, qint64 to) const;
    bool leftAsDeclared(int tableFd) const;

    QString m_path;
    QString m_tablePath;
    QString m_table;
    commit::CommitRecord *m_record;
    KeptFile *m_kept;
    int m_fd = -1;
    bool m_fromKept = false; // m_fd is the one m_kept handed out
    QByteArray m_pending;    // saved, not yet written (the header first when the file is new)
    qint64 m_written = 0;    // bytes in the file
    qint64 m_originalSize = 0;
    QByteArray m_nonce; // the batch's id; seeds the checksums of this journal's entries
    quint32 m_seed = 0;
    static constexpr qint64 kBlock = 32 * 1024; // the unit saved
    QSet<qint64> m_saved;                       // blocks saved
    static constexpr qint64 kPage = 4096;       // the unit of savePages()
    QSet<qint64> m_savedPages;                  // pages saved on their own
    QList<QPair<qint64, qint64>> m_savedExact;  // ranges [from, to) saved by the byte
    bool m_inMemory = false;
    QList<QPair<qint64, QByteArray>> m_memory; // the blocks saved, when kept in memory
    bool m_dirty = false;                      // written since the last sync
    bool m_named = false;                      // the folder synced since the file was made
    bool m_listed = false;                     // made through m_record, which lists it
    bool m_tableSynced = true;                 // the table not written since its last sync
    bool m_closed = false;                     // the mark written again after what was saved
    bool m_none = false;                       // emptied or removed by commit()
    QByteArray m_after;                        // what the batch declared it leaves (R14), or empty
};

} // namespace db
