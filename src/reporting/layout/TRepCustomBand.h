// A band: a horizontal strip of a report that holds printable controls and
// prints as a whole at the report's current position, stretching for
// controls that need more room and continuing on the next column or page.
// TRepBand has a chosen type; TRepChildBand prints right after its parent.
#pragma once
#include "reporting/controls/TRepBasePanel.h"
#include "reporting/controls/TRepFont.h"
#include "reporting/layout/RepUnits.h"
#include "reporting/layout/TRepBandType.h"
#include <functional>
#include <memory>
#include <vector>

namespace rep {

class TCustomReport;
class TRepCustomController;

class TRepCustomBand : public TRepBasePanel, public TRepPrintableParent {
public:
    explicit TRepCustomBand(TRepBandType type);
    ~TRepCustomBand() override;

    QString Name;
    bool AlignToBottom = false;
    bool Enabled = true;
    bool TransparentBand = false;
    bool ForceNewColumn = false;
    bool ForceNewPage = false;
    bool PreCaluculateBandHeight = false;
    bool KeepOnOnePage = false;
    QRgb Color = 0xffffffff;
    TRepFont Font;
    TRepBandSize Size;
    std::function<void(TRepCustomBand *, bool &)> BeforePrint;
    std::function<void(TRepCustomBand *, bool)> AfterPrint;

    TRepBandType BandType() const { return m_type; }
    virtual void SetBandType(TRepBandType t) { m_type = t; }
    // Height and width in native units.
    long double Height() const { return Size.Values()[TRepBandSize::Height]; }
    long double Width() const { return Size.Values()[TRepBandSize::Width]; }
    void SetHeight(long double native);
    void SetWidth(long double native);
    // The height of the band's control area (the band height).
    long double ControlHeight() const { return Height(); }

    TRepCustomBand *LinkBand() const { return m_linkBand; }
    // Refuses a chain of links that leads back to this band.
    bool SetLinkBand(TRepCustomBand *band);

    // Controls owned by the band, created in it.
    template <class C>
    C *Add()
    {
        auto c = std::make_unique<C>();
        C *raw = c.get();
        adopt(std::move(c));
        return raw;
    }

    void SetReport(TCustomReport *r);
    TCustomReport *Report() const { return m_report; }
    TRepCustomController *Controller() const { return m_controller; }
    void SetController(TRepCustomController *c) { m_controller = c; }
    long double Expansion() const { return m_expansion; }

    // Printing
    void PrintOnPage();
    void EnsureSpace();
    long double HeightWithLinks(bool includeLinks) const;
    long double ExpectedHeight() const;
    bool CanExpand(long double amount) const;
    bool ExpandBy(long double amount, long double &total, bool &requested);
    TRepCustomBand *FindChildBand() const;
    bool HasChild() const { return FindChildBand() != nullptr; }
    // On: a new child band right after this one; off: the child band goes
    // and its own child follows this band instead.
    void SetHasChild(bool on);
    void AdvanceReportY();

    bool IsBand() const override { return true; }
    long double BandWidth() const override { return Width(); }
    bool CanvasOutput() const override;

private:
    void adopt(std::unique_ptr<TRepPrintable> c);
    bool isDetailOfController() const;

    TRepBandType m_type;
    TCustomReport *m_report = nullptr;
    TRepCustomController *m_controller = nullptr;
    TRepCustomBand *m_linkBand = nullptr;
    std::vector<std::unique_ptr<TRepPrintable>> m_owned;
    long double m_expansion = 0;
    QRect m_deviceRect;
};

class TRepBand : public TRepCustomBand {
public:
    explicit TRepBand(TRepBandType type = TRepBandType::rbTitle) : TRepCustomBand(type) {}
};

class TRepChildBand : public TRepCustomBand {
public:
    TRepChildBand() : TRepCustomBand(TRepBandType::rbChild) {}
    TRepCustomBand *ParentBand() const { return m_parentBand; }
    // Refuses a chain of parents that leads back to this band.
    bool SetParentBand(TRepCustomBand *band);
private:
    TRepCustomBand *m_parentBand = nullptr;
};

} // namespace rep
