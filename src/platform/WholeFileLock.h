// A lock on a whole file, taken through its open file description without
// waiting: what the writers of whole files and the restore's list of moves
// hold while they work, so that another process tells they are under way.
#pragma once

namespace platform {

// Locks the whole file open as fd, F_WRLCK or F_RDLCK, not waited for
// (a call interrupted is made again); false with errno set when it is not
// taken (EAGAIN or EACCES: another holds it).
bool lockWholeFile(int fd, short type);

} // namespace platform
