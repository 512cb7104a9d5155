// The platform's file calls' guard (FileCallGuard.h).
#include "platform/db/guard/FileCallGuard.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/guard/GuardState.h"
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace db::guard {

QString fileCallRefusal(const QString &path)
{
    if (GuardedWrites::open() || WholeTableWrites::open()) return {};
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry, target;
    if (::lstat(encoded.constData(), &entry) != 0) return {};
    const bool leads = ::stat(encoded.constData(), &target) == 0;
    GuardState &g = guardState();
    const std::lock_guard lock(g.mutex);
    if (g.held.empty()) return {};
    if (catchUp(g)) ++g.generation;
    QString name;
    for (const Identity &id : {identityOf(entry), leads ? identityOf(target) : Identity{}})
        if (const QString known = g.held.knownAs(id); !known.isEmpty()) name = known;
    if (name.isEmpty()) {
        // The path resolved only where it can matter (every journal, record
        // and settings file passes here): for the name a link leads to, and
        // for the folder of a guarded name not named as a data folder.
        std::optional<QString> canonical;
        const auto resolved = [&]() -> const QString & {
            if (!canonical) canonical = QFileInfo(path).canonicalFilePath();
            return *canonical;
        };
        QString byName = g.held.guardedName({baseName(path)});
        if (byName.isEmpty() && S_ISLNK(entry.st_mode) && !resolved().isEmpty())
            byName = g.held.guardedName({baseName(resolved())});
        if (!byName.isEmpty()
            && (g.dataFolders.contains(folderOf(path))
                || (!resolved().isEmpty() && g.dataFolders.contains(folderOf(resolved())))))
            name = byName;
    }
    return name.isEmpty() ? QString() : g.held.refusal(name, path);
}

} // namespace db::guard
