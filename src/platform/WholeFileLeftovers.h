// The new files a whole-file writer makes beside their names, and what a
// writer killed mid-write leaves of them. A new file is named ".birlova-"
// and 16 random letters and digits, whatever the length of the name it goes
// to (so that a name of 255 bytes is written too), and its writer holds it
// under a lock on the open file until it stands under its name. The
// program's clean-ups remove a leftover only by that exact name, only a
// regular file of one link (no link followed) that no writer holds.
#pragma once
#include <QString>

namespace platform {

namespace wholefile {

// A fresh name for a new file beside its name (no folder).
QString newBesideName();
// True for a name newBesideName() could give.
bool isBesideName(const QString &fileName);
// Takes the writer's lock on its new file; false when a clean-up holds the
// file (it is then about to be removed: the writer takes another name).
bool holdWhileWriting(int fd);

} // namespace wholefile

// Removes the leftovers of killed writers from the folder (not below it):
// files of the new-file name that no writer holds, each with bytes or
// older than a minute (a file just made is not yet held). The number
// removed; a folder that cannot be read is left as it is.
int removeWriterLeftovers(const QString &folder);

} // namespace platform
