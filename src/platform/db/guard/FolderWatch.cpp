// The data folders' watch and its notices (FolderWatch.h).
#include "platform/db/guard/FolderWatch.h"
#include "platform/SystemReason.h"
#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace db::guard {

namespace {

// The tests' seams: the error every watch of a folder fails with while not
// 0, and the notices not yet read lost at the next reading.
std::atomic<int> g_refusedWatches{0};
std::atomic<bool> g_loseNotices{false};

// Why no watch could be had, in the program's words: the spent limits by
// their names, else the system's reason.
QString watchRefusal(int error, bool instance)
{
    if (instance && error == EMFILE)
        return QStringLiteral(
            "s-a atins numarul maxim de instante inotify ale utilizatorului "
            "(fs.inotify.max_user_instances)");
    if (!instance && error == ENOSPC)
        return QStringLiteral(
            "s-a atins numarul maxim de urmariri inotify ale utilizatorului "
            "(fs.inotify.max_user_watches)");
    return platform::systemReason(error);
}

} // namespace

void FolderWatch::refuseWatchesForTests(int error) { g_refusedWatches.store(error); }

void FolderWatch::loseNoticesForTests() { g_loseNotices.store(true); }

// `folder` watched for names made, moved and removed, and for itself moved
// away or removed; the watch is put on the folder opened, so that it is the
// one its handle holds. Empty, or why it cannot be.
QString FolderWatch::watch(const QString &folder)
{
    if (const int e = g_refusedWatches.load()) return watchRefusal(e, true);
    if (m_fd < 0) m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return watchRefusal(errno, true);
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (dirFd < 0 || ::fstat(dirFd, &st) != 0) {
        const int e = errno;
        if (dirFd >= 0) ::close(dirFd);
        return platform::systemReason(e);
    }
    constexpr quint32 kMask =
        IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
    int wd = ::inotify_add_watch(m_fd, QByteArray("/proc/self/fd/" + QByteArray::number(dirFd)).constData(), kMask);
    if (wd < 0 && errno == ENOENT) wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
    if (wd < 0) {
        const int e = errno;
        ::close(dirFd);
        return watchRefusal(e, false);
    }
    const auto it = m_watches.find(wd);
    if (it != m_watches.end() && it->live) {
        ::close(dirFd); // the same folder under another name
    } else {
        if (it != m_watches.end()) ::close(it->dirFd); // a number let go given again: the live watch is looked up
        m_watches.insert(wd, {identityOf(st), dirFd, true});
    }
    m_folders[folder] = {State::Watched, wd, {}};
    return {};
}

// The watch `wd` let go (its folder moved away or removed, or another put
// at its path): every data folder it watched is NotWatched, no notice of it
// is read after, and the names told before are looked up in it until the
// question ends.
void FolderWatch::letGo(int wd, bool removeWatch)
{
    const auto it = m_watches.find(wd);
    if (it == m_watches.end() || !it->live) return;
    if (removeWatch) ::inotify_rm_watch(m_fd, wd);
    for (Folder &f : m_folders)
        if (f.state == State::Watched && f.wd == wd) f = {};
    it->live = false;
}

// One notice of a data folder read. A guarded name made or moved in is a
// table put in; one moved on within the folders keeps being one under its
// new name; one removed is gone. A folder moved away or removed is watched
// no more: what happens in it after is no data folder's. True when notices
// were lost.
bool FolderWatch::noted(const HeldTables &held, const struct inotify_event &event)
{
    if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
    const auto watch = m_watches.constFind(event.wd);
    if (watch == m_watches.cend() || !watch->live) return false;
    if ((event.mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED)) != 0) {
        letGo(event.wd, (event.mask & IN_IGNORED) == 0);
        return false;
    }
    if (event.len == 0) return false;
    const Arrived at{event.wd, QFile::decodeName(event.name)};
    if ((event.mask & (IN_MOVED_FROM | IN_DELETE)) != 0) {
        QString name = m_pending.take(at);
        if (name.isEmpty()) name = held.guardedName({baseName(at.file)});
        if ((event.mask & IN_MOVED_FROM) != 0 && !name.isEmpty()) m_movedOut.insert(event.cookie, name);
    } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        QString name = held.guardedName({baseName(at.file)});
        if ((event.mask & IN_MOVED_TO) != 0 && name.isEmpty()) name = m_movedOut.take(event.cookie);
        if (!name.isEmpty()) m_pending.insert(at, name);
    }
    return false;
}

bool FolderWatch::readNotices(const HeldTables &held)
{
    bool lost = g_loseNotices.exchange(false);
    if (m_fd < 0) return lost;
    const bool lose = lost;
    alignas(struct inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n && !lose;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            if (noted(held, *event)) lost = true;
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
        }
    }
    return lost;
}

bool FolderWatch::knowArrivals(HeldTables &held)
{
    bool grew = false;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const auto watch = m_watches.constFind(it.key().wd);
        if (watch != m_watches.cend() && held.knowAt(watch->dirFd, it.key().file, it.value())) grew = true;
    }
    m_pending.clear();
    // A cookie whose move ended outside the folders is never read again.
    if (m_movedOut.size() > 1024) m_movedOut.clear();
    return grew;
}

bool FolderWatch::untold(const QString &folder, bool lost)
{
    struct stat st;
    const bool there = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    const Folder now = m_folders.value(folder);
    if (now.state == State::Watched) {
        if (there && m_watches.value(now.wd).id == identityOf(st)) return lost;
        letGo(now.wd, true);
    }
    if (!there) return false;
    if (m_folders.value(folder).state != State::Watched) {
        if (const QString why = watch(folder); !why.isEmpty()) m_folders[folder] = {State::Refused, -1, why};
    }
    return true;
}

void FolderWatch::endReading()
{
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (it->live) {
            ++it;
        } else {
            ::close(it->dirFd);
            it = m_watches.erase(it);
        }
    }
}

QString FolderWatch::refusal(const QString &folder) const
{
    const auto it = m_folders.constFind(folder);
    return it != m_folders.cend() && it->state == State::Refused ? it->why : QString();
}

} // namespace db::guard
