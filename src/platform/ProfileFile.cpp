// Locked reading and writing of INI files (POSIX open-file-description
// locks, which also serialise the threads of one process).
#include "platform/ProfileFile.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/LocalFileSystem.h"
#include "platform/LockWait.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long a settings file's lock is waited for before it counts as in use.
int LockWaitMs = 10000;

// The folder of a settings file may be written by others: nothing found
// there is followed or waited on without end. A file that is a link is
// read and written through (the file it names is locked and replaced),
// never replaced by a plain file, but only when it names a plain file that
// is none of the engine's; a link to a missing file, or a name that holds no
// plain file (a folder, a FIFO), is refused with a message. A lock not had
// within LockWaitMs is refused as "in use".
class LockedFile {
public:
    LockedFile(const QString &path, bool write) : m_path(target(path, write))
    {
        const QByteArray p = QFile::encodeName(m_path);
        // A writer replaces the file by a new one: a lock taken on a file
        // that has been replaced meanwhile is let go and taken on the new.
        for (;;) {
            // Non-blocking, so that opening a FIFO never waits.
            // A writer's open may make the file: through the file calls.
            m_fd = write ? filecalls::open(m_path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666)
                         : ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
            lock(fl);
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
    // link to a table, a FIFO), and the new file made afresh. Every call
    // that changes a file or a name goes through the file calls, which a
    // test's power cut follows.
    void writeAll(const QByteArray &data)
    {
        const QString beside = m_path + QStringLiteral(".new");
        struct stat st;
        const mode_t mode = ::fstat(m_fd, &st) == 0 ? (st.st_mode & 07777) : 0666;
        if (filecalls::unlink(beside) != 0 && errno != ENOENT) inTheWay(beside);
        const int out = filecalls::open(beside, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            if (errno == EEXIST) inTheWay(beside);
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        auto abandon = [&](const char *what) {
            const int saved = errno;
            ::close(out);
            filecalls::unlink(beside);
            errno = saved;
            fail(what);
        };
        if (const int e = filemoves::beforeWrite(beside, data.size())) {
            errno = e;
            abandon(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        qsizetype done = 0;
        while (done < data.size()) {
            ssize_t n = filecalls::write(out, data.constData() + done, size_t(data.size() - done), beside);
            if (n < 0) {
                if (errno == EINTR) continue;
                abandon(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
            }
            done += n;
        }
        if (::fchmod(out, mode) < 0 || filecalls::fsync(out, beside) < 0)
            abandon(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        if (::close(out) < 0) {
            filecalls::unlink(beside);
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        if (filecalls::rename(beside, m_path) < 0) {
            const int saved = errno;
            filecalls::unlink(beside);
            errno = saved;
            fail(QT_TRANSLATE_NOOP("platform", "cannot write %1: %2"));
        }
        // The lock on the old file goes now: a writer waiting on it need not
        // wait for the folder's sync too. The sync still comes before this
        // writer uses what it wrote, as the next writer's before its own.
        close();
        filecalls::syncFolderOf(m_path);
    }

private:
    // Takes the lock within LockWaitMs. On a local file system the wait
    // sleeps in the kernel, which wakes it the moment the holder lets go (a
    // cashier's counters are rewritten while the money tables are held, and
    // another workstation's reader must not stretch that); elsewhere, or
    // when the kernel cannot wait, the lock is asked for again at growing
    // pauses (50 us to 5 ms).
    void lock(struct flock &fl)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockWaitMs);
        int pause = 50; // microseconds
        bool waited = false;
        for (;;) {
#ifdef F_OFD_SETLK
            const int rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
#else
            const int rc = ::fcntl(m_fd, F_SETLK, &fl);
#endif
            if (rc == 0) return;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EACCES) fail(QT_TRANSLATE_NOOP("platform", "cannot lock %1: %2"));
#ifdef F_OFD_SETLK
            if (!waited && isLocalFileSystem(m_fd)) {
                waited = true;
                if (const std::optional<bool> had = waitForLock(m_fd, fl, deadline)) {
                    if (*had) return;
                    inUse();
                }
            }
#endif
            if (std::chrono::steady_clock::now() >= deadline) inUse();
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
            if (pause < 5000) pause *= 2;
        }
    }
    [[noreturn]] void inUse()
    {
        const QString msg = QCoreApplication::translate("platform",
                                                        "the settings file %1 is in use (another program or "
                                                        "workstation holds it); try again")
                                .arg(m_path);
        close();
        throw PlatformError(msg);
    }
    // The file read, locked and replaced: the path itself, or the file its
    // link names when that is a plain file and none of the engine's.
    static QString target(const QString &path, bool write)
    {
        const QByteArray p = QFile::encodeName(path);
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char to[4096];
        const ssize_t n = ::readlink(p.constData(), to, sizeof to - 1);
        const QString named = QFile::decodeName(QByteArray(to, n > 0 ? qsizetype(n) : 0));
        char *resolved = ::realpath(p.constData(), nullptr);
        if (!resolved) {
            const int error = errno;
            if (!write) return path; // reads as empty, as a missing file
            throw PlatformError(
                QCoreApplication::translate("db", "the settings file %1 is a link to %2, which cannot be reached: %3")
                    .arg(path, named, systemReason(error)));
        }
        const QString out = QFile::decodeName(resolved);
        std::free(resolved);
        if (!isSettingsFile(out))
            throw PlatformError(QCoreApplication::translate("platform",
                                                            "the settings file %1 is a link to %2, which is no "
                                                            "settings file (a table, a journal, an index or a log "
                                                            "of the database, or no plain file): it is not used")
                                    .arg(path, named));
        return out;
    }
    // A file a link may name as settings: a plain file whose name is none of
    // the engine's (a table, its journals, commit record, change log, stored
    // indexes, a file written beside it) and whose first bytes are text (an
    // engine file has zero bytes in its header; a settings file has none).
    static bool isSettingsFile(const QString &path)
    {
        const QString name = path.section(QLatin1Char('/'), -1);
        for (const char *suffix : {".dbf", ".mdx", ".ndx", ".dbt", ".rewrite"})
            if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return false;
        if (name.contains(QLatin1String(".dbf-"), Qt::CaseInsensitive)) return false;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return true; // the open that follows names the reason
        struct stat st;
        char head[512];
        const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        const ssize_t n = plain ? ::pread(fd, head, sizeof head, 0) : 0;
        ::close(fd);
        return plain && (n <= 0 || std::memchr(head, 0, size_t(n)) == nullptr);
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

void ProfileFile::setLockWait(int ms) { LockWaitMs = ms; }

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
