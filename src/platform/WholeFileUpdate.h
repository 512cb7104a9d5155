// A change of a shared file written whole: the file is read and written
// back through WholeFile under an exclusive lock on it, taken again on the
// new file when another writer replaced it meanwhile, so that two
// workstations changing it at once never lose each other's change and the
// file is always the old one or the new.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// change gets the file's bytes and returns true to have them written back.
// Throws PlatformError naming the file and the system's reason (a missing
// file, a lock not had within the wait, a write that failed); the file is
// then as it was. An exception out of change leaves the file as it was.
void updateWholeFile(const QString &path, const std::function<bool(QByteArray &)> &change);

// How long a lock held by another is waited for (10 s); tests shorten it.
void setUpdateLockWait(int ms);

} // namespace platform
