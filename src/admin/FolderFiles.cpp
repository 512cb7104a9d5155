// File and folder chores of the backup, through Qt's file classes.
#include "admin/FolderFiles.h"
#include "platform/FileMoves.h"
#include "platform/FileResolve.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include "platform/ProgramFolder.h"
#include "platform/TreeRemoval.h"
#include "platform/WholeFileCopy.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace admin {

// Lists a folder's data files, compares folder paths and picks numbered scratch names under Temp;
// copying, moving, deleting and name lookup are handed on to the platform functions. Both scratch
// helpers first make Temp through makeFolderSaying, which turns a PlatformError into false and a
// text. Their callers therefore learn of a failed folder from an empty return value and the error
// string.
QStringList listDataFiles(const QString &folder)
{
    QDir dir(folder);
    QStringList out;
    const auto entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : entries)
        if (fi.isFile() && fi.size() > 0) out << fi.absoluteFilePath();
    return out;
}

QString resolveNoCase(const QString &folder, const QString &name) { return platform::resolveIn(folder, name); }

// canonicalFilePath() is empty for a path that does not exist, so a missing folder is compared by
// its absolute path instead.
static QString canonicalFolder(const QString &path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return QDir::cleanPath(c.isEmpty() ? fi.absoluteFilePath() : c);
}

bool sameFolder(const QString &a, const QString &b)
{
    // Two empty paths would otherwise compare equal and pass for one folder.
    if (a.isEmpty() || b.isEmpty()) return false;
    return canonicalFolder(a).compare(canonicalFolder(b), Qt::CaseInsensitive) == 0;
}

bool copyFile(const QString &from, const QString &to, QString *reason)
{
    return platform::copyWholeFile(from, to, reason);
}

bool moveFile(const QString &from, const QString &to, QString *reason)
{
    return platform::moveWholeFile(from, to, reason);
}

bool deleteFolder(const QString &folder, QString *reason) { return platform::removeTree(folder, reason); }

namespace {

// True when the folder is there; else false with the folder and the
// system's reason in *error.
bool makeFolderSaying(const QString &path, QString *error)
{
    try {
        platform::makeFolder(path);
        return true;
    } catch (const platform::PlatformError &e) {
        if (error) *error = e.message();
        return false;
    }
}

} // namespace

QString makeTempFolder(const QString &programFolder, const QString &prefix, QString *error)
{
    QDir temp(platform::tempFolderOf(programFolder));
    if (!makeFolderSaying(temp.path(), error)) return {};
    for (int n = 0; n < 50; ++n) {
        const QString path = temp.filePath(prefix + QString::number(n));
        // A number that cannot be emptied is passed over, but its reason may stay in *error after
        // a later number succeeds, so callers judge by the returned path.
        if (!deleteFolder(path, error)) continue;
        if (makeFolderSaying(path, error)) return path;
    }
    return {};
}

QString tempFileName(const QString &programFolder, const QString &prefix, const QString &ext, QString *error)
{
    QDir temp(platform::tempFolderOf(programFolder));
    if (!makeFolderSaying(temp.path(), error)) return {};
    for (int n = 0; n <= 100; ++n) {
        const QString path = temp.filePath(prefix + QString::number(n) + ext);
        // The file is not created here, so two calls in a row can return the same path.
        if (!QFileInfo::exists(path) || QFile::remove(path)) return path;
    }
    return {};
}

} // namespace admin
