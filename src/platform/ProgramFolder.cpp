// Where the program keeps its folders.
#include "platform/ProgramFolder.h"
#include "platform/PlatformError.h"
#include <QDir>

namespace platform {

QString programFolder()
{
    QString path = qEnvironmentVariable("BIRLOVA_HOME");
    if (path.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
        path = data + QStringLiteral("/birlova");
    }
    path = QDir::cleanPath(QDir(path).absolutePath());
    if (!QDir().mkpath(path)) throw PlatformError(QStringLiteral("cannot create the program folder %1").arg(path));
    return path;
}

} // namespace platform
