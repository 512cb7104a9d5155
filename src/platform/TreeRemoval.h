// Removing a folder with what it holds, or only what it holds, without ever
// following a link: each entry is opened relative to its folder's open
// descriptor (openat with O_NOFOLLOW and O_DIRECTORY), a link or a FIFO is
// removed as the name it is, and a folder on another mount (another file
// system, or a folder bound there: mount ids are compared, not devices) is
// left whole and named in the reason. So nothing planted under a name the
// program empties (a link to the data folder, a folder swapped for a link
// meanwhile, a pipe, a bind mount) makes it delete anything outside the
// tree or wait. The walk holds one folder open at a time, so a tree of any
// depth goes. A folder the caller opened and checked (a work folder's mark
// read through its descriptor) is emptied through that descriptor, never
// through its name, so a folder swapped in under the name meanwhile loses
// nothing.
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

// Removes the folder open at `folder`, which the caller opened at path and
// checked: what it holds goes through the descriptor, and the name last,
// only while it still is that folder (checked before anything goes and
// again at the end). A folder no longer under the name, or on another mount
// than the folder above, is left and named in the reason; one removed
// meanwhile is success.
bool removeOpenFolder(int folder, const QString &path, QString *reason = nullptr);

// Removes everything inside the folder open at `folder` (named path in the
// reason) through the descriptor, and keeps the folder.
bool emptyOpenFolder(int folder, const QString &path, QString *reason = nullptr);

// True when the folder at path (not followed if a link) is the root of a
// mount other than its parent's: a file system or a folder bound there.
bool isMountPoint(const QString &path);

// The warning for a work folder a removal left, with the removal's reason
// (which names what stayed), in the program's language.
QString workFolderNotRemoved(const QString &folder, const QString &reason);

} // namespace platform
