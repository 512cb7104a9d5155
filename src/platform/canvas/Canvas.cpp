// Turning canvas calls into commands.
#include "platform/canvas/Canvas.h"
#include "platform/canvas/FontMetrics.h"
#include <QBuffer>
#include <initializer_list>

namespace canvas {

namespace {
Command make(Op op, std::initializer_list<std::int32_t> ints)
{
    Command c;
    c.op = op;
    for (std::int32_t v : ints) c.ints[c.intCount++] = v;
    return c;
}
Command withText(Command c, const QString &t)
{
    c.hasText = true;
    c.text = t;
    return c;
}
} // namespace

void Canvas::setFont(const Font &f)
{
    m_font = f;
    put(withText(make(Op::SetFont, {f.pixelHeight, f.style, std::int32_t(f.color)}), f.family));
}

void Canvas::setPen(const Pen &p)
{
    m_pen = p;
    put(make(Op::SetPen, {std::int32_t(p.color), p.width, int(p.style)}));
}

void Canvas::setBrush(const Brush &b)
{
    m_brush = b;
    put(make(Op::SetBrush, {std::int32_t(b.color), int(b.style)}));
}

void Canvas::setBkMode(bool transparent, QRgb background)
{
    put(make(Op::SetBkMode, {transparent ? 1 : 0, std::int32_t(background)}));
}

void Canvas::textOut(int x, int y, const QString &text, int align)
{
    put(withText(make(Op::TextOut, {x, y, align}), text));
}

void Canvas::textRect(const QRect &r, int x, int y, const QString &text)
{
    put(withText(make(Op::TextRect, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), x, y}), text));
}

void Canvas::line(int x1, int y1, int x2, int y2) { put(make(Op::Line, {x1, y1, x2, y2})); }

void Canvas::rectangle(const QRect &r)
{
    put(make(Op::Rectangle, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

void Canvas::fillRect(const QRect &r)
{
    put(make(Op::FillRect, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

void Canvas::ellipse(const QRect &r)
{
    put(make(Op::Ellipse, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

void Canvas::roundRect(const QRect &r, int cw, int ch)
{
    put(make(Op::RoundRect, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), cw, ch}));
}

void Canvas::drawJpeg(const QRect &r, const QByteArray &jpegBytes)
{
    Command c =
        make(Op::Picture, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), int(PictureKind::Jpeg)});
    c.hasData = true;
    c.data = jpegBytes;
    put(std::move(c));
}

void Canvas::drawImage(const QRect &r, const QImage &image)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    Command c =
        make(Op::Picture, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), int(PictureKind::Png)});
    c.hasData = true;
    c.data = png;
    put(std::move(c));
}

void Canvas::setClipRect(const QRect &r)
{
    put(make(Op::SetClip, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}));
}

void Canvas::clearClip() { put(make(Op::ClearClip, {})); }

int Canvas::textWidth(const QString &text) const { return FontMetrics::textWidth(m_font, text); }
int Canvas::textHeight() const { return FontMetrics::textHeight(m_font); }

} // namespace canvas
