// Drawing attributes of the canvas: font, pen, brush and the text alignment
// flags, as plain values that a page records and replays.
#pragma once
#include <QRgb>
#include <QString>
#include <cstdint>

namespace canvas {

enum class PenStyle : int { Solid = 0, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
enum class BrushStyle : int { Solid = 0, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

enum FontStyle : int { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

// Text alignment of TextOut relative to its reference point.
enum TextAlign : int {
    AlignLeft = 0,
    AlignRight = 1,
    AlignCenter = 2, // horizontal
    AlignTop = 0,
    AlignBaseline = 4,
    AlignBottom = 8 // vertical
};

struct Font {
    QString family = QStringLiteral("Arial");
    int pixelHeight = 13; // em height in device pixels
    int style = 0;        // FontStyle bits
    QRgb color = 0xff000000;
    // Pixel height of a point size on a device of the given resolution.
    static int pixelsForPoints(double points, double dpi);
    bool operator==(const Font &) const = default;
};

struct Pen {
    QRgb color = 0xff000000;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    bool operator==(const Pen &) const = default;
};

struct Brush {
    QRgb color = 0xffffffff;
    BrushStyle style = BrushStyle::Solid;
    bool operator==(const Brush &) const = default;
};

// Kinds of picture data a page can carry.
enum class PictureKind : int { Png = 1, Jpeg = 2 };

} // namespace canvas
