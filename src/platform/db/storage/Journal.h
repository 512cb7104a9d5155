// The rollback journal of one table file: the original bytes of every
// region a write batch changes, saved before the change, and the original
// size; and the commit record of a transaction over several tables, which
// names their journals. A journal left by a dead writer is replayed before
// the table is used, unless it names a commit record that is gone (its
// transaction committed), when it is only removed.
#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {

class Journal {
public:
    static QString pathFor(const QString &tablePath) { return tablePath + QStringLiteral("-journal"); }
    // The commit record of a transaction whose first table is tablePath.
    static QString recordPathFor(const QString &tablePath) { return tablePath + QStringLiteral("-tx-journal"); }

    // Starts a journal for a table of the given size; the file is made by
    // the first save() or flush().
    Journal(const QString &tablePath, qint64 originalSize);
    ~Journal(); // leaves the file: commit() or rollback() remove it

    qint64 originalSize() const { return m_originalSize; }
    QString path() const { return m_path; }
    bool hasFile() const { return m_fd >= 0; }
    // Saves the original bytes of the blocks holding [offset, offset+length)
    // that lie inside the original file, read from tableFd, unless saved
    // already.
    void save(int tableFd, qint64 offset, qint64 length);
    // Makes the saved bytes durable; called before the table is overwritten.
    void flush();
    // Writes the name of the transaction's commit record, durably.
    void markRecord(const QString &recordPath, const QByteArray &nonce);
    void commit();              // the batch stands: remove the journal
    void rollback(int tableFd); // puts the table back, removes the journal

    // True when a journal file exists beside the table.
    static bool exists(const QString &tablePath);
    // Repairs a table whose journal was left behind (caller holds the write
    // lock): a journal whose commit record is gone is removed; otherwise it
    // is replayed, and with the others of its transaction that can be
    // locked. A journal whose sizes or offsets no write batch of ours could
    // leave is not applied: a DbError naming the table, table and journal
    // untouched. DbError too when the journal cannot be removed.
    static void recover(const QString &tablePath, int tableFd);
    // True when the table's journal is one of a committed transaction
    // (names a commit record that is gone): the table stands as it is.
    static bool isCommitted(const QString &tablePath);
    // Replays the journal whatever its record (the copy of a table).
    static void replay(const QString &tablePath, int tableFd);

    // The commit record: written durably before the first journal names it;
    // the transaction commits when it is removed.
    struct Record {
        QString path;
        QByteArray nonce;
        QStringList journals;
    };
    static Record writeRecord(const QString &recordPath, const QStringList &journals);
    static void removeRecord(const Record &record);
    // Finishes a record left by a dead writer whose first table the caller
    // holds locked for writing (fd): every journal naming it that can be
    // locked is replayed; the record goes when no journal names it. True
    // when it is gone.
    static bool recoverRecord(const QString &recordPath, const QString &heldTable, int heldFd);

private:
    // The smallest table file: header, one descriptor, terminator.
    static constexpr qint64 kSmallestTable = 32 + 32 + 1;
    struct Entry {
        qint64 offset;
        qsizetype at;
        qint32 length;
    };
    struct Plan {
        qint64 originalSize = -1;
        QVector<Entry> entries;
        QString record; // the commit record named, if any
        QByteArray nonce;
    };
    static Plan check(const QString &tablePath, const QByteArray &data, int tableFd);
    static void apply(const QString &tablePath, const QByteArray &data, const Plan &plan, int tableFd);
    static bool readJournal(const QString &tablePath, QByteArray &data);
    static bool recordLive(const QString &recordPath, const QByteArray &nonce, QStringList *journals = nullptr);
    static bool namesRecord(const QString &journalPath, const QString &recordPath, const QByteArray &nonce);
    void create();
    void append(const QByteArray &bytes);

    QString m_path;
    QString m_table;
    int m_fd = -1;
    qint64 m_originalSize = 0;
    static constexpr qint64 kBlock = 32 * 1024; // the unit saved
    QSet<qint64> m_saved;                       // blocks saved
    bool m_dirty = false;                       // written since the last sync
    bool m_named = false;                       // the folder synced since the file was made
};

} // namespace db
