// The commit record of an engine transaction: made durable, listing the
// journals of the tables the transaction holds, before the first journal
// names it (R3); its emptying (or removal), made durable, is the commit
// (R4, R12). And the recovery of a record a dead writer left (R6).
#pragma once
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/commit/NamedFile.h"
#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class Journal;
}

namespace db::commit {

class CommitRecord {
public:
    CommitRecord() = default;
    ~CommitRecord(); // closes the journals made ahead and not taken
    CommitRecord(const CommitRecord &) = delete;
    CommitRecord &operator=(const CommitRecord &) = delete;

    // A table the transaction now holds for writing (R1), and one whose
    // write lock goes (R6). saveAhead, asked at the transaction's first
    // write, saves in the table's journal what its batch is likely to change
    // and gives that journal (null: none).
    void join(const QString &tablePath, std::function<Journal *()> saveAhead = {});
    void leave(const QString &tablePath);
    // The table the record is named for, whose write lock is held while the
    // record is changed or removed (R6); empty before the record is made.
    QString ownerTable() const { return started() ? m_ownerTable : QString(); }
    // A table whose journal the record lists, written since its last sync
    // and synced again; every one is synced at the commit point (R4).
    void unsynced(const QString &tablePath) { m_unsynced.insert(tablePath); }
    void synced(const QString &tablePath) { m_unsynced.remove(tablePath); }
    // False for a table of another folder than the record's: its journal
    // stands alone.
    bool covers(const QString &tablePath) const;
    // The journal of a table about to be written, made for it: the record
    // is durable and lists it (R3); the first call makes the record and,
    // ahead, the journals of every table joined so far, with one sync of
    // the folder for all their names (R2). Returns the journal's open
    // descriptor (the caller's), the record's name and nonce.
    struct Admission {
        int fd = -1;
        QString record;
        QByteArray nonce;
    };
    Admission admit(const QString &tablePath);
    // The transaction's first journal to be made durable, before its
    // table's first write: the record, this journal and those of the other
    // tables joined so far, each with what it saved ahead, are written and
    // then synced together, a group of syncs in flight at once rather than
    // one after another (R3).
    void flushGroup(Journal *first);
    // True while the tables save ahead for that group.
    bool gathering() const { return m_gathering; }
    bool started() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }

    // The commit: empties the record durably. Every table is synced first
    // (R4), by the caller.
    void commitPoint();
    // Lets go of the journals made ahead for tables that wrote nothing:
    // empty, they are none (R12). The caller still holds their locks (R1).
    void dropUnused();
    // After every listed journal was put back: the record goes (R6).
    void discard();

    // Finishes a record a dead writer left (R6): under the write lock of
    // the record's table (held by the caller when it is heldTable, else
    // tried), every listed journal that still names the record and whose
    // table can be locked is replayed; the record goes once none does.
    // nonce empty: whatever the record holds. True when it is gone.
    static bool finish(const QString &recordPath, const QByteArray &nonce, const QString &heldTable, int heldFd);
    // What lies under a record's name (the table it is read for names the
    // errors); a record larger than any of ours is Foreign.
    static RecordContent read(const QString &recordPath, const QString &table);

private:
    void appendEntry(const QString &journalName);
    // Makes the record, listing the tables joined so far, and takes their
    // journals ahead. Synced at once unless `grouped` and written in one
    // write within the first sector; recordSynced says which.
    Admission start(const QString &tablePath, bool grouped, bool &recordSynced);
    // R6: the record is changed or removed only under its table's write lock.
    void requireOwnerHeld() const;
    // Syncs the folder for the names of these files (each with its open
    // descriptor); on failure closes `admitted` and throws.
    void nameAll(const QVector<QPair<NamedFile, int>> &files, int admitted);
    QString m_path;
    QString m_folder;     // with its slash
    QString m_owner;      // the table the record is named for, for messages
    QString m_ownerTable; // its path
    QByteArray m_nonce;
    int m_fd = -1;
    QStringList m_joined;                                // tables held, in the order joined
    QHash<QString, std::function<Journal *()>> m_savers; // their saveAhead
    QStringList m_listed;                                // journal names the record lists
    QHash<QString, int> m_ahead;                         // table -> journal made ahead, not yet taken
    QSet<QString> m_unsynced;                            // tables written since their last sync
    bool m_gathering = false;
};

} // namespace db::commit
