// Temp names, moving and folder deletion.
#include "core/TempFiles.h"
#include "core/AppState.h"
#include "platform/FileInUse.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

QString TempFileName(const QString &prefix, const QString &extension)
{
    QDir().mkpath(folders().temp);
    return platform::firstFreeNumberedName(folders().temp + '/' + prefix, extension, 0, 100);
}

QString MakeTempFolder(const QString &name)
{
    QDir().mkpath(folders().temp);
    for (int n = 0; n < 50; ++n) {
        const QString path = folders().temp + '/' + name + QString::number(n);
        QDir d(path);
        if (d.exists() && !d.removeRecursively()) continue;
        if (QDir().mkpath(path)) return path;
    }
    return {};
}

bool MoveFile(const QString &source, const QString &destination)
{
    if (!QFileInfo::exists(source)) return false;
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(destination).absoluteFilePath()) return true;
    if (QFileInfo::exists(destination) && !QFile::remove(destination)) return false;
    if (QFile::rename(source, destination)) return true;
    if (!QFile::copy(source, destination)) return false;
    return QFile::remove(source);
}

bool DeleteFolder(const QString &folder)
{
    QDir d(folder);
    return !d.exists() || d.removeRecursively();
}

} // namespace core
