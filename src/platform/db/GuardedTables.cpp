// The guarded tables' names with their refusals, the files known as guarded
// tables (device and inode, each held open by the guard so that its number
// goes to no other file while known) with their folders, the data folders
// whose guarded tables are known from the moment they are set (and those
// put into them after, followed through the folders' notices of names
// made, moved and removed), the scopes and passes open on each thread, each
// with the pump turn it was opened at, the suspension of them for every
// event a nested event loop delivers, and the guard the platform's file
// calls ask.
#include "platform/db/GuardedTables.h"
#include "platform/FileCalls.h"
#include "platform/WaitPump.h"
#include "platform/db/Value.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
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

// The notices of the data folders: a name made (a file copied or linked
// in), moved in, out or within, removed. Read whenever the guard is asked,
// so that a guarded table put into a data folder after it was set is known
// by its file, whatever names it took since.
struct Arrivals {
    int fd = -1;                      // the inotify instance, made with the first data folder
    QHash<int, QString> folders;      // by watch
    QHash<QString, QString> pending;  // a path that holds a guarded table put in, with its guarded name
    QHash<quint32, QString> movedOut; // by cookie: the guarded name of a pending file moved away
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
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || identityOf(held) != id) {
        ::close(fd);
        return false;
    }
    forgetRemoved(g);
    g.files.insert(id, {fd, name});
    return true;
}

// Under the mutex: every guarded table of `folder` known.
bool knowFolder(Guarded &g, const QString &folder);

// Under the mutex: the data folder `folder` watched for names made, moved
// and removed. True when this very folder was watched already (not one put
// in its place since), so that its notices tell all it gained.
bool watchFolder(Guarded &g, const QString &folder)
{
    Arrivals &a = g.arrivals;
    if (a.fd < 0) a.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (a.fd < 0) return false;
    const int wd = ::inotify_add_watch(a.fd, QFile::encodeName(folder).constData(),
                                       IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ONLYDIR);
    if (wd < 0) return false;
    const bool watched = a.folders.contains(wd);
    a.folders.insert(wd, folder);
    return watched;
}

// Under the mutex: one notice of a data folder read. A guarded name made
// or moved in is a table put in; one moved on within the folders keeps
// being one under its new name; one removed is gone.
bool noted(Guarded &g, const struct inotify_event &event)
{
    Arrivals &a = g.arrivals;
    if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
    if ((event.mask & IN_IGNORED) != 0) a.folders.remove(event.wd); // the folder gone
    const QString folder = a.folders.value(event.wd);
    if (folder.isEmpty() || event.len == 0) return false;
    const QString path = folder + QLatin1Char('/') + QFile::decodeName(event.name);
    if ((event.mask & (IN_MOVED_FROM | IN_DELETE)) != 0) {
        QString name = a.pending.take(path);
        if (name.isEmpty()) name = guardedName(g, {baseName(path)});
        if ((event.mask & IN_MOVED_FROM) != 0 && !name.isEmpty()) a.movedOut.insert(event.cookie, name);
    } else if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) {
        QString name = guardedName(g, {baseName(path)});
        if ((event.mask & IN_MOVED_TO) != 0 && name.isEmpty()) name = a.movedOut.take(event.cookie);
        if (!name.isEmpty()) a.pending.insert(path, name);
    }
    return false;
}

// Under the mutex: the notices of the data folders read, and each guarded
// table put in known by its file under the name it has now. True when the
// guard knows more.
bool knowArrivals(Guarded &g)
{
    Arrivals &a = g.arrivals;
    if (a.fd < 0) return false;
    bool overflow = false;
    alignas(struct inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(a.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            if (noted(g, *event)) overflow = true;
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
        }
    }
    bool grew = false;
    for (auto it = a.pending.cbegin(); it != a.pending.cend(); ++it) {
        struct stat st;
        if (::stat(QFile::encodeName(it.key()).constData(), &st) == 0 && know(g, it.key(), st, it.value())) grew = true;
    }
    a.pending.clear();
    // A cookie whose move ended outside the folders is never read again.
    if (a.movedOut.size() > 1024) a.movedOut.clear();
    if (overflow)
        for (const QString &folder : std::as_const(g.dataFolders))
            if (knowFolder(g, folder)) grew = true;
    return grew;
}

// Under the mutex: every guarded table of `folder` known. The folder is
// read by its names alone, and only a guarded name's file looked at.
bool knowFolder(Guarded &g, const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) return false;
    bool grew = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QString n = QFile::decodeName(entry->d_name);
        if (!n.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) continue;
        const QString name = guardedName(g, {baseName(n)});
        if (name.isEmpty()) continue;
        const QString path = folder + QLatin1Char('/') + n;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 && know(g, path, st, name)) grew = true;
    }
    ::closedir(dir);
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
    for (const QString &folder : std::as_const(g.dataFolders)) knowFolder(g, folder);
    ++g.generation;
    platform::filecalls::setTableGuard(fileCallRefusal);
}

void guardDataFolder(const QString &folder)
{
    if (folder.isEmpty()) return;
    const QString absolute = QDir(folder).absolutePath();
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    bool grew = knowArrivals(g);
    if (!g.dataFolders.contains(absolute)) g.dataFolders << absolute;
    // Watched before it is read: a table put in meanwhile is told. A folder
    // watched already is known through its notices (read above), so every
    // engine made (a fresh one per query, a tool's) reads it no more; a
    // folder put in the place of the one watched, or one that cannot be
    // watched, is read whole.
    const bool watched = watchFolder(g, absolute);
    if (!g.folders.contains(absolute)) {
        g.folders.insert(absolute);
        grew = true;
    }
    if (!watched && knowFolder(g, absolute)) grew = true;
    if (grew) ++g.generation;
}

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
