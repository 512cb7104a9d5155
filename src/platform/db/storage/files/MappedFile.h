// A read-only shared mapping of a table file that never raises SIGBUS: a
// page read past the file's end (the file cut short by another process
// while mapped) reads as zeros and marks the mapping, so that its owner
// can check after reading and answer "table is damaged".
#pragma once
#include <QtGlobal>

namespace db {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps `capacity` bytes of fd from its start (replacing any earlier
    // mapping); false when the system refuses.
    bool map(int fd, qint64 capacity);
    void unmap();
    // Lets go of the pages read so far (the process's resident memory); the
    // mapping stays, and a page read again comes back from the file.
    void release();

    const char *data() const { return m_data; }
    qint64 capacity() const { return m_capacity; }
    // True when a read since map() touched a page past the file's end, and
    // so read zeros instead of the file; false when unmapped.
    bool cut() const;

    struct Watch; // what the signal handler knows of a mapping

private:
    const char *m_data = nullptr;
    qint64 m_capacity = 0;
    Watch *m_watch = nullptr;
};

} // namespace db
