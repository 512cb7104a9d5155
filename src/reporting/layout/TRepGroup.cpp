// Group value, breaks and header repetition.
#include "reporting/layout/TRepGroup.h"
#include "reporting/layout/TCustomReport.h"

namespace rep {

void TRepGroup::SetFooterBand(TRepCustomBand *band)
{
    m_footer = band;
    if (band) band->SetBandType(TRepBandType::rbGroupFooter);
}

void TRepGroup::PrepareExpression()
{
    TCustomReport *r = Report();
    m_evaluator.AttachDataSets(r ? r->RunDataSets() : nullptr);
    m_evaluator.Environment = r ? &r->Functions() : nullptr;
    m_evaluator.PrepareExpression(Expression);
    m_hasValue = false;
    m_headerPrinted = false;
    m_break = false;
    m_headerPage = 1;
}

void TRepGroup::UnprepareExpression()
{
    m_evaluator.AttachDataSets(nullptr);
    m_evaluator.UnprepareExpression();
}

namespace {
bool differs(const TRepEvResultRec &a, const TRepEvResultRec &b)
{
    if (a.Kind != b.Kind) return true;
    switch (a.Kind) {
    case TRepEvResultKind::rkInteger: return a.IntResult != b.IntResult;
    case TRepEvResultKind::rkFloat: return a.FloatResult != b.FloatResult;
    case TRepEvResultKind::rkString: return a.StrResult != b.StrResult;
    case TRepEvResultKind::rkBoolean: return a.BoolResult != b.BoolResult;
    case TRepEvResultKind::rkError: return false;
    }
    return false;
}
} // namespace

void TRepGroup::EvaluateBreak()
{
    m_break = false;
    TRepEvResultRec v = m_evaluator.Result();
    if (!m_hasValue) {
        m_value = v;
        m_break = true;
        m_hasValue = true;
    } else if (differs(v, m_value)) {
        m_value = v;
        m_break = true;
    }
}

void TRepGroup::ForceBreak()
{
    m_value = m_evaluator.Result();
    m_break = true;
    m_hasValue = true;
}

bool TRepGroup::CheckRepeat()
{
    TCustomReport *r = Report();
    if (ReprintOnNewPage && m_headerPrinted && r && r->PageCount() != m_headerPage) {
        m_headerPage = r->PageCount();
        m_break = true;
        return true;
    }
    return false;
}

void TRepGroup::PrintHeader()
{
    Report()->PlaceBand(this);
    m_headerPrinted = true;
    m_headerPage = Report()->PageCount();
}

void TRepGroup::PrintFooter()
{
    if (m_footer) Report()->PlaceBand(m_footer);
    m_headerPrinted = false;
}

} // namespace rep
