// The bind mounts of the tests.
#include "support/BindMount.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

// Makes the target folder, binds the source over it and keeps the error text on failure, which the
// destructor reads through mounted().
BindMount::BindMount(const QString &source, const QString &target) : m_target(target)
{
    QDir().mkpath(target);
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr)
        != 0)
        m_refusal = QStringLiteral("mount --bind %1 %2 refused: %3")
                        .arg(source, target, QString::fromLocal8Bit(std::strerror(errno)));
}

BindMount::~BindMount()
{
    // MNT_DETACH unhooks the mount even while files in it are open.
    if (mounted()) ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}

} // namespace testsupport
