// The one order in which an operation takes the write locks of its tables
// (Protocol.h, R9): by file name without regard to case, the same on every
// workstation whatever the share's mount point; the path breaks a tie.
#pragma once
#include <QStringList>

namespace db::commit {

// The paths, once each, in lock order.
QStringList lockOrder(QStringList paths);
// True when a is locked before b in that order.
bool locksBefore(const QString &a, const QString &b);

} // namespace db::commit
