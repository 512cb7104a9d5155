// The extended grid's style objects: gradients, row colour styles, grouping
// rules and the title height rule.
#pragma once
#include "widgets/Colors.h"
#include <QFont>
#include <QPixmap>
#include <QString>

namespace widgets {

class TExtDBGrid;

enum TExtGradientDirection { fdNone, fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };
enum TExtTextEllipsis { teNone, teEnd, teMiddle };
enum TExtGridStyle {
    gsNormal,
    gsCustom,
    gsPriceList,
    gsMSMoney,
    gsBrick,
    gsDesert,
    gsEggplant,
    gsLilac,
    gsMaple,
    gsMarine,
    gsRose,
    gsSpruce,
    gsWheat,
    gsSoftWheat,
    gsSoftRose,
    gsAquaBlue,
    gsSoftMaple,
    gsSoftLilac,
    gsSoftDesert,
    gsSoftEggPlant,
    gsSoftBrick,
    gsSoftSpruce,
    gsSoftYellowGreen,
    gsSoftGray
};
enum TExtTitleHeightKind { hkAuto, hkLineCount, hkPixelCount };

class TExtGradientDraw {
public:
    explicit TExtGradientDraw(TExtDBGrid *grid = nullptr) : m_grid(grid) {}
    TExtGradientDirection Direction() const { return m_direction; }
    void setDirection(TExtGradientDirection d)
    {
        m_direction = d;
        changed();
    }
    TColor StartColor() const { return m_start; }
    void setStartColor(TColor c)
    {
        m_start = c;
        changed();
    }
    TColor EndColor() const { return m_end; }
    void setEndColor(TColor c)
    {
        m_end = c;
        changed();
    }
private:
    void changed();
    TExtDBGrid *m_grid;
    TExtGradientDirection m_direction = fdNone;
    TColor m_start = 0xFFFFFF, m_end = 0xDDDDDD;
};

class TExtDBGridStyle {
public:
    enum GradientIndex { Bands = 0, Title = 1, Footer = 2, Wallpaper = 3, Grouping = 4 };
    explicit TExtDBGridStyle(TExtDBGrid *grid);

    TExtGridStyle Style() const { return m_style; }
    void setStyle(TExtGridStyle s);
    TColor OddColor() const { return m_odd; }
    void setOddColor(TColor c);
    TColor EvenColor() const { return m_even; }
    void setEvenColor(TColor c);
    QPixmap Background() const { return m_background; }
    void setBackground(const QPixmap &p)
    {
        m_background = p;
        changed();
    }
    TExtGradientDraw &Gradient(GradientIndex i) { return m_gradients[i]; }
    const TExtGradientDraw &Gradient(GradientIndex i) const { return m_gradients[i]; }
    TExtGradientDraw &TitleGradient() { return m_gradients[Title]; }

    // The colour pair a style loads (gsNormal: the grid colour twice).
    static bool StyleColours(TExtGridStyle s, TColor &odd, TColor &even);

private:
    void changed();
    TExtDBGrid *m_grid;
    TExtGridStyle m_style = gsNormal;
    TColor m_odd = clWindow, m_even = clWindow;
    QPixmap m_background;
    TExtGradientDraw m_gradients[5];
};

class TExtGrouping {
public:
    QString Expression;
    QFont Font;
    TColor Color = clBtnFace;
};

class TExtDBGTitleHeight {
public:
    explicit TExtDBGTitleHeight(TExtDBGrid *grid) : m_grid(grid) {}
    TExtTitleHeightKind Kind() const { return m_kind; }
    void setKind(TExtTitleHeightKind k)
    {
        if (k != m_kind) {
            m_kind = k;
            changed();
        }
    }
    int LineCount() const { return m_lines; }
    void setLineCount(int n)
    {
        if (n != m_lines) {
            m_lines = n;
            changed();
        }
    }
    int PixelCount() const { return m_pixels; }
    void setPixelCount(int n)
    {
        if (n != m_pixels) {
            m_pixels = n;
            changed();
        }
    }
private:
    void changed();
    TExtDBGrid *m_grid;
    TExtTitleHeightKind m_kind = hkAuto;
    int m_lines = 1;
    int m_pixels = 17;
};

} // namespace widgets
