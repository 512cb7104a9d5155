// The page stream: bytes kept in memory up to a limit, then moved to a
// temporary file named "RPF..." in the system's temp folder; or a saved
// report file opened for reading. Every access takes the stream's lock.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <memory>

namespace rep {

class TRepStream {
public:
    enum Origin { FromBeginning, FromCurrent, FromEnd };

    explicit TRepStream(qint32 memoryLimit);
    // Opens an existing report file for reading; ERepError when it cannot.
    static std::unique_ptr<TRepStream> CreateOnFile(const QString &fileName);
    ~TRepStream();
    TRepStream(const TRepStream &) = delete;
    TRepStream &operator=(const TRepStream &) = delete;

    qint64 Read(char *buffer, qint64 count);
    // Reads exactly count bytes or raises "Stream read error".
    void ReadBuffer(char *buffer, qint64 count);
    // Writes; crossing the memory limit moves every byte to a temporary
    // file (ERepError when it cannot be created; the bytes stay in memory).
    qint64 Write(const char *buffer, qint64 count);
    qint64 Seek(qint64 offset, Origin origin = FromBeginning);
    qint64 Position() const;
    qint64 Size() const;

    // 124 for a stream that starts with the old short header, else 128.
    int HeaderSize();
    // Rewrites a 124-byte header buffer (of 128 bytes room) into the
    // 128-byte layout when this stream has the old header.
    void UpgradeHeader(char *header128);
    // Hands the whole stream, block by block, to put; false as soon as put
    // refuses a block.
    bool CopyTo(const std::function<bool(const QByteArray &block)> &put);

    bool InMemory() const { return m_inMemory; }
    QString TemporaryFileName() const { return m_tempName; }
    qint32 MemoryLimit() const { return m_limit; }
    QRecursiveMutex &Lock() { return m_lock; }

private:
    TRepStream() = default;
    void spill();
    bool m_inMemory = true;
    QByteArray m_memory;
    qint64 m_memPos = 0;
    std::unique_ptr<QFile> m_file;
    QString m_tempName;
    qint32 m_limit = 0;
    mutable QRecursiveMutex m_lock;
};

} // namespace rep
