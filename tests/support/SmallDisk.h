// A real file system that fills: a tmpfs of a few kilobytes mounted on a
// temporary folder while the object lives, so that a buffered write fails
// where the kernel says so (at the flush or the close), as on a full disk.
// Mounting needs root in a namespace that allows it; where it is refused,
// available() is false and the test skips.
#pragma once
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 64);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool available() const { return m_mounted; }
    // Why it is not available.
    const QString &why() const { return m_why; }
    // The mounted folder.
    QString path() const { return m_dir.path(); }
    // Fills what is left with a file named ballast, so that the next
    // write of any size fails with ENOSPC.
    void fill();
    // Removes the ballast.
    void free();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

} // namespace testsupport
