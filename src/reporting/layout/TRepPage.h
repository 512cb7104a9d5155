// The report page: paper size and orientation, margins, columns. Length
// and Width change only on a Custom page; a named paper size takes its
// measures from the paper table.
#pragma once
#include "reporting/layout/RepUnits.h"
#include "reporting/page/PaperTable.h"

namespace rep {

class TRepPage : public TRepUnitBase {
public:
    enum { BottomMargin = 0, Length, TopMargin, Width, LeftMargin, RightMargin, ColumnSpace };
    TRepPage();

    void SetMeasure(int index, long double value);
    int Columns() const { return m_columns; }
    void SetColumns(int n);
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation o);
    TRepPaperSize PaperSize() const { return m_paper; }
    void SetPaperSize(TRepPaperSize p);
    bool Ruler = true;

    // The bands are laid out again after a change of the page.
    std::function<void()> OnRelayBands;

protected:
    bool IsHorizontal(int index) const override
    {
        return index == Width || index == LeftMargin || index == RightMargin || index == ColumnSpace;
    }

private:
    void relay()
    {
        if (OnRelayBands) OnRelayBands();
    }
    int m_columns = 1;
    TPrinterOrientation m_orientation = TPrinterOrientation::Portrait;
    TRepPaperSize m_paper = TRepPaperSize::A4;
};

} // namespace rep
