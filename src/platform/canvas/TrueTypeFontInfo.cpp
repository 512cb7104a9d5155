// Face tables and metrics through QRawFont at an em of 1000 pixels.
#include "platform/canvas/TrueTypeFontInfo.h"
#include "platform/canvas/FontMetrics.h"
#include <QFont>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

namespace canvas {

namespace {
qint16 s16(const QByteArray &t, int off)
{
    if (off + 2 > t.size()) return 0;
    return qFromBigEndian<qint16>(reinterpret_cast<const uchar *>(t.constData()) + off);
}
qint32 s32(const QByteArray &t, int off)
{
    if (off + 4 > t.size()) return 0;
    return qFromBigEndian<qint32>(reinterpret_cast<const uchar *>(t.constData()) + off);
}
} // namespace

TrueTypeFontInfo TrueTypeFontInfo::load(const QString &family, bool bold, bool italic, const QVector<QChar> &chars)
{
    TrueTypeFontInfo info;
    QFont f(FontMetrics::resolveFamily(family));
    f.setBold(bold);
    f.setItalic(italic);
    f.setPixelSize(1000);
    f.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(f);
    if (!raw.isValid()) return info;
    raw.setPixelSize(1000);
    const QByteArray head = raw.fontTable("head");
    if (head.size() < 54) return info;
    info.valid = true;
    info.family = raw.familyName();
    info.unitsPerEm = std::max(1, int(quint16(s16(head, 18))));
    auto th = [&](int v) { return int(std::lround(v * 1000.0 / info.unitsPerEm)); };
    info.bbox = {th(s16(head, 36)), th(s16(head, 38)), th(s16(head, 40)), th(s16(head, 42))};
    info.ascent = int(std::lround(raw.ascent()));
    info.descent = -int(std::lround(raw.descent()));
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() > 30) {
        info.hasOs2 = true;
        info.familyClass = uchar(os2[30]);
    }
    const QByteArray post = raw.fontTable("post");
    if (post.size() >= 8) info.italicAngle = int(std::lround(s32(post, 4) / 65536.0));
    info.widths.resize(chars.size());
    for (int i = 0; i < chars.size(); ++i) {
        const QString s(chars[i]);
        QVector<quint32> glyphs = raw.glyphIndexesForString(s);
        if (glyphs.isEmpty() || glyphs[0] == 0) {
            info.widths[i] = 0;
            continue;
        }
        QVector<QPointF> adv = raw.advancesForGlyphIndexes(glyphs);
        info.widths[i] = adv.isEmpty() ? 0 : int(std::lround(adv[0].x()));
    }
    return info;
}

} // namespace canvas
