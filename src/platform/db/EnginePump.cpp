// The per-thread mark of a pump turned from inside the engine, and the
// per-thread worker of the work run aside.
#include "platform/db/EnginePump.h"
#include "platform/db/Value.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace db::enginepump {
namespace {

thread_local int t_depth = 0;

struct Mark {
    Mark() { ++t_depth; }
    ~Mark() { --t_depth; }
    Mark(const Mark &) = delete;
    Mark &operator=(const Mark &) = delete;
};

// One thread that runs the jobs posted to it in turn; a new thread for
// each sync of a commit would cost more than a fast sync.
class Worker {
public:
    Worker()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              for (;;) {
                  m_ready.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                  if (m_jobs.empty()) return;
                  std::function<void()> job = std::move(m_jobs.front());
                  m_jobs.pop_front();
                  lock.unlock();
                  job();
                  lock.lock();
              }
          })
    {
    }
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread; // last: started once the rest is made
};

} // namespace

void post(std::function<void()> job)
{
    thread_local Worker worker;
    worker.post(std::move(job));
}

bool pumping() { return t_depth > 0; }

void refuseWhilePumping()
{
    // The statement under way would be read or written half done: the
    // window's events that start another one wait until it ends.
    if (pumping()) throw DbError(QStringLiteral("the tables are in use by an operation that has not finished"));
}

void idle()
{
    if (!platform::WaitPump::installed()) return;
    const Mark mark;
    platform::WaitPump::idle();
}

void pumpNow()
{
    if (!platform::WaitPump::installed()) return;
    const Mark mark;
    platform::WaitPump::pumpNow();
}

} // namespace db::enginepump
