// Playing commands on a QPainter.
#include "platform/canvas/PagePlayer.h"
#include "platform/canvas/FontMetrics.h"
#include "platform/canvas/JpegDecoder.h"
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace canvas {

namespace {
Qt::PenStyle qtPenStyle(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    case PenStyle::Clear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}
Qt::BrushStyle qtBrushStyle(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Clear: return Qt::NoBrush;
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::FDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}
QColor color(std::int32_t v) { return QColor::fromRgba(QRgb(quint32(v))); }
} // namespace

PagePlayer::PagePlayer(QPainter &painter) : m_p(painter)
{
    m_p.setPen(QPen(Qt::black, 1));
    m_p.setBrush(Qt::white);
    m_p.setFont(FontMetrics::qfont(m_font));
}

// In floating point: the corners of a damaged page may lie at the ends of
// the 32-bit range, where their difference overflows an int.
QRectF PagePlayer::rectOf(const Command &c) const
{
    const double l = c.at(0), t = c.at(1), r = c.at(2), b = c.at(3);
    return QRectF(l, t, r - l, b - t);
}

void PagePlayer::drawText(int x, int y, const QString &text, int align)
{
    QFontMetricsF fm(m_p.font());
    double w = fm.horizontalAdvance(text);
    double left = x;
    if ((align & 3) == AlignRight) left = x - w;
    else if ((align & 3) == AlignCenter) left = x - w / 2;
    double top = y;
    if (align & AlignBaseline) top = y - fm.ascent();
    else if (align & AlignBottom) top = y - fm.height();
    if (!m_transparent) m_p.fillRect(QRectF(left, top, w, fm.height()), m_background);
    QPen keep = m_p.pen();
    m_p.setPen(QColor::fromRgba(m_font.color));
    m_p.drawText(QPointF(left, top + fm.ascent()), text);
    m_p.setPen(keep);
}

void PagePlayer::apply(const Command &c)
{
    switch (c.op) {
    case Op::SetFont:
        m_font.pixelHeight = c.at(0);
        m_font.style = c.at(1);
        m_font.color = QRgb(quint32(c.at(2)));
        m_font.family = c.text;
        m_p.setFont(FontMetrics::qfont(m_font));
        break;
    case Op::SetPen: {
        PenStyle s = PenStyle(c.at(2));
        QPen pen(color(c.at(0)), std::clamp(c.at(1), 1, kMaxPenWidth), qtPenStyle(s));
        pen.setJoinStyle(Qt::MiterJoin);
        m_p.setPen(pen);
        break;
    }
    case Op::SetBrush: m_p.setBrush(QBrush(color(c.at(0)), qtBrushStyle(BrushStyle(c.at(1))))); break;
    case Op::SetBkMode:
        m_transparent = c.at(0) != 0;
        m_background = color(c.at(1));
        break;
    case Op::SetClip: m_p.setClipRect(rectOf(c)); break;
    case Op::ClearClip: m_p.setClipping(false); break;
    case Op::TextOut: drawText(c.at(0), c.at(1), c.text, c.at(2)); break;
    case Op::TextRect: {
        m_p.save();
        m_p.setClipRect(rectOf(c), Qt::IntersectClip);
        drawText(c.at(4), c.at(5), c.text, 0);
        m_p.restore();
        break;
    }
    case Op::Line: m_p.drawLine(QPointF(c.at(0), c.at(1)), QPointF(c.at(2), c.at(3))); break;
    case Op::Rectangle: {
        QRectF r = rectOf(c);
        if (m_p.brush().style() != Qt::NoBrush) m_p.fillRect(r, m_p.brush());
        if (m_p.pen().style() != Qt::NoPen) {
            double w = m_p.pen().widthF();
            m_p.save();
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
            m_p.restore();
        }
        break;
    }
    case Op::FillRect: m_p.fillRect(rectOf(c), m_p.brush()); break;
    case Op::Ellipse: m_p.drawEllipse(rectOf(c)); break;
    case Op::RoundRect: m_p.drawRoundedRect(rectOf(c), c.at(4) / 2.0, c.at(5) / 2.0); break;
    case Op::Picture: {
        QImage img;
        if (PictureKind(c.at(4)) == PictureKind::Jpeg) {
            try {
                img = JpegDecoder::decode(c.data);
            } catch (const JpegError &) {
                img = QImage();
            }
        } else {
            img = QImage::fromData(c.data, "PNG");
        }
        if (!img.isNull()) m_p.drawImage(rectOf(c), img);
        break;
    }
    }
}

bool PagePlayer::saneTransform(const Page &page, const QRectF &target)
{
    if (!page.hasSaneSize() || !std::isfinite(target.left()) || !std::isfinite(target.top())) return false;
    const double sx = target.width() / page.width, sy = target.height() / page.height;
    return std::isfinite(sx) && std::isfinite(sy) && sx > 0 && sy > 0 && std::max(sx / sy, sy / sx) <= kMaxStretch;
}

void PagePlayer::replay(const Page &page, QPainter &painter, const QRectF &target)
{
    // A page of absurd size, or a target that flattens it, is not drawn:
    // text under such a transform takes the painter down.
    if (!saneTransform(page, target)) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.width, target.height() / page.height);
    painter.setClipRect(QRectF(0, 0, page.width, page.height));
    painter.setClipping(false);
    PagePlayer player(painter);
    for (const Command &c : page.commands) player.apply(c);
    painter.restore();
}

void PagePlayer::replay(const Page &page, QPainter &painter)
{
    replay(page, painter, QRectF(0, 0, page.width, page.height));
}

} // namespace canvas
