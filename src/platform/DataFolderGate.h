// The data folder's gate: a file in the data folder every workstation's
// writers hold under a shared lock while they write there, and a restore
// (or the undo of one cut part way) under an exclusive lock while it works,
// so that no receipt is written into tables a restore is copying or
// swapping. The file also holds the folder's restore count: a copy of the
// program that opened the folder before a restore finished writes nothing
// more there (its open tables and its reading of them are of the old
// folder) until it is started again. A list of moves a cut restore left
// (RestoreSwap) closes the gate as well until a start undoes it.
//
// A writer never waits at the gate: a pass not had at once is refused with
// the program's words (GateClosed). Passes nest and are shared by the
// threads of the process: the first one takes the lock, the last one lets
// it go. Only the data folder the engine was told (setDataFolder) is gated;
// a file elsewhere passes freely.
#pragma once
#include "platform/PlatformError.h"
#include <QString>

namespace platform {

// Why a write was refused at the gate, in the program's words.
class GateClosed : public PlatformError {
public:
    using PlatformError::PlatformError;
};

namespace gate {

// The gate's file in a data folder; an engine file (never backed up,
// never moved by a restore).
QString fileOf(const QString &dataFolder);
bool isGateFileName(const QString &fileName);

// The data folder of this process, and the restore count read now: every
// write there from now on needs a pass. Empty: no folder gated.
void setDataFolder(const QString &folder);

// A writer's pass, held from its first write to its last. It holds nothing
// for a path outside the gated folder; an empty path is the gated folder
// itself when one is set. A file is in the folder whichever of its names
// reached it: the folder is compared by device and inode.
class Pass {
public:
    // Throws GateClosed while a restore works in the folder, a cut one is
    // not undone, or a restore finished since this process opened it; and
    // PlatformError when the gate's file cannot be had.
    explicit Pass(const QString &path = QString());
    ~Pass();
    Pass(const Pass &) = delete;
    // False when the path is not in the gated folder.
    bool held() const { return m_held; }
    Pass &operator=(const Pass &) = delete;

private:
    bool m_held = false;
};

// The folder closed to every writer, for a restore: the exclusive lock
// taken within waitMs (the waiting thread's events pumped), else false
// with the reason in the program's words.
class Closed {
public:
    explicit Closed(const QString &dataFolder);
    ~Closed(); // opens the gate again
    Closed(const Closed &) = delete;
    Closed &operator=(const Closed &) = delete;

    bool close(int waitMs, QString *reason);
    // How long a restore waits for the writes under way (10 s); tests
    // shorten it.
    static int wait();
    static void setWait(int ms);
    // Counts a restore: every other copy of the program that opened the
    // folder before writes nothing more there. False with the reason.
    bool countRestore(QString *reason);

private:
    QString m_folder;
    int m_fd = -1;
};

} // namespace gate
} // namespace platform
