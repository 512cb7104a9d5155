// Text layout and printing of the text controls.
#include "reporting/controls/TRepCustomLabel.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/page/TRepPrinter.h"
#include <cmath>

namespace rep {

namespace {
long double pixelsToNative(long double px, int zoom)
{
    return px * 254.0L / canvas::ScreenInfo::pixelsPerInchX() * 100 / std::max(1, zoom);
}
int roundDiv100(long double v) { return int(std::nearbyint(v / 100)); }
} // namespace

TRepCustomLabel::TRepCustomLabel() = default;

void TRepCustomLabel::SetCaption(const QString &text)
{
    m_caption = text;
    m_printCaption = text;
    m_layoutDone = false;
    LayoutLines();
}

int TRepCustomLabel::measure(const QString &text) const
{
    if (Report()) return roundDiv100((long double)Report()->FontTextWidth(Font, text) * ZoomPercent());
    return TRepTextMeasurer().TextWidth(Font, text, canvas::ScreenInfo::pixelsPerInchX());
}

int TRepCustomLabel::lineHeightPixels() const
{
    if (!Report()) return TRepTextMeasurer().TextHeight(Font, canvas::ScreenInfo::pixelsPerInchY());
    return roundDiv100((long double)Report()->FontTextHeight(Font) * ZoomPercent());
}

void TRepCustomLabel::LayoutLines()
{
    if (!Parent() && !Report()) return;
    m_formatted.clear();
    const bool inReport = Report() != nullptr;
    const int h = lineHeightPixels() + 1;
    if (IsCaptionBased()) {
        layoutText(m_printCaption);
        if (!m_updatingBounds && inReport && PixelHeight() < h) {
            m_updatingBounds = true;
            SetHeight(pixelsToNative(h, ZoomPercent()));
            m_updatingBounds = false;
        }
    } else if (!Lines.isEmpty()) {
        if (AutoSize) m_formatted = Lines;
        else
            for (const QString &l : Lines) layoutText(l);
    }
    if (AutoSize && !m_updatingBounds && inReport) {
        int w = 0;
        for (const QString &l : m_formatted) w = std::max(w, measure(l));
        if (Frame.DrawLeft) w += Frame.Width;
        if (Frame.DrawRight) w += Frame.Width;
        m_updatingBounds = true;
        const long double newWidth = pixelsToNative(w, ZoomPercent());
        if (Alignment() == TAlignment::taRightJustify) SetLeft(Left() + Width() - newWidth);
        else if (Alignment() == TAlignment::taCenter) SetLeft(Left() + std::trunc((Width() - newWidth) / 2));
        SetWidth(newWidth);
        if (PixelHeight() < h) SetHeight(pixelsToNative(h, ZoomPercent()));
        m_updatingBounds = false;
    }
    m_layoutDone = true;
}

void TRepCustomLabel::layoutText(QString text)
{
    text.remove(QChar(10));
    if (text.contains(QChar(13))) {
        for (const QString &piece : text.split(QChar(13))) layoutText(piece);
        return;
    }
    QString newLine;
    bool lineFinished = false;
    const qsizetype before = m_formatted.size();
    if (AutoSize) {
        m_formatted << text;
        return;
    }
    while (!text.isEmpty()) {
        int i = 0;
        while (i < text.size() && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('-')) ++i;
        const int len = std::min<int>(i + 1, text.size());
        placeWord(text.left(len), newLine, lineFinished);
        text.remove(0, len);
        // Without word wrap only the first line prints; the rest of the
        // text is dropped rather than wrapped a word short.
        if (lineFinished && !WordWrap) return;
    }
    // A word cut to the width leaves nothing behind it: no empty line.
    if (!lineFinished && (!newLine.isEmpty() || m_formatted.size() == before)) m_formatted << newLine;
}

void TRepCustomLabel::placeWord(QString word, QString &newLine, bool &lineFinished)
{
    const int width = PixelWidth();
    if (measure(newLine + word) > width) {
        if (newLine.isEmpty()) {
            int i = 0;
            while (i < word.size() && measure(newLine + word[i]) < width) newLine += word[i++];
            word.clear();
        }
        m_formatted << newLine;
        newLine.clear();
        if (!word.isEmpty() && measure(word) > width) {
            if (width == 0) {
                word.clear();
            } else {
                while (!word.isEmpty() && measure(word) > width) word.chop(1);
                m_formatted << word;
                word.clear();
            }
        }
        if (!WordWrap) {
            word.clear();
            lineFinished = true;
        }
    }
    newLine += word;
}

void TRepCustomLabel::PreparePrint(TRepPrinter *printer)
{
    TRepPrintable::PreparePrint(printer);
    m_currentLine = 0;
    m_finished = true;
    SetCaption(m_caption);
}

long double TRepCustomLabel::NeededHeight() const
{
    auto *self = const_cast<TRepCustomLabel *>(this);
    self->LayoutLines();
    return (long double)m_formatted.size() * lineHeightPixels();
}

void TRepCustomLabel::PrintAt(long double x, long double y)
{
    if (!IsActive() || !Printer()) return;
    const long double factor = Printer()->YFactor();
    const int dpi = int(std::nearbyint(factor * 254));
    const long double lineHeight =
        (Report() ? Report()->Measurer() : TRepTextMeasurer()).TextHeight(Font, dpi) / factor;
    RenderLines(Left() + x, Top() + y, Width(), Height(), lineHeight, AutoStretch);
}

bool TRepCustomLabel::lineFits(long double &bottomLimit, long double y, long double lineHeight, bool expand,
                               long double top, long double height, long double left, long double width,
                               long double &expansion, bool &requested)
{
    if (bottomLimit >= y + lineHeight) return true;
    if (!expand) return false;
    auto *band = dynamic_cast<TRepCustomBand *>(Parent());
    if (!band || !band->CanExpand(lineHeight)) return false;
    long double total = 0;
    band->ExpandBy(lineHeight, total, requested);
    const long double previous = expansion;
    expansion = total;
    bottomLimit = top + height + 1 + expansion;
    if (Report() && Report()->DrawOnCanvas() && !Transparent) {
        if (canvas::Canvas *c = Printer()->GetCanvas()) {
            c->setPen({Color, 0, canvas::PenStyle::Clear});
            c->setBrush({Color, canvas::BrushStyle::Solid});
            int l = Printer()->ToDeviceX(left), r = Printer()->ToDeviceX(left + width);
            int t = Printer()->ToDeviceY(top + height + previous), b = Printer()->ToDeviceY(top + height + expansion);
            if (b > t) c->fillRect(QRect(l, t, r - l, b - t));
        }
    }
    return true;
}

void TRepCustomLabel::RenderLines(long double left, long double top, long double width, long double height,
                                  long double lineHeight, bool expand)
{
    TRepPrinter *p = Printer();
    TCustomReport *report = Report();
    const bool onCanvas = !report || report->DrawOnCanvas();
    TRepExportFilter *filter = report ? report->ExportFilter() : nullptr;
    canvas::Canvas *c = p->GetCanvas();
    const long double passedWidth = width;
    long double expansion = 0;
    bool captionChanged = false;
    const QString savedCaption = m_printCaption;
    const long double factor = p->YFactor();
    const int dpi = int(std::nearbyint(factor * 254));

    if (!m_printCaption.isEmpty() && OnPrint) {
        QString value = m_printCaption;
        OnPrint(this, value);
        height = Height();
        if (report) lineHeight = report->Measurer().TextHeight(Font, dpi) / factor;
        if (value != m_printCaption) {
            m_printCaption = value;
            LayoutLines();
            captionChanged = true;
        }
    }
    LayoutLines();
    width = Width();

    const int dl = p->ToDeviceX(left), dt = p->ToDeviceY(top);
    const QRect deviceRect(dl, dt, p->ToDeviceWidth(width), p->ToDeviceHeight(height));
    if (filter && !Transparent && (Color & 0xffffff) != 0xffffff) {
        TRepShape bg;
        bg.Pen.style = canvas::PenStyle::Clear;
        bg.Brush = {Color, canvas::BrushStyle::Solid};
        bg.ExportWidth = deviceRect.width();
        bg.ExportHeight = deviceRect.height();
        filter->PutGraphic(&bg, dl, dt);
    }
    if (onCanvas && c && !Transparent) {
        c->setPen({Color, 0, canvas::PenStyle::Clear});
        c->setBrush({Color, canvas::BrushStyle::Solid});
        c->fillRect(QRect(dl, dt, p->ToDeviceX(left + width) - dl, p->ToDeviceY(top + height) - dt));
    }

    const long double origLeft = left, origTop = top;
    long double f = 0;
    if (Frame.HasAnySide()) {
        f = std::nearbyint(Frame.Width / 72.0L * 254);
        if (Frame.DrawTop) top += f;
        if (Frame.DrawLeft) left += f;
    }
    long double bottomLimit = top + height + 1;
    long double y = top, x = left;
    if (AutoSize) {
        if (Alignment() == TAlignment::taRightJustify) x = left - (width - passedWidth);
        else if (Alignment() == TAlignment::taCenter) x = left - (width - passedWidth) / 2;
    }
    int align = canvas::AlignLeft;
    int exportAlign = 0;
    if (Alignment() == TAlignment::taRightJustify) {
        align = canvas::AlignRight;
        exportAlign = 1;
        x += width;
    } else if (Alignment() == TAlignment::taCenter) {
        align = canvas::AlignCenter;
        exportAlign = 2;
        x += width / 2;
    }
    if (onCanvas && c) {
        c->setFont(Font.ToCanvas(c->dpiY()));
        c->setBkMode(true);
    }
    if (m_finished) m_currentLine = 0;
    bool requested = false;
    while (m_currentLine < m_formatted.size()
           && lineFits(bottomLimit, y, lineHeight, expand, top, height, left, width, expansion, requested)) {
        const QString &line = m_formatted[m_currentLine];
        if (onCanvas && c && !line.isEmpty()) c->textOut(p->ToDeviceX(x), p->ToDeviceY(y), line, align);
        if (filter) {
            TRepTextItem item;
            item.text = line;
            item.font = Font;
            item.color = Color;
            item.alignment = exportAlign;
            item.x = double(x);
            item.y = double(y);
            filter->PutText(item);
        }
        y += lineHeight;
        ++m_currentLine;
    }
    m_finished = !(m_currentLine < m_formatted.size() && AutoStretch);
    if (onCanvas && c) c->clearClip();
    if (captionChanged) m_printCaption = savedCaption;
    if (Frame.HasAnySide()) {
        const int fl = p->ToDeviceX(origLeft), ft = p->ToDeviceY(origTop);
        const QRect fr(fl, ft, p->ToDeviceX(left + width) - fl, p->ToDeviceY(top + height + expansion) - ft);
        if (filter) ExportFrame(fr);
        if (onCanvas && c) Frame.PaintFrame(*c, fr, p->XFactor(), p->YFactor());
    }
}

void TRepMemo::PrintAt(long double x, long double y) { TRepCustomLabel::PrintAt(x, y); }

} // namespace rep
