// One thread that starts the write-back asked for, each on the file opened
// again, so that the table may be closed meanwhile.
#include "platform/db/storage/Writeback.h"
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
    ~Starter()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_done = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable()) m_thread.join();
        for (const Asked &a : m_queue) ::close(a.fd);
    }

    void ask(int fd)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0) return;
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_done) return;
        // A file already waiting is written back then, with what it has then.
        for (const Asked &a : m_queue)
            if (a.device == st.st_dev && a.inode == st.st_ino) return;
        // A description of its own, holding none of the table's locks: they
        // go with the table's descriptor whenever it is closed.
        const int copy = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (copy < 0) return;
        m_queue.push_back({copy, st.st_dev, st.st_ino});
        if (!m_thread.joinable()) m_thread = std::thread([this] { work(); });
        m_ready.notify_one();
    }

private:
    struct Asked {
        int fd;
        dev_t device;
        ino_t inode;
    };

    void work()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        for (;;) {
            m_ready.wait(hold, [this] { return m_done || !m_queue.empty(); });
            if (m_done) return;
            const Asked a = m_queue.front();
            m_queue.pop_front();
            hold.unlock();
            ::sync_file_range(a.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            ::close(a.fd);
            hold.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Asked> m_queue;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

void start(int fd)
{
    static Starter starter;
    starter.ask(fd);
}

} // namespace db::writeback
