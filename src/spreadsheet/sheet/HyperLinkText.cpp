// A hyperlink record's target and texts decoded and encoded: web addresses,
// files (with an 8-bit and a Unicode path), network paths and places in the
// workbook, and the screen tip record beside the link.
#include "spreadsheet/sheet/HyperLinks.h"
#include "platform/Cp1250.h"

namespace xls {

namespace {
const QByteArray kStdLink = QByteArray::fromHex("d0c9ea79f9bace118c8200aa004ba90b");
const QByteArray kUrlMoniker = QByteArray::fromHex("e0c9ea79f9bace118c8200aa004ba90b");
const QByteArray kFileMoniker = QByteArray::fromHex("0303000000000000c000000000000046");

QString utf16(const QByteArray &d, qint64 pos, qint64 chars)
{
    QString s;
    for (qint64 i = 0; i < chars && pos + 2 * i + 1 < d.size(); ++i) s += QChar(GetWord(d, pos + 2 * i));
    return s;
}

void putUtf16(QByteArray &d, const QString &s)
{
    for (QChar c : s) {
        d.append(char(c.unicode() & 0xFF));
        d.append(char(c.unicode() >> 8));
    }
}

void putCardinal(QByteArray &d, quint32 v)
{
    QByteArray b(4, '\0');
    SetCardinal(b, 0, v);
    d.append(b);
}

void putWord(QByteArray &d, quint32 v)
{
    d.append(char(v & 0xFF));
    d.append(char((v >> 8) & 0xFF));
}

// A text part: character count with the zero, the characters, the zero.
QString readText(const QByteArray &d, qint64 &pos)
{
    if (pos + 4 > d.size()) return {};
    const qint64 c = GetCardinal(d, pos);
    const QString s = utf16(d, pos + 4, c > 0 ? c - 1 : 0);
    pos += 4 + 2 * c;
    return s;
}

void putText(QByteArray &d, const QString &s)
{
    putCardinal(d, quint32(s.size() + 1));
    putUtf16(d, s);
    putWord(d, 0);
}
} // namespace

std::unique_ptr<THLinkRecord> THLinkRecord::CreateNew(const TCellBlock &b, const THyperLink &link)
{
    QByteArray d(8, '\0');
    d.append(kStdLink);
    putCardinal(d, 2);
    putCardinal(d, 0);
    auto r = std::make_unique<THLinkRecord>(rid::HLink, d);
    r->SetCellRange(b);
    r->SetHyperLink(link);
    return r;
}

THyperLink THLinkRecord::GetHyperLink() const
{
    THyperLink h;
    if (Data.size() < 32) return h;
    const quint32 flags = GetCardinal(Data, 28);
    qint64 pos = 32;
    if ((flags & 0x14) == 0x14) h.Description = readText(Data, pos);
    if (flags & 0x80) h.TargetFrame = readText(Data, pos);
    const bool plain = !(flags & 0x60);
    h.Kind = 3;
    if ((flags & 0x103) == 0x03 && plain && Data.mid(pos, 16) == kUrlMoniker) {
        const qint64 bytes = GetCardinal(Data, pos + 16);
        h.Text = utf16(Data, pos + 20, (bytes - 2) / 2);
        pos += 20 + bytes;
        h.Kind = 0;
    } else if ((flags & 0x101) == 0x01 && plain && Data.mid(pos, 16) == kFileMoniker) {
        const int up = GetWord(Data, pos + 16);
        const qint64 len = GetCardinal(Data, pos + 18);
        const QByteArray narrow = Data.mid(pos + 22, std::max<qint64>(0, len - 1));
        pos += 22 + len + 24;
        const qint64 unicode = GetCardinal(Data, pos);
        pos += 4;
        QString path = cp1250::decode(narrow);
        if (unicode > 0) {
            const qint64 bytes = GetCardinal(Data, pos);
            path = utf16(Data, pos + 6, bytes / 2);
            pos += unicode;
        }
        h.Text = QStringLiteral("..\\").repeated(up) + path;
        h.Kind = 1;
    } else if ((flags & 0x103) == 0x103 && plain) {
        h.Text = readText(Data, pos);
        h.Kind = 2;
    }
    if (flags & 0x08) h.TextMark = readText(Data, pos);
    if (m_tip && m_tip->Data.size() >= 12) h.Hint = utf16(m_tip->Data, 10, (m_tip->Data.size() - 12) / 2);
    return h;
}

void THLinkRecord::SetHyperLink(const THyperLink &h)
{
    QByteArray d = Data.left(32);
    quint32 flags = 0;
    if (!h.Description.isEmpty()) {
        flags |= 0x14;
        putText(d, h.Description);
    }
    if (!h.TargetFrame.isEmpty()) {
        flags |= 0x80;
        putText(d, h.TargetFrame);
    }
    switch (h.Kind) {
    case 0:
        flags |= 0x03;
        d.append(kUrlMoniker);
        putCardinal(d, quint32(2 * h.Text.size() + 2));
        putUtf16(d, h.Text);
        putWord(d, 0);
        break;
    case 1: {
        flags |= 0x01;
        QString path = h.Text;
        int up = 0;
        while (path.startsWith(QLatin1String("..\\"))) {
            path.remove(0, 3);
            ++up;
        }
        d.append(kFileMoniker);
        putWord(d, quint32(up));
        QByteArray narrow;
        bool wide = false;
        for (QChar c : path) {
            narrow.append(c.unicode() > 255 ? '?' : char(c.unicode()));
            wide |= c.unicode() > 255;
        }
        putCardinal(d, quint32(narrow.size() + 1));
        d.append(narrow).append('\0');
        putWord(d, 0xFFFF);
        putWord(d, 0xDEAD);
        d.append(QByteArray(20, '\0'));
        if (!wide) {
            putCardinal(d, 0);
        } else {
            putCardinal(d, quint32(2 * path.size() + 6));
            putCardinal(d, quint32(2 * path.size()));
            putWord(d, 3);
            putUtf16(d, path);
        }
        break;
    }
    case 2:
        flags |= 0x103;
        putText(d, h.Text);
        break;
    default: break;
    }
    if (!h.TextMark.isEmpty()) {
        flags |= 0x08;
        putText(d, h.TextMark);
    }
    SetCardinal(d, 28, flags);
    Data = d;
    if (h.Hint.isEmpty()) {
        m_tip.reset();
    } else {
        QByteArray t(10, '\0');
        SetWord(t, 0, 0x0800);
        putUtf16(t, h.Hint);
        putWord(t, 0);
        m_tip = std::make_unique<TBaseRecord>(rid::HLinkTooltip, t);
    }
}

} // namespace xls
