// The file system a folder lives on, from the kernel's mount table
// (/proc/mounts; BIRLOVA_MOUNTS names another file for tests), and the
// mount options that keep byte-range locks on this machine, so that the
// other workstations sharing the folder never see them.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct Mount {
    QString device, point, type;
    QStringList options;
};

// The mount holding `path` (the longest mount point above it; a later line
// for the same point wins) in the text of a mount table.
std::optional<Mount> mountOf(const QString &path, const QByteArray &table);
// NFS "nolock" or "local_lock=<x>" other than none, CIFS/SMB "nobrl".
QStringList localLockOptions(const Mount &m);
// Both over the system's table for a folder (links resolved); empty when
// the table cannot be read.
QStringList localLockOptionsOf(const QString &folder);

} // namespace platform
