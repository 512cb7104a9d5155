// The page and column engine of the report: the space test, band
// placement with bottom alignment, forced breaks, columns and pages, the
// end of a page and what prints on every page.
#include "platform/canvas/Canvas.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepController.h"
#include "reporting/layout/TRepCustomBand.h"
#include <cmath>

namespace rep {

namespace {
int roundEven(long double v) { return int(std::nearbyint(v)); }
std::atomic<bool> g_breakFlag{false};
} // namespace

bool TCustomReport::BreakFlag() { return g_breakFlag; }
void TCustomReport::SetBreakFlag(bool on) { g_breakFlag = on; }

long double TCustomReport::PaperLength() const
{
    return m_printer ? m_printer->GetPaperLength() : Page.Values()[TRepPage::Length];
}

long double TCustomReport::PaperWidth() const
{
    return m_printer ? m_printer->GetPaperWidth() : Page.Values()[TRepPage::Width];
}

void TCustomReport::MeasurePageFooters()
{
    m_pageFooterHeight = 0;
    for (TRepCustomBand *b : AllBands()) {
        if (b->BandType() != TRepBandType::rbPageFooter || !b->Enabled) continue;
        for (TRepCustomBand *x = b; x; x = x->FindChildBand()) m_pageFooterHeight += x->Height();
    }
}

int TCustomReport::SpaceLeft() const
{
    if (m_idle || m_currentY == -1) return 0;
    if (m_exportFilter && m_exportFilter->IsUnpaged()) return roundEven(PaperLength());
    long double bottom = PaperLength();
    if (Page.Orientation() == TPrinterOrientation::Landscape && Page.PaperSize() != TRepPaperSize::Custom)
        bottom = PaperWidth();
    return roundEven(bottom - Page.Values()[TRepPage::BottomMargin] - m_pageFooterHeight - m_currentY);
}

void TCustomReport::PlaceBand(TRepCustomBand *band)
{
    if (!band) return;
    if (band->AlignToBottom) {
        if (band->BandType() == TRepBandType::rbSummary && !(Options & LastPageFooter)) m_pageFooterHeight = 0;
        const long double bm = Page.Values()[TRepPage::BottomMargin];
        const int need = roundEven(band->Height() + bm + m_pageFooterHeight);
        const bool portrait = Page.Orientation() == TPrinterOrientation::Portrait;
        const int bottom = roundEven(portrait ? PaperLength() : PaperWidth());
        if (need <= bottom - m_currentY)
            m_currentY = bottom - roundEven(band->Height()) - roundEven(bm + m_pageFooterHeight);
    }
    band->PrintOnPage();
}

void TCustomReport::AdvanceColumn()
{
    const auto &v = Page.Values();
    const int cols = std::max(1, Page.Columns());
    if (m_currentColumn >= cols) {
        m_currentColumn = 1;
        m_currentX = roundEven(v[TRepPage::LeftMargin]);
        StartNewPage();
    } else {
        int w;
        if (TRepCustomBand *detail = Bands.FindBand(TRepBandType::rbDetail)) w = roundEven(detail->Width());
        else
            w = (roundEven(v[TRepPage::Width] - (v[TRepPage::LeftMargin] + v[TRepPage::RightMargin]))
                 - roundEven(v[TRepPage::ColumnSpace]) * (cols - 1))
                / cols;
        m_currentX = m_currentX + roundEven(v[TRepPage::ColumnSpace]) + w;
        m_currentY = m_columnTop;
        ++m_currentColumn;
    }
    TRepEvEnvironment::StoreIntegerConstant(m_functions->FindConstant(QStringLiteral("COLUMNNUMBER")), m_currentColumn);
    if (!(m_currentColumn == 1 && m_pageCount == 1)) {
        PlaceBand(Bands.FindBand(TRepBandType::rbColumnHeader));
        m_controller->RepeatGroupHeaders();
    }
    m_columnStartY = m_currentY;
}

void TCustomReport::printBackImage()
{
    if (!m_backImage || !m_printer) return;
    TRepPrinter &p = *m_printer;
    const int left = p.ToDeviceX(m_backImage->Left()), top = p.ToDeviceY(m_backImage->Top());
    const int w = roundEven(m_backImage->Width() * p.XFactor()), h = roundEven(m_backImage->Height() * p.YFactor());
    if (canvas::Canvas *c = p.GetCanvas(); c && m_drawOnCanvas && !m_backImage->Empty()) {
        if (!m_backImage->JpegBytes().isEmpty()) c->drawJpeg(QRect(left, top, w, h), m_backImage->JpegBytes());
        else c->drawImage(QRect(left, top, w, h), m_backImage->Picture());
    }
    if (m_exportFilter) m_exportFilter->PutGraphic(m_backImage, left, top);
}

void TCustomReport::StartNewPage()
{
    FinishPage();
    if (m_exportFilter) m_exportFilter->PageBegun();
    ++m_pageCount;
    TRepEvEnvironment::StoreIntegerConstant(m_functions->FindConstant(QStringLiteral("PAGENUMBER")), m_pageCount);
    if (m_drawOnCanvas || m_pageCount == 1) {
        m_printer->NewPage();
        if (m_pageCount == 2 && m_drawOnCanvas) handlePageReady(1);
    }
    const auto &v = Page.Values();
    m_currentY = roundEven(v[TRepPage::TopMargin]);
    if (OnStartPage) OnStartPage(this);
    printBackImage();
    if (m_pageCount > 1 || (Options & FirstPageHeader)) PlaceBand(Bands.FindBand(TRepBandType::rbPageHeader));
    m_columnTop = m_currentY;
    if (m_pageCount == 1)
        if (TRepCustomBand *title = Bands.FindBand(TRepBandType::rbTitle)) m_columnTop += roundEven(title->Height());
}

void TCustomReport::handlePageReady(int pages)
{
    // The first recorded page is kept for the panel's own display.
    if (pages == 1 && m_printer && m_printer->Destination() == TRepDestination::Record)
        m_firstPage = m_printer->GetPageMetafile(1);
}

void TCustomReport::FinishPage()
{
    if (m_pageCount > 0) {
        const auto &v = Page.Values();
        m_currentY = roundEven(v[TRepPage::Length] - v[TRepPage::BottomMargin] - m_pageFooterHeight);
        m_currentX = roundEven(v[TRepPage::LeftMargin]);
        if (!(m_finalPage && !(Options & LastPageFooter))) PlaceBand(Bands.FindBand(TRepBandType::rbPageFooter));
        PrintPageDecorations();
        if (OnEndPage) OnEndPage(this);
    }
    if (m_exportFilter) m_exportFilter->PageEnded();
}

void TCustomReport::PrintPageDecorations()
{
    for (TRepPrintable *c : Controls())
        if (c != m_backImage) c->PrintAt(0, 0);
    if ((m_drawOnCanvas || m_exportFilter) && Frame.HasAnySide() && m_printer) {
        TRepPrinter &p = *m_printer;
        const auto &v = Page.Values();
        const int l = p.ToDeviceX(v[TRepPage::LeftMargin]), t = p.ToDeviceY(v[TRepPage::TopMargin]);
        const QRect r(l, t, p.ToDeviceX(v[TRepPage::Width] - v[TRepPage::RightMargin]) - l,
                      p.ToDeviceY(v[TRepPage::Length] - v[TRepPage::BottomMargin]) - t);
        if (canvas::Canvas *c = p.GetCanvas(); c && m_drawOnCanvas) Frame.PaintFrame(*c, r, p.XFactor(), p.YFactor());
    }
}

void TCustomReport::RequestNewColumn()
{
    if (m_idle) return;
    if (m_columnRequestAbsorbed || m_currentColumn > 1) AdvanceColumn();
    else m_columnRequestAbsorbed = true;
}

void TCustomReport::RequestNewPage()
{
    if (m_idle) return;
    if (m_headerJustPrinted) {
        m_headerJustPrinted = false;
        return;
    }
    do {
        AdvanceColumn();
    } while (m_currentColumn != 1);
}

} // namespace rep
