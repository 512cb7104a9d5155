// The data folder's gate: the writers' shared lock, the restore's exclusive
// one, and the folder's restore count.
#include "platform/DataFolderGate.h"
#include "platform/FileCalls.h"
#include "platform/RestoreSwap.h"
#include "platform/SystemReason.h"
#include "platform/WaitPump.h"
#include "platform/WholeFileLock.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gate {
namespace {

const QString kName = QStringLiteral("Birlova.poarta");
const QByteArray kHead = "birlova poarta ";

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Opens (making it when missing) the gate's file, never through a link and
// never waiting on a FIFO; -1 with the reason.
int openGate(const QString &file, QString *reason)
{
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    const int error = fd < 0 ? errno : EINVAL;
    if (fd >= 0) ::close(fd);
    if (reason)
        *reason = error == ELOOP || error == EISDIR || error == EINVAL || error == ENXIO
                      ? QStringLiteral("%1 nu este un fisier obisnuit").arg(native(file))
                      : QStringLiteral("Nu pot folosi %1: %2").arg(native(file), systemReason(error));
    return -1;
}

// The restore count as the file holds it: its bytes, compared whole.
QByteArray countIn(int fd)
{
    char buffer[64];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// True when the path names the file open as fd.
bool stillAt(int fd, const QString &file)
{
    struct stat open, there;
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(file).constData(), &there) == 0
           && open.st_dev == there.st_dev && open.st_ino == there.st_ino;
}

struct State {
    std::mutex mutex;
    QString folder;
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray count; // as read when the folder was set
    int fd = -1;
    int passes = 0;
};

State &state()
{
    static State s;
    return s;
}

bool folderIdentity(const QString &folder, dev_t *device, ino_t *inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

QString restoreWords(const QString &folder)
{
    return QStringLiteral(
               "O restaurare a datelor este in curs in %1 de pe alt calculator: nu se poate scrie nimic in "
               "baza de date pana se incheie. Nu s-a scris nimic; incercati din nou dupa ce restaurarea "
               "se incheie.")
        .arg(native(folder));
}

} // namespace

QString fileOf(const QString &dataFolder) { return QDir(dataFolder).filePath(kName); }

bool isGateFileName(const QString &fileName) { return fileName.compare(kName, Qt::CaseInsensitive) == 0; }

void setDataFolder(const QString &folder)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    if (s.fd >= 0 && s.passes == 0) {
        ::close(s.fd);
        s.fd = -1;
    }
    s.folder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    s.device = 0;
    s.inode = 0;
    s.count.clear();
    if (s.folder.isEmpty() || !folderIdentity(s.folder, &s.device, &s.inode)) return;
    const int fd =
        ::open(QFile::encodeName(fileOf(s.folder)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        s.count = countIn(fd);
        ::close(fd);
    }
}

namespace {

bool gatedLocked(const State &s, const QString &path)
{
    if (s.folder.isEmpty() || s.inode == 0) return false;
    if (path.isEmpty()) return true;
    dev_t device;
    ino_t inode;
    return folderIdentity(QFileInfo(path).absolutePath(), &device, &inode) && device == s.device && inode == s.inode;
}

} // namespace

Pass::Pass(const QString &path)
{
    State &s = state();
    const std::lock_guard lock(s.mutex);
    if (!gatedLocked(s, path)) return;
    if (s.passes > 0) {
        ++s.passes;
        m_held = true;
        return;
    }
    const QString file = fileOf(s.folder);
    // A gate file replaced meanwhile (removed and made again) is opened
    // again, so that this lock is on the file the restore locks.
    if (s.fd >= 0 && !stillAt(s.fd, file)) {
        ::close(s.fd);
        s.fd = -1;
    }
    QString why;
    if (s.fd < 0 && (s.fd = openGate(file, &why)) < 0) throw PlatformError(why);
    if (!lockWholeFile(s.fd, F_RDLCK)) {
        if (errno == EAGAIN || errno == EACCES) throw GateClosed(restoreWords(s.folder));
        throw PlatformError(QStringLiteral("Nu pot folosi %1: %2").arg(native(file), systemReason(errno)));
    }
    auto refuse = [&](const QString &words) {
        lockWholeFile(s.fd, F_UNLCK);
        throw GateClosed(words);
    };
    if (countIn(s.fd) != s.count)
        refuse(QStringLiteral("Datele din %1 au fost restaurate intre timp de pe alt calculator. Nu s-a scris nimic: "
                              "inchideti programul si porniti-l din nou, apoi reluati operatia.")
                   .arg(native(s.folder)));
    struct stat st;
    const QString list = RestoreSwap::listOf(s.folder);
    if (::lstat(QFile::encodeName(list).constData(), &st) == 0)
        refuse(QStringLiteral("O restaurare a datelor din %1 a fost intrerupta si nu este inca anulata (lista %2). Nu "
                              "s-a scris nimic: inchideti programul si porniti-l din nou; pornirea anuleaza "
                              "restaurarea intrerupta.")
                   .arg(native(s.folder), native(list)));
    s.passes = 1;
    m_held = true;
}

Pass::~Pass()
{
    if (!m_held) return;
    State &s = state();
    const std::lock_guard lock(s.mutex);
    if (--s.passes == 0 && s.fd >= 0) lockWholeFile(s.fd, F_UNLCK);
}

namespace {
std::atomic<int> g_wait{10000};
}

int Closed::wait() { return g_wait; }

void Closed::setWait(int ms) { g_wait = ms; }

Closed::Closed(const QString &dataFolder) : m_folder(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())) {}

Closed::~Closed()
{
    if (m_fd >= 0) ::close(m_fd); // the lock goes with it
}

bool Closed::close(int waitMs, QString *reason)
{
    const QString file = fileOf(m_folder);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_fd < 0 && (m_fd = openGate(file, reason)) < 0) return false;
        if (lockWholeFile(m_fd, F_WRLCK)) {
            if (stillAt(m_fd, file)) return true;
            ::close(m_fd); // replaced meanwhile: the writers lock the new one
            m_fd = -1;
            continue;
        }
        if (errno != EAGAIN && errno != EACCES) {
            if (reason) *reason = QStringLiteral("Nu pot folosi %1: %2").arg(native(file), systemReason(errno));
            return false;
        }
        if (waited.elapsed() >= waitMs) {
            if (reason)
                *reason = QStringLiteral(
                              "Alt calculator scrie acum in baza de date %1 (o chitanta, o operatie). "
                              "Asteptati sa termine si incercati din nou.")
                              .arg(native(m_folder));
            return false;
        }
        WaitPump::pumpNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Closed::countRestore(QString *reason)
{
    const QString file = fileOf(m_folder);
    const QByteArray now = countIn(m_fd);
    const qint64 count = now.startsWith(kHead) ? now.mid(kHead.size()).trimmed().toLongLong() : 0;
    // Of one length whatever the count, so that a write over it needs no cut.
    const QByteArray next = kHead + QByteArray::number(count + 1).rightJustified(19, '0') + '\n';
    if (::lseek(m_fd, 0, SEEK_SET) != 0
        || filecalls::write(m_fd, next.constData(), size_t(next.size()), file) != next.size()
        || filecalls::fsync(m_fd, file) != 0) {
        if (reason) *reason = QStringLiteral("Nu pot scrie in %1: %2").arg(native(file), systemReason(errno));
        return false;
    }
    // This process made the restore: its own engine let go of every table
    // before it began, and its closing words go into the restored folder.
    State &s = state();
    const std::lock_guard lock(s.mutex);
    dev_t device;
    ino_t inode;
    if (folderIdentity(m_folder, &device, &inode) && device == s.device && inode == s.inode) s.count = next;
    return true;
}

} // namespace platform::gate
