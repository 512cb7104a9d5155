// A table's file beside it kept open between write batches.
#include "platform/db/storage/files/KeptFile.h"
#include <unistd.h>

namespace db {

void KeptFile::note(const struct stat *named)
{
    m_under = named && is(quint64(named->st_dev), quint64(named->st_ino));
    if (!m_under) release();
}

int KeptFile::take(bool &lasting)
{
    if (!m_under || m_fd < 0) return -1;
    const int fd = m_fd;
    m_fd = -1;
    // Device and inode stay as they are, so that keep() with handedOut can take the descriptor
    // back without another fstat.
    m_under = false;
    lasting = m_lasting;
    return fd;
}

void KeptFile::keep(int fd, bool lasting, bool handedOut)
{
    // Going on would have release() close the very descriptor to be kept.
    if (fd == m_fd) return;
    release();
    if (!handedOut) {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return;
        }
        m_device = st.st_dev;
        m_inode = st.st_ino;
    }
    m_fd = fd;
    m_lasting = lasting;
    // A new note() must find the file under its name before take() gives it out again.
    m_under = false;
}

void KeptFile::release()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_under = false;
}

} // namespace db
