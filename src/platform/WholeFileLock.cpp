// The lock on a whole file by its open file description.
#include "platform/WholeFileLock.h"
#include <cerrno>
#include <fcntl.h>

namespace platform {

bool lockWholeFile(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

} // namespace platform
