// The writes and names not yet synced, and the files as a cut leaves them.
#include "platform/db/storage/files/PowerCut.h"
#include "platform/db/storage/files/FileCalls.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
using filecalls::Call;
using filecalls::CallInfo;

namespace {

// The unit a disk writes whole or not at all.
constexpr qint64 kSector = 512;

// From before a call until after it (a call runs on one thread): where a
// removal or a rename keeps what it takes from a name, and whether an open
// that may make its file found it there.
thread_local QString t_stashing;
thread_local bool t_found = false;

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

QString folderOf(const QString &path) { return QDir::cleanPath(QFileInfo(path).absolutePath()); }

// Uses lstat, so a symbolic link counts as there even when its target is missing.
bool isThere(const QString &path)
{
    struct stat st;
    return ::lstat(encoded(path).constData(), &st) == 0;
}

// Device and inode as raw bytes, so that any descriptor of a file gives one key, whatever its name
// has become. The key is empty when fstat fails; fileOf() then follows nothing.
QByteArray inodeOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) return {};
    QByteArray key;
    for (const quint64 v : {quint64(st.st_dev), quint64(st.st_ino)})
        key.append(reinterpret_cast<const char *>(&v), sizeof v);
    return key;
}

bool readAll(int fd, QByteArray &into)
{
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    into.resize(qsizetype(st.st_size));
    return filecalls::readFully(fd, into.data(), into.size(), 0);
}

// Calls pwrite directly, not through filecalls: cut() holds m_mutex here, and before() and after()
// lock it too.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    // Sets the size last, which drops old bytes past a shorter image; an empty image writes
    // nothing and comes straight here.
    return ::ftruncate(fd, bytes.size()) == 0;
}

} // namespace

const char *PowerCut::fateName(Fate fate)
{
    switch (fate) {
    case Fate::Drop: return "drop";
    case Fate::Keep: return "keep";
    case Fate::Tear: return "tear";
    }
    return "?";
}

PowerCut::PowerCut(Fate fate, const QString &stash, quint64 seed)
    : m_fate(fate), m_stash(QDir::cleanPath(QFileInfo(stash).absoluteFilePath())), m_state(seed)
{
    QDir().mkpath(m_stash);
}

PowerCut::~PowerCut()
{
    for (const File &f : std::as_const(m_files))
        if (f.fd >= 0) ::close(f.fd);
    // Names already renamed back or unlinked fail here without effect.
    for (const QString &s : std::as_const(m_kept)) ::unlink(encoded(s).constData());
}

// Reads errno, so it must come right after the call that failed. It stops nothing: m_failed stays
// set, and cut() returns false at its end.
void PowerCut::fail(const char *what, const QString &path)
{
    std::fprintf(stderr, "power cut: %s %s: %s\n", what, encoded(path).constData(), strerror(errno));
    m_failed = true;
}

// splitmix64: the same draws for the same seed.
quint64 PowerCut::draw(quint64 choices)
{
    // Each call moves the state on, so the order of the draws matters as much as the seed. choices
    // must not be 0: callers pass a count plus one, or the number of sizes, which includes the
    // synced one.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) % choices;
}

// Finds a file's slot by inode, or adds one. Without a descriptor in the slot, the present bytes
// become the synced ones, so before() must get here ahead of the write. The pointer is into
// m_files and holds until the next append.
PowerCut::File *PowerCut::fileOf(int fd)
{
    const QByteArray key = inodeOf(fd);
    if (key.isEmpty()) return nullptr;
    int at = m_index.value(key, -1);
    if (at < 0) {
        at = int(m_files.size());
        m_files.append(File{});
        m_index.insert(key, at);
    }
    File &f = m_files[at];
    if (f.fd < 0) {
        // First written since its last sync: what it holds now is what the
        // disk holds.
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(fd);
        // Opening through /proc reaches the file even if it has no name. Read and write are both
        // needed, since cut() compares or rewrites through this descriptor.
        f.fd = ::open(own.constData(), O_RDWR | O_CLOEXEC);
        if (f.fd < 0 || !readAll(f.fd, f.synced)) {
            fail("cannot follow", QString::fromLatin1(own));
            return nullptr;
        }
        f.changes.clear();
    }
    return &f;
}

// A second hard link keeps the file alive when its name is removed or replaced. An empty result
// means there was nothing to keep, or that the link failed, which fail() has noted.
QString PowerCut::stashName(const QString &path)
{
    if (!isThere(path)) return {};
    const QString name = m_stash + QStringLiteral("/%1-%2").arg(::getpid()).arg(++m_stashed);
    if (::link(encoded(path).constData(), encoded(name).constData()) != 0) {
        fail("cannot keep", path);
        return {};
    }
    m_kept << name;
    return name;
}

void PowerCut::before(const CallInfo &call)
{
    const QMutexLocker lock(&m_mutex);
    t_stashing.clear();
    t_found = false;
    switch (call.call) {
    case Call::Write:
    case Call::Truncate:
        // Called for its effect: the bytes are read while they are still those of the last sync.
        if (call.fd >= 0) fileOf(call.fd);
        break;
    case Call::Unlink:
    case Call::Rename: t_stashing = stashName(call.file); break;
    case Call::Open:
        if (call.flags & O_CREAT) t_found = isThere(call.file);
        break;
    default: break;
    }
}

void PowerCut::after(const CallInfo &call, qint64 result)
{
    const QMutexLocker lock(&m_mutex);
    const QString stashed = std::exchange(t_stashing, QString());
    const bool done = result >= 0;
    switch (call.call) {
    case Call::Write:
        // Records the bytes taken, not those asked for. With no offset given, a write of 100 that
        // leaves the position at 300 began at 200.
        if (result > 0 && call.fd >= 0) {
            File *f = fileOf(call.fd);
            // A write at the file's offset has moved it past its bytes.
            const qint64 at = call.offset >= 0 ? call.offset : qint64(::lseek(call.fd, 0, SEEK_CUR)) - result;
            if (f) f->changes.append({at, QByteArray(call.data, qsizetype(result)), -1});
        }
        break;
    case Call::Truncate:
        // A call with data is recorded as a write of those bytes, one without as a cut; afterCut()
        // tells them apart by cutTo being negative or not.
        if (done && call.fd >= 0)
            if (File *f = fileOf(call.fd))
                f->changes.append(call.data ? Change{call.offset, QByteArray(call.data, qsizetype(call.size)), -1}
                                            : Change{0, {}, call.cutTo});
        break;
    case Call::Sync:
        // A failed sync settles nothing, so the changes stay pending.
        if (!done) break;
        if (call.fd >= 0) {
            // The file's bytes and size are on the disk; its name is not.
            const int at = m_index.value(inodeOf(call.fd), -1);
            if (at >= 0 && m_files[at].fd >= 0) {
                ::close(m_files[at].fd);
                // The slot is emptied, not removed, because m_index holds positions in m_files.
                // The next write fills it again.
                m_files[at] = File{};
            }
        } else {
            // Must be normalised as folderOf() does it, or the comparison below finds no match.
            const QString folder = QDir::cleanPath(QFileInfo(call.file).absoluteFilePath());
            m_names.removeIf([&](const Name &n) {
                if (n.folder != folder) return false;
                if (!n.stashed.isEmpty()) ::unlink(encoded(n.stashed).constData()); // gone for good
                return true;
            });
        }
        break;
    case Call::Open:
        if (done && (call.flags & O_CREAT) && !t_found)
            m_names.append({Name::Made, folderOf(call.file), call.file, {}, {}});
        break;
    case Call::Link:
        if (done) m_names.append({Name::Made, folderOf(call.file), call.file, {}, {}});
        break;
    case Call::Unlink:
        if (done) m_names.append({Name::Removed, folderOf(call.file), call.file, {}, stashed});
        break;
    case Call::Rename:
        // Filed under the folder of the new name, so a sync of the old folder alone does not
        // settle the move.
        if (done && call.from) m_names.append({Name::Moved, folderOf(call.file), call.file, *call.from, stashed});
        break;
    default: break;
    }
    // A stash the call did not need.
    if (!done && !stashed.isEmpty()) ::unlink(encoded(stashed).constData());
}

// Builds the file's bytes at its longest size, replays changes sector by sector, then cuts to a
// size it had. Synced at 1000 bytes, a write of 200 at 900 and a cut to 300 give the sizes 1000,
// 1100 and 300, and a longest of 1100.
QByteArray PowerCut::afterCut(const File &f)
{
    // Every size the file had since its sync, and the longest.
    QVector<qint64> sizes{f.synced.size()};
    qint64 longest = f.synced.size();
    for (const Change &c : f.changes) {
        sizes.append(c.cutTo >= 0 ? c.cutTo : std::max(sizes.last(), c.offset + qint64(c.bytes.size())));
        longest = std::max(longest, sizes.last());
    }
    if (m_fate == Fate::Drop) return f.synced;
    QByteArray image = f.synced;
    image.resize(longest);
    // resize() leaves the new bytes unset, while a gap in a file reads as zeros.
    memset(image.data() + f.synced.size(), 0, size_t(longest - f.synced.size()));
    // The changes into each sector, in their order.
    std::map<qint64, QVector<int>> into;
    for (int i = 0; i < f.changes.size(); ++i) {
        const Change &c = f.changes[i];
        const qint64 from = c.cutTo >= 0 ? c.cutTo : c.offset;
        const qint64 to = c.cutTo >= 0 ? longest : c.offset + c.bytes.size();
        // A write of 200 bytes at 400 ends at 600 and so enters sectors 0 and 1, which may then
        // tear apart. A cut enters each sector from cutTo to the longest size.
        for (qint64 s = from / kSector; s * kSector < to; ++s) into[s].append(i);
    }
    for (const auto &[sector, changes] : into) {
        // Two changes allow three outcomes: none, the first, or both. The map walks sectors in
        // ascending order, which keeps the draws repeatable.
        const qsizetype kept = m_fate == Fate::Keep ? changes.size() : qsizetype(draw(quint64(changes.size()) + 1));
        const qint64 start = sector * kSector, end = std::min(start + kSector, longest);
        for (qsizetype k = 0; k < kept; ++k) {
            const Change &c = f.changes[changes[k]];
            if (c.cutTo >= 0) {
                const qint64 from = std::max(start, c.cutTo);
                if (from < end) memset(image.data() + from, 0, size_t(end - from));
                continue;
            }
            // The part of the write inside this sector: for 200 bytes at 400, sector 1 takes 512
            // to 600, from byte 112 of the write on.
            const qint64 from = std::max(start, c.offset), to = std::min(end, c.offset + qint64(c.bytes.size()));
            if (from < to) memcpy(image.data() + from, c.bytes.constData() + (from - c.offset), size_t(to - from));
        }
    }
    // The size is drawn apart from the sectors, so new bytes may come with an old size or the
    // reverse.
    image.truncate(m_fate == Fate::Keep ? sizes.last() : sizes[qsizetype(draw(quint64(sizes.size())))]);
    return image;
}

bool PowerCut::undo(const Name &n)
{
    const QByteArray path = encoded(n.path);
    switch (n.kind) {
    case Name::Made: return ::unlink(path.constData()) == 0;
    case Name::Removed: return n.stashed.isEmpty() || ::rename(encoded(n.stashed).constData(), path.constData()) == 0;
    case Name::Moved:
        // The moved file goes back first; the stashed one, put back before it, would replace it
        // under this name.
        if (::rename(path.constData(), encoded(n.from).constData()) != 0) return false;
        return n.stashed.isEmpty() || ::rename(encoded(n.stashed).constData(), path.constData()) == 0;
    }
    return false;
}

// Contents come first, through the descriptors kept, so removed and renamed files are reached too.
// A stash is a link to the same inode, so a file brought back by undo() has its rewritten bytes.
bool PowerCut::cut()
{
    const QMutexLocker lock(&m_mutex);
    for (const File &f : std::as_const(m_files)) {
        if (f.fd < 0 || f.changes.isEmpty()) continue;
        const QByteArray image = afterCut(f);
        if (m_fate == Fate::Keep) {
            // All kept: the changes followed give the file as it is, or
            // some write went past the hook.
            QByteArray now;
            if (!readAll(f.fd, now) || now != image) {
                // A mismatch sets no errno of its own, and fail() prints one.
                errno = EIO;
                fail("a write went unseen into", QStringLiteral("/proc/self/fd/%1").arg(f.fd));
            }
        } else if (!writeAll(f.fd, image)) {
            fail("cannot rewrite", QStringLiteral("/proc/self/fd/%1").arg(f.fd));
        }
    }
    if (m_fate != Fate::Keep) {
        // Each folder keeps its first changes (none when dropped); the
        // rest are undone, the last first.
        QStringList folders;
        QHash<QString, qsizetype> count, kept;
        // Folders are listed as they first appear, since the order of a QHash is not fixed and the
        // draws below must repeat for a seed.
        for (const Name &n : std::as_const(m_names))
            if (count[n.folder]++ == 0) folders << n.folder;
        for (const QString &folder : std::as_const(folders))
            kept[folder] = m_fate == Fate::Tear ? qsizetype(draw(quint64(count[folder]) + 1)) : 0;
        // Backwards, because later changes build on earlier ones: a file made and then moved must
        // be moved back before its first name can be unlinked.
        for (qsizetype i = m_names.size() - 1; i >= 0; --i) {
            const Name &n = m_names[i];
            // count now runs down to each change's place in its folder. With 3 changes and 1 kept,
            // the places are 2, 1 and 0: the first two are undone and the last stays.
            if (--count[n.folder] < kept[n.folder]) continue;
            if (!undo(n)) fail("cannot undo the change of name", n.path);
        }
    }
    // What stays stashed was not brought back.
    for (const QString &s : std::as_const(m_kept)) ::unlink(encoded(s).constData());
    m_kept.clear();
    return !m_failed;
}

} // namespace db
