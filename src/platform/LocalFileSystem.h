// Whether a file lives on a local Linux file system, whose clock stamps
// times finely and whose byte-range locks wake a waiter at once, rather
// than on a share or a foreign one (FAT, SMB, NFS), where neither holds.
#pragma once

namespace platform {

// True for ext2/3/4, xfs, btrfs, tmpfs, overlayfs and f2fs; false for any
// other, or when the file system cannot be asked.
bool isLocalFileSystem(int fd);

} // namespace platform
