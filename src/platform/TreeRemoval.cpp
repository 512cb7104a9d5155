// Removal of a tree through open folder descriptors, no link followed.
#include "platform/TreeRemoval.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Deeper trees are not ours: refused rather than walked on the stack.
constexpr int MaxDepth = 64;

class Remover {
public:
    explicit Remover(QString *reason) : m_reason(reason) {}

    // Empties the folder open at `dir` (named `path` in messages).
    bool empty(int dir, const QString &path, int depth)
    {
        if (depth > MaxDepth) return fail(path, ELOOP);
        const int listing = ::dup(dir);
        if (listing < 0) return fail(path, errno);
        DIR *d = ::fdopendir(listing);
        if (!d) {
            const int e = errno;
            ::close(listing);
            return fail(path, e);
        }
        // The names first: the folder is changed while they are removed.
        QList<QByteArray> names;
        errno = 0;
        while (const dirent *e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..") names << n;
        }
        const int listed = errno;
        ::closedir(d);
        if (listed != 0) return fail(path, listed);
        bool ok = true;
        for (const QByteArray &n : names) ok = removeAt(dir, n, path + '/' + QFile::decodeName(n), depth) && ok;
        return ok;
    }

    // Removes the entry `name` of the folder open at `dir`.
    bool removeAt(int dir, const QByteArray &name, const QString &path, int depth)
    {
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || fail(path, errno);
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT) return true;
            // Swapped for a folder meanwhile: removed as one.
            if (errno != EISDIR && errno != EPERM) return fail(path, errno);
        }
        const int sub = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (sub < 0) {
            // A link put in its place meanwhile: the link goes, not its target.
            if (errno == ELOOP || errno == ENOTDIR)
                return ::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT || fail(path, errno);
            return errno == ENOENT || fail(path, errno);
        }
        struct stat opened, parent;
        bool ok = ::fstat(sub, &opened) == 0 && ::fstat(dir, &parent) == 0;
        if (!ok) ok = fail(path, errno);
        // Another file system mounted here is not emptied; its mount point
        // cannot be removed either.
        else if (opened.st_dev != parent.st_dev) ok = fail(path, EBUSY);
        else ok = empty(sub, path, depth + 1);
        ::close(sub);
        if (!ok) return false;
        if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
        return fail(path, errno);
    }

    bool fail(const QString &path, int error)
    {
        if (m_reason && m_reason->isEmpty())
            *m_reason = QCoreApplication::translate("platform", "cannot remove %1: %2").arg(path, systemReason(error));
        return false;
    }

private:
    QString *m_reason;
};

// The folder holding the path's last part, opened, and that part's name.
int openParent(const QString &path, QByteArray *name)
{
    QByteArray p = QFile::encodeName(path);
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    const qsizetype slash = p.lastIndexOf('/');
    *name = slash < 0 ? p : p.mid(slash + 1);
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : p.left(slash);
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

bool removeTree(const QString &path, QString *reason)
{
    if (reason) reason->clear();
    Remover r(reason);
    QByteArray name;
    const int parent = openParent(path, &name);
    if (parent < 0) return errno == ENOENT || r.fail(path, errno);
    if (name.isEmpty() || name == "." || name == "..") {
        ::close(parent);
        return r.fail(path, EINVAL);
    }
    const bool ok = r.removeAt(parent, name, path, 0);
    ::close(parent);
    return ok;
}

bool emptyFolder(const QString &path, QString *reason)
{
    if (reason) reason->clear();
    Remover r(reason);
    QByteArray name;
    const int parent = openParent(path, &name);
    if (parent < 0) return r.fail(path, errno);
    const int dir = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int opened = errno;
    ::close(parent);
    if (dir < 0) return r.fail(path, opened == ELOOP ? ENOTDIR : opened);
    const bool ok = r.empty(dir, path, 0);
    ::close(dir);
    return ok;
}

} // namespace platform
