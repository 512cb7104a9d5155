// Shapes and pictures on the printer canvas and to an export filter.
#include "reporting/controls/TRepShape.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/JpegDecoder.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/page/TRepPrinter.h"
#include <cmath>

namespace rep {

void DrawControlPicture(TRepPrinter &p, const QRect &rect, long double width, long double height, const QImage &image,
                        const QByteArray &jpeg, bool stretch, bool center)
{
    canvas::Canvas *c = p.GetCanvas();
    auto draw = [&](const QRect &target) {
        if (!jpeg.isEmpty()) c->drawJpeg(target, jpeg);
        else c->drawImage(target, image);
    };
    if (stretch) {
        draw(rect);
        return;
    }
    c->setClipRect(rect);
    const int ppi = canvas::ScreenInfo::pixelsPerInchX();
    const int nw = int(std::nearbyint(image.width() / (long double)ppi * 254 * p.XFactor()));
    const int nh = int(std::nearbyint(image.height() / (long double)ppi * 254 * p.YFactor()));
    QRect target(rect.x(), rect.y(), nw, nh);
    if (center) target.translate((p.ToDeviceWidth(width) - nw) / 2, (p.ToDeviceHeight(height) - nh) / 2);
    draw(target);
    c->clearClip();
}

PicturePlace ExportAndPlacePicture(TRepPrintable &control, TRepPrinter &p, long double x, long double y)
{
    TCustomReport *r = control.Report();
    const long double x0 = x + control.Left(), y0 = y + control.Top();
    if (r && r->ExportFilter()) r->ExportFilter()->PutGraphic(&control, p.ToDeviceX(x0), p.ToDeviceY(y0));
    PicturePlace at;
    if (r && !r->DrawOnCanvas()) return at;
    at.canvas = p.GetCanvas();
    const int X0 = p.ToDeviceX(x0), Y0 = p.ToDeviceY(y0);
    at.rect = QRect(X0, Y0, p.ToDeviceX(x0 + control.Width()) - X0, p.ToDeviceY(y0 + control.Height()) - Y0);
    return at;
}

TRepShape::TRepShape()
{
    Size.SwitchToPixels();
    Size.SetMeasure(TRepPrintableSize::Width, 65);
    Size.SetMeasure(TRepPrintableSize::Height, 65);
    Size.RestoreUnits();
}

void TRepShape::PrintAt(long double x, long double y)
{
    TRepPrinter *p = Printer();
    if (!p || !IsActive()) return;
    TCustomReport *r = Report();
    const long double x0 = x + Left(), y0 = y + Top(), x1 = x0 + Width(), y1 = y0 + Height();
    if (r && r->ExportFilter()) r->ExportFilter()->PutGraphic(this, p->ToDeviceX(x0), p->ToDeviceY(y0));
    if (r && !r->DrawOnCanvas()) return;
    canvas::Canvas *c = p->GetCanvas();
    if (!c) return;
    c->setBrush(Brush);
    c->setPen(Pen);
    const int X0 = p->ToDeviceX(x0), Y0 = p->ToDeviceY(y0), X1 = p->ToDeviceX(x1), Y1 = p->ToDeviceY(y1);
    const QRect rect(X0, Y0, X1 - X0, Y1 - Y0);
    switch (Shape) {
    case TRepShapeType::rpsRectangle: c->rectangle(rect); break;
    case TRepShapeType::rpsCircle: c->ellipse(rect); break;
    case TRepShapeType::rpsVertLine: {
        int mx = p->ToDeviceX(x0 + Width() / 2);
        c->line(mx, Y0, mx, Y1);
        break;
    }
    case TRepShapeType::rpsHorLine: {
        int my = p->ToDeviceY(y0 + Height() / 2);
        c->line(X0, my, X1, my);
        break;
    }
    case TRepShapeType::rpsTopAndBottom:
        c->line(X0, Y0, X1, Y0);
        c->line(X0, Y1, X1, Y1);
        break;
    case TRepShapeType::rpsRightAndLeft:
        c->line(X0, Y0, X0, Y1);
        c->line(X1, Y0, X1, Y1);
        break;
    case TRepShapeType::rpsRoundRect: {
        int rr = int(std::trunc(PixelWidth() * RoundFactor));
        c->roundRect(rect, rr, rr);
        break;
    }
    }
}

TRepImage::TRepImage()
{
    Size.SwitchToPixels();
    Size.SetMeasure(TRepPrintableSize::Width, 105);
    Size.SetMeasure(TRepPrintableSize::Height, 105);
    Size.RestoreUnits();
}

void TRepImage::SetJpeg(const QByteArray &bytes)
{
    m_image = canvas::JpegDecoder::decode(bytes);
    m_jpeg = bytes;
    pictureChanged();
}

void TRepImage::SetPicture(const QImage &image)
{
    m_image = image;
    m_jpeg.clear();
    pictureChanged();
}

void TRepImage::pictureChanged()
{
    if (AutoSize && m_image.width() > 0 && m_image.height() > 0) {
        Size.SwitchToPixels();
        Size.SetMeasure(TRepPrintableSize::Width, m_image.width());
        Size.SetMeasure(TRepPrintableSize::Height, m_image.height());
        Size.RestoreUnits();
    }
}

void TRepImage::PrintAt(long double x, long double y)
{
    TRepPrinter *p = Printer();
    if (!p || !IsActive()) return;
    const PicturePlace at = ExportAndPlacePicture(*this, *p, x, y);
    if (at.canvas && !m_image.isNull())
        DrawControlPicture(*p, at.rect, Width(), Height(), m_image, m_jpeg, Stretch, Center);
    TRepPrintable::PrintAt(x, y);
}

} // namespace rep
