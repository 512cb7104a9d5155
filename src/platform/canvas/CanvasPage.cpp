// Writing and reading the binary page format, with every length checked
// against the bytes that are there.
#include "platform/canvas/CanvasPage.h"
#include "platform/canvas/CanvasTypes.h"
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace canvas {

bool Command::operator==(const Command &o) const
{
    if (op != o.op || intCount != o.intCount || hasText != o.hasText || hasData != o.hasData) return false;
    for (int i = 0; i < intCount; ++i)
        if (ints[i] != o.ints[i]) return false;
    return (!hasText || text == o.text) && (!hasData || data == o.data);
}

namespace {
const char kMagic[4] = {'B', 'C', 'P', 'G'};

void putU16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void putU32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

class Reader {
public:
    explicit Reader(const QByteArray &b) : m_b(b) {}
    void need(qint64 n) const
    {
        if (n < 0 || m_pos + n > m_b.size()) throw PageFormatError("page data is truncated");
    }
    quint8 u8()
    {
        need(1);
        return quint8(m_b[m_pos++]);
    }
    quint16 u16()
    {
        need(2);
        auto v = qFromLittleEndian<quint16>(m_b.constData() + m_pos);
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        need(4);
        auto v = qFromLittleEndian<quint32>(m_b.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    QByteArray bytes(qint64 n)
    {
        need(n);
        QByteArray r = m_b.mid(m_pos, n);
        m_pos += n;
        return r;
    }
    qint64 pos() const { return m_pos; }
    qint64 left() const { return m_b.size() - m_pos; }
private:
    const QByteArray &m_b;
    qint64 m_pos = 0;
};
} // namespace

bool Page::hasSaneSize() const
{
    if (width <= 0 || height <= 0 || dpiX < kMinDpi || dpiX > kMaxDpi || dpiY < kMinDpi || dpiY > kMaxDpi) return false;
    const double w = width * 25.4 / dpiX, h = height * 25.4 / dpiY;
    const auto within = [](double a, double b) { return std::max(a, b) <= kMaxAspect * std::min(a, b); };
    return w >= kMinSideMm && w <= kMaxSideMm && h >= kMinSideMm && h <= kMaxSideMm && within(w, h)
           && within(width, height);
}

QByteArray Page::toBytes() const
{
    QByteArray b;
    b.reserve(28 + qsizetype(commands.size()) * 24);
    b.append(kMagic, 4);
    putU16(b, 1);
    putU16(b, 0);
    putU32(b, quint32(width));
    putU32(b, quint32(height));
    putU32(b, quint32(dpiX));
    putU32(b, quint32(dpiY));
    putU32(b, quint32(commands.size()));
    for (const Command &c : commands) {
        b.append(char(c.op));
        b.append(char(c.intCount));
        putU16(b, quint16((c.hasText ? 1 : 0) | (c.hasData ? 2 : 0)));
        for (int i = 0; i < c.intCount; ++i) putU32(b, quint32(c.ints[i]));
        if (c.hasText) {
            putU32(b, quint32(c.text.size()));
            for (QChar ch : c.text) putU16(b, ch.unicode());
        }
        if (c.hasData) {
            putU32(b, quint32(c.data.size()));
            b.append(c.data);
        }
    }
    return b;
}

Page Page::fromBytes(const QByteArray &bytes)
{
    Reader r(bytes);
    if (r.bytes(4) != QByteArray(kMagic, 4)) throw PageFormatError("not a canvas page");
    if (r.u16() != 1) throw PageFormatError("unknown canvas page version");
    r.u16();
    Page p;
    p.width = r.i32();
    p.height = r.i32();
    p.dpiX = r.i32();
    p.dpiY = r.i32();
    if (!p.hasSaneSize()) throw PageFormatError("the page size or resolution is outside sane bounds");
    quint32 count = r.u32();
    // Each command takes at least 4 bytes: a count beyond that is damage.
    if (count > quint64(r.left()) / 4) throw PageFormatError("page data is truncated");
    p.commands.reserve(count);
    for (quint32 k = 0; k < count; ++k) {
        Command c;
        quint8 op = r.u8();
        if (op < 1 || op > kLastOp) throw PageFormatError("unknown drawing command");
        c.op = Op(op);
        c.intCount = r.u8();
        if (c.intCount > kMaxCommandInts) throw PageFormatError("invalid drawing command");
        quint16 flags = r.u16();
        c.hasText = flags & 1;
        c.hasData = flags & 2;
        for (int i = 0; i < c.intCount; ++i) c.ints[i] = r.i32();
        if (c.hasText) {
            quint32 n = r.u32();
            r.need(qint64(n) * 2);
            c.text.resize(n);
            for (quint32 i = 0; i < n; ++i) c.text[i] = QChar(r.u16());
        }
        if (c.hasData) c.data = r.bytes(r.u32());
        p.commands.push_back(std::move(c));
    }
    if (r.left() != 0) throw PageFormatError("trailing bytes after the page");
    return p;
}

int Font::pixelsForPoints(double points, double dpi) { return int(std::lround(points * dpi / 72.0)); }

} // namespace canvas
