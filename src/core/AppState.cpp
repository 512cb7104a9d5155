// The core's process-wide state.
#include "core/AppState.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"

namespace core {

QString titleWithVersion() { return ProgramTitle + QStringLiteral(" ver.") + ProgramVersion.toString4(); }

QString registryKey(int edition) { return QStringLiteral("Software\\Vendrel\\%1").arg(edition); }

Folders &folders()
{
    static Folders f;
    return f;
}

void initFolders()
{
    initFolderPaths();
    makeFolders();
    db::Engine::global().setDataFolder(folders().data);
}

void initFolderPaths()
{
    Folders &f = folders();
    f.program = platform::programFolderPath();
    f.localData = f.program + QStringLiteral("/Data");
    f.data = f.localData;
    f.temp = f.program + QStringLiteral("/Temp");
    f.sqlPrivate = f.program + QStringLiteral("/TmpSQL");
}

void makeFolders()
{
    Folders &f = folders();
    f.program = platform::programFolder();
    platform::makeFolder(f.localData);
    // A Temp or TmpSQL that cannot be made (a dangling link, a file) is
    // replaced by the start (SecureWorkFolders) rather than stopping it.
    for (const QString &d : {f.sqlPrivate, f.temp}) {
        try {
            platform::makeFolder(d);
        } catch (const platform::PlatformError &) {
        }
    }
    platform::setTempFolder(f.program, f.temp);
    // The engine writes the tables of Temp and TmpSQL as scratch.
    db::Engine &engine = db::Engine::global();
    engine.setScratchFolders({f.temp, f.sqlPrivate});
}

QString dataFile(const QString &name) { return platform::resolveIn(folders().data, name); }

QString programFile(const QString &name) { return platform::resolveIn(folders().program, name); }

static QString &userNameRef()
{
    static QString n = QStringLiteral("ADMIN");
    return n;
}

QString userName() { return userNameRef(); }
void setUserName(const QString &name) { userNameRef() = name; }

} // namespace core
