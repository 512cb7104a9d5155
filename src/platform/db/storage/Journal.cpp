// Rollback journal: "BRLJRNL1", original size (8 bytes), then entries of
// offset (8), length (4) and the original bytes.
#include "platform/db/storage/Journal.h"
#include "platform/db/Value.h"
#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

const char kMagic[8] = {'B', 'R', 'L', 'J', 'R', 'N', 'L', '1'};

void writeAll(int fd, const char *data, size_t size, const QString &what)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw DbError(QStringLiteral("cannot write the journal of %1: %2").arg(what, QString::fromLocal8Bit(strerror(errno))));
        }
        data += n;
        size -= size_t(n);
    }
}

QByteArray readRange(int fd, qint64 offset, qint64 length)
{
    QByteArray buf(length, '\0');
    qint64 done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, buf.data() + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    buf.truncate(done);
    return buf;
}

void pwriteAll(int fd, const QByteArray &bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw DbError(QStringLiteral("cannot restore a table from its journal"));
        done += n;
    }
}

} // namespace

Journal::Journal(const QString &tablePath, qint64 originalSize)
    : m_path(pathFor(tablePath)), m_originalSize(originalSize)
{
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw DbError(QStringLiteral("cannot create the journal of %1").arg(QFileInfo(tablePath).fileName()));
    char head[16];
    memcpy(head, kMagic, 8);
    qint64 size = originalSize;
    memcpy(head + 8, &size, 8);
    writeAll(m_fd, head, sizeof head, QFileInfo(tablePath).fileName());
}

Journal::~Journal()
{
    if (m_fd >= 0) ::close(m_fd);
}

void Journal::save(int tableFd, qint64 offset, qint64 length)
{
    if (offset >= m_originalSize || m_saved.contains(offset)) return;
    m_saved.insert(offset);
    if (offset + length > m_originalSize) length = m_originalSize - offset;
    QByteArray original = readRange(tableFd, offset, length);
    QByteArray entry(12, '\0');
    qint64 off = offset;
    qint32 len = qint32(original.size());
    memcpy(entry.data(), &off, 8);
    memcpy(entry.data() + 8, &len, 4);
    entry += original;
    writeAll(m_fd, entry.constData(), size_t(entry.size()), m_path);
}

void Journal::commit()
{
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

void Journal::rollback(int tableFd)
{
    ::close(m_fd);
    m_fd = -1;
    replay(m_path.left(m_path.size() - int(strlen("-journal"))), tableFd);
}

bool Journal::exists(const QString &tablePath)
{
    struct stat st;
    return ::stat(QFile::encodeName(pathFor(tablePath)).constData(), &st) == 0;
}

void Journal::replay(const QString &tablePath, int tableFd)
{
    const QString path = pathFor(tablePath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray data = file.readAll();
    file.close();
    const Plan plan = check(tablePath, data, tableFd);
    for (auto it = plan.entries.crbegin(); it != plan.entries.crend(); ++it)
        pwriteAll(tableFd, data.mid(it->at, it->length), it->offset);
    if (plan.originalSize >= 0) {
        if (::ftruncate(tableFd, plan.originalSize) != 0)
            throw DbError(QStringLiteral("cannot restore %1 from its journal").arg(QFileInfo(tablePath).fileName()));
        ::fdatasync(tableFd);
    }
    ::unlink(QFile::encodeName(path).constData());
}

// The whole journal is read and checked before a byte of it is applied: its
// original size and every entry must be what a write batch of ours leaves.
// The earliest copy of a region is its original, so entries are applied
// newest first.
Journal::Plan Journal::check(const QString &tablePath, const QByteArray &data, int tableFd)
{
    const QString table = QFileInfo(tablePath).fileName();
    auto damaged = [&](const QString &why) {
        return DbError(QStringLiteral("table %1 cannot be opened: its rollback journal %2 is damaged (%3); "
                                      "the table and the journal are left as they are")
                           .arg(table, QFileInfo(pathFor(tablePath)).fileName(), why));
    };
    Plan plan;
    // Not one of ours, or cut before its header was whole (written before
    // any change to the table): nothing to apply.
    if (data.size() < 16 || memcmp(data.constData(), kMagic, 8) != 0) return plan;
    memcpy(&plan.originalSize, data.constData() + 8, 8);
    struct stat st;
    if (::fstat(tableFd, &st) != 0) throw damaged(QStringLiteral("the table cannot be read"));
    // A batch only ever grows the table, from a size that held a header.
    if (plan.originalSize < kSmallestTable || plan.originalSize > st.st_size)
        throw damaged(QStringLiteral("original size %1 for a table of %2 bytes").arg(plan.originalSize).arg(qint64(st.st_size)));
    qsizetype pos = 16;
    while (pos + 12 <= data.size()) {
        Entry e;
        memcpy(&e.offset, data.constData() + pos, 8);
        memcpy(&e.length, data.constData() + pos + 8, 4);
        e.at = pos + 12;
        if (e.length < 0 || e.offset < 0 || e.offset > plan.originalSize - e.length)
            throw damaged(QStringLiteral("an entry of %1 bytes at offset %2 lies outside the original %3 bytes")
                              .arg(e.length).arg(e.offset).arg(plan.originalSize));
        if (e.at + e.length > data.size()) break;   // the last entry, cut short: its write never began
        plan.entries.append(e);
        pos = e.at + e.length;
    }
    return plan;
}

} // namespace db
