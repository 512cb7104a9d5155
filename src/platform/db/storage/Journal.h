// The rollback journal of one table file: the original bytes of every
// region a write batch changes, saved before the change, and the original
// size. A journal left by a dead writer is replayed before the table is used.
#pragma once
#include <QSet>
#include <QString>
#include <QVector>

namespace db {

class Journal {
public:
    static QString pathFor(const QString &tablePath) { return tablePath + QStringLiteral("-journal"); }

    // Starts a journal for a table of the given size.
    Journal(const QString &tablePath, qint64 originalSize);
    ~Journal();   // leaves the file: commit() or rollback() remove it

    qint64 originalSize() const { return m_originalSize; }
    // Saves the original bytes of [offset, offset+length) that lie inside
    // the original file, read from tableFd, unless saved already.
    void save(int tableFd, qint64 offset, qint64 length);
    void commit();                  // the batch stands: remove the journal
    void rollback(int tableFd);     // puts the table back, removes the journal

    // True when a journal file exists beside the table.
    static bool exists(const QString &tablePath);
    // Replays a journal file left behind (caller holds the write lock). A
    // journal whose sizes or offsets no write batch of ours could leave is
    // not applied: a DbError naming the table, table and journal untouched.
    static void replay(const QString &tablePath, int tableFd);

private:
    // The smallest table file: header, one descriptor, terminator.
    static constexpr qint64 kSmallestTable = 32 + 32 + 1;
    struct Entry { qint64 offset; qsizetype at; qint32 length; };
    struct Plan { qint64 originalSize = -1; QVector<Entry> entries; };
    static Plan check(const QString &tablePath, const QByteArray &data, int tableFd);

    QString m_path;
    int m_fd = -1;
    qint64 m_originalSize = 0;
    QSet<qint64> m_saved;
};

} // namespace db
