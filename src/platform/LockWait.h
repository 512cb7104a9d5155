// The wait for a byte-range lock (an open-file-description lock) that
// sleeps in the kernel until the holder lets go, and ends when its time is
// up: the engine's table locks and the settings files' locks wait so, so
// that a lock let go is taken at once rather than at the next of a series
// of pauses.
#pragma once
#include <chrono>
#include <optional>

struct flock;

namespace platform {

// Takes the lock `fl` describes on `fd` (F_OFD_SETLKW), waiting until
// `deadline` at most: true when had, false when the time ran out. nullopt
// when the wait cannot be made in the kernel (the timer's signal blocked in
// this thread or taken over by another handler, no timer) or the kernel
// refused the wait outright: the caller asks again at pauses.
std::optional<bool> waitForLock(int fd, const struct flock &fl, std::chrono::steady_clock::time_point deadline);

} // namespace platform
