// Temp names, moving and folder deletion, and the work folders' checks.
#include "core/TempFiles.h"
#include "core/AppState.h"
#include "platform/FileInUse.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/ReadableText.h"
#include "platform/SystemReason.h"
#include "platform/TreeRemoval.h"
#include "platform/WholeFile.h"
#include "platform/db/Engine.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

QString TempFileName(const QString &prefix, const QString &extension)
{
    QDir().mkpath(folders().temp);
    return platform::firstFreeNumberedName(folders().temp + '/' + prefix, extension, 0, 100);
}

QString WriteTempText(const QString &prefix, const QStringList &lines)
{
    const QString path = TempFileName(prefix, QStringLiteral(".txt"));
    if (path.isEmpty())
        throw platform::PlatformError(
            QStringLiteral(
                "Nu exista un nume liber %1<n>.txt (0-100) in folderul Temp.\rInchideti documentele deschise "
                "din Temp si reluati.")
                .arg(prefix));
    platform::writeWholeFileOrThrow(path, platform::readableText(lines));
    return path;
}

QString MakeTempFolder(const QString &name)
{
    QDir().mkpath(folders().temp);
    for (int n = 0; n < 50; ++n) {
        const QString path = folders().temp + '/' + name + QString::number(n);
        if (!platform::removeTree(path)) continue;
        if (QDir().mkpath(path)) return path;
    }
    return {};
}

bool MoveFile(const QString &source, const QString &destination)
{
    if (!QFileInfo::exists(source)) return false;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) return true;
    if (QFileInfo::exists(destination) && !QFile::remove(destination)) return false;
    if (QFile::rename(source, destination)) return true;
    // Across file systems: a copy written whole, then the source removed.
    if (!platform::copyWholeFile(source, destination)) return false;
    return QFile::remove(source);
}

bool DeleteFolder(const QString &folder) { return platform::removeTree(folder); }

namespace {

bool sameEntry(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when `folder` (lstat'ed as `st`) is `data` or a folder above it, by
// canonical path and by identity (a folder mounted twice has one identity).
bool isOrHolds(const QString &canonical, const struct stat &st, const QString &data)
{
    const QString d = QFileInfo(data).canonicalFilePath();
    if (d.isEmpty()) return false;
    if (d == canonical || d.startsWith(canonical + QLatin1Char('/'))) return true;
    for (QString up = d;; up = QFileInfo(up).path()) {
        struct stat u;
        if (::stat(QFile::encodeName(up).constData(), &u) == 0 && sameEntry(u, st)) return true;
        if (up == QLatin1String("/") || up.isEmpty() || up == QLatin1String(".")) return false;
    }
}

// A fresh folder <program>/<name>-XXXXXX, made now and so the program's own.
QString freshFolder(const QString &program, const QString &name)
{
    QByteArray pattern = QFile::encodeName(program + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw platform::PlatformError(QCoreApplication::translate("platform", "cannot create the folder %1: %2")
                                          .arg(QFile::decodeName(pattern), platform::systemReason(errno)));
    return QFile::decodeName(pattern);
}

} // namespace

bool IsOwnWorkFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const QString program = QFileInfo(folders().program).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (program.isEmpty() || canonical != program + QLatin1Char('/') + QFileInfo(path).fileName()) return false;
    return !isOrHolds(canonical, st, folders().localData) && !isOrHolds(canonical, st, folders().data);
}

QStringList SecureWorkFolders()
{
    Folders &f = folders();
    QStringList warnings;
    for (QString *folder : {&f.temp, &f.sqlPrivate}) {
        if (IsOwnWorkFolder(*folder)) continue;
        const QString fresh = freshFolder(f.program, QFileInfo(*folder).fileName());
        warnings << QStringLiteral(
                        "Dosarul de lucru %1 nu este un dosar obisnuit al programului (este o legatura, "
                        "un fisier sau tine dosarul bazei de date): programul nu il goleste si nu il "
                        "sterge.\rProgramul lucreaza acum in dosarul nou %2.")
                        .arg(QDir::toNativeSeparators(*folder), QDir::toNativeSeparators(fresh));
        *folder = fresh;
    }
    if (!warnings.isEmpty()) {
        db::Engine &engine = db::Engine::global();
        engine.setScratchFolders({f.temp, f.sqlPrivate});
        engine.setPrivateFolder(f.sqlPrivate);
        platform::setTempFolder(f.program, f.temp);
    }
    return warnings;
}

namespace {

// The claim of Temp and TmpSQL: a lock of the open file Temp.lock, gone with
// the process however it ends.
int claimed = -1;
QString claimedPath;

// The lock of the file now under `path`, or -1: one held by another copy, or
// taken on a file that copy removed meanwhile on its way out (a lock of a
// file no longer under the name claims nothing; the name is tried again).
int lockUnderName(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

bool ClaimWorkFolders()
{
    const QString lockPath = folders().program + QStringLiteral("/Temp.lock");
    if (claimed < 0 || claimedPath != lockPath) {
        if (claimed >= 0) ::close(claimed);
        claimed = lockUnderName(lockPath);
        claimedPath = lockPath;
        if (claimed < 0) return false;
    }
    for (const QString &folder : {folders().temp, folders().sqlPrivate})
        if (IsOwnWorkFolder(folder)) platform::emptyFolder(folder);
    return true;
}

void ReleaseWorkFolders()
{
    for (const QString &folder : {folders().temp, folders().sqlPrivate})
        if (IsOwnWorkFolder(folder)) platform::removeTree(folder);
}

void ReleaseWorkClaim()
{
    if (claimed < 0) return;
    // Removed while still held: a copy starting meanwhile finds, once it has
    // the lock, that the name holds another file or none, and takes the name
    // afresh.
    ::unlink(QFile::encodeName(claimedPath).constData());
    ::close(claimed);
    claimed = -1;
}

} // namespace core
