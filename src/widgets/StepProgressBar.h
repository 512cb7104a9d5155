// TStepProgressBar: the progress bar of the long-running windows, drawn
// pixel by pixel from precomputed colour tables (gradient along the bar,
// optional cylinder shading across it, blocks, inactive remainder, frame).
#pragma once
#include "widgets/Colors.h"
#include <QVector>
#include <QWidget>

namespace widgets {

// Holds the settings, geometry and colour tables of a progress bar widget. The inline setters fall
// into three groups: those for kind, look, bar colours, inactive part and full blocks store the
// value and call rebuild(); those for corners, background, frame and text flags call only
// update(), which schedules a repaint from the tables as they stand; the hide-on-terminate and
// auto-hint flags are just stored. A new property has to join the right group, or the picture goes
// stale or is recomputed for nothing. The getters read members and compute nothing.
class TStepProgressBar : public QWidget {
    Q_OBJECT
public:
    enum TQBarOrientation { boHorizontal, boVertical };
    enum TQBarKind { bkFlat, bkCylinder };
    enum TQBarLook { blMetal, blGlass };
    Q_ENUM(TQBarOrientation)
    Q_ENUM(TQBarKind)
    Q_ENUM(TQBarLook)

    explicit TStepProgressBar(QWidget *parent = nullptr);

    int maximum() const { return m_maximum; }
    void setMaximum(int v);
    int position() const { return m_position; }
    void setPosition(int v);

    TQBarOrientation orientation() const { return m_orientation; }
    void setOrientation(TQBarOrientation o);
    TQBarKind barKind() const { return m_kind; }
    void setBarKind(TQBarKind k)
    {
        // The old value is not compared, here or in the other inline setters, so setting the same
        // value again still costs a full rebuild. Code that sets several properties in a row pays
        // for each one.
        m_kind = k;
        rebuild();
    }
    TQBarLook barLook() const { return m_look; }
    void setBarLook(TQBarLook l)
    {
        m_look = l;
        rebuild();
    }
    bool roundCorner() const { return m_roundCorner; }
    void setRoundCorner(bool b)
    {
        m_roundCorner = b;
        // No table is recomputed for the corners; a scheduled repaint is enough, and Qt merges
        // several such requests into one paint.
        update();
    }
    TColor backgroundColor() const { return m_background; }
    void setBackgroundColor(TColor c)
    {
        m_background = c;
        update();
    }
    // Reads the start colour alone. On a lime bar, setStartColor(clWhite) makes this return white
    // while the final colour is still lime.
    TColor barColor() const { return m_start; }
    void setBarColor(TColor c)
    {
        // Both ends get the same colour, which discards any start and final pair set before. To
        // keep a gradient, set the two ends separately or call this first.
        m_start = m_final = c;
        rebuild();
    }
    TColor startColor() const { return m_start; }
    void setStartColor(TColor c)
    {
        // The final colour is left alone, so changing one end of a single-coloured bar turns it
        // into a bar with two different end colours.
        m_start = c;
        rebuild();
    }
    TColor finalColor() const { return m_final; }
    void setFinalColor(TColor c)
    {
        m_final = c;
        rebuild();
    }
    bool showInactivePos() const { return m_showInactive; }
    void setShowInactivePos(bool b)
    {
        m_showInactive = b;
        rebuild();
    }
    TColor inactivePosColor() const { return m_inactive; }
    void setInactivePosColor(TColor c)
    {
        // Rebuilds even while m_showInactive is false, the same as for a visible inactive part.
        m_inactive = c;
        rebuild();
    }
    bool invertInactPos() const { return m_invertInactive; }
    void setInvertInactPos(bool b)
    {
        m_invertInactive = b;
        rebuild();
    }
    bool shaped() const { return m_shaped; }
    void setShaped(bool b)
    {
        m_shaped = b;
        update();
    }
    TColor shapeColor() const { return m_shapeColor; }
    void setShapeColor(TColor c)
    {
        m_shapeColor = c;
        update();
    }
    int blockSize() const { return m_blockSize; }
    void setBlockSize(int v);
    int spaceSize() const { return m_spaceSize; }
    void setSpaceSize(int v);
    bool showFullBlock() const { return m_showFullBlock; }
    void setShowFullBlock(bool b)
    {
        m_showFullBlock = b;
        rebuild();
    }
    bool hideOnTerminate() const { return m_hideOnTerminate; }
    // Neither rebuilds nor repaints, so switching the flag leaves the present picture as it is.
    void setHideOnTerminate(bool b) { m_hideOnTerminate = b; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &s);
    Qt::Alignment captionAlign() const { return m_captionAlign; }
    void setCaptionAlign(Qt::Alignment a);
    bool AutoCaption() const { return m_autoCaption; }
    void setAutoCaption(bool b)
    {
        m_autoCaption = b;
        update();
    }
    bool AutoHint() const { return m_autoHint; }
    void setAutoHint(bool b) { m_autoHint = b; }
    bool ShowPosAsPct() const { return m_showPct; }
    void setShowPosAsPct(bool b)
    {
        m_showPct = b;
        update();
    }

    // Inner state, for painting and tests.
    int paintedLength() const { return m_painted; }
    int innerLength() const { return m_inner; }
    int border() const { return m_border; }
    double percentage() const { return m_pct; }

    // HLS on a 0..240 scale, and back.
    static void rgbToHls(TColor c, int &h, int &l, int &s);
    static TColor hlsToRgb(int h, int l, int s);

    // A fixed size that ignores the orientation: a vertical bar still asks for 64 by 16, so its
    // caller or layout has to give it a tall shape.
    QSize sizeHint() const override { return QSize(64, 16); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layout();
    void rebuild();
    void buildBlocks();
    void buildColours();
    QVector<TColor> shade(TColor c, int n, bool invert) const;
    QString positionText(bool withSpace) const;
    void placeCaption();

    TQBarOrientation m_orientation = boHorizontal;
    TQBarKind m_kind = bkFlat;
    TQBarLook m_look = blMetal;
    bool m_roundCorner = true;
    TColor m_background = clWhite;
    // Equal ends, so a new bar starts in one colour.
    TColor m_start = clLime, m_final = clLime;
    bool m_showInactive = false;
    TColor m_inactive = clGray;
    bool m_invertInactive = false;
    bool m_shaped = true;
    TColor m_shapeColor = rgbValue(0, 60, 116);
    int m_blockSize = 0, m_spaceSize = 0;
    bool m_showFullBlock = false;
    // These agree with m_painted and m_pct below: position 0 of 100 is 0 pixels and 0 percent.
    // Change one default and the others must follow.
    int m_maximum = 100, m_position = 0;
    bool m_hideOnTerminate = false;
    QString m_caption;
    Qt::Alignment m_captionAlign = Qt::AlignLeft;
    bool m_autoCaption = false, m_autoHint = false, m_showPct = false;

    // The inner length fits the hinted width: 64 pixels less a border of 1 at each end gives 62.
    int m_border = 1, m_margin = 2, m_inner = 62, m_minPainted = 3, m_painted = 0;
    double m_pct = 0;
    struct Block {
        bool inBlock = false;
        int last = 0;
    };
    QVector<Block> m_blocks;
    QVector<QVector<TColor>> m_columns;
    QVector<TColor> m_inactiveColours;
    bool m_updating = false;
    int m_captionX = 0, m_captionY = 0;
};

} // namespace widgets
