// What a power cut takes from the storage's files, for the tests: the
// writes, truncations and emptyings each file took since its last sync, and
// the names each folder gained, lost or moved since its last sync, followed
// call by call through the file-call hook (FaultInjector holds one); and, at
// the cut, the files rewritten to what a disk could hold afterwards.
// What was there when it was made counts as synced.
#pragma once
#include "platform/db/storage/files/FileCallHook.h"
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

namespace db {

class PowerCut {
public:
    // What becomes of what was not synced:
    // - Drop: none of it reached the disk; each file holds its bytes and size
    //   as last synced, each folder its names as last synced (a file made
    //   since is gone, a removal or rename is undone);
    // - Keep: all of it did, as when the process alone dies;
    // - Tear: each 512-byte sector written since the sync holds one of the
    //   versions it went through (as synced, after some of the writes into
    //   it in their order, or after all), and the file one of the sizes it
    //   had; each folder keeps its first changes of names in their order and
    //   loses the rest. Every choice is drawn from the seed.
    enum class Fate { Drop, Keep, Tear };
    static const char *fateName(Fate fate);

    // `stash`: a folder on the files' file system where a file removed or
    // replaced under a name is kept (a hard link of its own) until the cut,
    // to be brought back.
    PowerCut(Fate fate, const QString &stash, quint64 seed);
    ~PowerCut();
    PowerCut(const PowerCut &) = delete;
    PowerCut &operator=(const PowerCut &) = delete;

    // Told of each call before it runs and after it ran (its result).
    void before(const filecalls::CallInfo &call);
    void after(const filecalls::CallInfo &call, qint64 result);

    // Rewrites the files and names as the fate leaves them; the process
    // is to end right after. False (with the reason on stderr) when
    // something could not be followed or put back.
    bool cut();

private:
    // A write (its bytes at offset) or a truncation (to cutTo).
    struct Change {
        qint64 offset = 0;
        QByteArray bytes;
        qint64 cutTo = -1;
    };
    // A file written since its last sync, through a descriptor of our own
    // (a new open of it, which shares no lock with the program's).
    struct File {
        int fd = -1;
        QByteArray synced; // its bytes as last synced
        QVector<Change> changes;
    };
    // A name made (a new file, a nameless file linked), removed, or moved
    // here from `from`; `stashed` keeps the file it removed or replaced.
    struct Name {
        enum Kind { Made, Removed, Moved } kind;
        QString folder;
        QString path;
        QString from;
        QString stashed;
    };

    File *fileOf(int fd);
    QString stashName(const QString &path);
    QByteArray afterCut(const File &file);
    bool undo(const Name &name);
    quint64 draw(quint64 choices);
    void fail(const char *what, const QString &path);

    Fate m_fate;
    QString m_stash;
    quint64 m_state;
    int m_stashed = 0;
    bool m_failed = false;
    QMutex m_mutex;
    QHash<QByteArray, int> m_index; // device and inode -> m_files
    QVector<File> m_files;          // in the order first written, so that a seed draws the same
    QVector<Name> m_names;          // in their order
    QStringList m_kept;             // every stash name made
};

} // namespace db
