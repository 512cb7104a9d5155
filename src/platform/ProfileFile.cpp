// Locked reading and writing of INI files (POSIX open-file-description
// locks, which also serialise the threads of one process).
#include "platform/ProfileFile.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

namespace platform {

namespace {

// The folder of a settings file may be written by others: nothing found
// there is followed or waited on. A file that is a link is written through
// (the file it names is locked and replaced), never replaced by a plain
// file; a link to a missing file, or a name that holds no plain file (a
// folder, a FIFO), is refused with a message.
class LockedFile {
public:
    LockedFile(const QString &path, bool write) : m_path(write ? target(path) : path)
    {
        const QByteArray p = QFile::encodeName(m_path);
        // A writer replaces the file by a new one: a lock taken on a file
        // that has been replaced meanwhile is let go and taken on the new.
        for (;;) {
            // Non-blocking, so that opening a FIFO never waits.
            m_fd = ::open(p.constData(),
                          write ? (O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                : (O_RDONLY | O_NONBLOCK | O_CLOEXEC),
                          0666);
            if (m_fd < 0) {
                if (!write && errno == ENOENT) return; // missing file reads as empty
                fail(QT_TRANSLATE_NOOP("platform", "cannot open %1: %2"));
            }
            struct stat opened;
            if (::fstat(m_fd, &opened) != 0) fail(QT_TRANSLATE_NOOP("platform", "cannot open %1: %2"));
            if (!S_ISREG(opened.st_mode)) notAFile(m_path);
            struct flock fl;
            std::memset(&fl, 0, sizeof fl);
            fl.l_type = write ? F_WRLCK : F_RDLCK;
            fl.l_whence = SEEK_SET;
            int rc;
            do {
#ifdef F_OFD_SETLKW
                rc = ::fcntl(m_fd, F_OFD_SETLKW, &fl);
#else
                rc = ::fcntl(m_fd, F_SETLKW, &fl);
#endif
            } while (rc < 0 && errno == EINTR);
            if (rc < 0) fail(QT_TRANSLATE_NOOP("platform", "cannot lock %1: %2"));
            struct stat held, now;
            const bool there = ::stat(p.constData(), &now) == 0;
            if (there && ::fstat(m_fd, &held) == 0 && held.st_ino == now.st_ino && held.st_dev == now.st_dev) return;
            ::close(m_fd);
            m_fd = -1;
            if (!there && !write) return; // removed meanwhile: reads as empty
        }
    }
    ~LockedFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }

    bool isOpen() const { return m_fd >= 0; }

    QByteArray readAll()
    {
        QByteArray out;
        if (m_fd < 0) return out;
        char buf[65536];
        off_t pos = 0;
        for (;;) {
            ssize_t n = ::pread(m_fd, buf, sizeof buf, pos);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(QT_TRANSLATE_NOOP("platform", "cannot read %1: %2"));
            }
            if (n == 0) break;
            out.append(buf, n);
            pos += n;
        }
        return out;
    }

    // The new contents go to a file beside, synced, then renamed over this
    // one while its lock is held: a crash or a power cut leaves the old file
    // or the new, never a mix, and a failed write leaves the old one. What
    // stands under the name beside is a leftover of a writer that died (or
    // was put there): its name is removed, never followed (a link, a hard
    // link to a table, a FIFO), and the new file made afresh.
    void writeAll(const QByteArray &data)
    {
        const QByteArray target = QFile::encodeName(m_path);
        const QByteArray beside = target + ".new";
        struct stat st;
        const mode_t mode = ::fstat(m_fd, &st) == 0 ? (st.st_mode & 07777) : 0666;
        if (::unlink(beside.constData()) != 0 && errno != ENOENT) inTheWay(QFile::decodeName(beside));
        const int out = ::open(beside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            if (errno == EEXIST) inTheWay(QFile::decodeName(beside));
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        auto abandon = [&](const char *what) {
            const int saved = errno;
            ::close(out);
            ::unlink(beside.constData());
            errno = saved;
            fail(what);
        };
        qsizetype done = 0;
        while (done < data.size()) {
            ssize_t n = ::write(out, data.constData() + done, size_t(data.size() - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                abandon("cannot write");
            }
            done += n;
        }
        if (::fchmod(out, mode) < 0 || ::fsync(out) < 0) abandon("cannot write");
        if (::close(out) < 0) {
            ::unlink(beside.constData());
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        if (::rename(beside.constData(), target.constData()) < 0) {
            const int saved = errno;
            ::unlink(beside.constData());
            errno = saved;
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        const int slash = target.lastIndexOf('/');
        const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }

private:
    // The file a writer locks and replaces: the path itself, or the file
    // its link names.
    static QString target(const QString &path)
    {
        const QByteArray p = QFile::encodeName(path);
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char *resolved = ::realpath(p.constData(), nullptr);
        if (!resolved) {
            const int error = errno;
            char to[4096];
            const ssize_t n = ::readlink(p.constData(), to, sizeof to - 1);
            throw PlatformError(
                QCoreApplication::translate("db", "the settings file %1 is a link to %2, which cannot be reached: %3")
                    .arg(path, QFile::decodeName(QByteArray(to, n > 0 ? qsizetype(n) : 0)), systemReason(error)));
        }
        const QString out = QFile::decodeName(resolved);
        std::free(resolved);
        return out;
    }
    [[noreturn]] void notAFile(const QString &path)
    {
        errno = EINVAL;
        const QString msg =
            QCoreApplication::translate("db", "the settings file %1 is not a plain file (a folder or a pipe?)")
                .arg(path);
        close();
        throw PlatformError(msg);
    }
    [[noreturn]] void inTheWay(const QString &beside)
    {
        const QString msg = QCoreApplication::translate("db",
                                                        "cannot write %1: %2 is in the way and cannot be "
                                                        "removed (%3)")
                                .arg(m_path, beside, systemReason(errno));
        close();
        throw PlatformError(msg);
    }
    void close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    [[noreturn]] void fail(const char *what)
    {
        const QString msg = QCoreApplication::translate("platform", what).arg(m_path, systemReason(errno));
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        throw PlatformError(msg);
    }
    QString m_path;
    int m_fd = -1;
};

} // namespace

IniDocument ProfileFile::read() const
{
    LockedFile f(m_path, false);
    return IniDocument::fromBytes(f.readAll(), m_enc);
}

QString ProfileFile::value(const QString &section, const QString &key) const { return read().value(section, key); }

void ProfileFile::update(const std::function<bool(IniDocument &)> &change)
{
    LockedFile f(m_path, true);
    IniDocument doc = IniDocument::fromBytes(f.readAll(), m_enc);
    if (change(doc)) f.writeAll(doc.toBytes(m_enc));
}

void ProfileFile::setValue(const QString &section, const QString &key, const QString &value)
{
    update([&](IniDocument &d) {
        d.setValue(section, key, value);
        return true;
    });
}

QString ProfileFile::nextCounter(const QString &section, const QString &key)
{
    QString result;
    update([&](IniDocument &d) {
        QString v = d.value(section, key);
        if (v.isEmpty()) v = QStringLiteral("1");
        bool ok = false;
        const qint64 n = v.trimmed().toLongLong(&ok);
        if (!ok)
            throw PlatformError(
                QCoreApplication::translate("platform", "'%1' is not a valid integer value (%2/%3 in %4)")
                    .arg(v, section, key, m_path));
        if (n == std::numeric_limits<qint64>::max())
            throw PlatformError(
                QCoreApplication::translate("platform", "the counter %1/%2 in %3 is at %4 and cannot advance")
                    .arg(section, key, m_path, v.trimmed()));
        result = v;
        d.setValue(section, key, QString::number(n + 1));
        return true;
    });
    return result;
}

} // namespace platform
