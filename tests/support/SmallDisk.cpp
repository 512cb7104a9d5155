// A small tmpfs mounted for a test.
#include "support/SmallDisk.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Mounts a size-limited tmpfs over a temporary folder and can use up its space and give it back. A
// failed step leaves the object unmounted with the reason kept, rather than throwing.
SmallDisk::SmallDisk(int kilobytes)
{
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Runs before m_dir is destroyed, so the folder is unmounted before its removal. MNT_DETACH
    // lets this work even with files still open.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    const QByteArray name = QFile::encodeName(m_dir.path() + QStringLiteral("/ballast"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray block(4096, 'x');
    // Stops at the first write that adds nothing; a partial write goes round again.
    while (::write(fd, block.constData(), block.size()) > 0) {}
    // Less than a block may still be free: fill it byte by byte.
    while (::write(fd, "x", 1) > 0) {}
    ::close(fd);
}

void SmallDisk::free() { ::unlink(QFile::encodeName(m_dir.path() + QStringLiteral("/ballast")).constData()); }

} // namespace testsupport
