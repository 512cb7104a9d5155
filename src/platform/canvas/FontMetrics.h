// Fonts of the canvas through Qt: Arial, Times New Roman and Courier New
// resolve to the metric-compatible Liberation fonts; text measures in
// device pixels.
#pragma once
#include "platform/canvas/CanvasTypes.h"
#include <QFont>

namespace canvas {

class FontMetrics {
public:
    // The installed family that stands for a requested one.
    static QString resolveFamily(const QString &family);
    // The Qt font; its pixel size is the height's magnitude, 1 to kMaxPixelHeight.
    static QFont qfont(const Font &f);
    static constexpr int kMaxPixelHeight = 32767;
    static int textWidth(const Font &f, const QString &text);
    static int textHeight(const Font &f); // ascent + descent
    static int ascent(const Font &f);
};

} // namespace canvas
