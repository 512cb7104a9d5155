// The restore's swap by listed renames, and the undoing of one left part way.
#include "platform/RestoreSwap.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/SystemReason.h"
#include "platform/TreeRemoval.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileLock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The list: a head line, a line per move ("out" or "in", the two paths
// percent-encoded, then the size and the SHA-256 of the file moved) and an
// end line, so that a list is read only whole. Lists of the earlier heads
// (written by copies of the program from before) name their files by path
// alone, or by a device and an inode that hold on one machine only.
const QByteArray kHead = "birlova restaurare 3";
const QList<QByteArray> kEarlierHeads = {"birlova restaurare 1", "birlova restaurare 2"};
const QByteArray kEnd = "sfarsit";
const QString kListName = QStringLiteral("mutari.lst");

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(u'/')); }

// What a file was when the swap moved it: its size and the digest of its
// bytes, which every workstation reads alike whatever its mount and which
// a file put back under the name has only when it holds the same bytes.
struct Identity {
    quint64 size = 0;
    QByteArray digest; // SHA-256, hex
    bool operator==(const Identity &) const = default;
};

// The identity of the regular file open as fd; nullopt when it is none or
// cannot be read whole.
std::optional<Identity> identityOfOpen(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer.constData(), n));
        total += n;
    }
    return Identity{quint64(total), hash.result().toHex()};
}

// The identity of the file at `name` in the folder open as dirFd, never
// through a link nor waiting on a FIFO.
std::optional<Identity> identityAt(int dirFd, const QString &name)
{
    const int fd = ::openat(dirFd, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const std::optional<Identity> id = identityOfOpen(fd);
    if (fd >= 0) ::close(fd);
    return id;
}

// A listed path as the system will take it: the bytes the list names, with
// no NUL (a C string ends there) and the same bytes once decoded and encoded
// again; else null.
std::optional<QString> systemName(const QByteArray &listed)
{
    const QByteArray raw = QByteArray::fromPercentEncoding(listed);
    if (raw.contains('\0')) return std::nullopt;
    const QString path = QString::fromUtf8(raw);
    if (path.contains(QChar(0)) || encoded(path) != raw || QFile::decodeName(encoded(path)) != path)
        return std::nullopt;
    return path;
}

bool isThere(const QString &path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

bool heldElsewhere(int error) { return error == EAGAIN || error == EACCES; }

// Syncs each folder the moves' targets (or sources) are in, once.
bool syncFoldersOf(const QList<RestoreSwap::Move> &moves, bool targets, QString *reason)
{
    QSet<QString> done;
    for (const RestoreSwap::Move &m : moves) {
        const QString &path = targets ? m.second : m.first;
        const QString folder = QFileInfo(path).absolutePath();
        if (done.contains(folder)) continue;
        done.insert(folder);
        if (filecalls::syncFolderOf(path) != 0) {
            if (reason)
                *reason =
                    QStringLiteral("Nu pot scrie in %1: %2").arg(QDir::toNativeSeparators(folder), systemReason(errno));
            return false;
        }
    }
    return true;
}

// A folder a list may name files in, and the folder above it from which
// no folder on the way may be a link.
struct Place {
    QString from, folder;
};

// True when path names a file right in one of the places, spelt whole
// (absolute, no "." or ".." and no empty part).
bool inOwnPlace(const QString &path, const QList<Place> &places)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString folder = folderOf(path);
    return folder.size() + 1 < path.size()
           && std::any_of(places.cbegin(), places.cend(), [&](const Place &p) { return p.folder == folder; });
}

// The places' folders, each opened once from its place's start, every
// folder below it opened without following a link: the undo's looks and
// moves are made in them, so that a folder of the way swapped for a link
// after its check leads nowhere else.
class OpenFolders {
public:
    explicit OpenFolders(QList<Place> places) : m_places(std::move(places)) {}
    ~OpenFolders()
    {
        for (const int fd : std::as_const(m_fds))
            if (fd >= 0) ::close(fd);
    }
    OpenFolders(const OpenFolders &) = delete;
    OpenFolders &operator=(const OpenFolders &) = delete;

    // The folder (one of the places'), open; -1 with errno ENOENT where a
    // folder of the way is missing (made when `make`), another errno where
    // one is a link or no folder.
    int folder(const QString &folder, bool make)
    {
        if (const auto it = m_fds.constFind(folder); it != m_fds.cend() && (*it >= 0 || !make)) {
            errno = ENOENT;
            return *it;
        }
        const auto place =
            std::find_if(m_places.cbegin(), m_places.cend(), [&](const Place &p) { return p.folder == folder; });
        if (place == m_places.cend()) {
            errno = EINVAL;
            return -1;
        }
        int fd = ::open(encoded(place->from).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const QString &part : place->folder.mid(place->from.size()).split(u'/', Qt::SkipEmptyParts)) {
            if (fd < 0) break;
            const QByteArray name = encoded(part);
            int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0 && errno == ENOENT && make && (::mkdirat(fd, name.constData(), 0777) == 0 || errno == EEXIST))
                next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int saved = errno;
            ::close(fd);
            errno = saved;
            fd = next;
        }
        const int saved = errno;
        if (fd >= 0 || saved == ENOENT) m_fds.insert(folder, fd);
        errno = saved;
        return fd;
    }

    // The identity of the file at path, when it is a regular file there.
    std::optional<Identity> identity(const QString &path)
    {
        const int fd = folder(folderOf(path), false);
        if (fd < 0) return std::nullopt;
        return identityAt(fd, QFileInfo(path).fileName());
    }

    // The status of the file at path (not followed), when it is there.
    bool look(const QString &path, struct stat *st)
    {
        const int fd = folder(folderOf(path), false);
        return fd >= 0 && ::fstatat(fd, encoded(QFileInfo(path).fileName()).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    bool isThere(const QString &path)
    {
        struct stat st;
        return look(path, &st);
    }

private:
    QList<Place> m_places;
    QHash<QString, int> m_fds; // -1: missing when looked at
};

// A move as listed, with the identity of the file it moved (a list that
// records none is followed by no one).
struct Listed {
    RestoreSwap::Move move;
    Identity identity;
};

// A file found where a listed move put it that is not the file it moved:
// its name, else empty.
QString strangerAt(OpenFolders &folders, const Listed &l)
{
    if (!folders.isThere(l.move.second) || folders.identity(l.move.second) == l.identity) return {};
    return l.move.second;
}

// Moves a file back from `to` to `from` when it stands at `to` alone, through
// the folders opened.
bool moveBack(OpenFolders &folders, const Listed &l, QString *reason)
{
    const RestoreSwap::Move &m = l.move;
    if (!folders.isThere(m.second) || folders.isThere(m.first)) return true;
    if (const QString stranger = strangerAt(folders, l); !stranger.isEmpty()) {
        if (reason) *reason = QStringLiteral("fisierul %1 nu este cel mutat de restaurare").arg(native(stranger));
        return false;
    }
    const int into = folders.folder(folderOf(m.first), true);
    if (into < 0) {
        if (reason)
            *reason = QStringLiteral("Nu pot crea folderul %1: %2").arg(native(folderOf(m.first)), systemReason(errno));
        return false;
    }
    QString why;
    if (filemoves::renameAt(folders.folder(folderOf(m.second), false), m.second, into, m.first, &why)) return true;
    if (reason) *reason = QStringLiteral("Nu pot muta %1: %2").arg(native(m.second), why);
    return false;
}

// Syncs each folder the moves went back to, once, through the folders opened.
bool syncBack(OpenFolders &folders, const QList<Listed> &moves, QString *reason)
{
    QSet<QString> done;
    for (const Listed &l : moves) {
        const QString folder = folderOf(l.move.first);
        if (done.contains(folder)) continue;
        done.insert(folder);
        const int fd = folders.folder(folder, false);
        if (fd < 0) continue; // nothing went back there
        if (filecalls::syncFolderAt(fd, folder) != 0) {
            if (reason) *reason = QStringLiteral("Nu pot scrie in %1: %2").arg(native(folder), systemReason(errno));
            return false;
        }
    }
    return true;
}

} // namespace

QString RestoreSwap::workFolderOf(const QString &dataFolder)
{
    const QFileInfo fi(dataFolder);
    const QString parent = fi.absolutePath();
    // A data folder not made yet will be made on its parent's disk.
    if (!fi.exists() || filemoves::sameFileSystem(parent, dataFolder))
        return QDir(parent).filePath(fi.fileName() + QStringLiteral(".restaurare"));
    return QDir(dataFolder).filePath(QStringLiteral(".restaurare"));
}

RestoreSwap::RestoreSwap(const QString &workFolder) : m_work(QDir::cleanPath(workFolder)) {}

RestoreSwap::~RestoreSwap()
{
    if (m_lock >= 0) ::close(m_lock);
}

QString RestoreSwap::listPath() const { return QDir(m_work).filePath(kListName); }

bool RestoreSwap::list(const QList<Move> &out, const QList<Move> &in, QString *reason)
{
    m_out = out;
    m_in = in;
    QByteArray bytes = kHead + '\n';
    for (const auto &[kind, moves] : {std::pair{QByteArray("out"), &m_out}, std::pair{QByteArray("in"), &m_in}})
        for (const Move &m : *moves) {
            // The file each move takes, known again by the undo by its bytes.
            const int fd = ::open(encoded(m.first).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const int openError = errno;
            const std::optional<Identity> id = identityOfOpen(fd);
            if (fd >= 0) ::close(fd);
            if (!id) {
                if (reason)
                    *reason = QStringLiteral("Nu pot citi %1: %2")
                                  .arg(native(m.first),
                                       fd < 0 ? systemReason(openError) : QStringLiteral("nu este un fisier obisnuit"));
                return false;
            }
            bytes += kind + ' ' + encoded(m.first).toPercentEncoding() + ' ' + encoded(m.second).toPercentEncoding()
                     + ' ' + QByteArray::number(id->size) + ' ' + id->digest + '\n';
        }
    bytes += kEnd + '\n';
    QString error;
    if (!writeWholeFile(listPath(), bytes, &error)) {
        if (reason) *reason = error;
        return false;
    }
    // The work folder's own name, made by the caller, lasts too.
    if (filecalls::syncFolderOf(m_work) != 0) {
        if (reason)
            *reason = QStringLiteral("Nu pot scrie in %1: %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(m_work).absolutePath()), systemReason(errno));
        return false;
    }
    m_lock = ::open(encoded(listPath()).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_lock < 0 || (!lockWholeFile(m_lock, F_WRLCK) && heldElsewhere(errno))) {
        if (reason)
            *reason = QStringLiteral("Nu pot folosi %1: %2")
                          .arg(QDir::toNativeSeparators(listPath()), systemReason(m_lock < 0 ? errno : EBUSY));
        return false;
    }
    return true;
}

bool RestoreSwap::run(QString *reason)
{
    auto move = [&](const Move &m) {
        QString why;
        if (!filemoves::rename(m.first, m.second, &why)) {
            if (reason) *reason = QStringLiteral("Nu pot muta %1: %2").arg(QDir::toNativeSeparators(m.first), why);
            return false;
        }
        m_made << m;
        return true;
    };
    for (const Move &m : std::as_const(m_out))
        if (!move(m)) return false;
    // The old files are out for good before a new one comes in.
    if (!syncFoldersOf(m_out, true, reason)) return false;
    for (const Move &m : std::as_const(m_in))
        if (!move(m)) return false;
    return true;
}

bool RestoreSwap::done(QString *reason)
{
    if (!syncFoldersOf(m_in, true, reason)) return false;
    if (filecalls::unlink(listPath()) != 0 || filecalls::syncFolderOf(listPath()) != 0) {
        if (reason)
            *reason =
                QStringLiteral("Nu pot sterge %1: %2").arg(QDir::toNativeSeparators(listPath()), systemReason(errno));
        return false;
    }
    return true;
}

bool RestoreSwap::undo()
{
    // The new files back out, for good, then the old ones back in.
    const qsizetype outMade = std::min(m_made.size(), m_out.size());
    const QList<Move> in = m_made.mid(outMade), out = m_made.first(outMade);
    bool whole = true;
    for (const QList<Move> *moves : {&in, &out}) {
        for (auto it = moves->crbegin(); it != moves->crend(); ++it)
            if (!filemoves::rename(it->second, it->first)) whole = false;
        if (whole) whole = syncFoldersOf(*moves, false, nullptr);
    }
    m_made.clear();
    if (isThere(listPath()) && filecalls::unlink(listPath()) == 0) filecalls::syncFolderOf(listPath());
    return whole;
}

QString RestoreSwap::listOf(const QString &dataFolder)
{
    return QDir(workFolderOf(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()))).filePath(kListName);
}

RestoreSwap::Left RestoreSwap::undoLeft(const QString &dataFolder, const QString &bakFolder, QString *reason,
                                        Found *found)
{
    if (found) *found = Found::Unknown;
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString bak = QDir::cleanPath(QFileInfo(bakFolder).absoluteFilePath());
    RestoreSwap swap(workFolderOf(data));
    const QString aboveWork = QFileInfo(swap.m_work).absolutePath();
    const QString nou = QDir(swap.m_work).filePath(QStringLiteral("nou"));
    const QString vechi = QDir(swap.m_work).filePath(QStringLiteral("vechi"));
    const QList<Place> places = {
        {data, data}, {aboveWork, nou}, {aboveWork, vechi}, {QFileInfo(bak).absolutePath(), bak}};
    const QString path = swap.listPath();
    if (!isThere(path)) return Left::None;
    auto left = [&](Left how, const QString &why) {
        if (reason) *reason = why;
        return how;
    };
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return left(Left::Refused, QStringLiteral("lista nu poate fi citita: %1").arg(systemReason(errno)));
    swap.m_lock = fd;
    if (!lockWholeFile(fd, F_WRLCK) && heldElsewhere(errno)) return Left::InUse;
    QFile file;
    QByteArray bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 16 * 1024 * 1024
        && file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    // Whole: the head, the moves, the end and nothing after it.
    const int version = lines.first() == kHead ? 3 : int(kEarlierHeads.indexOf(lines.first())) + 1;
    bool whole = lines.size() >= 3 && version > 0 && lines[lines.size() - 2] == kEnd && lines.last().isEmpty();
    const bool identified = whole && version == 3;
    OpenFolders folders(places);
    QList<Listed> outs, ins;
    for (qsizetype i = 1; whole && i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        whole = parts.size() == (version == 3 ? 5 : version == 2 ? 6 : 3) && (parts[0] == "out" || parts[0] == "in");
        if (!whole) break;
        const bool out = parts[0] == "out";
        // Each name as the system's calls will take it.
        const std::optional<QString> from = systemName(parts[1]), to = systemName(parts[2]);
        whole = from && to && inOwnPlace(*from, places) && inOwnPlace(*to, places);
        Listed l{{from.value_or(QString()), to.value_or(QString())}, {}};
        if (whole && version >= 2) {
            // The program's own moves: out of the data folder into vechi,
            // from nou into the data folder.
            const QString &inData = out ? l.move.first : l.move.second, &aside = out ? l.move.second : l.move.first;
            whole = folderOf(inData) == data && folderOf(aside) == (out ? vechi : nou);
        }
        if (whole && identified) {
            // Each of a file it knows by its bytes.
            bool sized = false;
            l.identity = Identity{parts[3].toULongLong(&sized), parts[4]};
            static const QByteArray hex = "0123456789abcdef";
            whole = sized && parts[4].size() == 64
                    && std::all_of(parts[4].cbegin(), parts[4].cend(), [](char c) { return hex.contains(c); });
        }
        // A list that names a file anywhere else, or reaches one through
        // a link, was not written here: each folder is opened to look.
        for (const QString &p : {l.move.first, l.move.second})
            if (whole && folders.folder(folderOf(p), false) < 0 && errno != ENOENT) whole = false;
        (out ? outs : ins) << l;
    }
    if (!whole) return left(Left::Refused, QStringLiteral("lista mutarilor este deteriorata"));
    // A list of a copy from before names its files by path alone, or by
    // numbers another machine or a removal changes: whatever stands under a
    // name now, a live table included, would go. It is followed by no one.
    if (!identified)
        return left(Left::Unproven, QStringLiteral("lista a fost scrisa de o versiune anterioara a programului si nu "
                                                   "arata care fisiere au fost mutate de restaurare"));
    // What the folder holds, by which moves stand made.
    if (found) {
        int made = 0;
        for (const QList<Listed> *moves : {&outs, &ins})
            for (const Listed &l : *moves)
                if (folders.isThere(l.move.second) && !folders.isThere(l.move.first)) ++made;
        *found = made == 0 ? Found::Old : made == outs.size() + ins.size() ? Found::Restored : Found::Mixed;
    }
    // The new files back out, for good, then the old ones back in. A new
    // file's name still held by the old file it replaces (whose move out
    // was not made) is left as it is.
    QHash<QString, QString> movedOut;
    for (const Listed &l : std::as_const(outs)) movedOut.insert(l.move.first, l.move.second);
    QList<Listed> goBack;
    for (auto it = ins.crbegin(); it != ins.crend(); ++it) {
        const auto out = movedOut.constFind(it->move.second);
        if (out == movedOut.cend() || folders.isThere(*out)) goBack << *it;
    }
    const qsizetype inBack = goBack.size();
    for (auto it = outs.crbegin(); it != outs.crend(); ++it) goBack << *it;
    // Only a file the swap moved goes back: nothing moves while one it
    // names is another.
    for (qsizetype i = 0; i < goBack.size(); ++i) {
        const Listed &l = goBack[i];
        if (i < inBack && folders.isThere(l.move.first)) continue; // not moved in
        if (const QString stranger = strangerAt(folders, l); !stranger.isEmpty())
            return left(Left::Refused,
                        QStringLiteral("fisierul %1 nu este cel mutat de restaurare").arg(native(stranger)));
    }
    QString why;
    for (const QList<Listed> &moves : {goBack.first(inBack), goBack.sliced(inBack)}) {
        for (const Listed &l : moves)
            if (!moveBack(folders, l, &why)) return left(Left::Failed, why);
        if (!syncBack(folders, moves, &why)) return left(Left::Failed, why);
    }
    if (filecalls::unlink(path) != 0 || filecalls::syncFolderOf(path) != 0)
        return left(Left::Failed, QStringLiteral("Nu pot sterge %1: %2").arg(native(path), systemReason(errno)));
    return Left::Undone;
}

QString RestoreSwap::keepWorkFolder(const QString &dataFolder, QString *error)
{
    const QString work = workFolderOf(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()));
    const QFileInfo info(work);
    if (!info.exists() && !info.isSymLink()) return {};
    // Folders alone (nou and vechi left empty) hold nothing to keep.
    bool holds = !info.isDir() || info.isSymLink();
    for (QDirIterator it(work, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         !holds && it.hasNext();) {
        const QFileInfo f(it.next());
        holds = f.isSymLink() || !f.isDir();
    }
    if (!holds) {
        QString why;
        if (removeTree(work, &why)) return {};
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString kept = work + QStringLiteral("-") + stamp + (n ? QStringLiteral("-%1").arg(n) : QString());
        if (QFileInfo(kept).exists() || QFileInfo(kept).isSymLink()) continue;
        QString why;
        if (filemoves::rename(work, kept, &why)) {
            filecalls::syncFolderOf(kept);
            return kept;
        }
        if (error) *error = QStringLiteral("Nu pot muta %1: %2").arg(native(work), why);
        return work;
    }
    if (error) *error = QStringLiteral("Nu pot muta %1").arg(native(work));
    return work;
}

QString RestoreSwap::leftWords(Left left, const QString &dataFolder, const QString &bakFolder, const QString &again,
                               Found found)
{
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString list = native(listOf(data));
    const QString vechi = QDir(workFolderOf(data)).filePath(QStringLiteral("vechi"));
    QString where;
    const QFileInfo aside(vechi);
    if (aside.isDir() && !aside.isSymLink()
        && !QDir(vechi).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        where += QStringLiteral(" Tabelele vechi mutate deoparte de restaurare sunt in %1.").arg(native(vechi));
    if (const QFileInfo kept(bakFolder); kept.isDir() && !kept.isSymLink())
        where += QStringLiteral(" O copie a datelor dinaintea ultimei restaurari este in %1.").arg(native(bakFolder));
    if (left == Left::Unproven)
        return QStringLiteral(
                   "Nu s-a mutat nimic. Dosarul de date %1 poate avea amestecate tabele vechi si tabele restaurate: nu "
                   "lucrati in el.%2\rPuneti datele din %1 in ordine, apoi stergeti fisierul %3 si %4.")
            .arg(native(data), where, list, again);
    if (left == Left::Refused) {
        // What the folder holds, as far as the list tells it.
        const QString holds = found == Found::Old ? QStringLiteral(
                                  ": dupa lista, nicio mutare a restaurarii nu a fost facuta, "
                                  "iar dosarul de date %1 are tabelele dinaintea ei.")
                              : found == Found::Restored
                                  ? QStringLiteral(
                                      ": dupa lista, toate mutarile restaurarii au fost facute, iar "
                                      "dosarul de date %1 are tabelele restaurate.")
                                  : QStringLiteral(
                                      ". Dosarul de date %1 poate avea amestecate tabele vechi si "
                                      "tabele restaurate: nu lucrati in el.");
        return QStringLiteral("Nu s-a mutat nimic") + holds.arg(native(data))
               + QStringLiteral("%1\rVerificati datele din %2; daca sunt cele bune, stergeti fisierul %3 si %4.")
                     .arg(where, native(data), list, again);
    }
    return QStringLiteral(
               "Dosarul de date %1 poate avea amestecate tabele vechi si tabele restaurate: nu lucrati in "
               "el.%2\rLista mutarilor %3 a fost pastrata: dupa ce inlaturati cauza, %4, iar anularea va fi "
               "incercata din nou.")
        .arg(native(data), where, list, again);
}

} // namespace platform
