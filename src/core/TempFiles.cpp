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
#include "platform/WholeFileCopy.h"
#include "platform/db/Engine.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

QString MakeTempFolder(const QString &name, QString *reason)
{
    QDir().mkpath(folders().temp);
    for (int n = 0; n < 50; ++n) {
        const QString path = folders().temp + '/' + name + QString::number(n);
        if (!platform::removeTree(path, reason)) continue;
        if (QDir().mkpath(path)) return path;
    }
    return {};
}

bool MoveFile(const QString &source, const QString &destination)
{
    if (!QFileInfo::exists(source)) return false;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) return true;
    return platform::moveWholeFile(source, destination);
}

bool DeleteFolder(const QString &folder, QString *reason) { return platform::removeTree(folder, reason); }

namespace {

constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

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

// True when the open file `fd` is the one under `name` now.
bool underName(int fd, const QByteArray &name)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && sameEntry(held, named);
}

// A work folder this copy holds: open, and locked (flock of the open
// folder) while it runs, so that no other copy takes it for a dead copy's
// or empties it. A lock on the folder itself, not on a file beside it: a
// clean-up of lock files cannot take it away.
struct HeldFolder {
    QString path;
    int lock = -1;
};

// The claim of this copy: a lock of the open file Temp.lock, shared while it
// runs and gone with the process however it ends. These are OFD locks: a
// lock turns from exclusive to shared, and back, in one step, so no copy
// starting meanwhile finds the file free.
struct Claim {
    QString lockPath;
    int lock = -1;
    bool holder = false;     // works in Temp and TmpSQL themselves
    QList<HeldFolder> held;  // Temp and TmpSQL when holder
    QList<HeldFolder> fresh; // this copy's fresh folders
};

Claim &claim()
{
    static Claim c;
    return c;
}

bool lockWhole(int fd, short type)
{
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// Temp.lock opened and locked, exclusively when no other copy holds it
// (*alone), else shared; -1 when it cannot be opened or locked, or another
// copy holds it exclusively for a moment (starting or ending): never waited
// for. A lock taken on a file another copy removed meanwhile on its way out
// claims nothing: the name is tried again.
int lockClaim(const QString &path, bool *alone)
{
    *alone = false;
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return -1;
        struct stat st;
        const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        *alone = plain && lockWhole(fd, F_WRLCK);
        const bool locked = *alone || (plain && lockWhole(fd, F_RDLCK));
        if (locked && underName(fd, name)) return fd;
        ::close(fd);
        *alone = false;
        if (!locked) return -1;
    }
    return -1;
}

// The folder at path opened and locked exclusively without waiting, when
// it is the one under the name; -1 when another copy holds it (or it is
// gone, or no folder).
int holdFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), FolderFlags);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && underName(fd, name)) return fd;
    ::close(fd);
    return -1;
}

bool stillUnderName(const HeldFolder &f) { return underName(f.lock, QFile::encodeName(f.path)); }

void closeAll(QList<HeldFolder> &folders)
{
    for (const HeldFolder &f : std::as_const(folders)) ::close(f.lock);
    folders.clear();
}

// Lets go of the claim's locks; the folders stay.
void dropClaim()
{
    Claim &c = claim();
    closeAll(c.fresh);
    closeAll(c.held);
    if (c.lock >= 0) ::close(c.lock);
    c = Claim();
}

bool isFresh(const QString &folder)
{
    for (const HeldFolder &f : std::as_const(claim().fresh))
        if (f.path == folder) return true;
    return false;
}

// The mark in each fresh folder, written by the copy that made it once it
// holds its lock: only a folder with this file, as written, is the
// program's to sweep.
const char MarkName[] = ".birlova-lucru";
const QByteArray &markText()
{
    static const QByteArray text = QByteArrayLiteral(
        "Dosar de lucru al programului Birlova: il sterge programul care l-a facut, la inchidere, "
        "sau urmatoarea pornire dupa o oprire.\n");
    return text;
}

bool writeMark(int folder)
{
    const int fd = ::openat(folder, MarkName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const QByteArray &text = markText();
    const bool whole = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return whole;
}

// True when the open folder holds the mark as the program writes it: a
// plain file (no link followed, nothing waited for) with exactly its text.
bool hasMark(int folder)
{
    const int fd = ::openat(folder, MarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const QByteArray &text = markText();
    struct stat st;
    QByteArray read(text.size() + 1, '\0');
    const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == text.size()
                      && ::pread(fd, read.data(), size_t(read.size()), 0) == text.size()
                      && read.left(text.size()) == text;
    ::close(fd);
    return same;
}

// A fresh folder <program>/<name>-XXXXXX, made now, locked, marked and so
// this copy's own. Made again when another copy's sweep took it before the
// lock.
QString freshFolder(const QString &program, const QString &name)
{
    int error = EAGAIN;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray pattern = QFile::encodeName(program + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(pattern.data())) {
            error = errno;
            break;
        }
        const int fd = holdFolder(QFile::decodeName(pattern));
        if (fd >= 0 && writeMark(fd)) {
            claim().fresh << HeldFolder{QFile::decodeName(pattern), fd};
            return QFile::decodeName(pattern);
        }
        error = errno;
        if (fd >= 0) ::close(fd);
    }
    throw platform::PlatformError(
        QCoreApplication::translate("platform", "cannot create the folder %1: %2")
            .arg(program + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"), platform::systemReason(error)));
}

// Removes the fresh folders of copies that died: Temp-XXXXXX and
// TmpSQL-XXXXXX of the program folder, by the exact name, holding the mark
// their copy wrote, whose lock no running copy holds, each only when it is
// the program's own. A folder of the office's that only looks like one
// (Temp-backup) has no mark and stays. The folder whose mark was read is
// removed through its open descriptor: another folder renamed in under the
// name meanwhile keeps what it holds.
void sweepFreshFolders(const QString &program, QStringList *warnings)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(Temp|TmpSQL)-[A-Za-z0-9]{6}")));
    const QStringList names =
        QDir(program).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &n : names) {
        const QString path = program + QLatin1Char('/') + n;
        if (!pattern.match(n).hasMatch() || !IsOwnWorkFolder(path)) continue;
        const int fd = holdFolder(path);
        if (fd < 0) continue;
        QString why;
        if (hasMark(fd) && !platform::removeOpenFolder(fd, path, &why))
            *warnings << platform::workFolderNotRemoved(path, why);
        ::close(fd);
    }
}

// The engine's scratch and private folders and the Temp of the lower
// layers follow the folders chosen.
void useWorkFolders(const Folders &f)
{
    db::Engine &engine = db::Engine::global();
    engine.setScratchFolders({f.temp, f.sqlPrivate});
    engine.setPrivateFolder(f.sqlPrivate);
    platform::setTempFolder(f.program, f.temp);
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
    // Emptying a mount point would empty what is mounted there.
    if (platform::isMountPoint(path)) return false;
    return !isOrHolds(canonical, st, folders().localData) && !isOrHolds(canonical, st, folders().data);
}

QString WorkFolderNotOwnText(const QString &folder, const QString &fresh)
{
    return QStringLiteral(
               "Dosarul de lucru %1 nu este un dosar obisnuit al programului (este o legatura, "
               "un fisier, un punct de montare sau tine dosarul bazei de date): programul nu il "
               "goleste si nu il sterge.\rProgramul lucreaza acum in dosarul nou %2.")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(fresh));
}

QStringList ClaimWorkFolders()
{
    dropClaim(); // an earlier start of this process lets go first
    Folders &f = folders();
    Claim &c = claim();
    c.lockPath = f.program + QStringLiteral("/Temp.lock");
    bool alone = false;
    c.lock = lockClaim(c.lockPath, &alone);
    QStringList warnings;
    for (QString *folder : {&f.temp, &f.sqlPrivate}) {
        if (IsOwnWorkFolder(*folder)) continue;
        const QString fresh = freshFolder(f.program, QFileInfo(*folder).fileName());
        warnings << WorkFolderNotOwnText(*folder, fresh);
        *folder = fresh;
    }
    // Alone by Temp.lock, and Temp and TmpSQL held by no copy: a copy
    // running in them whose Temp.lock was removed still holds them.
    bool holder = alone;
    for (const QString &folder : {f.temp, f.sqlPrivate}) {
        if (!holder || isFresh(folder)) continue;
        QDir().mkdir(folder); // removed meanwhile by a copy that ended
        const int fd = holdFolder(folder);
        if (fd < 0) holder = false;
        else c.held << HeldFolder{folder, fd};
    }
    if (holder) {
        // No other copy runs: what is in Temp and TmpSQL a copy that died left.
        for (const HeldFolder &held : std::as_const(c.held)) {
            QString why;
            if (!platform::emptyOpenFolder(held.lock, held.path, &why))
                warnings << QStringLiteral(
                                "Dosarul de lucru %1 nu a putut fi golit de ce a ramas de la o "
                                "rulare oprita: %2.")
                                .arg(QDir::toNativeSeparators(held.path), why);
        }
    } else {
        // Another copy works in Temp and TmpSQL: this one works apart.
        closeAll(c.held);
        for (QString *folder : {&f.temp, &f.sqlPrivate})
            if (!isFresh(*folder)) *folder = freshFolder(f.program, QFileInfo(*folder).fileName());
    }
    if (alone) lockWhole(c.lock, F_RDLCK); // other copies may start now
    c.holder = holder;
    sweepFreshFolders(f.program, &warnings);
    useWorkFolders(f);
    return warnings;
}

bool HoldsWorkFolders() { return claim().holder; }

QStringList ReleaseWorkFolders()
{
    Claim &c = claim();
    if (c.lockPath.isEmpty()) return {};
    QStringList warnings;
    // Each through the folder held open, never through its name alone.
    auto remove = [&warnings](int held, const QString &folder) {
        QString why;
        if (!platform::removeOpenFolder(held, folder, &why)) warnings << platform::workFolderNotRemoved(folder, why);
    };
    // The last copy running: its shared lock becomes exclusive at once. A
    // claim no longer under the name (Temp.lock removed, or another in its
    // place) is never the last: another copy may run under the new one.
    const QByteArray lockName = QFile::encodeName(c.lockPath);
    bool last = false;
    if (c.lock >= 0) last = lockWhole(c.lock, F_WRLCK) && underName(c.lock, lockName);
    else c.lock = lockClaim(c.lockPath, &last);
    for (const HeldFolder &h : std::as_const(c.held))
        if (!stillUnderName(h)) last = false; // its Temp or TmpSQL replaced meanwhile
    for (const HeldFolder &f : std::as_const(c.fresh))
        if (stillUnderName(f) && IsOwnWorkFolder(f.path)) remove(f.lock, f.path);
    if (last) {
        const QString program = folders().program;
        for (const QString &folder : {program + QStringLiteral("/Temp"), program + QStringLiteral("/TmpSQL")}) {
            // Held by this copy, or by none: a copy running in it holds it.
            int mine = -1;
            for (const HeldFolder &h : std::as_const(c.held))
                if (h.path == folder) mine = h.lock;
            const int fd = mine >= 0 ? -1 : holdFolder(folder);
            if ((mine >= 0 || fd >= 0) && IsOwnWorkFolder(folder)) remove(mine >= 0 ? mine : fd, folder);
            if (fd >= 0) ::close(fd);
        }
        // Removed while still held: a copy starting meanwhile finds, once
        // it has the lock, that the name holds another file or none, and
        // takes the name afresh.
        if (underName(c.lock, lockName)) ::unlink(lockName.constData());
    }
    dropClaim();
    return warnings;
}

} // namespace core
