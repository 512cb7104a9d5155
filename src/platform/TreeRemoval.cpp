// Removal of a tree through open folder descriptors, no link followed and
// no other mount entered, at any depth.
#include "platform/TreeRemoval.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The mount an open file is on: statx's mount id, else the kernel's
// fdinfo of the descriptor; 0 when neither tells (the device alone then
// tells mounts apart).
quint64 mountOf(int fd)
{
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID))
        return sx.stx_mnt_id;
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : info.readAll().split('\n'))
        if (line.startsWith("mnt_id:")) return line.mid(7).trimmed().toULongLong();
    return 0;
}

// Where an open folder is: its identity and its mount.
struct Place {
    dev_t dev = 0;
    ino_t ino = 0;
    quint64 mount = 0;
    bool read(int fd)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0) return false;
        dev = st.st_dev;
        ino = st.st_ino;
        mount = mountOf(fd);
        return true;
    }
    bool sameFolder(const Place &o) const { return dev == o.dev && ino == o.ino; }
    // A bind mount shares the device of the folder it is mounted in: the
    // mount ids tell them apart.
    bool sameMount(const Place &o) const { return dev == o.dev && mount == o.mount; }
};

class Remover {
public:
    explicit Remover(QString *reason) : m_reason(reason) {}

    // Empties the folder open at `top` (named `path` in messages); `top`
    // stays open. The walk goes down and up one open folder at a time
    // (each way checked), so no depth is too deep and few descriptors are
    // open whatever the depth.
    bool empty(int top, const QString &path)
    {
        int cur = ::fcntl(top, F_DUPFD_CLOEXEC, 0);
        if (cur < 0) return fail(path, errno);
        QList<Level> stack(1);
        stack[0].path = path;
        if (!stack[0].place.read(cur) || !list(cur, &stack[0].names)) {
            const int e = errno;
            ::close(cur);
            return fail(path, e);
        }
        for (;;) {
            Level &level = stack.last();
            if (level.next < level.names.size()) {
                const QByteArray name = level.names.at(level.next++);
                const QString childPath = level.path + QLatin1Char('/') + QFile::decodeName(name);
                bool ok = true;
                const int sub = enter(cur, level.place, name, childPath, &ok);
                if (sub < 0) {
                    level.ok = level.ok && ok;
                    continue;
                }
                Level child;
                child.path = childPath;
                child.name = name;
                if (!child.place.read(sub) || !list(sub, &child.names)) {
                    fail(childPath, errno);
                    ::close(sub);
                    level.ok = false;
                    continue;
                }
                ::close(cur);
                cur = sub;
                stack.append(child);
                continue;
            }
            if (stack.size() == 1) break;
            const Level done = stack.takeLast();
            // Back up through "..", which must be the folder come from: a
            // folder moved elsewhere meanwhile ends the walk there.
            const int up = ::openat(cur, "..", FolderFlags);
            Place at;
            const bool back = up >= 0 && at.read(up) && at.sameFolder(stack.last().place);
            ::close(cur);
            if (!back) {
                if (up >= 0) ::close(up);
                return moved(done.path);
            }
            cur = up;
            if (!done.ok) stack.last().ok = false;
            else if (::unlinkat(cur, done.name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                stack.last().ok = fail(done.path, errno);
        }
        ::close(cur);
        return stack.first().ok;
    }

    // Removes the entry `name` of the folder open at `dir`.
    bool removeAt(int dir, const QByteArray &name, const QString &path)
    {
        Place parent;
        if (!parent.read(dir)) return fail(path, errno);
        bool ok = true;
        const int sub = enter(dir, parent, name, path, &ok);
        if (sub < 0) return ok;
        ok = empty(sub, path);
        ::close(sub);
        if (!ok) return false;
        if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
        return fail(path, errno);
    }

    // Removes the folder open at `folder`, named `name` in the folder open
    // at `dir`, while the name is still that folder.
    bool removeOpen(int dir, const QByteArray &name, int folder, const QString &path)
    {
        Place parent, held;
        if (!parent.read(dir) || !held.read(folder)) return fail(path, errno);
        struct stat st;
        if (::fstat(folder, &st) == 0 && st.st_nlink == 0) return true; // removed meanwhile
        if (!held.sameMount(parent))
            return failText(path, QCoreApplication::translate("platform",
                                                              "another file system or folder is mounted there "
                                                              "and is left whole"));
        if (!named(dir, name, held)) return moved(path);
        if (!empty(folder, path)) return false;
        // Another folder put under the name after this check is not empty
        // (what it holds stays: rmdir takes only an empty folder).
        if (!named(dir, name, held)) return moved(path);
        if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
        return fail(path, errno);
    }

    bool fail(const QString &path, int error) { return failText(path, systemReason(error)); }

    bool moved(const QString &path)
    {
        return failText(path, QCoreApplication::translate("platform", "the folder was moved meanwhile"));
    }

    bool failText(const QString &path, const QString &why)
    {
        if (m_reason && m_reason->isEmpty())
            *m_reason = QCoreApplication::translate("platform", "cannot remove %1: %2").arg(path, why);
        return false;
    }

private:
    struct Level {
        QString path;
        QByteArray name; // in the folder above
        Place place;
        QList<QByteArray> names;
        qsizetype next = 0;
        bool ok = true;
    };

    // True when the entry `name` of the folder open at `dir` is the folder at
    // `place` (a link is not followed).
    static bool named(int dir, const QByteArray &name, const Place &place)
    {
        struct stat st;
        return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == place.dev
               && st.st_ino == place.ino;
    }

    // The names in the folder open at `dir`, read before any goes: the
    // folder changes while they are removed.
    static bool list(int dir, QList<QByteArray> *names)
    {
        const int listing = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
        if (listing < 0) return false;
        DIR *d = ::fdopendir(listing);
        if (!d) {
            const int e = errno;
            ::close(listing);
            errno = e;
            return false;
        }
        // From the start: the descriptor may have been read before (a
        // folder held open and emptied more than once shares its offset).
        ::rewinddir(d);
        errno = 0;
        while (const dirent *e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..") *names << n;
        }
        const int listed = errno;
        ::closedir(d);
        errno = listed;
        return listed == 0;
    }

    // Removes the entry `name` of the folder open at `dir` (at `place`)
    // when it is no folder, and returns -1 with *ok; a folder of the same
    // mount is opened and returned for the walk to empty.
    int enter(int dir, const Place &place, const QByteArray &name, const QString &path, bool *ok)
    {
        struct stat st;
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            *ok = errno == ENOENT || fail(path, errno);
            return -1;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT) return -1;
            // Swapped for a folder meanwhile: removed as one.
            if (errno != EISDIR && errno != EPERM) {
                *ok = fail(path, errno);
                return -1;
            }
        }
        const int sub = ::openat(dir, name.constData(), FolderFlags);
        if (sub < 0) {
            // A link put in its place meanwhile: the link goes, not its target.
            if (errno == ELOOP || errno == ENOTDIR)
                *ok = ::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT || fail(path, errno);
            else *ok = errno == ENOENT || fail(path, errno);
            return -1;
        }
        Place opened;
        if (!opened.read(sub)) *ok = fail(path, errno);
        // Another file system, or another folder bound here, is not entered:
        // what it holds lies outside the tree. Its mount point cannot be
        // removed either.
        else if (!opened.sameMount(place))
            *ok = failText(path, QCoreApplication::translate("platform",
                                                             "another file system or folder is mounted there "
                                                             "and is left whole"));
        else return sub;
        ::close(sub);
        return -1;
    }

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
    const bool ok = r.removeAt(parent, name, path);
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
    const int dir = ::openat(parent, name.constData(), FolderFlags);
    const int opened = errno;
    ::close(parent);
    if (dir < 0) return r.fail(path, opened == ELOOP ? ENOTDIR : opened);
    const bool ok = r.empty(dir, path);
    ::close(dir);
    return ok;
}

bool removeOpenFolder(int folder, const QString &path, QString *reason)
{
    if (reason) reason->clear();
    Remover r(reason);
    QByteArray name;
    const int parent = openParent(path, &name);
    if (parent < 0) return r.fail(path, errno);
    const bool ok =
        name.isEmpty() || name == "." || name == ".." ? r.fail(path, EINVAL) : r.removeOpen(parent, name, folder, path);
    ::close(parent);
    return ok;
}

bool emptyOpenFolder(int folder, const QString &path, QString *reason)
{
    if (reason) reason->clear();
    Remover r(reason);
    return r.empty(folder, path);
}

QString workFolderNotRemoved(const QString &folder, const QString &reason)
{
    return QCoreApplication::translate("platform", "The work folder %1 could not be removed: %2.")
        .arg(QDir::toNativeSeparators(folder), reason);
}

bool isMountPoint(const QString &path)
{
    QByteArray name;
    const int parent = openParent(path, &name);
    if (parent < 0) return false;
    const int dir = ::openat(parent, name.constData(), FolderFlags);
    Place above, at;
    const bool mounted = dir >= 0 && above.read(parent) && at.read(dir) && !at.sameMount(above);
    if (dir >= 0) ::close(dir);
    ::close(parent);
    return mounted;
}

} // namespace platform
