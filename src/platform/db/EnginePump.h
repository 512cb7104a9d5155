// The window's events pumped from inside the engine: a sync run on a thread
// of its own while the calling thread pumps, and the turns of a long write.
// While such a turn runs, the engine is in the middle of a statement on this
// thread; a statement begun from it is refused (refuseWhilePumping).
#pragma once
#include "platform/WaitPump.h"
#include <functional>
#include <future>
#include <memory>

namespace db::enginepump {

// True while this thread's pump runs from inside the engine.
bool pumping();
// DbError "in use" when pumping(): called where a statement or a
// transaction begins.
void refuseWhilePumping();

// WaitPump::idle(), the turn marked as inside the engine.
void idle();
// WaitPump::pumpNow(), marked likewise.
void pumpNow();

// Runs job on the calling thread's worker (a thread of its own, started
// at the first job, kept until the thread ends).
void post(std::function<void()> job);

// Without a pump, work() here. With one, work runs on the thread's worker
// and the calling thread pumps while it lasts (not at all when it is over
// within the pump's period); the work's result comes back.
template <typename F>
auto runAside(F work) -> decltype(work())
{
    if (!platform::WaitPump::installed()) return work();
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto f = task->get_future();
    post([task] { (*task)(); });
    if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        idle();
        while (f.wait_for(platform::WaitPump::Period) != std::future_status::ready) pumpNow();
    }
    return f.get();
}

} // namespace db::enginepump
