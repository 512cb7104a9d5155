// The file calls of the storage (tables, journals, commit records) go
// through these functions, so that a test can watch them in order, make
// the k-th one fail or kill the process, or follow what each one changes
// to cut the power (PowerCut). Without a hook each is the plain system call
// behind one test of a null pointer. With BIRLOVA_DB_NOSYNC
// in the environment the syncs are skipped (the tests' scratch files). On
// a thread with a pump (platform/WaitPump) a sync, with its hook, runs on a
// thread of its own while the calling thread pumps; it is over, as in
// place, when the call returns.
#pragma once
// The calls remove, rename and write a data folder's tables outside the
// guard of the money tables: only the engine's own sources (and its tests)
// define BIRLOVA_ENGINE_SOURCE; code above reaches the hook through
// FileCallHook.h and changes files through platform/FileCalls.h.
#ifndef BIRLOVA_ENGINE_SOURCE
#error "platform/db/storage/files/FileCalls.h is the engine's own: above it use FileCallHook.h or platform/FileCalls.h"
#endif
#include "platform/db/storage/files/FileCallHook.h"
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

namespace db::filecalls {

// Each returns what the system call returns, with errno set on failure.
int open(const QString &path, int flags, int mode = 0644);
ssize_t pread(int fd, void *buf, size_t size, off_t offset, const QString &file);
ssize_t pwrite(int fd, const void *buf, size_t size, off_t offset, const QString &file);
ssize_t write(int fd, const void *buf, size_t size, const QString &file);
int fdatasync(int fd, const QString &file);
// True when a sync reaches the disk or the hook; false with the syncs
// skipped and no hook, where sparing one spares nothing.
bool syncsSeen();
int ftruncate(int fd, off_t size, const QString &file);
// Empties a journal or a commit record (commit/Protocol.h, R12): `mark`
// written over its front, or the file cut to nothing when it is longer than
// keepAtMost or shorter than the mark. The hook sees a truncation: either
// way it is the file's emptying. 0, or -1 with errno set.
int empty(int fd, const char *mark, size_t markSize, qint64 keepAtMost, const QString &file);
// Starts writing the file's dirty pages out without waiting (a hint: it
// makes nothing durable, so the hook does not see it); nothing when the
// syncs are skipped.
void startWriteback(int fd);
int unlink(const QString &path);
int rename(const QString &from, const QString &to);
// A file with no name yet (O_TMPFILE) in the folder that holds `path`,
// open for writing: a new table is written there whole before it takes
// its name. The hook sees an open of the folder. -1 with errno EOPNOTSUPP,
// EISDIR or EINVAL where the file system has none.
int openNameless(const QString &path, int mode = 0644);
// Gives the nameless file open as fd the name `path` in one step; fails
// with EEXIST when the name is taken meanwhile (seen by the hook as a link
// of `path`).
int linkNameless(int fd, const QString &path);
// lstat(2): the entry itself, a link not followed.
int lstat(const QString &path, struct stat *st);
// Reads exactly `length` bytes at `offset`, past interruptions; false at
// an error or the end of the file. Not seen by the hook: headers and stored
// indexes are read through it.
bool readFully(int fd, char *into, qint64 length, qint64 offset);
// Makes the entries of the folder holding `path` durable (a file created,
// renamed or removed in it).
int syncFolderOf(const QString &path);

// The system's text for an errno value, for messages.
QString reason(int error);

} // namespace db::filecalls
