// The page stream in memory and on file.
#include "reporting/page/TRepStream.h"
#include "reporting/page/RepError.h"
#include <QDir>
#include <QTemporaryFile>
#include <cstring>
#include <QCoreApplication>

namespace rep {

TRepStream::TRepStream(qint32 memoryLimit) : m_limit(memoryLimit) {}

std::unique_ptr<TRepStream> TRepStream::CreateOnFile(const QString &fileName)
{
    std::unique_ptr<TRepStream> s(new TRepStream());
    s->m_inMemory = false;
    s->m_file = std::make_unique<QFile>(fileName);
    if (!s->m_file->open(QIODevice::ReadOnly))
        throw ERepError(QCoreApplication::translate("reporting", "Cannot open file %1").arg(fileName));
    return s;
}

TRepStream::~TRepStream()
{
    QMutexLocker lock(&m_lock);
    if (m_file) {
        m_file->close();
        if (!m_tempName.isEmpty()) QFile::remove(m_tempName);
    }
}

qint64 TRepStream::Read(char *buffer, qint64 count)
{
    QMutexLocker lock(&m_lock);
    if (count <= 0) return 0;
    if (m_inMemory) {
        qint64 n = std::min<qint64>(count, std::max<qint64>(0, m_memory.size() - m_memPos));
        if (n > 0) std::memcpy(buffer, m_memory.constData() + m_memPos, size_t(n));
        m_memPos += n;
        return n;
    }
    qint64 n = m_file->read(buffer, count);
    return n < 0 ? 0 : n;
}

void TRepStream::ReadBuffer(char *buffer, qint64 count)
{
    if (Read(buffer, count) != count) throw ERepError(QCoreApplication::translate("reporting", "Stream read error"));
}

qint64 TRepStream::Write(const char *buffer, qint64 count)
{
    QMutexLocker lock(&m_lock);
    if (count <= 0) return 0;
    if (m_inMemory) {
        qint64 end = m_memPos + count;
        if (end > m_memory.size()) m_memory.resize(end);
        std::memcpy(m_memory.data() + m_memPos, buffer, size_t(count));
        m_memPos = end;
        if (m_memory.size() > m_limit) spill();
        return count;
    }
    qint64 n = m_file->write(buffer, count);
    if (n != count) throw ERepError(QCoreApplication::translate("reporting", "Stream write error"));
    return n;
}

void TRepStream::spill()
{
    auto tmp = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/RPFXXXXXX.tmp"));
    tmp->setAutoRemove(false);
    if (!tmp->open())
        throw ERepError(QCoreApplication::translate("reporting", "Cannot create file %1").arg(tmp->fileTemplate()));
    if (tmp->write(m_memory) != m_memory.size()) {
        QString name = tmp->fileName();
        tmp->close();
        QFile::remove(name);
        throw ERepError(QCoreApplication::translate("reporting", "Cannot create file %1").arg(name));
    }
    tmp->seek(m_memPos);
    m_tempName = tmp->fileName();
    m_file = std::move(tmp);
    m_memory = QByteArray();
    m_inMemory = false;
}

qint64 TRepStream::Seek(qint64 offset, Origin origin)
{
    QMutexLocker lock(&m_lock);
    qint64 base = origin == FromBeginning ? 0 : origin == FromCurrent ? Position() : Size();
    qint64 target = std::max<qint64>(0, base + offset);
    if (m_inMemory) m_memPos = target;
    else m_file->seek(target);
    return target;
}

qint64 TRepStream::Position() const
{
    QMutexLocker lock(&m_lock);
    return m_inMemory ? m_memPos : m_file->pos();
}

qint64 TRepStream::Size() const
{
    QMutexLocker lock(&m_lock);
    return m_inMemory ? m_memory.size() : m_file->size();
}

int TRepStream::HeaderSize()
{
    QMutexLocker lock(&m_lock);
    qint64 keep = Position();
    // A plain first page behind the old 124-byte header has its page
    // signature at 124 + 8. A stream too short to hold a page has the
    // current header (a report without pages).
    int size = 128;
    if (Size() >= 136) {
        char sig[4];
        Seek(132);
        Read(sig, 4);
        if (std::memcmp(sig, "BCPG", 4) == 0) size = 124;
    }
    Seek(keep);
    return size;
}

void TRepStream::UpgradeHeader(char *h)
{
    if (HeaderSize() != 124) return;
    // Old layout: time at 12, reserved byte at 20, flag at 21, reserved
    // block at 22; new: 16, 24, 25, 26.
    std::memmove(h + 26, h + 22, 102);
    h[25] = h[21];
    h[24] = h[20];
    std::memmove(h + 16, h + 12, 8);
    std::memset(h + 12, 0, 4);
}

bool TRepStream::CopyTo(const std::function<bool(const QByteArray &block)> &put)
{
    QMutexLocker lock(&m_lock);
    Seek(0);
    char buf[10240];
    for (;;) {
        const qint64 n = Read(buf, sizeof buf);
        if (n <= 0) return true;
        if (!put(QByteArray::fromRawData(buf, n))) return false;
    }
}

} // namespace rep
