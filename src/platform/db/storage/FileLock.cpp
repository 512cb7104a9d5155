// Open-file-description locks through fcntl. A wait in the kernel ends when
// its time is up through a timer of the waiting thread, whose signal (caught
// by a handler that does nothing, without SA_RESTART) interrupts it.
#include "platform/db/storage/FileLock.h"
#include "platform/db/storage/LocalFileSystem.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace db {
namespace {

using Clock = std::chrono::steady_clock;

bool setLock(int fd, long long offset, short type, int command = F_OFD_SETLK)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0;
    for (;;) {
        if (fcntl(fd, command, &fl) == 0) return true;
        if (errno != EINTR || command == F_OFD_SETLKW) return false;
    }
}

void onTimeUp(int) {}

// The signal of the timers, its handler installed once; 0 when it cannot be.
int timeUpSignal()
{
    static const int signal = [] {
        const int s = SIGRTMIN + 4;
        struct sigaction action {};
        action.sa_handler = onTimeUp;
        sigemptyset(&action.sa_mask);
        return ::sigaction(s, &action, nullptr) == 0 ? s : 0;
    }();
    return signal;
}

// The wait in the kernel; nullopt when it cannot be made (the signal
// blocked in this thread, taken over by another handler, no timer), and the
// caller asks again instead.
std::optional<bool> waitInKernel(int fd, long long offset, short type, Clock::time_point deadline)
{
    const int signal = timeUpSignal();
    if (signal == 0) return std::nullopt;
    sigset_t blocked;
    struct sigaction now {};
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, signal)
        || ::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != onTimeUp || (now.sa_flags & SA_RESTART))
        return std::nullopt;
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
#ifdef sigev_notify_thread_id
    event.sigev_notify_thread_id = ::gettid();
#else
    event._sigev_un._tid = ::gettid();
#endif
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return std::nullopt;
    std::optional<bool> had;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            had = false;
            break;
        }
        struct itimerspec at {};
        at.it_value.tv_sec = time_t(left / 1'000'000'000);
        at.it_value.tv_nsec = long(left % 1'000'000'000);
        // Then again every few ms: a signal that came before the wait
        // began would otherwise leave it without an end.
        at.it_interval.tv_nsec = 5'000'000;
        if (::timer_settime(timer, 0, &at, nullptr) != 0) break;
        if (setLock(fd, offset, type, F_OFD_SETLKW)) {
            had = true;
            break;
        }
        if (errno != EINTR) break; // the lock refused outright: asked again below
    }
    // Once deleted the timer sends nothing more: a signal sent before it is
    // delivered at the latest on the return from this call, to the handler.
    ::timer_delete(timer);
    return had;
}

} // namespace

bool FileLock::tryLock(long long offset, Kind kind) { return setLock(m_fd, offset, kind == Read ? F_RDLCK : F_WRLCK); }

bool FileLock::lock(long long offset, Kind kind, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const short type = kind == Read ? F_RDLCK : F_WRLCK;
    if (setLock(m_fd, offset, type)) return true;
    if (m_local < 0) m_local = isLocalFileSystem(m_fd) ? 1 : 0;
    if (m_local == 1 && timeoutMs > 0)
        if (const std::optional<bool> had = waitInKernel(m_fd, offset, type, deadline)) return *had;
    int pause = 50; // microseconds, growing
    for (;;) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        if (pause < 5000) pause *= 2;
        if (setLock(m_fd, offset, type)) return true;
    }
}

void FileLock::unlock(long long offset) { setLock(m_fd, offset, F_UNLCK); }

int FileLock::defaultTimeoutMs() { return 15000; }

} // namespace db
