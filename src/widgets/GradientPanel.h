// TGradientPanel: a control whose whole area is a stepped colour gradient
// between two colours in one of sixteen patterns.
#pragma once
#include "widgets/Colors.h"
#include <QWidget>

namespace widgets {

class TGradientPanel : public QWidget {
    Q_OBJECT
public:
    enum TDirection {
        TopToBottom,
        BottomToTop,
        LeftToRight,
        RightToLeft,
        EdgesToCenter,
        CenterToEdges,
        HCenterToEdges,
        EdgesToHCenter,
        VCenterToEdges,
        EdgesToVCenter,
        TopLeft,
        BottomLeft,
        TopRight,
        BottomRight,
        EllipticIn,
        EllipticOut
    };
    Q_ENUM(TDirection)

    explicit TGradientPanel(QWidget *parent = nullptr);

    TColor ColorFrom() const { return m_from; }
    TColor ColorTo() const { return m_to; }
    int ColorCount() const { return m_count; }
    TDirection Direction() const { return m_direction; }
    void setColorFrom(TColor c);
    void setColorTo(TColor c);
    void setColorCount(int n); // 1..255
    void setDirection(TDirection d);

    // Paints the gradient of a w x h area onto a painter.
    static void paintGradient(QPainter &p, int w, int h, TColor from, TColor to, int count, TDirection direction);

    // Number of repaints asked for through the property writers.
    int repaintCount() const { return m_repaints; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void changed();
    TColor m_from = 0xFF0000;
    TColor m_to = 0x000000;
    int m_count = 64;
    TDirection m_direction = TopToBottom;
    int m_repaints = 0;
};

} // namespace widgets
