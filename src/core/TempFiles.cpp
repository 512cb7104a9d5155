// Temp names, moving and folder deletion.
#include "core/TempFiles.h"
#include "core/AppState.h"
#include "platform/FileInUse.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

bool ClaimWorkFolders()
{
    // A lock of the open file, gone with the process however it ends.
    static int claimed = -1;
    static QString claimedPath;
    const QString lockPath = folders().program + QStringLiteral("/Temp.lock");
    if (claimed < 0 || claimedPath != lockPath) {
        if (claimed >= 0) ::close(claimed);
        claimed = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        claimedPath = lockPath;
        if (claimed < 0) return false;
        if (::flock(claimed, LOCK_EX | LOCK_NB) != 0) {
            ::close(claimed);
            claimed = -1;
            return false;
        }
    }
    for (const QString &folder : {folders().temp, folders().sqlPrivate}) {
        QDir d(folder);
        for (const QFileInfo &f :
             d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (f.isDir() && !f.isSymLink()) QDir(f.absoluteFilePath()).removeRecursively();
            else QFile::remove(f.absoluteFilePath());
        }
    }
    return true;
}

} // namespace core
