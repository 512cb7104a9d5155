// The guarded tables' names with their refusals, the files known as guarded
// tables (device and inode, each held open by the guard so that its number
// goes to no other file while known) with their folders, the data folders
// whose guarded tables are known from the moment they are set (and those
// put into them after, followed through the folders' notices of names
// made, moved and removed, or found by reading a folder whole where its
// notices do not tell, with why no watch could be had), the scopes and
// passes open on each thread, each with the pump turn it was opened at,
// the suspension of them for every event a nested event loop delivers, and
// the guard the platform's file calls ask.
#include "platform/db/GuardedTables.h"
#include "platform/FileCalls.h"
#include "platform/SystemReason.h"
#include "platform/WaitPump.h"
#include "platform/db/Value.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace db {

namespace {

struct Identity {
    quint64 dev = 0;
    quint64 ino = 0;
    bool operator==(const Identity &) const = default;
};

size_t qHash(const Identity &i, size_t seed = 0) { return ::qHash(qMakePair(i.dev, i.ino), seed); }

Identity identityOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

// A file known as a guarded table: whatever its names become, it stays one
// while it has a name anywhere.
struct Known {
    int fd = -1;  // held open: the file's number is given to no other file meanwhile
    QString name; // the guarded base name it was known by
};

// A data folder watched: its path, the folder's own identity when the
// watch was put (a folder put at the path since is another), and a handle
// on the folder itself, through which the names its notices give are
// looked up wherever it has gone meanwhile.
struct Watch {
    QString folder;
    int wd = -1;
    Identity id;
    int dirFd = -1;
};

// A name a notice told of, in its watched folder.
struct Arrived {
    int wd = -1;
    QString file;
    bool operator==(const Arrived &) const = default;
};

size_t qHash(const Arrived &a, size_t seed = 0) { return ::qHash(qMakePair(a.wd, a.file), seed); }

// The names of a data folder as last read whole: a name's entry number, and
// the folder's identity then. Where its notices are missing (no watch, or
// lost to an overflow, or the folder replaced behind the watch), an entry
// not in it is new to the folder since.
struct Inventory {
    Identity folder;
    QSet<quint64> entries;
};

// The notices of the data folders: a name made (a file copied or linked
// in), moved in, out or within, removed. Read whenever the guard is asked,
// so that a guarded table put into a data folder after it was set is known
// by its file, whatever names it took since.
struct Arrivals {
    int fd = -1;                       // the inotify instance, made with the first data folder
    QHash<int, Watch> watches;         // by watch, only while the folder watched stands at its path
    QHash<QString, int> watchOf;       // a data folder's live watch
    QHash<QString, QString> unwatched; // a data folder that cannot be watched, with the reason
    QHash<int, Watch> dropped;         // by watch: let go while the notices are read, closed after
    QHash<Arrived, QString> pending;   // a name that holds a guarded table put in, with its guarded name
    QHash<quint32, QString> movedOut;  // by cookie: the guarded name of a pending file moved away
    QHash<QString, Inventory> read;    // by data folder
};

struct Guarded {
    std::mutex mutex;
    QHash<QString, QString> refusals; // by base name, lower case
    QHash<Identity, Known> files;
    QSet<QString> folders;   // the folders guarded tables were seen in, the data folders among them
    QStringList dataFolders; // read again when names are added
    Arrivals arrivals;
    std::atomic<quint64> generation{1};
};

Guarded &guarded()
{
    static Guarded g;
    return g;
}

// The pump turn of each open scope and of each open pass, innermost last; a
// suspension is kSuspended in both.
constexpr int kSuspended = INT_MIN;
thread_local std::vector<int> t_openAt;
thread_local std::vector<int> t_passAt;

bool openNow(const std::vector<int> &at) { return !at.empty() && at.back() == platform::WaitPump::turns(); }
bool covering(const std::vector<int> &at) { return !at.empty() && at.back() != kSuspended; }

QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// "datorii" of ".../Datorii.dbf".
QString baseName(const QString &fileName)
{
    QString name = fileNameOf(fileName);
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name.chop(4);
    return name.toLower();
}

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

// The base names of the path and of the file its links lead to.
QStringList namesOf(const QString &path)
{
    QStringList names{baseName(path)};
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && baseName(target) != names[0]) names << baseName(target);
    return names;
}

// Under the mutex: the first guarded name among `names`, or empty.
QString guardedName(const Guarded &g, const QStringList &names)
{
    for (const QString &n : names)
        if (g.refusals.contains(n)) return n;
    return {};
}

// Under the mutex: the files known whose every name is gone let go.
void forgetRemoved(Guarded &g)
{
    for (auto it = g.files.begin(); it != g.files.end();) {
        struct stat st;
        if (::fstat(it->fd, &st) != 0 || st.st_nlink == 0) {
            ::close(it->fd);
            it = g.files.erase(it);
        } else {
            ++it;
        }
    }
}

// The tests' seams (GuardedTables.h): the error every watch of a folder
// fails with while not 0, and the notices not yet read lost at the next
// reading.
std::atomic<int> g_refusedWatches{0};
std::atomic<bool> g_loseNotices{false};

// Under the mutex: the file open on `fd` (taken over: kept or closed) known
// as the guarded table `name`. False when it was known already or is no
// plain file.
bool hold(Guarded &g, int fd, const QString &name)
{
    struct stat held;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || g.files.contains(identityOf(held))) {
        ::close(fd);
        return false;
    }
    forgetRemoved(g);
    g.files.insert(identityOf(held), {fd, name});
    return true;
}

// Under the mutex: the file at `path` (its links followed), of status
// `st`, known as the guarded table `name`. False when it was known already
// or cannot be held (gone, not a plain file).
bool know(Guarded &g, const QString &path, const struct stat &st, const QString &name)
{
    const Identity id = identityOf(st);
    if (g.files.contains(id)) return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held;
    if (::fstat(fd, &held) != 0 || identityOf(held) != id) {
        ::close(fd);
        return false;
    }
    return hold(g, fd, name);
}

// Under the mutex: the file `file` of the folder open on `dirFd` (its links
// followed) known as the guarded table `name`.
bool knowAt(Guarded &g, int dirFd, const QString &file, const QString &name)
{
    const int fd = ::openat(dirFd, QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 && hold(g, fd, name);
}

// The columns of the dBASE table open on `fd` (each one's name, type,
// width and decimals, after the record's length), or empty when it is none.
QByteArray columnsOf(int fd)
{
    unsigned char head[32];
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) return {};
    const int headerLength = head[8] | head[9] << 8;
    if (headerLength < 65 || headerLength > 32 + 32 * 255 + 1) return {}; // one column at least, 255 at most
    QByteArray descriptors(headerLength - 32, '\0');
    if (::pread(fd, descriptors.data(), size_t(descriptors.size()), 32) != ssize_t(descriptors.size())) return {};
    QByteArray columns(reinterpret_cast<const char *>(head) + 10, 2);
    for (qsizetype at = 0; at + 32 <= descriptors.size() && descriptors[at] != '\x0D'; at += 32)
        columns += descriptors.mid(at, 12) + descriptors.mid(at + 16, 2);
    return columns.size() > 2 ? columns : QByteArray();
}

// Under the mutex: the guarded name of a table known whose columns the
// file open on `fd` has, or empty.
QString guardedByColumns(const Guarded &g, int fd)
{
    const QByteArray columns = columnsOf(fd);
    if (columns.isEmpty()) return {};
    for (const Known &k : g.files)
        if (columnsOf(k.fd) == columns) return k.name;
    return {};
}

// Under the mutex: every guarded table of `folder` known: each file of a
// guarded name, and, where its notices did not tell (`untold`) and the
// folder was read so before, each file new to it since (or every one, the
// folder being another now) that has the columns of a guarded table known:
// one put in and renamed where no notice told of it. The entries of such a
// reading kept for the next.
bool knowFolder(Guarded &g, const QString &folder, bool untold)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    struct stat self;
    DIR *dir = ::fstat(dirFd, &self) == 0 ? ::fdopendir(dirFd) : nullptr;
    if (dir == nullptr) {
        ::close(dirFd);
        return false;
    }
    const auto before = g.arrivals.read.constFind(folder);
    const bool byColumns = untold && before != g.arrivals.read.cend();
    Inventory now{identityOf(self), {}};
    bool grew = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0) continue;
        now.entries.insert(quint64(entry->d_ino));
        const QString n = QFile::decodeName(entry->d_name);
        const QString name =
            n.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) ? guardedName(g, {baseName(n)}) : QString();
        const bool isNew = byColumns && (before->folder != now.folder || !before->entries.contains(entry->d_ino));
        if (name.isEmpty() && !isNew) continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode) || g.files.contains(identityOf(st)))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        const QString as = name.isEmpty() ? guardedByColumns(g, fd) : name;
        if (as.isEmpty()) ::close(fd);
        else if (hold(g, fd, as)) grew = true;
    }
    ::closedir(dir);
    if (untold) g.arrivals.read.insert(folder, now);
    return grew;
}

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

// Under the mutex: the data folder `folder` watched for names made, moved
// and removed, and for itself moved away or removed; the watch is put on
// the folder opened, so that it is the one its handle holds. Empty, or why
// it cannot be.
QString watchFolder(Guarded &g, const QString &folder)
{
    Arrivals &a = g.arrivals;
    if (const int e = g_refusedWatches.load()) return watchRefusal(e, true);
    if (a.fd < 0) a.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (a.fd < 0) return watchRefusal(errno, true);
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (dirFd < 0 || ::fstat(dirFd, &st) != 0) {
        const int e = errno;
        if (dirFd >= 0) ::close(dirFd);
        return platform::systemReason(e);
    }
    constexpr quint32 kMask =
        IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
    int wd = ::inotify_add_watch(a.fd, QByteArray("/proc/self/fd/" + QByteArray::number(dirFd)).constData(), kMask);
    if (wd < 0 && errno == ENOENT) wd = ::inotify_add_watch(a.fd, QFile::encodeName(folder).constData(), kMask);
    if (wd < 0) {
        const int e = errno;
        ::close(dirFd);
        return watchRefusal(e, false);
    }
    if (a.watches.contains(wd)) ::close(dirFd); // the same folder under another name
    else a.watches.insert(wd, {folder, wd, identityOf(st), dirFd});
    a.watchOf.insert(folder, wd);
    return {};
}

// Under the mutex: the watch `wd` let go (its folder moved away or removed,
// or another put at its path): no notice of it is read after, and the names
// told before are looked up in it until the notices read now are done.
void drop(Arrivals &a, int wd, bool removeWatch)
{
    const auto it = a.watches.find(wd);
    if (it == a.watches.end()) return;
    if (removeWatch) ::inotify_rm_watch(a.fd, wd);
    for (auto w = a.watchOf.begin(); w != a.watchOf.end();) w = w.value() == wd ? a.watchOf.erase(w) : std::next(w);
    a.dropped.insert(wd, *it);
    a.watches.erase(it);
}

// Under the mutex: one notice of a data folder read. A guarded name made
// or moved in is a table put in; one moved on within the folders keeps
// being one under its new name; one removed is gone. A folder moved away
// or removed is watched no more: what happens in it after is no data
// folder's. True when notices were lost.
bool noted(Guarded &g, const struct inotify_event &event)
{
    Arrivals &a = g.arrivals;
    if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
    if (!a.watches.contains(event.wd)) return false;
    if ((event.mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED)) != 0) {
        drop(a, event.wd, (event.mask & IN_IGNORED) == 0);
        return false;
    }
    if (event.len == 0) return false;
    const Arrived at{event.wd, QFile::decodeName(event.name)};
    if ((event.mask & (IN_MOVED_FROM | IN_DELETE)) != 0) {
        QString name = a.pending.take(at);
        if (name.isEmpty()) name = guardedName(g, {baseName(at.file)});
        if ((event.mask & IN_MOVED_FROM) != 0 && !name.isEmpty()) a.movedOut.insert(event.cookie, name);
    } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        QString name = guardedName(g, {baseName(at.file)});
        if ((event.mask & IN_MOVED_TO) != 0 && name.isEmpty()) name = a.movedOut.take(event.cookie);
        if (!name.isEmpty()) a.pending.insert(at, name);
    }
    return false;
}

// Under the mutex: the data folder `folder` read whole where its notices
// do not tell all it gained: not watched (watched again first where it can
// be now), its watch let go or standing on a folder no longer at its path,
// or its notices `lost`. True when the guard knows more.
bool knowUntold(Guarded &g, const QString &folder, bool lost)
{
    Arrivals &a = g.arrivals;
    struct stat st;
    const bool there = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (const auto live = a.watchOf.constFind(folder); live != a.watchOf.cend()) {
        if (there && a.watches.value(*live).id == identityOf(st)) {
            if (!lost) return false;
        } else {
            drop(a, *live, true);
        }
    }
    if (!there) return false;
    if (!a.watchOf.contains(folder)) {
        const QString reason = watchFolder(g, folder);
        if (reason.isEmpty()) a.unwatched.remove(folder);
        else a.unwatched.insert(folder, reason);
    }
    return knowFolder(g, folder, true);
}

// Under the mutex: the notices of the data folders read, each guarded
// table put in known by its file under the name it has now, and each data
// folder whose notices do not tell read whole. True when the guard knows
// more.
bool knowArrivals(Guarded &g)
{
    Arrivals &a = g.arrivals;
    bool lost = g_loseNotices.exchange(false);
    if (a.fd >= 0) {
        const bool lose = lost;
        alignas(struct inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(a.fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n && !lose;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                if (noted(g, *event)) lost = true;
                at += ssize_t(sizeof(struct inotify_event)) + event->len;
            }
        }
    }
    bool grew = false;
    for (auto it = a.pending.cbegin(); it != a.pending.cend(); ++it) {
        const int wd = it.key().wd;
        const auto live = a.watches.constFind(wd);
        const auto gone = a.dropped.constFind(wd);
        const int dirFd = live != a.watches.cend() ? live->dirFd : gone != a.dropped.cend() ? gone->dirFd : -1;
        if (dirFd >= 0 && knowAt(g, dirFd, it.key().file, it.value())) grew = true;
    }
    a.pending.clear();
    // A cookie whose move ended outside the folders is never read again.
    if (a.movedOut.size() > 1024) a.movedOut.clear();
    for (const QString &folder : std::as_const(g.dataFolders))
        if (knowUntold(g, folder, lost)) grew = true;
    for (const Watch &w : std::as_const(a.dropped)) ::close(w.dirFd);
    a.dropped.clear();
    return grew;
}

// Every event a nested event loop delivers on a thread inside its scope
// (a queued call, a timer, a window's event, whatever runs the loop) is
// handled with the scope suspended: what the scope covers is its own code,
// never what the loop runs.
bool deliverSuspended(void **data)
{
    if (!covering(t_openAt) && !covering(t_passAt)) return false;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) return false;
    const GuardedWrites::Suspended suspended;
    *static_cast<bool *>(data[2]) = app->notify(static_cast<QObject *>(data[0]), static_cast<QEvent *>(data[1]));
    return true;
}

// Before main, while no other thread runs.
[[maybe_unused]] const bool g_deliveriesWatched =
    QInternal::registerCallback(QInternal::EventNotifyCallback, deliverSuspended);

// The platform's file calls' guard (platform/FileCalls.h): a file standing
// at `path` (the entry, or what its link leads to) known as a guarded table,
// or of a guarded name in a data folder, is neither removed, renamed, opened
// for writing nor written over outside the store's scope or a pass.
QString fileCallRefusal(const QString &path)
{
    if (GuardedWrites::open() || WholeTableWrites::open()) return {};
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry, target;
    if (::lstat(encoded.constData(), &entry) != 0) return {};
    const bool leads = ::stat(encoded.constData(), &target) == 0;
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    if (g.refusals.isEmpty()) return {};
    if (knowArrivals(g)) ++g.generation;
    QString name;
    for (const Identity &id : {identityOf(entry), leads ? identityOf(target) : Identity{}})
        if (const auto it = g.files.constFind(id); it != g.files.cend()) name = it->name;
    if (name.isEmpty()) {
        // The path resolved only where it can matter (every journal, record
        // and settings file passes here): for the name a link leads to, and
        // for the folder of a guarded name not named as a data folder.
        std::optional<QString> canonical;
        const auto resolved = [&]() -> const QString & {
            if (!canonical) canonical = QFileInfo(path).canonicalFilePath();
            return *canonical;
        };
        QString byName = guardedName(g, {baseName(path)});
        if (byName.isEmpty() && S_ISLNK(entry.st_mode) && !resolved().isEmpty())
            byName = guardedName(g, {baseName(resolved())});
        if (!byName.isEmpty()
            && (g.dataFolders.contains(folderOf(path))
                || (!resolved().isEmpty() && g.dataFolders.contains(folderOf(resolved())))))
            name = byName;
    }
    return name.isEmpty() ? QString() : g.refusals.value(name).arg(fileNameOf(path));
}

} // namespace

void guardTables(const QStringList &baseNames, const QString &refusal)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    for (const QString &name : baseNames) g.refusals.insert(baseName(name), refusal);
    for (const QString &folder : std::as_const(g.dataFolders)) knowFolder(g, folder, false);
    ++g.generation;
    platform::filecalls::setTableGuard(fileCallRefusal);
}

void guardDataFolder(const QString &folder)
{
    if (folder.isEmpty()) return;
    const QString absolute = QDir(folder).absolutePath();
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    bool grew = false;
    if (!g.dataFolders.contains(absolute)) g.dataFolders << absolute;
    if (!g.folders.contains(absolute)) {
        g.folders.insert(absolute);
        grew = true;
    }
    // Watched before it is read: a table put in meanwhile is told. A folder
    // watched already is known through its notices, so every engine made (a
    // fresh one per query, a tool's) reads it no more; a folder put in the
    // place of the one watched, or one that cannot be watched, is read
    // whole.
    if (knowArrivals(g)) grew = true;
    if (grew) ++g.generation;
}

QString dataFolderUnwatched(const QString &folder)
{
    if (folder.isEmpty()) return {};
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    return g.arrivals.unwatched.value(QDir(folder).absolutePath());
}

void refuseFolderWatchesForTests(int error) { g_refusedWatches.store(error); }

void loseFolderNoticesForTests() { g_loseNotices.store(true); }

void noteOpenedTable(const QString &path, const struct stat &st)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    if (g.refusals.isEmpty()) return;
    bool grew = knowArrivals(g);
    if (const QString name = guardedName(g, namesOf(path)); !name.isEmpty()) {
        grew = know(g, path, st, name) || grew;
        for (const QString &folder : {folderOf(path), folderOf(QFileInfo(path).canonicalFilePath())})
            if (!folder.isEmpty() && !g.folders.contains(folder)) {
                g.folders.insert(folder);
                grew = true;
            }
    }
    if (grew) ++g.generation;
}

QString guardedRefusal(const QString &path, const struct stat &st)
{
    Guarded &g = guarded();
    QStringList folders;
    {
        const std::lock_guard lock(g.mutex);
        if (g.refusals.isEmpty()) return {};
        if (knowArrivals(g)) ++g.generation;
        const QString byName = guardedName(g, namesOf(path));
        if (!byName.isEmpty()) return g.refusals.value(byName).arg(fileNameOf(path));
        // A file known as a guarded table, whatever name reaches it now: its
        // number is held, so no other file has it.
        const auto it = g.files.constFind(identityOf(st));
        if (it != g.files.cend()) return g.refusals.value(it->name).arg(fileNameOf(path));
        if (st.st_nlink <= 1) return {};
        folders = QStringList(g.folders.begin(), g.folders.end());
    }
    // A file of several names not known yet: one of them guarded, in its
    // own folder or in one a guarded table was seen in, is the same table.
    folders.prepend(folderOf(path));
    const Identity id = identityOf(st);
    for (const QString &folder : folders) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            QString refusal;
            {
                const std::lock_guard lock(g.mutex);
                refusal = g.refusals.value(baseName(name));
            }
            if (refusal.isEmpty()) continue;
            struct stat other;
            if (::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &other) == 0
                && identityOf(other) == id)
                return refusal.arg(fileNameOf(path));
        }
    }
    return {};
}

quint64 guardGeneration() { return guarded().generation.load(std::memory_order_relaxed); }

void refuseUnguardedWrite(const QString &path)
{
    if (GuardedWrites::open()) return;
    QString refusal;
    {
        Guarded &g = guarded();
        const std::lock_guard lock(g.mutex);
        if (g.refusals.isEmpty()) return;
        refusal = g.refusals.value(baseName(path));
    }
    if (!refusal.isEmpty()) throw DbError(refusal.arg(fileNameOf(path)));
}

void refuseUnguardedChange(const QString &path)
{
    if (GuardedWrites::open()) return;
    // Where no file is, no rows are replaced: a new table of a guarded name
    // is made freely.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
    const QString refusal = guardedRefusal(path, st);
    if (!refusal.isEmpty()) throw DbError(refusal);
}

GuardedWrites::GuardedWrites(Key) { t_openAt.push_back(platform::WaitPump::turns()); }

GuardedWrites::~GuardedWrites() { t_openAt.pop_back(); }

bool GuardedWrites::open() { return openNow(t_openAt); }

GuardedWrites::Suspended::Suspended()
{
    t_openAt.push_back(kSuspended);
    t_passAt.push_back(kSuspended);
}

GuardedWrites::Suspended::~Suspended()
{
    t_openAt.pop_back();
    t_passAt.pop_back();
}

WholeTableWrites::WholeTableWrites(Key) { t_passAt.push_back(platform::WaitPump::turns()); }

WholeTableWrites::~WholeTableWrites() { t_passAt.pop_back(); }

bool WholeTableWrites::open() { return openNow(t_passAt); }

} // namespace db
