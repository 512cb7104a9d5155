// A copy of a file written whole: streamed into a WholeFile beside the
// target, so that a copy that fails (a full disk, a source that cannot be
// read) leaves what stood under the target's name; and a move that is a
// rename where it can be, such a copy where it cannot.
#pragma once
#include <QString>

namespace platform {

// Copies from into to, replacing to; false with the system's reason (of
// the read or of the write) in *reason.
bool copyWholeFile(const QString &from, const QString &to, QString *reason = nullptr);

// Moves from to to, replacing to: a rename within one file system (through
// platform/FileMoves' hook), else a whole copy and the source removed (the
// copy removed again when the source cannot go); false with the reason.
bool moveWholeFile(const QString &from, const QString &to, QString *reason = nullptr);

} // namespace platform
