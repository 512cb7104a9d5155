// Frame thickness and painting.
#include "reporting/controls/TRepFrame.h"
#include <cmath>

namespace rep {

int TRepFrame::thickness(long double scale) const
{
    int t = int(std::nearbyint(scale / 72 * 254 * Width));
    if ((t <= 0 && Width > 0) || Width == -1) t = 1;
    return std::max(0, t);
}

int TRepFrame::SideThickness(long double hScale) const { return thickness(hScale); }
int TRepFrame::TopThickness(long double vScale) const { return thickness(vScale); }

void TRepFrame::PaintFrame(canvas::Canvas &c, const QRect &r, long double hScale, long double vScale) const
{
    const int side = SideThickness(hScale), top = TopThickness(vScale);
    c.setBrush({Color, canvas::BrushStyle::Solid});
    c.setPen({Color, 1, Style});
    const int l = r.left(), t = r.top(), rt = r.left() + r.width(), b = r.top() + r.height();
    auto strip = [&](int x1, int y1, int x2, int y2) {
        if (x2 > x1 && y2 > y1) c.fillRect(QRect(x1, y1, x2 - x1, y2 - y1));
    };
    if (DrawTop) strip(l, t, rt, t + top);
    if (DrawBottom) strip(l, b - top, rt, b);
    if (DrawLeft) strip(l, t, l + side, b);
    if (DrawRight) strip(rt - side, t, rt, b);
}

std::vector<TRepFrameShape> TRepFrame::ExportShapes(const QRect &r, long double hScale, long double vScale,
                                                    bool opaqueControl, QRgb controlColor) const
{
    std::vector<TRepFrameShape> out;
    const int side = SideThickness(hScale), top = TopThickness(vScale);
    if (opaqueControl) out.push_back({TRepFrameShape::FilledRect, r, 0, controlColor});
    if (DrawTop && DrawBottom && DrawLeft && DrawRight) {
        out.push_back({TRepFrameShape::Rect, r, side, Color});
        return out;
    }
    if (DrawTop) out.push_back({TRepFrameShape::HorLine, QRect(r.left(), r.top(), r.width(), top), top, Color});
    if (DrawBottom)
        out.push_back({TRepFrameShape::HorLine, QRect(r.left(), r.bottom() + 1 - top, r.width(), top), top, Color});
    if (DrawLeft) out.push_back({TRepFrameShape::VertLine, QRect(r.left(), r.top(), side, r.height()), side, Color});
    if (DrawRight)
        out.push_back({TRepFrameShape::VertLine, QRect(r.right() + 1 - side, r.top(), side, r.height()), side, Color});
    return out;
}

} // namespace rep
