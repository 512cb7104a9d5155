// Free numbered names for produced files.
#include "platform/FileInUse.h"
#include <QFile>
#include <QFileInfo>

namespace platform {

bool isFileInUse(const QString &path)
{
    const QFileInfo fi(path);
    return QFileInfo::exists(fi.path() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#'));
}

QString firstFreeNumberedName(const QString &prefix, const QString &suffix, int first, int last)
{
    for (int n = first; n <= last; ++n) {
        const QString name = prefix + QString::number(n) + suffix;
        const QFileInfo fi(name);
        if (!fi.exists() && !fi.isSymLink()) return name;
        if (isFileInUse(name)) continue; // open in an office program: never reuse
        if (QFile::remove(name)) return name;
    }
    return {};
}

} // namespace platform
