// The file system's kind from fstatfs.
#include "platform/LocalFileSystem.h"
#include <QtGlobal>
#include <sys/vfs.h>

namespace platform {

bool isLocalFileSystem(int fd)
{
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (quint64(fs.f_type)) {
    case 0xEF53:     // ext2/3/4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x794C7630: // overlayfs
    case 0xF2F52010: // f2fs
        return true;
    default: return false;
    }
}

} // namespace platform
