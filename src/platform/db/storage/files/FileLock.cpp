// Open-file-description locks through fcntl; a wait on a local file system
// sleeps in the kernel (platform/LockWait).
#include "platform/db/storage/files/FileLock.h"
#include "platform/LocalFileSystem.h"
#include "platform/LockWait.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace db {
namespace {

using Clock = std::chrono::steady_clock;

struct flock request(long long offset, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    // One byte per lock, so that the neighbouring open and statement regions never overlap.
    fl.l_len = 1;
    // The open-file-description commands require a zero here and otherwise fail with EINVAL.
    fl.l_pid = 0;
    return fl;
}

bool setLock(int fd, long long offset, short type)
{
    struct flock fl = request(offset, type);
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        // A lock held elsewhere and a real error both give false; only errno tells them apart.
        if (errno != EINTR) return false;
    }
}

} // namespace

bool FileLock::tryLock(long long offset, Kind kind) { return setLock(m_fd, offset, kind == Read ? F_RDLCK : F_WRLCK); }

bool FileLock::lock(long long offset, Kind kind, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const short type = kind == Read ? F_RDLCK : F_WRLCK;
    // Tried before any look at the clock, so even a timeout of 0 gets one attempt.
    if (setLock(m_fd, offset, type)) return true;
    // Asked only once a lock has to be waited for, then remembered for this object.
    if (m_local < 0) m_local = platform::isLocalFileSystem(m_fd) ? 1 : 0;
    // An empty answer means the kernel wait gave no verdict, and the polling below takes over with
    // the same deadline.
    if (m_local == 1 && timeoutMs > 0)
        if (const std::optional<bool> had = platform::waitForLock(m_fd, request(offset, type), deadline)) return *had;
    int pause = 50; // microseconds, growing
    for (;;) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        // Pauses run 50, 100, 200 and so on up to 6400 microseconds, then stay there. The deadline
        // is checked before a pause, so the wait may overrun it by about one pause.
        if (pause < 5000) pause *= 2;
        if (setLock(m_fd, offset, type)) return true;
    }
}

void FileLock::unlock(long long offset) { setLock(m_fd, offset, F_UNLCK); }

int FileLock::defaultTimeoutMs() { return 15000; }

} // namespace db
