// The font of a report, band or text control: name, size in points,
// style, colour and charset. The charset decides the code page the PDF
// export encodes text with; report fonts default to Central European (238),
// whose code page holds the Romanian letters.
#pragma once
#include "platform/canvas/CanvasTypes.h"
#include <QString>
#include <cmath>

namespace rep {

struct TRepFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10; // points
    int Style = 0; // canvas::FontStyle bits
    QRgb Color = 0xff000000;
    int Charset = 238;

    // The canvas font for a device of the given vertical resolution.
    canvas::Font ToCanvas(int dpiY) const
    {
        canvas::Font f;
        f.family = Name;
        f.pixelHeight = canvas::Font::pixelsForPoints(std::abs(Size), dpiY);
        f.style = Style;
        f.color = Color;
        return f;
    }
    bool operator==(const TRepFont &) const = default;
};

// Measures texts for the layout of text controls: widths and line heights
// in pixels of a device of the given resolution. Tests put in a fixed one.
class TRepTextMeasurer {
public:
    virtual ~TRepTextMeasurer() = default;
    virtual int TextWidth(const TRepFont &font, const QString &text, int dpi) const;
    // Height of a line of the font (ascent + descent).
    virtual int TextHeight(const TRepFont &font, int dpi) const;
};

} // namespace rep
