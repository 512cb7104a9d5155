// PDF content texts.
#include "reporting/export/PdfText.h"
#include "platform/Cp1250.h"
#include "reporting/controls/TRepFont.h"
#include "platform/canvas/CanvasTypes.h"

namespace rep {

QString RgbText(quint8 r, quint8 g, quint8 b)
{
    return QString::asprintf("%4.2f %4.2f %4.2f", r / 255.0, g / 255.0, b / 255.0).trimmed();
}

QString RgbText(QRgb c) { return RgbText(quint8(qRed(c)), quint8(qGreen(c)), quint8(qBlue(c))); }

QString BezierQuarterText(double x0, double y0, double x1, double y1, double rx, double ry)
{
    const double kx = rx * 0.55229, ky = ry * 0.55229;
    double c1x, c1y, c2x, c2y;
    if (x0 < x1 && y0 < y1) {
        c1x = x0;
        c1y = y0 + ky;
        c2x = x1 - kx;
        c2y = y1;
    } else if (x0 < x1) {
        c1x = x0 + kx;
        c1y = y0;
        c2x = x1;
        c2y = y1 + ky;
    } else if (y0 < y1) {
        c1x = x0 - kx;
        c1y = y0;
        c2x = x1;
        c2y = y1 - ky;
    } else {
        c1x = x0;
        c1y = y0 - ky;
        c2x = x1 + kx;
        c2y = y1;
    }
    QString s;
    for (double v : {c1x, c1y, c2x, c2y, x1, y1}) s += QString::asprintf(" %6.1f", v) + QLatin1Char(' ');
    return s.trimmed() + QStringLiteral(" c");
}

QByteArray EscapePdfString(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char ch : bytes) {
        if (ch == '\\' || ch == '(' || ch == ')') out += '\\';
        out += ch;
    }
    return out;
}

QString PostScriptName(const QString &name, bool bold, bool italic)
{
    QString ps = name.trimmed();
    ps.remove(QLatin1Char(' '));
    if (bold || italic)
        ps += QLatin1Char(',') + QString(bold ? QStringLiteral("Bold") : QString())
              + QString(italic ? QStringLiteral("Italic") : QString());
    return ps;
}

QString FontKey(const TRepFont &f)
{
    const bool bold = f.Style & canvas::Bold, italic = f.Style & canvas::Italic;
    QString style = QString(bold ? QStringLiteral("B") : QString()) + QString(italic ? QStringLiteral("I") : QString());
    return f.Name.trimmed() + QLatin1Char('\t') + style + QLatin1Char('\t') + QString::number(f.Charset)
           + QLatin1Char('\t') + PostScriptName(f.Name, bold, italic);
}

int CharsetCodePage(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 1;
    default: return 1252;
    }
}

bool CodePageCharacters(int charset, QString &chars)
{
    chars.clear();
    const int cp = CharsetCodePage(charset);
    if (cp == 1250) {
        for (int c = 0; c < 256; ++c) chars += cp1250::decodeChar(uchar(c));
        return true;
    }
    if (cp == 1252) {
        static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                          0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
        for (int c = 0; c < 256; ++c) chars += QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
        return true;
    }
    return false;
}

bool EncodeForCharset(const QString &text, int charset, QByteArray &out)
{
    const int cp = CharsetCodePage(charset);
    if (cp == 1250) {
        out = cp1250::encode(text);
        return true;
    }
    QString chars;
    if (CodePageCharacters(charset, chars)) {
        out.clear();
        for (QChar ch : text) {
            int code = int(chars.indexOf(ch));
            out += char(code >= 0 ? code : '?');
        }
        return true;
    }
    out = text.toLatin1();
    return false;
}

} // namespace rep
