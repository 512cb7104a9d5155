// A wait in the kernel ends when its time is up through a timer of the
// waiting thread, whose signal (caught by a handler that does nothing,
// without SA_RESTART) interrupts it.
#include "platform/LockWait.h"
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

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

} // namespace

std::optional<bool> waitForLock(int fd, const struct flock &fl, Clock::time_point deadline)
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
        struct flock request = fl;
        if (::fcntl(fd, F_OFD_SETLKW, &request) == 0) {
            had = true;
            break;
        }
        if (errno != EINTR) break; // the lock refused outright: asked again at pauses
    }
    // Once deleted the timer sends nothing more: a signal sent before it is
    // delivered at the latest on the return from this call, to the handler.
    const int saved = errno;
    ::timer_delete(timer);
    errno = saved;
    return had;
}

} // namespace platform
