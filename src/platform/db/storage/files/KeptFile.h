// A file beside a table (its emptied journal, its change log) that the
// table's handle keeps open from one write batch to the next, so that a
// one-row statement does not open and close it each time. The open
// descriptor keeps the file's device and inode its own (no other file can
// take that number while it is open: a shared folder must provide it,
// Protocol.h), so the file is used again only while
// its name, looked at without following a link, still holds this very
// file; anything else there, and the kept file is let go.
#pragma once
#include <QtGlobal>
#include <sys/stat.h>
#include <sys/types.h>

namespace db {

class KeptFile {
public:
    KeptFile() = default;
    ~KeptFile() { release(); }
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // True when a file of this device and inode (as lstat or fstat give
    // them) is the kept file itself.
    bool is(quint64 device, quint64 inode) const
    {
        return m_fd >= 0 && quint64(m_device) == device && quint64(m_inode) == inode;
    }
    // What lies under the name now (null: nothing the file could be): the
    // kept file is let go unless it is there, and handed out by take() only
    // until the next keep().
    void note(const struct stat *named);
    // The kept file as last noted under its name (the caller's from now
    // on), with whether its name is known to last (Protocol.h R12); -1
    // when none.
    int take(bool &lasting);
    // Keeps an open descriptor (owned from now on); `lasting`: its name is
    // known to last. `handedOut`: it is the one take() last gave, whose
    // device and inode are known.
    void keep(int fd, bool lasting, bool handedOut);
    // The descriptor, still kept.
    int fd() const { return m_fd; }
    void release();

private:
    int m_fd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_lasting = false;
    bool m_under = false; // noted under its name
};

} // namespace db
