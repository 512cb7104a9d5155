// Where the program keeps its folders.
#include "platform/ProgramFolder.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QDir>
#include <system_error>
#include <filesystem>

namespace platform {

namespace {

// 0 when path is a folder (made now or before), else the error number.
int createFolder(const QString &path)
{
    std::error_code ec;
    const std::filesystem::path p(path.toStdString());
    // The returned bool is also false when the folder already existed, so only ec tells of a
    // failure.
    std::filesystem::create_directories(p, ec);
    if (ec) return ec.value();
    // Something there that is no folder leaves ec clear, hence ENOTDIR in its place.
    if (!std::filesystem::is_directory(p, ec)) return ec ? ec.value() : ENOTDIR;
    return 0;
}

struct ChosenTemp {
    QString program, temp;
};

ChosenTemp &chosenTemp()
{
    // One record for the whole process, empty until setTempFolder fills it.
    static ChosenTemp c;
    return c;
}

} // namespace

QString tempFolderOf(const QString &programFolder)
{
    const ChosenTemp &c = chosenTemp();
    const QString program = QDir::cleanPath(programFolder);
    // The choice holds for the one program folder it was made for; any other gets its own /Temp.
    // Both sides are cleaned, so /a/b/ and /a/b match.
    if (!c.temp.isEmpty() && program == c.program) return c.temp;
    return program + QStringLiteral("/Temp");
}

void setTempFolder(const QString &programFolder, const QString &temp)
{
    // A later call replaces the earlier choice, and an empty temp brings back the default. temp is
    // kept as given, not cleaned.
    chosenTemp() = {QDir::cleanPath(programFolder), temp};
}

QString programFolderPath()
{
    QString path = qEnvironmentVariable("BIRLOVA_HOME");
    if (path.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
        path = data + QStringLiteral("/birlova");
    }
    // A relative path is taken from the current directory, and it is worked out anew on each call,
    // so a change of directory between calls would change the result.
    return QDir::cleanPath(QDir(path).absolutePath());
}

QString programFolder()
{
    const QString path = programFolderPath();
    // Zero means the folder stands; any other value is the error number the message explains.
    if (const int e = createFolder(path))
        throw PlatformError(QCoreApplication::translate("platform", "cannot create the program folder %1: %2")
                                .arg(QDir::toNativeSeparators(path), systemReason(e)));
    return path;
}

void makeFolder(const QString &path)
{
    if (const int e = createFolder(path))
        throw PlatformError(QCoreApplication::translate("platform", "cannot create the folder %1: %2")
                                .arg(QDir::toNativeSeparators(path), systemReason(e)));
}

} // namespace platform
