// Frame headers, frame extraction and the component-streaming strings.
#include "admin/net/FrameCodec.h"
#include <QtEndian>

namespace admin::net {

namespace {

void appendInt32(QByteArray &out, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

qint32 int32At(const QByteArray &bytes, qsizetype pos) { return qFromLittleEndian<qint32>(bytes.constData() + pos); }

} // namespace

QByteArray MakeFrameHeader(qint32 packetId, qint32 payloadSize)
{
    QByteArray h;
    h.reserve(FrameHeaderSize);
    // The length field counts the header too, so a 100-byte payload is announced as 108 and an
    // empty one as 8.
    appendInt32(h, FrameHeaderSize + payloadSize);
    appendInt32(h, packetId);
    return h;
}

std::optional<Frame> ExtractPacket(QByteArray &buffer, qint64 maxPayload, bool *tooLong)
{
    if (tooLong) *tooLong = false;
    // With fewer than 8 bytes the buffer stays untouched, so the caller can try again once more
    // bytes have been appended.
    if (buffer.size() < FrameHeaderSize) return std::nullopt;
    const qint32 length = int32At(buffer, 0);
    Frame f;
    f.id = int32At(buffer, 4);
    // A length of 8 or less, negative included, is a frame without payload.
    const qint64 payload = length > FrameHeaderSize ? qint64(length) - FrameHeaderSize : 0;
    // The bound is checked before the payload has to be complete, so an oversized frame is refused
    // from its header alone and the buffer never has to grow to hold it.
    if (payload > maxPayload) {
        if (tooLong) *tooLong = true;
        return std::nullopt;
    }
    if (buffer.size() < FrameHeaderSize + payload) return std::nullopt;
    f.payload = buffer.mid(FrameHeaderSize, payload);
    buffer.remove(0, FrameHeaderSize + payload);
    return f;
}

QByteArray StreamText(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 0x7F) ascii = false;
    QByteArray out;
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        out.append(char(20));
        appendInt32(out, qint32(utf8.size()));
        return out + utf8;
    }
    const QByteArray bytes = text.toLatin1();
    // The text is pure ASCII here, so bytes equal characters: 255 of them still fit the one-byte
    // length, 256 need the four-byte form.
    if (bytes.size() < 256) {
        out.append(char(6));
        out.append(char(bytes.size()));
    } else {
        out.append(char(12));
        appendInt32(out, qint32(bytes.size()));
    }
    return out + bytes;
}

std::optional<QString> ReadStreamText(const QByteArray &bytes, qsizetype &pos)
{
    if (pos >= bytes.size()) return std::nullopt;
    const char kind = bytes[pos];
    qint64 length = 0;
    qsizetype start = 0;
    if (kind == 6) {
        if (pos + 2 > bytes.size()) return std::nullopt;
        // Without the unsigned cast, lengths from 128 to 255 would read as negative where char is
        // signed.
        length = quint8(bytes[pos + 1]);
        start = pos + 2;
    } else if (kind == 12 || kind == 20) {
        if (pos + 5 > bytes.size()) return std::nullopt;
        length = int32At(bytes, pos + 1);
        start = pos + 5;
    } else {
        return std::nullopt;
    }
    // A negative or overlong length is refused before `pos` moves, so a failed read leaves the
    // caller's position where it was. The sum is done in 64 bits and cannot overflow.
    if (length < 0 || start + length > bytes.size()) return std::nullopt;
    const QByteArray body = bytes.mid(start, length);
    pos = start + length;
    return kind == 20 ? QString::fromUtf8(body) : QString::fromLatin1(body);
}

} // namespace admin::net
