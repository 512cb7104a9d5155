// The Windows-1250 codec, one 256-entry table of our own.
#include "platform/Cp1250.h"
#include <array>
#include <unordered_map>

namespace cp1250 {
namespace {

// Unicode of the bytes 0x80..0xFF; 0xFFFD marks the undefined ones.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Reverse {
    std::unordered_map<char16_t, unsigned char> map;
    Reverse()
    {
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] != 0xFFFD) map[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
        // Comma-below letters are stored as their cedilla forms.
        map[0x0218] = map[0x015E];
        map[0x0219] = map[0x015F];
        map[0x021A] = map[0x0162];
        map[0x021B] = map[0x0163];
    }
};

const Reverse &reverse()
{
    static const Reverse r;
    return r;
}

} // namespace

char encodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return static_cast<char>(u);
    const auto &m = reverse().map;
    auto it = m.find(u);
    return it == m.end() ? '?' : static_cast<char>(it->second);
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.resize(text.size());
    char *p = out.data();
    for (QChar c : text) *p++ = encodeChar(c);
    return out;
}

QChar decodeChar(unsigned char b) { return b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]); }

QString decode(const char *data, qsizetype size)
{
    QString out;
    out.resize(size);
    QChar *p = out.data();
    for (qsizetype i = 0; i < size; ++i) p[i] = decodeChar(static_cast<unsigned char>(data[i]));
    return out;
}

QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

QString storedForm(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x0218: c = QChar(0x015E); break;
        case 0x0219: c = QChar(0x015F); break;
        case 0x021A: c = QChar(0x0162); break;
        case 0x021B: c = QChar(0x0163); break;
        default: break;
        }
    }
    return out;
}

bool canEncode(const QString &text)
{
    const auto &m = reverse().map;
    for (QChar c : text)
        if (c.unicode() >= 0x80 && !m.count(c.unicode())) return false;
    return true;
}

} // namespace cp1250
