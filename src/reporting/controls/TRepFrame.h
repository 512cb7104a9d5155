// The frame that panels and printable controls draw around themselves:
// which sides, colour, pen style and width in points.
#pragma once
#include "platform/canvas/Canvas.h"
#include <QRect>
#include <functional>
#include <vector>

namespace rep {

// One shape of a frame as an export filter receives it.
struct TRepFrameShape {
    enum Kind { FilledRect, Rect, HorLine, VertLine } kind;
    QRect rect;
    int thickness = 0;
    QRgb color = 0xff000000;
};

class TRepFrame {
public:
    QRgb Color = 0xff000000;
    bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
    canvas::PenStyle Style = canvas::PenStyle::Solid;
    int Width = 1; // points; -1 draws one device unit

    bool HasAnySide() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
    // Thickness of the left/right sides and of the top/bottom sides in
    // device pixels, for scales in device pixels per native unit.
    int SideThickness(long double hScale) const;
    int TopThickness(long double vScale) const;
    void PaintFrame(canvas::Canvas &canvas, const QRect &r, long double hScale, long double vScale) const;
    // What an export filter receives for the frame of a control at r: a
    // filled rectangle first for an opaque control, then one rectangle when
    // all four sides are on, else one line per side.
    std::vector<TRepFrameShape> ExportShapes(const QRect &r, long double hScale, long double vScale, bool opaqueControl,
                                             QRgb controlColor) const;

    std::function<void()> OnChange; // the owner repaints
    void Changed()
    {
        if (OnChange) OnChange();
    }

private:
    int thickness(long double scale) const;
};

} // namespace rep
