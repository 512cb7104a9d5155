// A fixed set of worker threads running submitted tasks in the order given;
// each submission hands back a future of its task. Used where independent
// pieces of work (compressed blocks, taxpayers) can run on all cores.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class TaskPool {
public:
    // threads <= 0: one per core.
    explicit TaskPool(int threads = 0);
    ~TaskPool(); // runs what is queued, then joins
    TaskPool(const TaskPool &) = delete;
    TaskPool &operator=(const TaskPool &) = delete;

    int threads() const { return int(m_workers.size()); }

    // The future carries the task's exception, if it raised one.
    template <typename F>
    auto submit(F task) -> std::future<decltype(task())>
    {
        using R = decltype(task());
        auto packaged = std::make_shared<std::packaged_task<R()>>(std::move(task));
        std::future<R> result = packaged->get_future();
        enqueue([packaged] { (*packaged)(); });
        return result;
    }

    // The number of cores, at least 1.
    static int coreCount();

private:
    void enqueue(std::function<void()> job);
    void work();

    std::vector<std::thread> m_workers;
    std::deque<std::function<void()>> m_queue;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace platform
