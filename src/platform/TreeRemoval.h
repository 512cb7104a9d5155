// Removing a folder with what it holds, or only what it holds, without ever
// following a link: each entry is opened relative to its folder's open
// descriptor (openat with O_NOFOLLOW and O_DIRECTORY), a link or a FIFO is
// removed as the name it is, and a folder on another file system (a mount)
// is left whole. So nothing planted under a name the program empties (a
// link to the data folder, a folder swapped for a link meanwhile, a pipe)
// makes it delete anything outside the tree or wait.
#pragma once
#include <QString>

namespace platform {

// Removes the entry at path: a file, a link (the link, not what it names)
// or a folder with everything in it. A missing entry is success. False,
// with the system's reason naming the entry, when something could not go.
bool removeTree(const QString &path, QString *reason = nullptr);

// Removes everything inside the folder at path and keeps the folder. A
// path whose last part is a link, or no folder, is refused (false).
bool emptyFolder(const QString &path, QString *reason = nullptr);

} // namespace platform
