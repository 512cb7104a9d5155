// The guarded tables' names with their refusals, the files seen under those
// names (device and inode) with their folders, and the scopes open on each
// thread, each with the pump turn it was opened at.
#include "platform/db/GuardedTables.h"
#include "platform/WaitPump.h"
#include "platform/db/Value.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <atomic>
#include <climits>
#include <mutex>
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

struct Guarded {
    std::mutex mutex;
    QHash<QString, QString> refusals; // by base name, lower case
    QHash<Identity, QString> files;   // the files seen under a guarded name: the path they were seen at
    QSet<QString> folders;            // the folders they were seen in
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

// Under the mutex: the refusal of the first guarded name among `names`.
QString refusalByName(const Guarded &g, const QStringList &names)
{
    for (const QString &n : names)
        if (const auto it = g.refusals.find(n); it != g.refusals.end()) return *it;
    return {};
}

} // namespace

void guardTables(const QStringList &baseNames, const QString &refusal)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    for (const QString &name : baseNames) g.refusals.insert(baseName(name), refusal);
    ++g.generation;
}

void noteOpenedTable(const QString &path, const struct stat &st)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    if (g.refusals.isEmpty()) return;
    const QStringList names = namesOf(path);
    for (const QString &n : names) {
        if (!g.refusals.contains(n)) continue;
        const Identity id = identityOf(st);
        const QString seen = QFileInfo(path).canonicalFilePath();
        const QString folder = folderOf(seen);
        if (g.files.value(id) == seen && g.folders.contains(folder)) return;
        g.files.insert(id, seen);
        if (!folder.isEmpty()) g.folders.insert(folder);
        ++g.generation;
        return;
    }
}

QString guardedRefusal(const QString &path, const struct stat &st)
{
    Guarded &g = guarded();
    QStringList folders;
    {
        const std::lock_guard lock(g.mutex);
        if (g.refusals.isEmpty()) return {};
        const QString byName = refusalByName(g, namesOf(path));
        if (!byName.isEmpty()) return byName.arg(fileNameOf(path));
        // A file seen under a guarded name, while that name still holds it
        // (a number of a file gone may be given to a new one).
        const auto it = g.files.find(identityOf(st));
        if (it != g.files.end()) {
            struct stat there;
            if (::stat(QFile::encodeName(*it).constData(), &there) == 0 && identityOf(there) == identityOf(st)) {
                const QString refusal = refusalByName(g, {baseName(*it)});
                if (!refusal.isEmpty()) return refusal.arg(fileNameOf(path));
            }
            g.files.erase(it);
        }
        if (st.st_nlink <= 1) return {};
        folders = QStringList(g.folders.begin(), g.folders.end());
    }
    // A file of several names: one of them guarded, in its own folder or in
    // one a guarded table was seen in, is the same table.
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
