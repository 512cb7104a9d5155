// File calls behind the optional hook.
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/EnginePump.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db::filecalls {
namespace {

// BIRLOVA_DB_NOSYNC set: syncs are skipped (still seen by the hook), as
// SQLite's "synchronous = OFF"; for tests and benchmarks on scratch files.
bool syncs()
{
    // Read once per process: changing the variable after the first sync has no effect. A variable
    // set to an empty string counts as unset.
    static const bool on = qEnvironmentVariableIsEmpty("BIRLOVA_DB_NOSYNC");
    return on;
}

// A sync may last long (a shared folder): on a thread with a pump it runs
// aside while the thread pumps, and is over when this returns, as in place.
// The hook sees it where it runs. errno comes back with the result.
template <typename F>
int syncAside(F sync)
{
    // Without a pump there is nothing to keep running, and with the syncs skipped and no hook
    // there is nothing to wait for; both cases run in place.
    if (!platform::WaitPump::installed() || (g_hook == nullptr && !syncs())) return sync();
    // errno belongs to a thread, so it is read on the thread that ran the sync, straight after it,
    // and travels back beside the result.
    const auto [rc, error] = enginepump::runAside([&] {
        const int result = sync();
        return std::pair<int, int>(result, errno);
    });
    // Set on the calling thread, where callers look for it as after a plain system call.
    errno = error;
    return rc;
}

} // namespace

const char *callName(Call call)
{
    // There is no default case, so that a compiler warning on switches can point out a kind added
    // to Call without a name here.
    switch (call) {
    case Call::Open: return "open";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Sync: return "sync";
    case Call::Truncate: return "truncate";
    case Call::Unlink: return "unlink";
    case Call::Rename: return "rename";
    case Call::Stat: return "stat";
    case Call::Link: return "link";
    }
    return "?";
}

int open(const QString &path, int flags, int mode)
{
    return hooked({.call = Call::Open, .file = path, .flags = flags},
                  [&] { return ::open(QFile::encodeName(path).constData(), flags, mode); });
}

ssize_t pread(int fd, void *buf, size_t size, off_t offset, const QString &file)
{
    return hooked({.call = Call::Read, .file = file, .fd = fd}, [&] { return ::pread(fd, buf, size, offset); });
}

bool readFully(int fd, char *into, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        // A short read goes on where it stopped: of 100 bytes at offset 500, if 60 arrive, the
        // next call asks for 40 at 560.
        const ssize_t n = ::pread(fd, into + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file, which leaves errno unset, so a caller can't tell it from an
        // error by errno. The buffer may be partly filled by then.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

ssize_t pwrite(int fd, const void *buf, size_t size, off_t offset, const QString &file)
{
    return hooked({.call = Call::Write,
                   .file = file,
                   .fd = fd,
                   .data = static_cast<const char *>(buf),
                   .size = qint64(size),
                   .offset = offset},
                  [&] { return ::pwrite(fd, buf, size, offset); });
}

ssize_t write(int fd, const void *buf, size_t size, const QString &file)
{
    // Writes at the descriptor's own position, so unlike pwrite() it has no offset to give the
    // hook.
    return hooked(
        {.call = Call::Write, .file = file, .fd = fd, .data = static_cast<const char *>(buf), .size = qint64(size)},
        [&] { return ::write(fd, buf, size); });
}

int fdatasync(int fd, const QString &file)
{
    return syncAside([&] {
        // The switch is tested inside the hooked call, so a skipped sync is still counted and can
        // still be made to fail; otherwise it reports success.
        return hooked({.call = Call::Sync, .file = file, .fd = fd}, [&] { return syncs() ? ::fdatasync(fd) : 0; });
    });
}

bool syncsSeen() { return syncs() || g_hook != nullptr; }

void startWriteback(int fd)
{
    // Offset 0 with length 0 means from the start to the end of the file. The result is dropped,
    // as no caller may rely on this having happened.
    if (syncs()) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int ftruncate(int fd, off_t size, const QString &file)
{
    return hooked({.call = Call::Truncate, .file = file, .fd = fd, .cutTo = size},
                  [&] { return ::ftruncate(fd, size); });
}

int empty(int fd, const char *mark, size_t markSize, qint64 keepAtMost, const QString &file)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    // With a mark of 16 bytes and keepAtMost 1000, a file of 5000 bytes or of 10 is cut to
    // nothing, while one of 16 to 1000 keeps its length and only has its front overwritten.
    if (st.st_size > keepAtMost || st.st_size < off_t(markSize))
        return hooked({.call = Call::Truncate, .file = file, .fd = fd, .cutTo = 0}, [&] { return ::ftruncate(fd, 0); });
    // Shown to the hook as a truncation that carries data and no cutTo, which is how a follower
    // can tell the overwritten front from a real cut.
    return hooked({.call = Call::Truncate, .file = file, .fd = fd, .data = mark, .size = qint64(markSize), .offset = 0},
                  [&] {
                      for (;;) {
                          const ssize_t n = ::pwrite(fd, mark, markSize, 0);
                          if (n == ssize_t(markSize)) return 0;
                          // An interrupted write has written nothing, so the whole mark is simply
                          // written again from offset 0.
                          if (n < 0 && errno == EINTR) continue;
                          if (n >= 0) errno = EIO; // a write of a few bytes within one block is never cut short
                          return -1;
                      }
                  });
}

int unlink(const QString &path)
{
    return hooked({.call = Call::Unlink, .file = path}, [&] { return ::unlink(QFile::encodeName(path).constData()); });
}

int rename(const QString &from, const QString &to)
{
    // The hook's file is the new name, so a filter on name endings matches the target. The old
    // name goes as a pointer to the caller's string, good only during the call.
    return hooked({.call = Call::Rename, .file = to, .from = &from},
                  [&] { return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()); });
}

int openNameless(const QString &path, int mode)
{
    const QString folder = QFileInfo(path).absolutePath();
    // O_TMPFILE takes a folder and must be opened for writing. O_EXCL must stay out: with it the
    // file could never be given a name by linkNameless().
    const int flags = O_TMPFILE | O_RDWR | O_CLOEXEC;
    return hooked({.call = Call::Open, .file = folder, .flags = flags},
                  [&] { return ::open(QFile::encodeName(folder).constData(), flags, mode); });
}

int linkNameless(int fd, const QString &path)
{
    return hooked({.call = Call::Link, .file = path, .fd = fd}, [&] {
        // Through the process's own view of its open files: linking the file
        // itself (AT_EMPTY_PATH) needs a privilege this program does not have.
        const QByteArray open = "/proc/self/fd/" + QByteArray::number(fd);
        // The /proc entry is a symbolic link, for fd 7 "/proc/self/fd/7". AT_SYMLINK_FOLLOW makes
        // the call link the open file behind it; without the flag it would try to link the entry
        // itself.
        return ::linkat(AT_FDCWD, open.constData(), AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW);
    });
}

int lstat(const QString &path, struct stat *st)
{
    return hooked({.call = Call::Stat, .file = path}, [&] { return ::lstat(QFile::encodeName(path).constData(), st); });
}

int syncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return syncAside([&] {
        return hooked({.call = Call::Sync, .file = folder}, [&] {
            if (!syncs()) return 0;
            // The unhooked form, because the hook already surrounds this call and would otherwise
            // be shown the same sync twice.
            return platform::filecalls::syncFolderUnhooked(folder);
        });
    });
}

QString reason(int error) { return QString::fromLocal8Bit(strerror(error)); }

} // namespace db::filecalls
