// New files beside their names: their names, their writers' locks, and the
// removal of what killed writers left.
#include "platform/WholeFileLeftovers.h"
#include "platform/WholeFileLock.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1String kPrefix(".birlova-");
constexpr int kRandomLength = 16;
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// A file without bytes is a leftover only once older than this: a writer
// makes its file before it locks it.
constexpr time_t kFreshSeconds = 60;

} // namespace

namespace wholefile {

QString newBesideName()
{
    QString name = kPrefix;
    for (int i = 0; i < kRandomLength; ++i)
        name += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
    return name;
}

bool isBesideName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\A\\.birlova-[0-9a-z]{16}\\z"));
    return pattern.match(fileName).hasMatch();
}

bool holdWhileWriting(int fd)
{
    if (lockWholeFile(fd, F_WRLCK)) return true;
    // A file system without locks: the file is written unheld.
    return errno != EAGAIN && errno != EACCES;
}

} // namespace wholefile

int removeWriterLeftovers(const QString &folder)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return 0;
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!wholefile::isBesideName(name)) continue;
        const QByteArray n = QFile::encodeName(name);
        const int fd = ::openat(dir, n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // Held by this lock, no writer can rename it nor write it on.
        const bool leftover = lockWholeFile(fd, F_RDLCK) && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
                              && held.st_nlink == 1
                              && (held.st_size > 0 || ::time(nullptr) - held.st_mtime > kFreshSeconds)
                              && ::fstatat(dir, n.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
                              && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
        if (leftover && ::unlinkat(dir, n.constData(), 0) == 0) ++removed;
        ::close(fd);
    }
    ::close(dir);
    return removed;
}

} // namespace platform
