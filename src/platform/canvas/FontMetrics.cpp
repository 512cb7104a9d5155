// Font resolution and measuring.
#include "platform/canvas/FontMetrics.h"
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace canvas {

QString FontMetrics::resolveFamily(const QString &family)
{
    static const struct {
        const char *from, *to;
    } map[] = {
        {"Arial", "Liberation Sans"},  {"Helvetica", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"}, {"Courier New", "Liberation Mono"}, {"Courier", "Liberation Mono"},
    };
    for (const auto &m : map)
        if (family.compare(QLatin1String(m.from), Qt::CaseInsensitive) == 0) return QString::fromLatin1(m.to);
    return family;
}

QFont FontMetrics::qfont(const Font &f)
{
    QFont q(resolveFamily(f.family));
    // A damaged page may carry any 32-bit height: no overflow, no absurd font.
    q.setPixelSize(int(std::clamp<qint64>(std::abs(qint64(f.pixelHeight)), 1, kMaxPixelHeight)));
    q.setBold(f.style & Bold);
    q.setItalic(f.style & Italic);
    q.setUnderline(f.style & Underline);
    q.setStrikeOut(f.style & StrikeOut);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

int FontMetrics::textWidth(const Font &f, const QString &text)
{
    return int(std::lround(QFontMetricsF(qfont(f)).horizontalAdvance(text)));
}

int FontMetrics::textHeight(const Font &f) { return int(std::lround(QFontMetricsF(qfont(f)).height())); }

int FontMetrics::ascent(const Font &f) { return int(std::lround(QFontMetricsF(qfont(f)).ascent())); }

} // namespace canvas
