// The program folder: $BIRLOVA_HOME, else $XDG_DATA_HOME/birlova (default
// ~/.local/share/birlova); created when missing. It holds Data, Temp, TmpSQL.
#pragma once
#include <QString>

namespace platform {

// Absolute path without a trailing slash, created when missing; a folder
// that cannot be created is a PlatformError naming it and the system's reason.
QString programFolder();
// The same path, nothing created.
QString programFolderPath();

// The Temp folder of a program folder: <programFolder>/Temp, or the folder
// the start chose in its place (setTempFolder) when that one is no plain
// folder of the program's own.
QString tempFolderOf(const QString &programFolder);
// Makes `temp` the Temp folder of `programFolder` for this process.
void setTempFolder(const QString &programFolder, const QString &temp);

// Creates path with its missing parents; a PlatformError naming the folder
// and the system's reason when it cannot.
void makeFolder(const QString &path);

} // namespace platform
