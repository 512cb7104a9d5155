// The guarded tables' names with their refusals, the files known as guarded
// tables (device and inode, each held open by the guard so that its number
// goes to no other file while known) with their folders, the data folders
// whose guarded tables are known from the moment they are set, the scopes
// open on each thread, each with the pump turn it was opened at, and the
// suspension of the scopes for every event a nested event loop delivers.
#include "platform/db/GuardedTables.h"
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
#include <unistd.h>
#include <vector>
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

struct Guarded {
    std::mutex mutex;
    QHash<QString, QString> refusals; // by base name, lower case
    QHash<Identity, Known> files;
    QSet<QString> folders;   // the folders guarded tables were seen in, the data folders among them
    QStringList dataFolders; // read again when names are added
    std::atomic<quint64> generation{1};
};

Guarded &guarded()
{
    static Guarded g;
    return g;
}

// The pump turn of each open scope, innermost last; a suspension is kSuspended.
constexpr int kSuspended = INT_MIN;
thread_local std::vector<int> t_openAt;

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

// Under the mutex: every guarded table of `folder` known. The folder is
// read by its names alone, and only a guarded name's file looked at: every
// engine made (a fresh one per query, a tool's) reads it again.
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
    if (t_openAt.empty() || t_openAt.back() == kSuspended) return false;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) return false;
    const GuardedWrites::Suspended suspended;
    *static_cast<bool *>(data[2]) = app->notify(static_cast<QObject *>(data[0]), static_cast<QEvent *>(data[1]));
    return true;
}

// Before main, while no other thread runs.
[[maybe_unused]] const bool g_deliveriesWatched =
    QInternal::registerCallback(QInternal::EventNotifyCallback, deliverSuspended);

} // namespace

void guardTables(const QStringList &baseNames, const QString &refusal)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    for (const QString &name : baseNames) g.refusals.insert(baseName(name), refusal);
    for (const QString &folder : std::as_const(g.dataFolders)) knowFolder(g, folder);
    ++g.generation;
}

void guardDataFolder(const QString &folder)
{
    if (folder.isEmpty()) return;
    const QString absolute = QDir(folder).absolutePath();
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    if (!g.dataFolders.contains(absolute)) g.dataFolders << absolute;
    bool grew = false;
    if (!g.folders.contains(absolute)) {
        g.folders.insert(absolute);
        grew = true;
    }
    if (knowFolder(g, absolute)) grew = true;
    if (grew) ++g.generation;
}

void noteOpenedTable(const QString &path, const struct stat &st)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    if (g.refusals.isEmpty()) return;
    const QString name = guardedName(g, namesOf(path));
    if (name.isEmpty()) return;
    bool grew = know(g, path, st, name);
    for (const QString &folder : {folderOf(path), folderOf(QFileInfo(path).canonicalFilePath())})
        if (!folder.isEmpty() && !g.folders.contains(folder)) {
            g.folders.insert(folder);
            grew = true;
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

bool GuardedWrites::open() { return !t_openAt.empty() && t_openAt.back() == platform::WaitPump::turns(); }

GuardedWrites::Suspended::Suspended() { t_openAt.push_back(kSuspended); }

GuardedWrites::Suspended::~Suspended() { t_openAt.pop_back(); }

} // namespace db
