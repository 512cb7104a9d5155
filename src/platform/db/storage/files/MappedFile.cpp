// The SIGBUS handler behind MappedFile: a fault inside a watched mapping
// puts a page of zeros over the faulting page and marks the watch; any
// other SIGBUS goes to the handler that was there before (by default it
// kills the process, as it would have).
#include "platform/db/storage/files/MappedFile.h"
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace db {

// Watches are never freed, only reused, so that the handler can walk the
// list at any moment without a lock.
struct MappedFile::Watch {
    std::atomic<bool> used{false};
    std::atomic<std::uintptr_t> begin{0}, end{0};
    std::atomic<bool> cut{false};
    Watch *next = nullptr;
};

namespace {

std::atomic<MappedFile::Watch *> g_watches{nullptr};
struct sigaction g_previous;
std::uintptr_t g_pageSize = 4096;

void onBus(int signal, siginfo_t *info, void *context)
{
    if (info->si_code == BUS_ADRERR) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (MappedFile::Watch *w = g_watches.load(std::memory_order_acquire); w; w = w->next) {
            if (at < w->begin.load(std::memory_order_acquire) || at >= w->end.load(std::memory_order_acquire)) continue;
            void *page = reinterpret_cast<void *>(at & ~(g_pageSize - 1));
            if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
                break;
            w->cut.store(true, std::memory_order_release);
            return; // the read is made again, on the zeros
        }
    }
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // Not ours: the default action, when the faulting read is made again.
    ::signal(SIGBUS, SIG_DFL);
}

void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        if (size > 0) g_pageSize = std::uintptr_t(size);
        struct sigaction action = {};
        action.sa_sigaction = onBus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

MappedFile::Watch *takeWatch()
{
    MappedFile::Watch *head = g_watches.load(std::memory_order_acquire);
    for (MappedFile::Watch *w = head; w; w = w->next)
        if (!w->used.exchange(true)) return w;
    auto *w = new MappedFile::Watch;
    w->used.store(true);
    w->next = head;
    while (!g_watches.compare_exchange_weak(w->next, w, std::memory_order_acq_rel)) {}
    return w;
}

} // namespace

bool MappedFile::map(int fd, qint64 capacity)
{
    unmap();
    installHandler();
    void *p = ::mmap(nullptr, size_t(capacity), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    if (!m_watch) m_watch = takeWatch();
    m_watch->cut.store(false, std::memory_order_relaxed);
    // Never a range wider than the mapping, even between the two stores.
    m_watch->begin.store(reinterpret_cast<std::uintptr_t>(p), std::memory_order_release);
    m_watch->end.store(reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(capacity), std::memory_order_release);
    m_data = static_cast<const char *>(p);
    m_capacity = capacity;
    return true;
}

void MappedFile::unmap()
{
    if (m_watch) {
        m_watch->end.store(0, std::memory_order_release);
        m_watch->begin.store(0, std::memory_order_release);
        m_watch->cut.store(false, std::memory_order_release);
    }
    if (m_data) ::munmap(const_cast<char *>(m_data), size_t(m_capacity));
    m_data = nullptr;
    m_capacity = 0;
}

void MappedFile::release()
{
    if (m_data) ::madvise(const_cast<char *>(m_data), size_t(m_capacity), MADV_DONTNEED);
}

MappedFile::~MappedFile()
{
    unmap();
    if (m_watch) m_watch->used.store(false, std::memory_order_release);
}

bool MappedFile::cut() const { return m_watch && m_watch->cut.load(std::memory_order_acquire); }

} // namespace db
