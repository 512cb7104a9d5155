// What a thread does while it waits for work it handed to other threads: the
// window's thread pumps its events there, so that a long run goes on
// repainting and hears its stop button while the workers compute.
#pragma once
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace platform {

class WaitPump {
public:
    // How often a waiting thread runs its pump.
    static constexpr std::chrono::milliseconds Period{10};

    // Installs pump for the calling thread until destroyed; the innermost wins.
    explicit WaitPump(std::function<void()> pump);
    ~WaitPump();
    WaitPump(const WaitPump &) = delete;
    WaitPump &operator=(const WaitPump &) = delete;

    // Runs the calling thread's pump, if it has one, when the last run was
    // at least Period ago: for loops that do their own work on the thread.
    static void idle();
    // Runs the calling thread's pump now, if it has one.
    static void pumpNow();
    static bool installed();
    // How many runs of a pump are under way on this thread (one run inside
    // another's turn makes two): what the engine's guarded writes tell a
    // write made from inside a turn by.
    static int turns();

    // While it lives, idle() on this thread pumps at every call: a test
    // counts the turns a run gives, whatever the machine's speed.
    class EveryIdle {
    public:
        EveryIdle();
        ~EveryIdle();
        EveryIdle(const EveryIdle &) = delete;
        EveryIdle &operator=(const EveryIdle &) = delete;
    };

    // Waits for the future; a thread with a pump runs it once, then every
    // Period until the future is ready.
    template <typename T>
    static void wait(const std::future<T> &f)
    {
        if (!installed()) {
            f.wait();
            return;
        }
        pumpNow();
        while (f.wait_for(Period) != std::future_status::ready) pumpNow();
    }

    // Runs work on a thread of its own while the calling thread waits as
    // above; the work's result or exception comes back.
    template <typename F>
    static auto runAside(F work) -> decltype(work())
    {
        if (!installed()) return work();
        auto f = std::async(std::launch::async, std::move(work));
        wait(f);
        return f.get();
    }

private:
    std::shared_ptr<std::function<void()>> m_pump;
};

} // namespace platform
