// The scratch folders' rule, by canonical folder.
#include "platform/db/ScratchFolders.h"
#include <QDir>
#include <QFileInfo>

namespace db {
namespace {

QString cleanAbsolute(const QString &path) { return QDir::cleanPath(QDir(path).absolutePath()); }

QString canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }

} // namespace

bool ScratchFolders::contains(const QString &tablePath) const
{
    if (m_folders.isEmpty()) return false;
    const QString named = QFileInfo(cleanAbsolute(tablePath)).absolutePath();
    const QString real = canonical(named);
    if (real.isEmpty()) return false;
    if (!m_data.isEmpty() && real == canonical(m_data)) return false;
    for (const QString &folder : m_folders) {
        if (folder.isEmpty()) continue;
        const QString scratch = canonical(folder);
        // The folder as named must itself be the scratch folder (under its
        // own name or its canonical one), not a path that reaches it
        // through a link.
        if (real == scratch && (named == cleanAbsolute(folder) || named == scratch)) return true;
    }
    return false;
}

} // namespace db
