// Plays canvas commands on a QPainter: one command at a time for a live
// canvas, or a whole page stretched into a target rectangle.
#pragma once
#include "platform/canvas/CanvasPage.h"
#include "platform/canvas/CanvasTypes.h"
#include <QColor>
#include <QRectF>

class QPainter;

namespace canvas {

class PagePlayer {
public:
    explicit PagePlayer(QPainter &painter);
    void apply(const Command &c);

    // The page's (0,0)-(width,height) mapped onto the target rectangle;
    // nothing is drawn unless saneTransform() holds.
    static void replay(const Page &page, QPainter &painter, const QRectF &target);
    // A page of sane size onto a target of finite, positive scales that
    // stretch one way at most kMaxStretch times more than the other.
    static bool saneTransform(const Page &page, const QRectF &target);
    static constexpr double kMaxStretch = 10000;
    // Widest pen a page may ask for, in its pixels.
    static constexpr int kMaxPenWidth = 10000;
    // The page at its own size in the painter's current coordinates.
    static void replay(const Page &page, QPainter &painter);

private:
    void drawText(int x, int y, const QString &text, int align);
    QRectF rectOf(const Command &c) const;
    QPainter &m_p;
    Font m_font;
    bool m_transparent = true;
    QColor m_background = Qt::white;
};

} // namespace canvas
