// The printable control base.
#include "reporting/controls/TRepPrintable.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/page/TRepPrinter.h"
#include <cmath>

namespace rep {

TRepPrintable::TRepPrintable()
{
    Size.SetUnits(TRepUnit::Native);
    Size.SwitchToPixels();
    Size.SetMeasure(TRepPrintableSize::Width, 10); // a new control is 10 x 10 pixels
    Size.SetMeasure(TRepPrintableSize::Height, 10);
    Size.RestoreUnits();
    Size.OnResizeOwner = [this] {
        if (m_alignToBand && !m_aligning) AlignInBand();
    };
}

void TRepPrintable::SetAlignment(TAlignment a)
{
    m_alignment = a;
    if (m_alignToBand) AlignInBand();
}

void TRepPrintable::SetAlignToBand(bool on)
{
    m_alignToBand = on;
    if (on) AlignInBand();
}

void TRepPrintable::AlignInBand()
{
    if (!m_alignToBand || m_aligning) return;
    m_aligning = true;
    std::vector<long double> v = Size.Values();
    const long double width = v[TRepPrintableSize::Width];
    if (m_alignment == TAlignment::taLeftJustify) {
        v[TRepPrintableSize::Left] = 0;
    } else if (m_parent && m_parent->IsBand()) {
        long double room = m_parent->BandWidth() - width;
        v[TRepPrintableSize::Left] = m_alignment == TAlignment::taRightJustify ? room : std::trunc(room / 2);
    }
    Size.SetValues(v);
    m_aligning = false;
}

void TRepPrintable::PreparePrint(TRepPrinter *printer)
{
    m_printing = true;
    m_printer = printer;
}

void TRepPrintable::UnpreparePrint() { m_printing = false; }

void TRepPrintable::HandleReportNotice(void *, int code)
{
    if (code == 2) AlignInBand();
}

QRect TRepPrintable::DeviceRect(long double x, long double y) const
{
    const auto &v = Size.Values();
    long double left = x + v[TRepPrintableSize::Left], top = y + v[TRepPrintableSize::Top];
    int l = m_printer->ToDeviceX(left), t = m_printer->ToDeviceY(top);
    int r = m_printer->ToDeviceX(left + v[TRepPrintableSize::Width]);
    int b = m_printer->ToDeviceY(top + v[TRepPrintableSize::Height]);
    return QRect(l, t, r - l, b - t);
}

void TRepPrintable::PrintAt(long double x, long double y)
{
    if (!m_printer || !Frame.HasAnySide()) return;
    if (m_report && m_report->Exporting()) ExportFrame(DeviceRect(x, y));
    if (m_parent && !m_parent->CanvasOutput()) return;
    canvas::Canvas *c = m_printer->GetCanvas();
    if (!c) return;
    Frame.PaintFrame(*c, DeviceRect(x, y), m_printer->XFactor(), m_printer->YFactor());
}

void TRepPrintable::ExportFrame(const QRect &r)
{
    TRepExportFilter *filter = m_report ? m_report->ExportFilter() : nullptr;
    if (!filter || !m_printer) return;
    try {
        for (const TRepFrameShape &fs :
             Frame.ExportShapes(r, m_printer->XFactor(), m_printer->YFactor(), false, Color)) {
            TRepShape s;
            s.ExportWidth = fs.rect.width();
            s.ExportHeight = fs.rect.height();
            s.Pen = {fs.color, std::max(1, fs.thickness), canvas::PenStyle::Solid};
            s.Brush = {fs.color, canvas::BrushStyle::Clear};
            switch (fs.kind) {
            case TRepFrameShape::FilledRect:
                s.Pen.style = canvas::PenStyle::Clear;
                s.Brush.style = canvas::BrushStyle::Solid;
                break;
            case TRepFrameShape::Rect: break;
            case TRepFrameShape::HorLine: s.Shape = TRepShapeType::rpsHorLine; break;
            case TRepFrameShape::VertLine: s.Shape = TRepShapeType::rpsVertLine; break;
            }
            filter->PutGraphic(&s, fs.rect.left(), fs.rect.top());
        }
    } catch (...) {
        // a failing hand-off of a frame is ignored
    }
}

void TRepPrintable::SetBounds(long double left, long double top, long double width, long double height)
{
    std::vector<long double> v = Size.Values();
    v[TRepPrintableSize::Left] = left;
    v[TRepPrintableSize::Top] = top;
    v[TRepPrintableSize::Width] = width;
    v[TRepPrintableSize::Height] = height;
    Size.SetValues(v);
}

void TRepPrintable::SetWidth(long double w) { SetBounds(Left(), Top(), w, Height()); }
void TRepPrintable::SetHeight(long double h) { SetBounds(Left(), Top(), Width(), h); }
void TRepPrintable::SetLeft(long double l) { SetBounds(l, Top(), Width(), Height()); }

int TRepPrintable::PixelWidth() const
{
    return int(std::nearbyint(Width() * canvas::ScreenInfo::pixelsPerInchX() / 254.0L * Size.Zoom() / 100));
}

int TRepPrintable::PixelHeight() const
{
    return int(std::nearbyint(Height() * canvas::ScreenInfo::pixelsPerInchY() / 254.0L * Size.Zoom() / 100));
}

} // namespace rep
