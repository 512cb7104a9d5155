// The restore's swap by listed renames, and the undoing of one left part way.
#include "platform/RestoreSwap.h"
#include "platform/FileCalls.h"
#include "platform/FileMoves.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileLock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The list: a head line, a line per move ("out" or "in", then the two
// paths percent-encoded) and an end line, so that a list is read only whole.
const QByteArray kHead = "birlova restaurare 1";
const QByteArray kEnd = "sfarsit";
const QString kListName = QStringLiteral("mutari.lst");

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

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
// (absolute, no "." or ".." and no empty part), with no link and nothing
// but a folder from its place's start down to the file's folder.
bool inOwnPlace(const QString &path, const QList<Place> &places)
{
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path || path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString folder = path.left(path.lastIndexOf(u'/'));
    const auto place = std::find_if(places.cbegin(), places.cend(), [&](const Place &p) { return p.folder == folder; });
    if (place == places.cend() || folder.size() + 1 >= path.size()) return false;
    QString walked = place->from;
    for (const QString &part : place->folder.mid(place->from.size()).split(u'/', Qt::SkipEmptyParts)) {
        walked += u'/' + part;
        struct stat st;
        if (::lstat(encoded(walked).constData(), &st) == 0 ? !S_ISDIR(st.st_mode) : errno != ENOENT) return false;
    }
    return true;
}

// Moves a file back from `to` to `from` when it stands at `to` alone.
bool moveBack(const RestoreSwap::Move &m, QString *reason)
{
    if (!isThere(m.second) || isThere(m.first)) return true;
    QDir().mkpath(QFileInfo(m.first).absolutePath());
    QString why;
    if (filemoves::rename(m.second, m.first, &why)) return true;
    if (reason) *reason = QStringLiteral("Nu pot muta %1: %2").arg(QDir::toNativeSeparators(m.second), why);
    return false;
}

} // namespace

QString RestoreSwap::workFolderOf(const QString &dataFolder)
{
    const QFileInfo fi(dataFolder);
    const QString parent = fi.absolutePath();
    if (filemoves::sameFileSystem(parent, dataFolder))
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
        for (const Move &m : *moves)
            bytes +=
                kind + ' ' + m.first.toUtf8().toPercentEncoding() + ' ' + m.second.toUtf8().toPercentEncoding() + '\n';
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

RestoreSwap::Left RestoreSwap::undoLeft(const QString &dataFolder, const QString &bakFolder, QString *reason)
{
    const QString data = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QString bak = QDir::cleanPath(QFileInfo(bakFolder).absoluteFilePath());
    RestoreSwap swap(workFolderOf(data));
    const QString aboveWork = QFileInfo(swap.m_work).absolutePath();
    const QList<Place> places = {{data, data},
                                 {aboveWork, QDir(swap.m_work).filePath(QStringLiteral("nou"))},
                                 {aboveWork, QDir(swap.m_work).filePath(QStringLiteral("vechi"))},
                                 {QFileInfo(bak).absolutePath(), bak}};
    const QString path = swap.listPath();
    if (!isThere(path)) return Left::None;
    auto failed = [&](const QString &why) {
        if (reason) *reason = why;
        return Left::Failed;
    };
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemReason(errno)));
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
    bool whole =
        lines.size() >= 3 && lines.first() == kHead && lines[lines.size() - 2] == kEnd && lines.last().isEmpty();
    for (qsizetype i = 1; whole && i < lines.size() - 2; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        whole = parts.size() == 3 && (parts[0] == "out" || parts[0] == "in");
        if (!whole) break;
        const Move m{QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1])),
                     QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]))};
        // A list that names a file anywhere else was not written here.
        whole = inOwnPlace(m.first, places) && inOwnPlace(m.second, places);
        (parts[0] == "out" ? swap.m_out : swap.m_in) << m;
    }
    if (!whole)
        return failed(QStringLiteral("%1: lista mutarilor este deteriorata").arg(QDir::toNativeSeparators(path)));
    // The new files back out, for good, then the old ones back in. A new
    // file's name still held by the old file it replaces (whose move out
    // was not made) is left as it is.
    QHash<QString, QString> movedOut;
    for (const Move &m : std::as_const(swap.m_out)) movedOut.insert(m.first, m.second);
    QString why;
    for (auto it = swap.m_in.crbegin(); it != swap.m_in.crend(); ++it) {
        const auto out = movedOut.constFind(it->second);
        if (out != movedOut.cend() && !isThere(*out)) continue;
        if (!moveBack(*it, &why)) return failed(why);
    }
    if (!syncFoldersOf(swap.m_in, false, &why)) return failed(why);
    for (auto it = swap.m_out.crbegin(); it != swap.m_out.crend(); ++it)
        if (!moveBack(*it, &why)) return failed(why);
    if (!syncFoldersOf(swap.m_out, false, &why)) return failed(why);
    if (filecalls::unlink(path) != 0 || filecalls::syncFolderOf(path) != 0)
        return failed(QStringLiteral("Nu pot sterge %1: %2").arg(QDir::toNativeSeparators(path), systemReason(errno)));
    return Left::Undone;
}

} // namespace platform
