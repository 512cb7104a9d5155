// A data folder read whole, with the match of a guarded table's columns
// (FolderReadings.h).
#include "platform/db/guard/FolderReadings.h"
#include <QByteArray>
#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace db::guard {

namespace {

// The columns of the dBASE table open on `fd` (each one's name, type,
// width and decimals, after the record's length), or empty when it is none.
QByteArray columnsOf(int fd)
{
    unsigned char head[32];
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head)) return {};
    const int headerLength = head[8] | head[9] << 8;
    if (headerLength < 65 || headerLength > 32 + 32 * 255 + 1) return {}; // one column at least, 255 at most
    QByteArray descriptors(headerLength - 32, '\0');
    if (::pread(fd, descriptors.data(), size_t(descriptors.size()), 32) != ssize_t(descriptors.size())) return {};
    QByteArray columns(reinterpret_cast<const char *>(head) + 10, 2);
    for (qsizetype at = 0; at + 32 <= descriptors.size() && descriptors[at] != '\x0D'; at += 32)
        columns += descriptors.mid(at, 12) + descriptors.mid(at + 16, 2);
    return columns.size() > 2 ? columns : QByteArray();
}

// The guarded name of a table known whose columns the file open on `fd`
// has, or empty.
QString guardedByColumns(const HeldTables &held, int fd)
{
    const QByteArray columns = columnsOf(fd);
    if (columns.isEmpty()) return {};
    for (const auto &[knownFd, name] : held.held())
        if (columnsOf(knownFd) == columns) return name;
    return {};
}

} // namespace

bool FolderReadings::read(HeldTables &held, const QString &folder, bool untold)
{
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    struct stat self;
    DIR *dir = ::fstat(dirFd, &self) == 0 ? ::fdopendir(dirFd) : nullptr;
    if (dir == nullptr) {
        ::close(dirFd);
        return false;
    }
    const auto before = m_last.constFind(folder);
    const bool byColumns = untold && before != m_last.cend();
    Inventory now{identityOf(self), {}};
    bool grew = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0) continue;
        now.entries.insert(quint64(entry->d_ino));
        const QString n = QFile::decodeName(entry->d_name);
        const QString name =
            n.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) ? held.guardedName({baseName(n)}) : QString();
        const bool isNew = byColumns && (before->folder != now.folder || !before->entries.contains(entry->d_ino));
        if (name.isEmpty() && !isNew) continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode) || held.known(identityOf(st)))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        const QString as = name.isEmpty() ? guardedByColumns(held, fd) : name;
        if (as.isEmpty()) ::close(fd);
        else if (held.hold(fd, as)) grew = true;
    }
    ::closedir(dir);
    if (untold) m_last.insert(folder, now);
    return grew;
}

} // namespace db::guard
