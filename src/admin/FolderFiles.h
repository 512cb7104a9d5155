// File and folder chores of the backup: listing the data files, moving,
// copying and deleting them, the scratch folders under Temp, and the
// production-index flag of table copies.
#pragma once
#include <QString>
#include <QStringList>

namespace admin {

// Full paths of the non-empty regular files directly inside folder, in
// name order without regard to case (a backup then lists the same files in
// the same order whatever the case of their names).
QStringList listDataFiles(const QString &folder);

// The path of the file named name in folder, matched without regard to the
// case of letters; folder/name when there is none.
QString resolveNoCase(const QString &folder, const QString &name);

// True when the two paths name the same folder (canonical paths, compared
// without regard to case).
bool sameFolder(const QString &a, const QString &b);

// Copies a file, replacing the target; streamed into a new file beside it
// that is synced and renamed over it (platform/WholeFile.h). A copy that
// fails leaves the target as it was; the system's reason in *reason.
bool copyFile(const QString &from, const QString &to, QString *reason = nullptr);
// Moves a file (a rename over the target, or a copy and delete across file
// systems); a copy that fails leaves the target as it was; the reason in
// *reason.
bool moveFile(const QString &from, const QString &to, QString *reason = nullptr);
// Deletes a folder with everything in it; nothing through a link (a link
// in its place, or in it, is removed itself) and nothing on another mount
// (platform/TreeRemoval.h). True when nothing is left; else the reason,
// naming what stayed, in *reason.
bool deleteFolder(const QString &folder, QString *reason = nullptr);

// <Temp>/<prefix><n> (Temp: platform::tempFolderOf) for the first n of
// 0..49 that can be made empty; empty when none, with the reason in *error:
// the folder that could not be made, or why the last name could not be
// emptied, and the system's reason.
QString makeTempFolder(const QString &programFolder, const QString &prefix, QString *error = nullptr);
// <Temp>/<prefix><n><ext> for the first n of 0..100 whose file
// is absent or can be deleted; empty when none, with the reason in *error
// when Temp could not be made.
QString tempFileName(const QString &programFolder, const QString &prefix, const QString &ext, QString *error = nullptr);

} // namespace admin
