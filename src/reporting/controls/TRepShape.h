// Graphic controls: TRepShape (rectangles, ellipses, lines, rounded
// rectangles with a pen and a brush) and TRepImage (a picture kept with
// the report: JPEG bytes or an image), drawn on the printer canvas and
// handed to an export filter.
#pragma once
#include "platform/canvas/CanvasTypes.h"
#include "reporting/controls/TRepPrintable.h"
#include <QByteArray>
#include <QImage>
#include <QRect>

namespace canvas {
class Canvas;
}

namespace rep {

class TRepPrinter;

// Draws a picture (its JPEG bytes when it has them) into the control's device
// rectangle: stretched over it, or at its natural size, clipped to it and
// centred in the control's width and height when asked.
void DrawControlPicture(TRepPrinter &p, const QRect &rect, long double width, long double height, const QImage &image,
                        const QByteArray &jpeg, bool stretch, bool center);

// Where a picture control at (x, y) is drawn: the canvas (none when the
// report does not draw on it) and the control's device rectangle. The
// control is first handed to the report's export filter, if any.
struct PicturePlace {
    canvas::Canvas *canvas = nullptr;
    QRect rect;
};
PicturePlace ExportAndPlacePicture(TRepPrintable &control, TRepPrinter &p, long double x, long double y);

enum class TRepShapeType {
    rpsRectangle,
    rpsCircle,
    rpsVertLine,
    rpsHorLine,
    rpsTopAndBottom,
    rpsRightAndLeft,
    rpsRoundRect
};

class TRepShape : public TRepPrintable {
public:
    TRepShape();
    TRepShapeType Shape = TRepShapeType::rpsRectangle;
    canvas::Pen Pen;
    canvas::Brush Brush;
    float RoundFactor = 0;
    int VertAdjust = 0;
    // Device width and height for an export filter; -1 takes the size.
    int ExportWidth = -1, ExportHeight = -1;

    void PrintAt(long double x, long double y) override;
};

class TRepImage : public TRepPrintable {
public:
    TRepImage();
    bool AutoSize = false;
    bool Center = false;
    bool Stretch = false;

    // JPEG pictures are kept as their bytes and drawn as such.
    void SetJpeg(const QByteArray &bytes);
    void SetPicture(const QImage &image);
    const QImage &Picture() const { return m_image; }
    const QByteArray &JpegBytes() const { return m_jpeg; }
    bool Empty() const { return m_image.isNull(); }

    void PrintAt(long double x, long double y) override;

private:
    void pictureChanged();
    QImage m_image;
    QByteArray m_jpeg;
};

} // namespace rep
