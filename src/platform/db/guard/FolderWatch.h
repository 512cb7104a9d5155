// The data folders' watch (inotify): each data folder's one state, the
// kernel's watches with a handle on each folder watched, and the notices of
// names made (a file copied or linked in), moved in, out or within, and
// removed, through which a guarded table put into a watched folder after it
// was set is known by its file, whatever names it took since. Used under
// the guard's one mutex; the reading whole of a folder whose notices do not
// tell is FolderReadings'.
//
// A data folder's states, and what moves it from one to another at each
// question the guard is asked (GuardState.h, catchUp):
//
//   NotWatched --(a folder at its path, a watch had)--> Watched
//   NotWatched --(a folder at its path, no watch had)--> Refused
//   Refused    --(a folder at its path, a watch had)--> Watched
//   Refused    --(a folder at its path, no watch had)--> Refused, why anew
//   Watched    --(the folder moved away or removed: its notice)--> NotWatched
//   Watched    --(no folder at its path, or another one there)--> NotWatched,
//                 and at once on as NotWatched does
//
// While no folder stands at its path, a folder NotWatched or Refused stays
// so and nothing of it is read.
// - NotWatched: a folder just set, or one whose watch was let go (what
//   happens in a folder moved away is no data folder's).
// - Watched: its notices tell what it gains; it is read whole only when
//   notices were lost (the kernel's queue overflowed).
// - Refused: no watch can be had (the user's inotify instances or watches
//   spent, a file system without notices); why is kept, told by
//   dataFolderUnwatched. It is read whole at every question.
// A folder leaving NotWatched or Refused is read whole (untold); a watch is
// put before the reading, so that a table put in meanwhile is told.
#pragma once
#include "platform/db/guard/HeldTables.h"
#include <QHash>
#include <QString>

struct inotify_event;

namespace db::guard {

class FolderWatch {
public:
    // The notices not yet read, each name made or moved in that holds a
    // guarded table noted for knowArrivals, each folder moved away or
    // removed let go. True when notices were lost.
    bool readNotices(const HeldTables &held);
    // Each file the notices read told of known by `held` under the name it
    // has now. True when the guard knows more.
    bool knowArrivals(HeldTables &held);
    // Whether the data folder `folder` is to be read whole now (its notices
    // do not tell all it gained, or `lost`), its state moved as above.
    bool untold(const QString &folder, bool lost);
    // After a question: the handles on the folders let go closed.
    void endReading();
    // Why `folder` has no watch (Refused), or empty.
    QString refusal(const QString &folder) const;

    // The tests' seams (GuardedTables.h).
    static void refuseWatchesForTests(int error);
    static void loseNoticesForTests();

private:
    enum class State { NotWatched, Watched, Refused };
    struct Folder {
        State state = State::NotWatched;
        int wd = -1; // Watched: its watch
        QString why; // Refused: why no watch could be had
    };
    // A kernel's watch, on a folder opened: the folder's identity when it
    // was put (a folder put at the path since is another), and a handle on
    // it, through which the names its notices give are looked up wherever
    // it has gone. Let go, it is read no more, but the names told before
    // are looked up in it until the question ends.
    struct Watch {
        Identity id;
        int dirFd = -1;
        bool live = true; // false: let go, closed when the question ends
    };
    // A name a notice told of, in its watched folder.
    struct Arrived {
        int wd = -1;
        QString file;
        bool operator==(const Arrived &) const = default;
        friend size_t qHash(const Arrived &a, size_t seed = 0) { return ::qHash(qMakePair(a.wd, a.file), seed); }
    };

    bool noted(const HeldTables &held, const struct inotify_event &event);
    QString watch(const QString &folder);
    void letGo(int wd, bool removeWatch);

    int m_fd = -1; // the inotify instance, made with the first watch
    QHash<QString, Folder> m_folders;
    QHash<int, Watch> m_watches;        // by watch
    QHash<Arrived, QString> m_pending;  // a name that holds a guarded table put in, with its guarded name
    QHash<quint32, QString> m_movedOut; // by cookie: the guarded name of a pending file moved away
};

} // namespace db::guard
