// A canvas that draws at once on a QPainter (the printer's page).
#pragma once
#include "platform/canvas/Canvas.h"
#include "platform/canvas/PagePlayer.h"

namespace canvas {

class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter &painter, int dpiX, int dpiY) : m_player(painter), m_dpiX(dpiX), m_dpiY(dpiY) {}
    int dpiX() const override { return m_dpiX; }
    int dpiY() const override { return m_dpiY; }
protected:
    void put(Command &&c) override { m_player.apply(c); }
private:
    PagePlayer m_player;
    int m_dpiX, m_dpiY;
};

} // namespace canvas
