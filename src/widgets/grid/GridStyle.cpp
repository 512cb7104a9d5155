// Style objects of the extended grid; each change repaints the grid.
#include "widgets/grid/GridStyle.h"
#include "widgets/grid/ExtDBGrid.h"

namespace widgets {

void TExtGradientDraw::changed()
{
    if (m_grid) m_grid->viewport()->update();
}

TExtDBGridStyle::TExtDBGridStyle(TExtDBGrid *grid)
    : m_grid(grid), m_gradients{TExtGradientDraw(grid), TExtGradientDraw(grid), TExtGradientDraw(grid),
                                TExtGradientDraw(grid), TExtGradientDraw(grid)}
{
}

bool TExtDBGridStyle::StyleColours(TExtGridStyle s, TColor &odd, TColor &even)
{
    struct P {
        TColor odd, even;
    };
    // clang-format off
    static const P pairs[] = {
        {0, 0}, {0, 0}, {cl3DLight, clWindow}, {0xFFFBF0, clWindow}, {0xCFDFDF, 0xA0BFBF},
        {0xB8CCD8, 0x688CA0}, {0xA8B090, 0x788058}, {0xD8A8B0, 0xB05058}, {0xA8D8EB, 0x48A8C8},
        {0xB8C088, 0x889048}, {0xB8B0D0, 0x7060A0}, {0xA8C8A0, 0x689858}, {0xA0E0E0, 0x40BCC0},
        {0xACE3E3, 0xC5EAEB}, {0xDCD7EA, 0xE3E0ED}, {0xFFF4D9, 0xFFDFBF}, {0xC6E6F2, 0x9BD0E1},
        {0xE7CBD0, 0xECD5D7}, {0xDFE9EE, 0xBCCDD6}, {0xD7DACB, 0xC2C7AD}, {0xDFEEEE, 0xCDE4E4},
        {0xD3E3CE, 0xBAD1B1}, {0xE6FFFF, 0xDCE9D8}, {0xE4E4E4, 0xF5F5F5},
    };
    // clang-format on
    if (s == gsNormal || s == gsCustom) return false;
    odd = pairs[s].odd;
    even = pairs[s].even;
    return true;
}

void TExtDBGridStyle::setStyle(TExtGridStyle s)
{
    m_style = s;
    if (s == gsNormal) {
        m_odd = m_even = m_grid ? m_grid->GridColor() : clWindow;
    } else {
        StyleColours(s, m_odd, m_even);
    }
    changed();
}

void TExtDBGridStyle::setOddColor(TColor c)
{
    if (c == m_odd) return;
    m_odd = c;
    m_style = gsCustom;
    changed();
}

void TExtDBGridStyle::setEvenColor(TColor c)
{
    if (c == m_even) return;
    m_even = c;
    m_style = gsCustom;
    changed();
}

void TExtDBGridStyle::changed()
{
    if (m_grid) m_grid->viewport()->update();
}

void TExtDBGTitleHeight::changed()
{
    if (m_grid) m_grid->UpdateTitleHeight();
}

} // namespace widgets
