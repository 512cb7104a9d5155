// The protocol's files, opened and made without trusting what the name holds.
#include "platform/db/storage/commit/NamedFile.h"
#include "platform/SystemReason.h"
#include "platform/db/Value.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/KeptFile.h"
#include "platform/db/storage/commit/Protocol.h"
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::commit {
namespace fc = filecalls;

bool isEmptied(const QByteArray &bytes)
{
    return bytes.isEmpty()
           || (bytes.size() >= qsizetype(sizeof kEmptiedMark)
               && memcmp(bytes.constData(), kEmptiedMark, sizeof kEmptiedMark) == 0);
}

namespace {

DbError failed(const NamedFile &file, int error)
{
    return DbError(QCoreApplication::translate("db",
                                               "Table %1 cannot be used: the file %2 beside it cannot be read or "
                                               "written (%3).")
                       .arg(file.table, fileNameOf(file.path), platform::systemReason(error)));
}

// An emptied journal or record: to the protocol, none (R12). `fd`, when
// not -1, is the file itself, open; otherwise it is opened by its name,
// without following a link or waiting, and must still be the file st
// describes.
bool emptiedOnDisk(const struct stat &st, const QString &path, int fd = -1)
{
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
    if (st.st_size == 0) return true;
    if (st.st_size < qint64(sizeof kEmptiedMark)) return false;
    const int own = fd >= 0 ? -1 : fc::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int from = fd >= 0 ? fd : own;
    if (from < 0) return false;
    struct stat now;
    QByteArray front(sizeof kEmptiedMark, '\0');
    const bool same = fd >= 0 || (::fstat(own, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino);
    const bool marked = same && fc::readFully(from, front.data(), front.size(), 0) && isEmptied(front);
    if (own >= 0) ::close(own);
    return marked;
}

// Which file an open descriptor is: device, inode and the time the inode
// was made, so that a file removed and made again under the name is another
// even when its inode number is used again. Empty where the file system
// does not keep the time a file was made.
QByteArray identity(int fd)
{
    struct statx st;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME)) return {};
    QByteArray id;
    for (const quint64 v : {quint64(st.stx_dev_major) << 32 | st.stx_dev_minor, quint64(st.stx_ino),
                            quint64(st.stx_btime.tv_sec), quint64(st.stx_btime.tv_nsec)})
        id.append(reinterpret_cast<const char *>(&v), sizeof v);
    return id;
}

// The files whose names this process knows to last: path -> the identity
// of the file it synced the folder with.
class Lasting {
public:
    static Lasting &instance()
    {
        static Lasting l;
        return l;
    }
    bool knows(const QString &path, const QByteArray &id)
    {
        const QMutexLocker lock(&m_mutex);
        return !id.isEmpty() && m_files.value(path) == id;
    }
    void learn(const QString &path, const QByteArray &id)
    {
        const QMutexLocker lock(&m_mutex);
        if (!id.isEmpty()) m_files.insert(path, id);
    }
    void forget(const QString &path)
    {
        const QMutexLocker lock(&m_mutex);
        m_files.remove(path);
    }

private:
    QMutex m_mutex;
    QHash<QString, QByteArray> m_files;
};

} // namespace

bool emptyFile(int fd, const QString &path)
{
    constexpr qint64 kKeptAtMost = 1 << 20;
    return fc::empty(fd, kEmptiedMark, sizeof kEmptiedMark, kKeptAtMost, path) == 0;
}

void NamedFile::refuseForeign() const
{
    throw DbError(QCoreApplication::translate("db",
                                              "Table %1 cannot be used: %2 beside it is not a file the program made "
                                              "(a link, a pipe, a folder or a file linked elsewhere). Have it removed "
                                              "from the data folder, then try again.")
                      .arg(table, fileNameOf(path)));
}

bool NamedFile::exists() const
{
    struct stat st;
    if (fc::lstat(path, &st) == 0) return !emptiedOnDisk(st, path);
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw failed(*this, errno);
}

bool NamedFile::exists(KeptFile &kept) const
{
    struct stat st;
    if (fc::lstat(path, &st) == 0) {
        // The kept file's front is read through its own descriptor.
        const bool emptied = emptiedOnDisk(st, path, kept.is(st.st_dev, st.st_ino) ? kept.fd() : -1);
        kept.note(emptied ? &st : nullptr);
        return !emptied;
    }
    kept.note(nullptr);
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw failed(*this, errno);
}

// R8: never through a link, never waiting on a pipe, a regular file of one link.
int NamedFile::open(int flags) const
{
    const int fd = fc::open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return -1;
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == ENOTDIR) refuseForeign();
        throw failed(*this, errno);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        refuseForeign();
    }
    return fd;
}

// R8: made anew, never through what lies under the name.
int NamedFile::create() const
{
    struct stat st;
    if (fc::lstat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) refuseForeign();
        remove();
    } else if (errno != ENOENT) {
        throw failed(*this, errno);
    }
    const int fd = fc::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST || errno == ELOOP) refuseForeign();
        throw failed(*this, errno);
    }
    return fd;
}

int NamedFile::take(bool &named) const
{
    named = false;
    struct stat st;
    // Its front is read once open, through the descriptor taken.
    if (fc::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
        const int fd = open(O_RDWR);
        if (fd >= 0) {
            if (::fstat(fd, &st) == 0 && emptiedOnDisk(st, path, fd)) {
                named = Lasting::instance().knows(path, identity(fd));
                return fd;
            }
            ::close(fd);
        }
    }
    return create();
}

void NamedFile::nameLasts(int fd) const { Lasting::instance().learn(path, identity(fd)); }

void NamedFile::remove() const
{
    Lasting::instance().forget(path);
    // Gone already is removed: a share answers a retried unlink so.
    if (fc::unlink(path) != 0 && errno != ENOENT) throw failed(*this, errno);
}

bool readWhole(int fd, const NamedFile &file, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0) throw failed(file, errno);
    if (st.st_size > maxBytes) return false;
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fc::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done, file.path);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw failed(file, errno);
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    return true;
}

} // namespace db::commit
