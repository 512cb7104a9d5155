// Band printing: break handling, background, controls printed pass by
// pass until all have finished, the frame, and the child band.
#include "reporting/layout/TRepCustomBand.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepDBImage.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepController.h"
#include "reporting/page/TRepPrinter.h"
#include <cmath>

namespace rep {

namespace {
int roundEven(long double v) { return int(std::nearbyint(v)); }
} // namespace

TRepCustomBand::TRepCustomBand(TRepBandType type) : m_type(type)
{
    Size.SetUnits(TRepUnit::Native);
    Size.SwitchToPixels();
    Size.SetMeasure(TRepBandSize::Height, 40); // a new band is 40 pixels high
    Size.RestoreUnits();
}

TRepCustomBand::~TRepCustomBand() = default;

void TRepCustomBand::SetHeight(long double native)
{
    std::vector<long double> v = Size.Values();
    v[TRepBandSize::Height] = native;
    Size.SetValues(v);
}

void TRepCustomBand::SetWidth(long double native)
{
    std::vector<long double> v = Size.Values();
    v[TRepBandSize::Width] = native;
    Size.SetValues(v);
    for (TRepPrintable *c : Controls()) c->HandleReportNotice(this, 2);
}

bool TRepCustomBand::SetLinkBand(TRepCustomBand *band)
{
    for (TRepCustomBand *b = band; b; b = b->m_linkBand)
        if (b == this) return false; // circular linking not allowed
    m_linkBand = band;
    return true;
}

void TRepCustomBand::adopt(std::unique_ptr<TRepPrintable> c)
{
    c->SetParent(this);
    c->SetReport(m_report);
    if (auto *l = dynamic_cast<TRepCustomLabel *>(c.get())) l->Font = Font;
    AddControl(c.get());
    m_owned.push_back(std::move(c));
}

void TRepCustomBand::SetReport(TCustomReport *r)
{
    m_report = r;
    for (TRepPrintable *c : Controls()) c->SetReport(r);
}

bool TRepCustomBand::CanvasOutput() const { return !m_report || m_report->DrawOnCanvas(); }

bool TRepCustomBand::isDetailOfController() const
{
    auto *ctl = dynamic_cast<TRepController *>(m_controller);
    return ctl && ctl->DetailBand == this;
}

long double TRepCustomBand::HeightWithLinks(bool includeLinks) const
{
    long double h = Height();
    if (m_linkBand && includeLinks) h += m_linkBand->HeightWithLinks(true) + m_linkBand->ControlHeight();
    return h;
}

long double TRepCustomBand::ExpectedHeight() const
{
    long double deepest = Height(), gap = 0;
    const long double pxPerNative = canvas::ScreenInfo::pixelsPerInchY() / 254.0L;
    for (TRepPrintable *c : Controls()) {
        if (!c->Enabled
            || !(dynamic_cast<TRepMemo *>(c) || dynamic_cast<TRepDBText *>(c) || dynamic_cast<TRepDBImage *>(c)))
            continue;
        const long double need = c->NeededHeight(); // pixels
        const long double bottom = (c->Top() * pxPerNative + need) / pxPerNative;
        if (bottom > deepest) {
            deepest = bottom;
            gap = Height() + 1 - c->Top() - c->Height();
        }
    }
    if (gap < 0) gap = 0;
    return deepest + gap;
}

bool TRepCustomBand::CanExpand(long double amount) const
{
    return m_report && roundEven(Height() + m_expansion + amount) <= m_report->SpaceLeft();
}

bool TRepCustomBand::ExpandBy(long double amount, long double &total, bool &requested)
{
    if (!CanExpand(amount)) return false;
    bool result = false;
    if (!requested && amount < m_expansion) {
        total = m_expansion;
        result = true;
    } else {
        m_expansion += amount;
        total = m_expansion;
    }
    requested = true;
    return result;
}

TRepCustomBand *TRepCustomBand::FindChildBand() const
{
    if (!m_report) return nullptr;
    for (TRepCustomBand *b : m_report->AllBands())
        if (auto *child = dynamic_cast<TRepChildBand *>(b))
            if (child->ParentBand() == this) return child;
    return nullptr;
}

void TRepCustomBand::SetHasChild(bool on)
{
    TRepCustomBand *child = FindChildBand();
    if (!m_report || on == (child != nullptr)) return;
    if (on) {
        m_report->AddBand<TRepChildBand>()->SetParentBand(this);
        return;
    }
    if (auto *grandChild = static_cast<TRepChildBand *>(child->FindChildBand())) grandChild->SetParentBand(this);
    m_report->RemoveBand(child);
}

void TRepCustomBand::AdvanceReportY()
{
    m_report->SetCurrentY(m_report->CurrentY() + roundEven(Height() + m_expansion));
}

void TRepCustomBand::EnsureSpace()
{
    TCustomReport *r = m_report;
    const int need = roundEven(HeightWithLinks(true));
    const long double printable = r->Page.Values()[TRepPage::Length]
                                  - (r->Page.Values()[TRepPage::TopMargin] + r->Page.Values()[TRepPage::BottomMargin]);
    // A band taller than the printable height fits nowhere: it prints at
    // the top of a column, breaking at most once to get there, rather than
    // below the foot of a page that already holds other bands.
    const bool tooTall = need > printable;
    const bool fits =
        m_type == TRepBandType::rbPageFooter || (!tooTall && need <= r->SpaceLeft()) || (tooTall && r->ColumnEmpty());
    if (fits && r->PageCount() != 0) {
        if (m_type == TRepBandType::rbDetail) TCustomReport::SetBreakFlag(false);
        return;
    }
    TCustomReport::SetBreakFlag(m_type == TRepBandType::rbDetail);
    r->AdvanceColumn();
}

void TRepCustomBand::PrintOnPage()
{
    TCustomReport *r = m_report;
    bool printBand = Enabled;
    const long double rememberedX = r->CurrentX(), rememberedY = r->CurrentY();
    if (Enabled && BeforePrint) BeforePrint(this, printBand);
    if (printBand) {
        const bool excluded = m_type == TRepBandType::rbTitle || m_type == TRepBandType::rbPageHeader
                              || m_type == TRepBandType::rbPageFooter || m_type == TRepBandType::rbOverlay;
        if (!excluded && r->PageCount() > 0) {
            if (ForceNewPage && !TCustomReport::BreakFlag()) {
                r->RequestNewPage();
                TCustomReport::SetBreakFlag(false);
            } else if (ForceNewColumn) {
                r->RequestNewColumn();
            } else {
                EnsureSpace();
            }
        } else {
            EnsureSpace();
        }
        if (isDetailOfController()) m_controller->NotifyTargets(0);
        if (KeepOnOnePage && ExpectedHeight() > r->SpaceLeft()) r->AdvanceColumn();
        TRepPrinter *p = r->ReportPrinter();
        TRepExportFilter *filter = r->ExportFilter();
        auto bandRect = [&](long double h) {
            const int l = p->ToDeviceX(r->CurrentX()), t = p->ToDeviceY(r->CurrentY());
            return QRect(l, t, p->ToDeviceX(Width() + r->CurrentX()) - l, p->ToDeviceY(h + r->CurrentY()) - t);
        };
        if (!TransparentBand) {
            const long double h = PreCaluculateBandHeight ? ExpectedHeight() : Height();
            m_deviceRect = bandRect(h);
            if (filter && (Color & 0xffffff) != 0xffffff) {
                // A white band background adds nothing to a white page.
                TRepShape bg;
                bg.Pen.style = canvas::PenStyle::Clear;
                bg.Brush = {Color, canvas::BrushStyle::Solid};
                bg.ExportWidth = m_deviceRect.width();
                bg.ExportHeight = m_deviceRect.height();
                filter->PutGraphic(&bg, m_deviceRect.left(), m_deviceRect.top());
            }
        }
        if (ControlHeight() != 0 && Enabled) {
            canvas::Canvas *c = p->GetCanvas();
            if (r->DrawOnCanvas() && !TransparentBand && c && (Color & 0xffffff) != 0xffffff) {
                c->setPen({Color, 0, canvas::PenStyle::Clear});
                c->setBrush({Color, canvas::BrushStyle::Solid});
                c->fillRect(m_deviceRect);
            }
            m_expansion = 0;
            bool firstPass = true;
            bool allDone;
            do {
                allDone = true;
                for (TRepPrintable *ctl : Controls()) {
                    if (!ctl->Enabled) continue;
                    if (firstPass || !ctl->Finished()) ctl->PrintAt(r->CurrentX(), r->CurrentY());
                    if (!ctl->Finished()) allDone = false;
                }
                if (r->DrawOnCanvas() || filter) {
                    m_deviceRect = bandRect(Height() + m_expansion + 1);
                    if (Frame.HasAnySide() && (c = p->GetCanvas()) && r->DrawOnCanvas())
                        Frame.PaintFrame(*c, m_deviceRect, p->XFactor(), p->YFactor());
                }
                if (!allDone) {
                    TCustomReport::SetBreakFlag(true);
                    r->AdvanceColumn();
                    TCustomReport::SetBreakFlag(false);
                    m_expansion = 0;
                }
                firstPass = false;
                if (r->Cancelled()) break;
            } while (!allDone);
            AdvanceReportY();
        }
        if (filter) filter->BandPrinted(this, double(rememberedX), double(rememberedY), double(m_expansion));
    } else if (isDetailOfController() && !Enabled) {
        m_controller->NotifyTargets(0);
    }
    // A band after the title or first column header ends the grace that
    // keeps a forced page break from leaving that page empty.
    if (printBand && m_type != TRepBandType::rbTitle && m_type != TRepBandType::rbColumnHeader
        && m_type != TRepBandType::rbPageHeader && m_type != TRepBandType::rbPageFooter)
        r->SetHeaderJustPrinted(false);
    if (AfterPrint) AfterPrint(this, printBand);
    if (TRepCustomBand *child = FindChildBand()) {
        const bool footer = m_type == TRepBandType::rbPageFooter;
        if (footer) child->SetBandType(TRepBandType::rbPageFooter);
        r->PlaceBand(child);
        child->SetBandType(TRepBandType::rbChild);
    }
    TCustomReport::SetBreakFlag(false);
}

bool TRepChildBand::SetParentBand(TRepCustomBand *band)
{
    for (TRepCustomBand *b = band; b;) {
        if (b == this) return false; // circular linking not allowed
        auto *c = dynamic_cast<TRepChildBand *>(b);
        b = c ? c->m_parentBand : nullptr;
    }
    m_parentBand = band;
    if (Report()) Report()->OrderBands();
    return true;
}

} // namespace rep
