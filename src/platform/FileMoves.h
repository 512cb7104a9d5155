// Renames and block writes of whole files (the backup's copies, the
// restore's unpacking and its swap of the data folder, the settings files'
// and WholeFile's writes), with a hook where a test plays a second disk or
// a full one. The renames and the writes are made through the file calls
// (platform/FileCalls.h), so that the tests' power cut follows them too.
#pragma once
#include <QString>

namespace platform::filemoves {

class Hook {
public:
    virtual ~Hook() = default;
    // Asked before each call: 0 lets it run, an errno value makes it fail
    // with that error without being made.
    virtual int beforeRename(const QString &from, const QString &to) = 0;
    virtual int beforeWrite(const QString &file, qint64 size) = 0;
};

// The hook in force, or null; not owned.
void setHook(Hook *hook);

// Renames a file or folder within one file system: never copies and never
// replaces an existing target. False with the system's reason otherwise.
bool rename(const QString &from, const QString &to, QString *reason = nullptr);

// The same rename made in folders open as fromDir and toDir, the entries
// named by the last parts of `from` and `to` (filecalls::renameAt): a
// folder of the way swapped for a link after it was opened changes nothing
// of where the file goes. Never replaces `to`.
bool renameAt(int fromDir, const QString &from, int toDir, const QString &to, QString *reason = nullptr);

// Renames a file within one file system over `to`, replacing a file there
// in one step (the hook is asked as for rename). False with the reason.
bool replace(const QString &from, const QString &to, QString *reason = nullptr);

// Writes all `size` bytes to the file `file` open as fd; false with the
// reason when it could not (part of them may have been written).
bool write(int fd, const QString &file, const char *data, qint64 size, QString *reason = nullptr);

// What the hook says of a write of `size` bytes to `file` made by other
// means (the settings files' writes ask it too): 0, or the errno value the
// write fails with.
int beforeWrite(const QString &file, qint64 size);

// True when both paths exist on one file system (renames between them work).
bool sameFileSystem(const QString &a, const QString &b);

} // namespace platform::filemoves
