// The swap that puts a restore's files into the data folder by renames on
// its disk: the moves out of the data folder first, then the moves in, each
// through the file calls (platform/FileMoves.h), so that the tests' power
// cut follows them. The moves are listed first in a file of the work
// folder, written whole, each with the size and SHA-256 digest of the file
// it moves; the folders are synced after the moves out and after the moves
// in, and the list is removed last. So a swap that a power cut or a kill
// stops part way is found by its list and undone (undoLeft) when the
// program next starts (before the engine is told the data folder, whose
// guard would refuse the money tables' moves) or the next restore begins:
// the data folder is the old one or the restored one, never a mix, and once
// done() returns the restored one lasts. An undo that cannot be made whole
// keeps the list and says so; the start then stops rather than work in a
// folder left mixed. The swap holds its list under a lock while it runs, so
// that another workstation's start leaves a swap under way alone.
//
// A file is known again by its size and the SHA-256 of its bytes. A device
// number is the mounting machine's own (another workstation, or the same
// one after the share is mounted again, sees another), and an inode is
// given again as soon as a file is removed, so neither tells the file a
// swap moved from one put under its name since. The digest reads alike on
// every workstation and after a remount, and a file put back matches only
// when it holds the same bytes, so that moving it back loses nothing. A
// birth time is not used: not every share tells it. Nothing anyone can read
// tells a forged list from the program's own, so no repair destroys what
// it moves: the undo's work folder is kept (keepWorkFolder), and a forged
// list moves at most what it names.
#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

class RestoreSwap {
public:
    using Move = QPair<QString, QString>; // from, to (full paths)

    // Where a restore of the data folder works: beside it, on its disk
    // ("<data>.restaurare"), so that its files go in and out by renames;
    // inside it when the data folder is a file system of its own.
    static QString workFolderOf(const QString &dataFolder);

    explicit RestoreSwap(const QString &workFolder);
    ~RestoreSwap(); // lets go of the list's lock
    RestoreSwap(const RestoreSwap &) = delete;
    RestoreSwap &operator=(const RestoreSwap &) = delete;

    // Writes the list of the moves (out of the data folder, then in) whole
    // into the work folder, syncs the folder above it and takes the list's
    // lock; false with the reason.
    bool list(const QList<Move> &out, const QList<Move> &in, QString *reason);
    // Makes the moves out, syncs the folders they went to, then the moves
    // in; false at the first that fails, with the reason naming the file
    // (the moves made are put back by undo()).
    bool run(QString *reason);
    // Syncs the folders the moves in went to, removes the list and syncs
    // the work folder: from then on the swap lasts. False with the reason.
    bool done(QString *reason);
    // Puts back the moves made, the last first, syncs their folders and
    // removes the list. False when a move could not go back (the list is
    // removed all the same: the caller says where the old files are).
    bool undo();

    enum class Left { None, Undone, InUse, Refused, Unproven, Failed };
    // The swap a power cut or a kill left in the data folder's work folder,
    // undone: each listed move whose file stands at its target and not at
    // its source goes back, the moves in first (but where the old file of
    // that name never went out), then the list goes. None when there is
    // no list; InUse when a running swap holds it.
    // The list is followed only when every path it names, as the system's
    // calls take it (no NUL, the same bytes decoded and encoded again), is a
    // file right in the data folder, in the work folder's "nou" or "vechi",
    // or (in a list of the first head, which records no identities) in
    // bakFolder, spelt with no ".."; when no folder below each place's start
    // is a link (each opened without following one, and the looks and
    // renames made in the folders so opened, so that one swapped for a link
    // meanwhile leads nowhere else); and when each file to go back is the
    // one its move took (size and digest). Any other list is damage,
    // as a torn one is: Refused, the list kept, nothing moved. Failed (the
    // list kept, to be tried again) when a move back or a sync could not be
    // made, the folder possibly left mixed. A list of the first head (a copy
    // of the program from before), whole and of its own places, says
    // nothing of which files its moves took, so it moves nothing either:
    // Unproven, the list kept, the folder possibly mixed, for the office to
    // put in order. The reason, in the program's
    // words, names the file; the list is listOf(dataFolder).
    // What the data folder holds after a list that was Refused, by which of
    // its moves stand made (Unknown where the list cannot be read).
    enum class Found { Unknown, Old, Restored, Mixed };
    static Left undoLeft(const QString &dataFolder, const QString &bakFolder, QString *reason = nullptr,
                         Found *found = nullptr);
    // The work folder a swap left (after its undo, or a restore cut before
    // its list), kept: renamed beside it with the day and time when it
    // holds any file, so that nothing an undo moved is lost; removed when
    // it holds empty folders alone. Returns where it now is (empty when
    // removed or there was none; the work folder itself, with error set,
    // when it could not be moved).
    static QString keepWorkFolder(const QString &dataFolder, QString *error = nullptr);
    // The list of moves a swap of the data folder leaves while it runs.
    static QString listOf(const QString &dataFolder);
    // After a list that was Refused or Failed: where the data stand (the
    // data folder, the old tables in the work folder's "vechi" and
    // bakFolder, each named only where it holds them) and what to do,
    // ending with `again` (what the clerk does next: "porniti din nou
    // programul").
    static QString leftWords(Left left, const QString &dataFolder, const QString &bakFolder, const QString &again,
                             Found found = Found::Unknown);

private:
    QString listPath() const;

    QString m_work;
    QList<Move> m_out, m_in;
    QList<Move> m_made; // in their order
    int m_lock = -1;
};

} // namespace platform
