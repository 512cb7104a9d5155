// One thread that starts the write-back asked for, each on the file opened
// again, so that the table may be closed meanwhile. The thread lives as long
// as the process: a write-back still waiting at the exit is only a hint lost.
#include "platform/db/storage/files/Writeback.h"
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::writeback {
namespace {

class Starter {
public:
    void ask(int fd)
    {
        // A child forked after the thread started has no such thread, and
        // its copy of the lock may be held by it: it asks nothing.
        if (::getpid() != m_process) return;
        struct stat st;
        if (::fstat(fd, &st) != 0) return;
        std::lock_guard<std::mutex> hold(m_mutex);
        // A file already waiting is written back then, with what it has then.
        for (const Asked &a : m_queue)
            if (a.device == st.st_dev && a.inode == st.st_ino) return;
        // A description of its own, holding none of the table's locks: they
        // go with the table's descriptor whenever it is closed.
        const int copy = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (copy < 0) return;
        m_queue.push_back({copy, st.st_dev, st.st_ino});
        if (!m_started) {
            std::thread([this] { work(); }).detach();
            m_started = true;
        }
        m_ready.notify_one();
    }

private:
    struct Asked {
        int fd;
        dev_t device;
        ino_t inode;
    };

    [[noreturn]] void work()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        for (;;) {
            m_ready.wait(hold, [this] { return !m_queue.empty(); });
            const Asked a = m_queue.front();
            m_queue.pop_front();
            hold.unlock();
            ::sync_file_range(a.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(a.fd);
            hold.lock();
        }
    }

    const pid_t m_process = ::getpid();
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Asked> m_queue;
    bool m_started = false;
};

} // namespace

void start(int fd)
{
    // Never destroyed: its thread may be waiting on it when the process ends.
    static Starter *const starter = new Starter;
    starter->ask(fd);
}

} // namespace db::writeback
