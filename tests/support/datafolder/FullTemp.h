// The program's Temp on a small tmpfs that is full, while the object lives
// (support/SmallDisk.h): whatever the program writes to Temp meets a full
// disk. Where mounting is refused, available() is false and the test skips.
#pragma once
#include "core/AppState.h"
#include "support/SmallDisk.h"
#include <QDir>
#include <QStringList>

namespace testsupport {

class FullTemp {
public:
    FullTemp() : m_temp(core::folders().temp)
    {
        if (!m_disk.available()) return;
        core::folders().temp = m_disk.path();
        m_disk.fill();
    }
    ~FullTemp() { core::folders().temp = m_temp; }
    FullTemp(const FullTemp &) = delete;
    FullTemp &operator=(const FullTemp &) = delete;

    bool available() const { return m_disk.available(); }
    const QString &why() const { return m_disk.why(); }
    QString path() const { return m_disk.path(); }
    // The files in it but the one that fills it: what a failed write left.
    QStringList leftovers() const
    {
        QStringList files = QDir(path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("ballast"));
        return files;
    }

private:
    SmallDisk m_disk;
    QString m_temp;
};

} // namespace testsupport
