// The sub-detail band and its controller.
#include "reporting/layout/TRepSubDetail.h"
#include "reporting/layout/TCustomReport.h"

namespace rep {

TRepSubDetail::TRepSubDetail() : TRepCustomBand(TRepBandType::rbSubDetail)
{
    m_controller = std::make_unique<TRepController>(this);
    m_controller->DetailBand = this;
}

TRepSubDetail::~TRepSubDetail() = default;

void TRepSubDetail::SetHeaderBand(TRepCustomBand *b)
{
    m_controller->HeaderBand = b;
    if (b) b->SetBandType(TRepBandType::rbGroupHeader);
}

void TRepSubDetail::SetFooterBand(TRepCustomBand *b)
{
    m_controller->FooterBand = b;
    if (b) b->SetBandType(TRepBandType::rbGroupFooter);
}

void TRepSubDetail::SetHasHeader(bool on)
{
    if (!Report() || on == HasHeader()) return;
    if (on) SetHeaderBand(Report()->AddBand<TRepBand>(TRepBandType::rbGroupHeader));
    else Report()->RemoveBand(HeaderBand());
}

void TRepSubDetail::SetHasFooter(bool on)
{
    if (!Report() || on == HasFooter()) return;
    if (on) SetFooterBand(Report()->AddBand<TRepBand>(TRepBandType::rbGroupFooter));
    else Report()->RemoveBand(FooterBand());
}

bool TRepSubDetail::SetMaster(TRepBasePanel *m)
{
    for (TRepBasePanel *p = m; p;) {
        if (p == this) return false; // circular linking not allowed
        auto *s = dynamic_cast<TRepSubDetail *>(p);
        p = s ? s->m_master : nullptr;
    }
    m_master = m;
    if (Report()) Report()->OrderBands();
    return true;
}

} // namespace rep
