// The report page.
#include "reporting/layout/TRepPage.h"

namespace rep {

TRepPage::TRepPage()
{
    m_values.assign(7, 0);
    bool inches = LocaleUsesInches();
    long double margin = inches ? 127 : 100; // half an inch or 10 mm
    for (int i : {BottomMargin, TopMargin, LeftMargin, RightMargin}) m_values[i] = margin;
    SetUnits(inches ? TRepUnit::Inches : TRepUnit::MM);
    SetPaperSize(inches ? TRepPaperSize::Letter : TRepPaperSize::A4);
}

void TRepPage::SetMeasure(int index, long double value)
{
    if (index == Length || index == Width) {
        if (m_paper != TRepPaperSize::Custom) return;
        TRepUnitBase::SetMeasure(index, value);
        relay();
        return;
    }
    m_values.at(index) = FromUnits(Units(), IsHorizontal(index), value);
    relay();
}

void TRepPage::SetColumns(int n)
{
    if (n <= 0 || n == m_columns) return;
    m_columns = n;
    relay();
}

void TRepPage::SetOrientation(TPrinterOrientation o)
{
    m_orientation = o;
    SetPaperSize(m_paper);
}

void TRepPage::SetPaperSize(TRepPaperSize p)
{
    if (p != TRepPaperSize::Default && p != TRepPaperSize::Custom) {
        PaperDimensions d = PaperTable::size(p);
        bool portrait = m_orientation == TPrinterOrientation::Portrait;
        m_values[Width] = (portrait ? d.width : d.length) * 10.0L;
        m_values[Length] = (portrait ? d.length : d.width) * 10.0L;
        ResizeOwner();
        relay();
    }
    m_paper = p;
}

} // namespace rep
