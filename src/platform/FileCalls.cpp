// The writers' file calls behind the optional hook.
#include "platform/FileCalls.h"
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::filecalls {

namespace {

std::atomic<TableGuard> g_tableGuard{nullptr};

// The guard's refusal of a change of the file at `path`: EPERM, unmade.
bool refused(const QString &path)
{
    if (tableRefusal(path).isEmpty()) return false;
    errno = EPERM;
    return true;
}

} // namespace

void setTableGuard(TableGuard guard) { g_tableGuard.store(guard); }

QString tableRefusal(const QString &path)
{
    const TableGuard guard = g_tableGuard.load(std::memory_order_relaxed);
    return guard == nullptr ? QString() : guard(path);
}

int open(const QString &path, int flags, int mode)
{
    if ((flags & (O_WRONLY | O_RDWR | O_TRUNC)) != 0 && refused(path)) return -1;
    return hooked({.call = Call::Open, .file = path, .flags = flags},
                  [&] { return ::open(QFile::encodeName(path).constData(), flags, mode); });
}

ssize_t write(int fd, const void *buf, size_t size, const QString &file)
{
    return hooked(
        {.call = Call::Write, .file = file, .fd = fd, .data = static_cast<const char *>(buf), .size = qint64(size)},
        [&] { return ::write(fd, buf, size); });
}

int fsync(int fd, const QString &file)
{
    return hooked({.call = Call::Sync, .file = file, .fd = fd}, [&] { return ::fsync(fd); });
}

int unlink(const QString &path)
{
    if (refused(path)) return -1;
    return hooked({.call = Call::Unlink, .file = path}, [&] { return ::unlink(QFile::encodeName(path).constData()); });
}

int rename(const QString &from, const QString &to)
{
    if (refused(from) || refused(to)) return -1;
    return hooked({.call = Call::Rename, .file = to, .from = &from},
                  [&] { return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()); });
}

int renameAt(int fromDir, const QString &from, int toDir, const QString &to)
{
    if (refused(from) || refused(to)) return -1;
    const QByteArray fromName = QFile::encodeName(QFileInfo(from).fileName());
    const QByteArray toName = QFile::encodeName(QFileInfo(to).fileName());
    return hooked({.call = Call::Rename, .file = to, .from = &from}, [&] {
        int rc = ::renameat2(fromDir, fromName.constData(), toDir, toName.constData(), RENAME_NOREPLACE);
        // A file system that cannot refuse to replace (some shares): looked at first.
        if (rc != 0 && errno == EINVAL) {
            struct stat st;
            if (::fstatat(toDir, toName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                errno = EEXIST;
                return -1;
            }
            rc = ::renameat(fromDir, fromName.constData(), toDir, toName.constData());
        }
        return rc;
    });
}

namespace {

// Some file systems (shares among them) cannot sync a folder: their
// entries are as durable as they get.
int syncFolderFd(int fd)
{
    int rc = ::fsync(fd);
    if (rc != 0 && (errno == EINVAL || errno == EROFS || errno == EBADF)) rc = 0;
    return rc;
}

} // namespace

int syncFolderUnhooked(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int rc = syncFolderFd(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc;
}

int syncFolderAt(int dirFd, const QString &folder)
{
    return hooked({.call = Call::Sync, .file = folder}, [&] { return syncFolderFd(dirFd); });
}

int syncFolderOf(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return hooked({.call = Call::Sync, .file = folder}, [&] { return syncFolderUnhooked(folder); });
}

} // namespace platform::filecalls
