// The byte streams records are read from and written to: a reader over the
// workbook stream's bytes and a growing writer.
#pragma once
#include <QByteArray>

namespace xls {

class TStreamReader {
public:
    explicit TStreamReader(const QByteArray &bytes) : m_bytes(bytes) {}
    qint64 position() const { return m_pos; }
    qint64 size() const { return m_bytes.size(); }
    void seek(qint64 pos) { m_pos = pos; }
    // Reads a 4-byte record header; false when fewer than 4 bytes are left.
    bool readHeader(quint16 &id, quint16 &size);
    // Reads exactly count bytes; false (nothing read) when fewer are left.
    bool read(qint64 count, QByteArray &out);
    void stepBack(qint64 count) { m_pos -= count; }
private:
    QByteArray m_bytes; // shared, so a reader may outlive the array it was given
    qint64 m_pos = 0;
};

class TStreamWriter {
public:
    void reserve(qint64 n) { m_bytes.reserve(n); }
    void write(const char *data, qint64 count) { m_bytes.append(data, count); }
    void write(const QByteArray &b) { m_bytes.append(b); }
    void writeWord(quint32 v)
    {
        const char b[2] = {char(v), char(v >> 8)};
        write(b, 2);
    }
    void writeCardinal(quint32 v)
    {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        write(b, 4);
    }
    void writeHeader(quint16 id, quint16 size)
    {
        writeWord(id);
        writeWord(size);
    }
    qint64 position() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }
private:
    QByteArray m_bytes;
};

} // namespace xls
