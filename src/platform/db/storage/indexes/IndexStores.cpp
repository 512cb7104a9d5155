// The stores held back per thread until its last table lock goes, and the
// thread that runs them aside.
#include "platform/db/storage/indexes/IndexStores.h"
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace db::indexstores {
namespace {

thread_local int t_held = 0;
thread_local std::vector<std::function<void()>> t_waiting;

std::atomic<bool> g_aside{false};
std::atomic<bool> g_started{false}; // a store was handed to the thread

void runHere(const std::function<void()> &store)
{
    try {
        store();
    } catch (...) {
        // An index is a cache: one not stored is made again later.
    }
}

// One thread, started at the first store handed to it and left to run to
// the process's end; the stores still queued then are waited for.
class Worker {
public:
    static Worker &instance()
    {
        static Worker *worker = [] {
            auto *w = new Worker;
            std::atexit([] { Worker::instance().waitIdle(); });
            return w;
        }();
        return *worker;
    }
    // True in the process that started the thread: a forked child has none.
    bool ours() const { return m_pid == ::getpid(); }
    void post(std::function<void()> store)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(store));
        }
        m_wake.notify_all();
    }
    void waitIdle()
    {
        if (!ours()) return;
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    Worker()
    {
        std::thread([this] { run(); }).detach();
    }
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            std::function<void()> store = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            lock.unlock();
            runHere(store);
            lock.lock();
            m_busy = false;
            m_wake.notify_all();
        }
    }
    const pid_t m_pid = ::getpid();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
};

void run(std::function<void()> store)
{
    if (g_aside.load() && Worker::instance().ours()) {
        g_started.store(true);
        Worker::instance().post(std::move(store));
    } else runHere(store);
}

} // namespace

void held() { ++t_held; }

void released()
{
    if (t_held > 0) --t_held;
    // Run one by one: a store never takes a lock, but the list is taken
    // whole first all the same.
    while (t_held == 0 && !t_waiting.empty()) {
        std::vector<std::function<void()>> stores;
        std::swap(stores, t_waiting);
        for (auto &s : stores) run(std::move(s));
    }
}

int heldNow() { return t_held; }

void post(std::function<void()> store)
{
    if (t_held > 0) t_waiting.push_back(std::move(store));
    else run(std::move(store));
}

void setAside(bool on)
{
    g_aside.store(on);
    if (!on) waitAside();
}

bool aside() { return g_aside.load(); }

void waitAside()
{
    if (g_started.load()) Worker::instance().waitIdle();
}

} // namespace db::indexstores
