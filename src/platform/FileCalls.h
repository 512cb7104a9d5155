// The one hook on the program's file calls, and the calls of the writers of
// whole files (WholeFile, the settings files) behind it, and the engine's
// guard of the money tables in front of them. The engine's
// storage makes its own calls behind the same hook
// (platform/db/storage/files/FileCalls.h), so that a test that watches,
// fails or cuts the power under the engine's calls (FaultInjector,
// PowerCut) sees these writes too. Without a hook each call is the plain
// system call behind one test of a null pointer. These syncs are always
// made and run in place.
#pragma once
#include <QHashFunctions>
#include <QtGlobal>
#include <cerrno>
#include <QString>
#include <sys/types.h>

namespace platform::filecalls {

enum class Call { Open, Read, Write, Sync, Truncate, Unlink, Rename, Stat, Link };
inline size_t qHash(Call call, size_t seed = 0) { return ::qHash(int(call), seed); }

// A call as a hook that follows its changes sees it.
struct CallInfo {
    Call call;
    // The name it acts on: a rename's new name; the folder of a nameless
    // open and of a folder's sync.
    const QString &file;
    int fd = -1;                   // the open file it acts on, if any (a sync of a folder has none)
    const char *data = nullptr;    // a write's bytes, or the mark an emptying writes
    qint64 size = 0;               // their count
    qint64 offset = -1;            // where they go; -1: at the file's offset
    qint64 cutTo = -1;             // a truncation, or an emptying that cuts: the size left
    int flags = 0;                 // an open's flags
    const QString *from = nullptr; // a rename's old name
};

class Hook {
public:
    virtual ~Hook() = default;
    // Called before each file call; 0 lets it run, an errno value makes it
    // fail with that error without being made.
    virtual int before(Call call, const QString &file) = 0;
    // The same with the call's details; before(call, file) unless replaced.
    virtual int beforeCall(const CallInfo &call) { return before(call.call, call.file); }
    // After a call the hook let run, with what it returned (an open's
    // descriptor, a write's count; -1 when it failed).
    virtual void afterCall(const CallInfo &call, qint64 result) {}
};

// The hook in force, or null; not owned.
inline Hook *g_hook = nullptr;
inline void setHook(Hook *hook) { g_hook = hook; }

// Runs the call, behind the hook when there is one: asked before (an errno
// value fails the call unmade, -1 returned) and told of the result after.
template <typename F>
inline auto hooked(const CallInfo &info, F call) -> decltype(call())
{
    Hook *const hook = g_hook;
    if (Q_LIKELY(hook == nullptr)) return call();
    if (const int error = hook->beforeCall(info)) {
        errno = error;
        return -1;
    }
    const auto result = call();
    const int saved = errno;
    hook->afterCall(info, qint64(result));
    errno = saved;
    return result;
}

// The guard of the tables whose rows one store alone writes, set by the
// engine (platform/db/GuardedTables.h) from the files it knows: the refusal
// of a change of the file standing at `path` (its removal, a rename of it or
// onto it, an open for writing, a whole file written or copied over it), or
// empty when it is no guarded table of a data folder or a scope or pass
// covers the call. Below it no call is refused.
using TableGuard = QString (*)(const QString &path);
void setTableGuard(TableGuard guard);
// The guard's answer for `path`; empty while none is set.
QString tableRefusal(const QString &path);

// The writers' calls. Each returns what the system call returns, with errno
// set on failure; the guard's refusal of a removal, a rename (of either
// name) or an open for writing fails it unmade with EPERM, before the hook.
int open(const QString &path, int flags, int mode = 0666);
ssize_t write(int fd, const void *buf, size_t size, const QString &file);
// fsync(2): the file's bytes, size and permissions.
int fsync(int fd, const QString &file);
int unlink(const QString &path);
int rename(const QString &from, const QString &to);
// The same rename made in folders open as fromDir and toDir (the entries
// named by the last parts of `from` and `to`, never one a link reaches),
// never over an existing `to` (EEXIST). The full names are the guard's and
// the hook's.
int renameAt(int fromDir, const QString &from, int toDir, const QString &to);
// Makes the entries of the folder holding `path` durable; 0 as well where
// the file system cannot sync a folder (some shares), whose entries are as
// durable as they get.
int syncFolderOf(const QString &path);
// The same sync of `folder` itself, unhooked: for the callers that run it
// behind the hook their own way.
int syncFolderUnhooked(const QString &folder);
// The sync of the folder open as dirFd, seen by the hook as that of `folder`.
int syncFolderAt(int dirFd, const QString &folder);

} // namespace platform::filecalls
