// Renames and writes behind the optional hook.
#include "platform/FileMoves.h"
#include "platform/FileCalls.h"
#include "platform/SystemReason.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform::filemoves {
namespace {

Hook *g_hook = nullptr;

bool failWith(int error, QString *reason)
{
    if (reason) *reason = systemReason(error);
    return false;
}

bool renameNow(const QString &from, const QString &to, QString *reason)
{
    if (filecalls::rename(from, to) != 0) return failWith(errno, reason);
    return true;
}

} // namespace

void setHook(Hook *hook) { g_hook = hook; }

bool rename(const QString &from, const QString &to, QString *reason)
{
    if (g_hook)
        if (const int e = g_hook->beforeRename(from, to)) return failWith(e, reason);
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return failWith(EEXIST, reason);
    return renameNow(from, to, reason);
}

bool renameAt(int fromDir, const QString &from, int toDir, const QString &to, QString *reason)
{
    if (g_hook)
        if (const int e = g_hook->beforeRename(from, to)) return failWith(e, reason);
    if (filecalls::renameAt(fromDir, from, toDir, to) != 0) return failWith(errno, reason);
    return true;
}

bool replace(const QString &from, const QString &to, QString *reason)
{
    if (g_hook)
        if (const int e = g_hook->beforeRename(from, to)) return failWith(e, reason);
    return renameNow(from, to, reason);
}

bool write(int fd, const QString &file, const char *data, qint64 size, QString *reason)
{
    if (g_hook)
        if (const int e = g_hook->beforeWrite(file, size)) return failWith(e, reason);
    while (size > 0) {
        const ssize_t n = filecalls::write(fd, data, size_t(size), file);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWith(n < 0 ? errno : EIO, reason);
        data += n;
        size -= n;
    }
    return true;
}

int beforeWrite(const QString &file, qint64 size) { return g_hook ? g_hook->beforeWrite(file, size) : 0; }

bool sameFileSystem(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev;
}

} // namespace platform::filemoves
