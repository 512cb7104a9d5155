// The per-thread stack of pumps.
#include "platform/WaitPump.h"
#include <vector>

namespace platform {
namespace {

struct Installed {
    std::vector<std::shared_ptr<std::function<void()>>> pumps;
    std::chrono::steady_clock::time_point last{};
    int everyIdle = 0; // EveryIdle scopes alive
    int running = 0;   // runs of a pump under way
};

thread_local Installed t_installed;

} // namespace

WaitPump::WaitPump(std::function<void()> pump) : m_pump(std::make_shared<std::function<void()>>(std::move(pump)))
{
    t_installed.pumps.push_back(m_pump);
}

// Not always the innermost: windows may be hidden out of order.
WaitPump::~WaitPump() { std::erase(t_installed.pumps, m_pump); }

bool WaitPump::installed() { return !t_installed.pumps.empty(); }

void WaitPump::pumpNow()
{
    if (t_installed.pumps.empty()) return;
    // Held here: the pump may end its own installation while it runs.
    const std::shared_ptr<std::function<void()>> pump = t_installed.pumps.back();
    t_installed.last = std::chrono::steady_clock::now();
    struct Run {
        Run() { ++t_installed.running; }
        ~Run() { --t_installed.running; }
    } run;
    (*pump)();
}

int WaitPump::turns() { return t_installed.running; }

void WaitPump::idle()
{
    if (t_installed.pumps.empty()) return;
    if (t_installed.everyIdle == 0 && std::chrono::steady_clock::now() - t_installed.last < Period) return;
    pumpNow();
}

WaitPump::EveryIdle::EveryIdle() { ++t_installed.everyIdle; }

WaitPump::EveryIdle::~EveryIdle() { --t_installed.everyIdle; }

} // namespace platform
