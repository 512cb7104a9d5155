// Open-file-description locks through fcntl.
#include "platform/db/storage/FileLock.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace db {

static bool setLock(int fd, long long offset, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool FileLock::tryLock(long long offset, Kind kind) { return setLock(m_fd, offset, kind == Read ? F_RDLCK : F_WRLCK); }

bool FileLock::lock(long long offset, Kind kind, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int pause = 50; // microseconds, growing
    for (;;) {
        if (tryLock(offset, kind)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        if (pause < 5000) pause *= 2;
    }
}

void FileLock::unlock(long long offset) { setLock(m_fd, offset, F_UNLCK); }

int FileLock::defaultTimeoutMs() { return 15000; }

} // namespace db
