// The grid's drawing routines.
#include "widgets/grid/GridDraw.h"
#include <QHash>
#include <cmath>

namespace widgets {

// Paints the basic pieces of the grid: gradient fills, cell text, check boxes, raised and sunken
// edges, the small in-cell buttons and named glyphs. The routines are independent of any grid
// object and draw within the rectangle the caller passes, using the caller's painter. The two
// button routines share the edge drawing, and the glyph lookup keeps its pixmaps in a cache that
// lasts for the whole run.
void GradientFillRect(QPainter &p, const QRect &r, TColor start, TColor end, TExtGradientDirection d, int count)
{
    if (d == fdNone || r.isEmpty()) return;
    if (count < 2) {
        p.fillRect(r, toQColor(start));
        return;
    }
    const QColor s = toQColor(start), e = toQColor(end);
    const bool forward = d == fdTopToBottom || d == fdLeftToRight;
    // Reversed directions swap the two colours, so the loop below can run from the top or left in
    // all cases.
    const QColor first = forward ? s : e, last = forward ? e : s;
    const bool vertical = d == fdTopToBottom || d == fdBottomToTop;
    const int extent = vertical ? r.height() : r.width();
    // At least two strips are used, which keeps the division by n - 1 valid, and no more than
    // there are pixels unless the extent is 1.
    const int n = qMax(2, qMin(count, extent));
    const int size = extent / n;
    const int dr = last.red() - first.red(), dg = last.green() - first.green(), db = last.blue() - first.blue();
    if (size > 0) {
        for (int i = 0; i < n; ++i) {
            const QColor c(first.red() + int(std::lround(double(i) * dr / (n - 1))),
                           first.green() + int(std::lround(double(i) * dg / (n - 1))),
                           first.blue() + int(std::lround(double(i) * db / (n - 1))));
            if (vertical) p.fillRect(QRect(r.left(), r.top() + i * size, r.width(), size), c);
            else p.fillRect(QRect(r.left() + i * size, r.top(), size, r.height()), c);
        }
    }
    // Whole-pixel strips may not fill the extent. A height of 20 with 8 strips gives strips of 2
    // pixels covering 16, and the last 4 rows are filled with the final strip's colour. With an
    // extent of 1 the strip size is 0 and this fill alone does the painting.
    const int rest = extent % n;
    if (rest > 0) {
        const QColor c = forward ? e : s;
        if (vertical) p.fillRect(QRect(r.left(), r.bottom() + 1 - rest, r.width(), rest), c);
        else p.fillRect(QRect(r.right() + 1 - rest, r.top(), rest, r.height()), c);
    }
}

void WriteCellText(QPainter &p, const QRect &rect, int dx, int dy, const QString &text, Qt::Alignment alignment,
                   TExtTextEllipsis ellipsis, bool wordWrap, bool rightToLeft, const QColor &brush)
{
    int flags = int(alignment & Qt::AlignHorizontal_Mask);
    if (!flags) flags = Qt::AlignLeft;
    // Right-to-left mirrors left and right alignment; centred text stays as it is.
    if (rightToLeft) {
        if (flags & Qt::AlignLeft) flags = (flags & ~Qt::AlignLeft) | Qt::AlignRight;
        else if (flags & Qt::AlignRight) flags = (flags & ~Qt::AlignRight) | Qt::AlignLeft;
    }
    const bool multiLine = wordWrap || text.contains('\r') || text.contains('\n');
    QString t = text;
    // The pair is replaced first; otherwise "\r\n" would turn into two line breaks.
    t.replace("\r\n", "\n").replace('\r', '\n');
    // Ellipsis mode takes precedence over wordWrap: the text is shortened to the inner width and
    // centred vertically. A rectangle 100 wide with dx 2 leaves 97 pixels for it.
    if (ellipsis != teNone) {
        if (brush.isValid()) p.fillRect(rect, brush);
        const QRect inner(rect.left() + dx, rect.top() + dy, rect.width() - 1 - dx, rect.height() - 1 - dy);
        const QString shown =
            p.fontMetrics().elidedText(t, ellipsis == teEnd ? Qt::ElideRight : Qt::ElideMiddle, qMax(0, inner.width()));
        p.drawText(inner, flags | Qt::AlignVCenter, shown);
        return;
    }
    QRect inner = rect.adjusted(dx, dy, -dx, 0);
    // Text with several lines starts at the top so that its first line stays visible in a low row;
    // a single line is centred vertically.
    if (multiLine) p.drawText(inner, flags | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0), t);
    else p.drawText(inner, flags | Qt::AlignVCenter, t);
}

QSize CheckBoxSize() { return QSize(13, 13); }

void DrawCheckBox(QPainter &p, const QRect &r, int state, int placement, bool flat)
{
    const QSize s = CheckBoxSize();
    // Placement 0 is left, 1 is right and other values centre the box. In a cell 40 wide starting
    // at 0, the 13-pixel box begins at 0, 27 or 13.
    int x = placement == 0   ? r.left()
            : placement == 1 ? r.right() + 1 - s.width()
                             : r.left() + (r.width() - s.width()) / 2;
    int y = r.top() + (r.height() - s.width()) / 2;
    QRect box(x, y, s.width(), s.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box, state == 2 ? QColor(0xE0, 0xE0, 0xE0) : Qt::white);
    if (flat) {
        p.setPen(QColor(0x80, 0x80, 0x80));
        // A one-pixel pen outlines a rectangle one pixel beyond its width and height, so the box
        // is shrunk by one to keep the frame inside.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawLine(box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1));
        p.drawLine(box.topLeft() + QPoint(1, 1), box.bottomLeft() + QPoint(1, -1));
        p.setPen(Qt::white);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    }
    // State 0 leaves the box empty, 2 draws a grey tick on a grey ground, and other values draw a
    // black tick. The tick's offsets are fixed for the 13-pixel box and must change with
    // CheckBoxSize.
    if (state != 0) {
        QPen pen(state == 2 ? QColor(0x80, 0x80, 0x80) : Qt::black, 2);
        p.setPen(pen);
        p.drawLine(x + 3, y + 6, x + 5, y + 9);
        p.drawLine(x + 5, y + 9, x + 10, y + 3);
    }
    p.restore();
}

void DrawEdge(QPainter &p, const QRect &r, bool sunken, bool flat)
{
    if (flat || r.isEmpty()) return;
    p.save();
    p.setPen(sunken ? toQColor(clBtnShadow) : toQColor(clBtnHighlight));
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    // The right and bottom lines come second, so their colour wins at the top-right and
    // bottom-left corners shared with the first pair.
    p.setPen(sunken ? toQColor(clBtnHighlight) : toQColor(clBtnShadow));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
    p.restore();
}

void DrawDropDownButton(QPainter &p, const QRect &r)
{
    p.fillRect(r, toQColor(clBtnFace));
    DrawEdge(p, r, false, false);
    const QPoint c = r.center();
    QPolygon tri;
    tri << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2);
    p.save();
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawPolygon(tri);
    p.restore();
}

void DrawEllipsisButton(QPainter &p, const QRect &r)
{
    p.fillRect(r, toQColor(clBtnFace));
    DrawEdge(p, r, false, false);
    // The dot size follows the height but never falls to 0. A height of 16 gives 2-pixel dots
    // placed 4 pixels apart, leaving gaps of 2.
    const int w = r.height() > 7 ? r.height() / 8 : 1;
    const int half = r.width() / 2;
    const int x = r.left() + half, y = r.top() + half;
    for (int k = -1; k <= 1; ++k) p.fillRect(QRect(x + k * 2 * w, y, w, w), Qt::black);
}

QPixmap GridGlyph(const char *name)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(name).toLower();
    auto it = cache.find(key);
    // Names are matched without regard to case, so the resource files need lower-case names. A
    // glyph that fails to load is cached as a null pixmap and not tried again. As it creates
    // pixmaps and fills an unlocked cache, call this from the GUI thread only.
    if (it == cache.end()) it = cache.insert(key, QPixmap(":/widgets/grid/" + key + ".png"));
    return *it;
}

} // namespace widgets
