// Unit conversions.
#include "reporting/layout/RepUnits.h"
#include "platform/canvas/ScreenInfo.h"
#include <cmath>

namespace rep {

bool TRepUnitBase::LocaleUsesInches() { return canvas::ScreenInfo::localeUsesInches(); }

TRepUnitBase::TRepUnitBase()
    : m_units(LocaleUsesInches() ? TRepUnit::Inches : TRepUnit::MM), m_remembered(m_units),
      m_resolution(canvas::ScreenInfo::pixelsPerInchX())
{
}

long double TRepUnitBase::ToUnits(TRepUnit unit, bool horizontal, long double n) const
{
    long double s = ReportFontSize ? std::fabs(ReportFontSize()) : 10.0L;
    if (s == 0) s = 10;
    switch (unit) {
    case TRepUnit::MM: return n / 10;
    case TRepUnit::Inches: return n / 254;
    case TRepUnit::Pixels: return n / (254.0L / m_resolution) * m_zoom / 100;
    case TRepUnit::Characters: return horizontal ? n / CharacterWidthMM(s) / 10 : n / CharacterHeightMM(s) / 10;
    default: return n;
    }
}

long double TRepUnitBase::FromUnits(TRepUnit unit, bool horizontal, long double v) const
{
    long double s = ReportFontSize ? std::fabs(ReportFontSize()) : 10.0L;
    if (s == 0) s = 10;
    switch (unit) {
    case TRepUnit::MM: return v * 10;
    case TRepUnit::Inches: return v * 254;
    case TRepUnit::Pixels: return v * (254.0L / m_resolution) / m_zoom * 100;
    case TRepUnit::Characters: return horizontal ? v * CharacterWidthMM(s) * 10 : v * CharacterHeightMM(s) * 10;
    default: return v;
    }
}

void TRepUnitBase::SetUnits(TRepUnit u) { m_units = u; }
void TRepUnitBase::SwitchToPixels()
{
    m_remembered = m_units;
    m_units = TRepUnit::Pixels;
}
void TRepUnitBase::RestoreUnits() { m_units = m_remembered; }

void TRepUnitBase::SetZoom(int percent)
{
    if (percent <= 0) return;
    m_zoom = percent;
    ResizeOwner();
}

long double TRepUnitBase::GetMeasure(int index) const
{
    return ToUnits(m_units, IsHorizontal(index), m_values.at(index));
}

void TRepUnitBase::SetMeasure(int index, long double value)
{
    StoreMeasure(index, FromUnits(m_units, IsHorizontal(index), value));
}

void TRepUnitBase::StoreMeasure(int index, long double native)
{
    m_values.at(index) = native;
    ResizeOwner();
}

void TRepUnitBase::SetValues(const std::vector<long double> &v)
{
    for (size_t i = 0; i < v.size() && i < m_values.size(); ++i) m_values[i] = v[i];
    ResizeOwner();
}

void TRepUnitBase::ResizeOwner()
{
    if (m_resizing || !OnResizeOwner) return;
    m_resizing = true;
    OnResizeOwner();
    m_resizing = false;
}

long double TRepPrintableSize::GetMeasure(int index) const
{
    long double v = TRepUnitBase::GetMeasure(index);
    if (Units() == TRepUnit::Pixels && PanelZoom) v = v * PanelZoom() / 100;
    return v;
}

} // namespace rep
