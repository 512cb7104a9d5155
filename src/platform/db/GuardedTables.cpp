// The guard's facade (GuardedTables.h): each question and each thing told
// taken under the guard's one mutex to the rooms of guard/: the names and
// files held (HeldTables), the data folders' watch (FolderWatch) and their
// readings whole (FolderReadings), caught up with at every question
// (GuardState); the scopes and passes (Scopes), the event hook
// (NestedLoops) and the platform's file calls' guard (FileCallGuard) stand
// beside it.
#include "platform/db/GuardedTables.h"
#include "platform/FileCalls.h"
#include "platform/db/Value.h"
#include "platform/db/guard/FileCallGuard.h"
#include "platform/db/guard/GuardState.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace db {

using guard::baseName;
using guard::fileNameOf;
using guard::folderOf;
using guard::GuardState;
using guard::guardState;

void guardTables(const QStringList &baseNames, const QString &refusal)
{
    GuardState &g = guardState();
    const std::lock_guard lock(g.mutex);
    for (const QString &name : baseNames) g.held.guardName(name, refusal);
    for (const QString &folder : std::as_const(g.dataFolders)) g.readings.read(g.held, folder, false);
    ++g.generation;
    platform::filecalls::setTableGuard(guard::fileCallRefusal);
}

void guardDataFolder(const QString &folder)
{
    if (folder.isEmpty()) return;
    const QString absolute = QDir(folder).absolutePath();
    GuardState &g = guardState();
    const std::lock_guard lock(g.mutex);
    if (!g.dataFolders.contains(absolute)) g.dataFolders << absolute;
    bool grew = g.held.seeFolder(absolute);
    // Watched before it is read: a table put in meanwhile is told. A folder
    // watched already is known through its notices, so every engine made (a
    // fresh one per query, a tool's) reads it no more; a folder put in the
    // place of the one watched, or one that cannot be watched, is read
    // whole.
    if (guard::catchUp(g)) grew = true;
    if (grew) ++g.generation;
}

QString dataFolderUnwatched(const QString &folder)
{
    if (folder.isEmpty()) return {};
    GuardState &g = guardState();
    const std::lock_guard lock(g.mutex);
    return g.watch.refusal(QDir(folder).absolutePath());
}

void refuseFolderWatchesForTests(int error) { guard::FolderWatch::refuseWatchesForTests(error); }

void loseFolderNoticesForTests() { guard::FolderWatch::loseNoticesForTests(); }

void noteOpenedTable(const QString &path, const struct stat &st)
{
    GuardState &g = guardState();
    const std::lock_guard lock(g.mutex);
    if (g.held.empty()) return;
    bool grew = guard::catchUp(g);
    if (const QString name = g.held.guardedName(guard::namesOf(path)); !name.isEmpty()) {
        grew = g.held.know(path, st, name) || grew;
        for (const QString &folder : {folderOf(path), folderOf(QFileInfo(path).canonicalFilePath())})
            if (!folder.isEmpty() && g.held.seeFolder(folder)) grew = true;
    }
    if (grew) ++g.generation;
}

QString guardedRefusal(const QString &path, const struct stat &st)
{
    GuardState &g = guardState();
    QStringList folders;
    {
        const std::lock_guard lock(g.mutex);
        if (g.held.empty()) return {};
        if (guard::catchUp(g)) ++g.generation;
        const QString byName = g.held.guardedName(guard::namesOf(path));
        if (!byName.isEmpty()) return g.held.refusal(byName, path);
        // A file known as a guarded table, whatever name reaches it now: its
        // number is held, so no other file has it.
        if (const QString known = g.held.knownAs(guard::identityOf(st)); !known.isEmpty())
            return g.held.refusal(known, path);
        if (st.st_nlink <= 1) return {};
        folders = g.held.foldersSeen();
    }
    // A file of several names not known yet: one of them guarded, in its
    // own folder or in one a guarded table was seen in, is the same table.
    folders.prepend(folderOf(path));
    const guard::Identity id = guard::identityOf(st);
    for (const QString &folder : folders) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::Hidden);
        for (const QString &name : names) {
            QString refusal;
            {
                const std::lock_guard lock(g.mutex);
                refusal = g.held.refusal(baseName(name), path);
            }
            if (refusal.isEmpty()) continue;
            struct stat other;
            if (::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &other) == 0
                && guard::identityOf(other) == id)
                return refusal;
        }
    }
    return {};
}

quint64 guardGeneration() { return guardState().generation.load(std::memory_order_relaxed); }

void refuseUnguardedWrite(const QString &path)
{
    if (GuardedWrites::open()) return;
    QString refusal;
    {
        GuardState &g = guardState();
        const std::lock_guard lock(g.mutex);
        if (g.held.empty()) return;
        refusal = g.held.refusal(baseName(path), path);
    }
    if (!refusal.isEmpty()) throw DbError(refusal);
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

} // namespace db
