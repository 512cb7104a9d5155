// Byte-range locks on a table file (open-file-description locks, so that
// two handles of one process exclude each other like two processes do).
#pragma once

namespace db {

class FileLock {
public:
    enum Kind { Read, Write };
    // Regions far past any record: one taken by every opener (shared, or
    // exclusive for an exclusive open), one held by a statement.
    static constexpr long long kOpenRegion = 0x7FFFFFF0LL;
    static constexpr long long kStatementRegion = 0x7FFFFFF1LL;

    explicit FileLock(int fd) : m_fd(fd) {}
    bool tryLock(long long offset, Kind kind);
    // Waits until the lock is free or the time is up. On a local file
    // system the wait sleeps in the kernel, which wakes it the moment the
    // holder lets go; elsewhere (a share's client may answer a waiting lock
    // late) the lock is asked for again at growing pauses.
    bool lock(long long offset, Kind kind, int timeoutMs);
    void unlock(long long offset);

    static int defaultTimeoutMs();
private:
    int m_fd;
    int m_local = -1; // the file system is local (1), not (0), not asked yet (-1)
};

} // namespace db
