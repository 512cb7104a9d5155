// The tables whose rows only one store of the program writes: their names,
// given by the layer above (by file base name, without regard to case, in
// any folder), the files known as those tables (by device and inode, with
// their folders): every one of the data folder from the moment the folder
// is set (one put into it after as well), any other once it is opened under
// a guarded name or a link of one; and the scope that store opens on its
// thread around its writes.
// Outside such a scope the engine refuses, before anything of it is
// written:
// - every row write to an open file that is one of them: by its name, by
//   the name a symbolic link leads to, by its device and inode whatever
//   name reaches it now (a symbolic or hard link of another name anywhere,
//   the table renamed, a handle opened below the engine); checked by the
//   table handle itself at each write call (an INSERT, UPDATE or DELETE,
//   the bulk append or rewrite of records, a dataset's post or delete, a
//   raw handle's append, update or deletion mark);
// - an ALTER (restructure) of one, its DROP, a CREATE over it and a table
//   copied onto it (Engine::copyTable), which would replace its rows.
// - a removal, a rename (from its name or onto it), an open for writing, a
//   whole file written or copied over it, made through the platform's file
//   calls (platform/FileCalls.h, WholeFile, copyWholeFile), when it is a
//   file known as one (its entry or what its link leads to) or stands under
//   a guarded name in a data folder; the restore's swap and the new year's
//   put back, which write whole tables on purpose, open a WholeTableWrites.
// Reading and packing stay free, and so does creating one where none is.
//
// What the data folder's watch (inotify) can and cannot tell:
// - it sees only what this machine's kernel does: on a network share, a
//   table another workstation copies in and renames raises no notice here;
//   the folder's guarded names are known whenever it is read whole, and a
//   file with a guarded table's columns new to it since (below);
// - where no watch can be had (the user's inotify instances or watches
//   spent, a file system without notices), the reason is told
//   (dataFolderUnwatched, a warning at the start) and the folder is read
//   whole at every question the guard is asked instead;
// - where notices are lost (the kernel's queue overflowed) or the folder was
//   replaced behind its watch, it is read whole as well;
// - reading it whole knows a table put in and renamed between two readings
//   only by its columns: a file new to the folder since the last reading
//   with the columns of a guarded table known is taken as one (an ordinary
//   table made then with exactly those columns as well); a file that
//   takes, between two readings, the entry number of one removed meanwhile
//   is not new to it;
// - a folder moved away or removed is watched no more (its notices after
//   are no data folder's), and the folder then at its path is watched anew
//   at the next question; a table put in there and renamed before it is
//   known as above.
//
// Its life is the process's, and it only grows. There is one guard for the
// whole process, not one per engine: a name guarded stays guarded; a folder
// once set as a data folder (by any engine, a tool's or a fresh one per
// query) stays one, watched and read as above, after another is set and
// until the process ends; a file known stays known (and held open) while
// it has a name anywhere. Nothing resets it: a test that sets a data folder
// or guards a name meets it in every later test the same process runs (a
// test binary run whole; CTest runs one test a process): the folder's
// guarded names refused to the platform's file calls, a table put in there
// after known as guarded. So each test sets folders of its own scratch
// home; the tests' seams below are the process's too, and a test lifts
// what it set.
//
// Its rooms (platform/db/guard/): the names and files held (HeldTables),
// the data folders' watch with one state per folder (FolderWatch), the
// reading whole of a folder its notices do not tell, with the match of a
// guarded table's columns (FolderReadings), the one state and its catching
// up at each question (GuardState), the scopes and passes per thread
// (Scopes), the hook on events a nested event loop delivers (NestedLoops)
// and the guard the platform's file calls ask (FileCallGuard); this header
// and GuardedTables.cpp are the one way in.
#pragma once
#include <QString>
#include <QStringList>

struct stat;

namespace records {
class MoneyPass;
}
namespace admin {
class BackupService;
class NewYearImport;
} // namespace admin

namespace db {

// Defined only by the guard's own tests (GuardedTablesTest), to open the
// whole tables' pass.
class WholeTableWritesTestSeam;

// Guards the tables named ("Datorii", no folder, no extension); a refused
// write is told `refusal`, its %1 the table's file name. Names are only
// ever added, and the engine alone adds none.
void guardTables(const QStringList &baseNames, const QString &refusal);

// Told by the engine when its data folder is set: every file of a guarded
// name there (its links followed) is known by device and inode from now on,
// and so is each of the names guarded later, and each file of a guarded
// name put into the folder after (copied, linked or moved in), whatever
// names it takes in the data folders before a handle opens it.
void guardDataFolder(const QString &folder);
// Why the data folder `folder` (one set) has no watch, in the program's
// words, or empty when it is watched: its guarded tables are then known by
// reading it whole at every question the guard is asked.
QString dataFolderUnwatched(const QString &folder);
// Test seams: while `error` is not 0, no watch of a folder can be had, each
// attempt failing with it as a spent inotify limit does; and the notices
// not yet read are lost at the guard's next reading, as an overflow of the
// kernel's queue loses them.
void refuseFolderWatchesForTests(int error);
void loseFolderNoticesForTests();

// Told by a table handle when it opens a file (`st`, its status): a file of
// a guarded name, or reached by a link of one, is known by device and
// inode, and its folder. A file known stays a guarded table whatever its
// names become, as long as it has one (the guard holds it open meanwhile,
// so that its number goes to no other file).
void noteOpenedTable(const QString &path, const struct stat &st);
// The refusal of a row write to the open file at `path` with status `st`
// (its name, the name its links lead to, its device and inode, another
// guarded name of the same file in its folder or one a guarded table was
// seen in), or empty when it is no guarded table. Does not look at scopes.
QString guardedRefusal(const QString &path, const struct stat &st);
// Moves whenever what the guard knows grows: a handle keeps its answer
// above until it moves.
quint64 guardGeneration();

// DbError with the table's refusal when `path` names a guarded table and no
// GuardedWrites is open on this thread at this turn of its pump: by name
// alone (a statement's first write, before any lock).
void refuseUnguardedWrite(const QString &path);
// The same for a change of the whole file at `path` (ALTER, DROP, a CREATE
// or a copy over it), when a file is there: by its name, the name a link
// leads to, its device and inode.
void refuseUnguardedChange(const QString &path);

// While it lives, this thread's writes to the guarded tables go through. A
// scope opened before a turn of the thread's pump does not cover what the
// turn runs (a window's handler), only a scope opened inside the turn does;
// nor does it cover any event a nested event loop delivers while it is open
// (QEventLoop, processEvents, a dialog's exec, the engine's pump): each is
// handled under a Suspended.
class GuardedWrites {
public:
    // Made only by the pass of the money rows' store: no other code opens
    // the scope.
    class Key {
        Key() = default;
        friend class records::MoneyPass;
    };
    explicit GuardedWrites(Key);
    ~GuardedWrites();
    GuardedWrites(const GuardedWrites &) = delete;
    GuardedWrites &operator=(const GuardedWrites &) = delete;
    // Whether one is open on this thread at this turn of its pump.
    static bool open();

    // While it lives, the scopes and passes open on this thread do not
    // cover its writes: the store runs the code it calls back (a pause
    // hook, a progress step, a window's slot) under one. Anyone may make
    // one.
    class Suspended {
    public:
        Suspended();
        ~Suspended();
        Suspended(const Suspended &) = delete;
        Suspended &operator=(const Suspended &) = delete;
    };
};

// While it lives, the platform's file calls on this thread may remove,
// rename and write whole the guarded tables (not their rows: a statement
// stays refused). Covers, as GuardedWrites does, only its own turn of the
// thread's pump, never what a nested event loop delivers.
class WholeTableWrites {
public:
    // Made only by the two that write whole tables on purpose: the restore's
    // swap of the data folder (and its undoing), and the new year's put back
    // of the tables it replaced; and the guard's own tests through their
    // seam. A class of another unit that takes one of these names compiles:
    // scripts/check-layers --built reads from the object files which units
    // make a WholeTableWrites, and only those of its list
    // WHOLE_TABLE_PASS_UNITS may.
    class Key {
        Key() = default;
        friend class admin::BackupService;
        friend class admin::NewYearImport;
        friend class WholeTableWritesTestSeam;
    };
    explicit WholeTableWrites(Key);
    ~WholeTableWrites();
    WholeTableWrites(const WholeTableWrites &) = delete;
    WholeTableWrites &operator=(const WholeTableWrites &) = delete;
    // Whether one is open on this thread at this turn of its pump.
    static bool open();
};

} // namespace db
