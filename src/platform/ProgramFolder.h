// The program folder: $BIRLOVA_HOME, else $XDG_DATA_HOME/birlova (default
// ~/.local/share/birlova); created when missing. It holds Data, Temp, TmpSQL.
#pragma once
#include <QString>

namespace platform {

// Absolute path without a trailing slash, created when missing; a folder
// that cannot be created is a PlatformError naming it and the system's reason.
QString programFolder();

// Creates path with its missing parents; a PlatformError naming the folder
// and the system's reason when it cannot.
void makeFolder(const QString &path);

} // namespace platform
