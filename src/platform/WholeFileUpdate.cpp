// Locked read, change and whole write of a shared file.
#include "platform/WholeFileUpdate.h"
#include "platform/DataFolderGate.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

int g_lockWaitMs = 10000;

[[noreturn]] void refuse(const char *what, const QString &path, int error)
{
    throw PlatformError(QCoreApplication::translate("platform", what).arg(path, systemReason(error)));
}

// The file open and exclusively locked; the lock goes with the descriptor.
class Held {
public:
    explicit Held(const QString &path)
    {
        const QByteArray p = QFile::encodeName(path);
        for (;;) {
            m_fd = ::open(p.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (m_fd < 0) refuse(QT_TRANSLATE_NOOP("platform", "cannot open %1: %2"), path, errno);
            struct stat opened;
            if (::fstat(m_fd, &opened) != 0) refuse(QT_TRANSLATE_NOOP("platform", "cannot open %1: %2"), path, errno);
            if (!S_ISREG(opened.st_mode)) refuse(QT_TRANSLATE_NOOP("platform", "cannot open %1: %2"), path, EINVAL);
            lock(path);
            // A writer that held the lock before may have replaced the file:
            // the lock is then on a file no longer under the name.
            struct stat now;
            if (::stat(p.constData(), &now) == 0 && now.st_ino == opened.st_ino && now.st_dev == opened.st_dev) return;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Held()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    QByteArray readAll(const QString &path)
    {
        QByteArray out;
        char buf[65536];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_fd, buf, sizeof buf, at);
            if (n < 0) {
                if (errno == EINTR) continue;
                refuse(QT_TRANSLATE_NOOP("platform", "cannot read %1: %2"), path, errno);
            }
            if (n == 0) return out;
            out.append(buf, n);
            at += n;
        }
    }

private:
    // Asked again at growing pauses (50 us to 5 ms) for up to the wait.
    void lock(const QString &path)
    {
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockWaitMs);
        int pause = 50;
        for (;;) {
            if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0) return;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EACCES)
                refuse(QT_TRANSLATE_NOOP("platform", "cannot lock %1: %2"), path, errno);
            if (std::chrono::steady_clock::now() >= deadline)
                throw PlatformError(
                    QCoreApplication::translate(
                        "platform", "the file %1 is in use (another program or workstation holds it); try again")
                        .arg(path));
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
            if (pause < 5000) pause *= 2;
        }
    }

    int m_fd = -1;
};

} // namespace

void updateWholeFile(const QString &path, const std::function<bool(QByteArray &)> &change)
{
    const gate::Pass pass(path); // before the lock: a closed gate waits for nothing
    Held held(path);
    QByteArray bytes = held.readAll(path);
    if (!change(bytes)) return;
    // The lock goes with held, once the new file stands under the name.
    WholeFile out(path);
    if (!(out.open() && out.write(bytes) && out.commit())) throw PlatformError(out.error());
}

void setUpdateLockWait(int ms) { g_lockWaitMs = ms; }

} // namespace platform
