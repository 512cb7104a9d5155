// TStyledButtonBase: what the styled speed button and push button share:
// colours, glyph strip, fonts, layout, style, hot tracking and fading.
#pragma once
#include "widgets/StyledButtons.h"
#include <QWidget>

// Stores everything a styled button looks like and leaves to the subclass whether it counts as
// pressed. Each appearance setter ends in changed(), a virtual hook that by default schedules a
// repaint; painting then takes a snapshot through face() and hands it to the painter, so no
// drawing code reads these members directly. Hover state and the fade counter are changed by the
// enter, leave and tick handlers alone, all on the interface thread.
class QMenu;

namespace widgets {

class TStyledButtonBase : public QWidget {
    Q_OBJECT
public:
    explicit TStyledButtonBase(QWidget *parent, TColor color, TColor shadow, Qt::Alignment alignment);
    ~TStyledButtonBase() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &s)
    {
        m_caption = s;
        changed();
    }
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a)
    {
        m_alignment = a;
        changed();
    }
    TColor Color() const { return m_color; }
    void setColor(TColor c)
    {
        m_color = c;
        changed();
    }
    TColor ColorWhenDown() const { return m_colorWhenDown; }
    // With clNone a pressed face keeps its normal colour.
    void setColorWhenDown(TColor c)
    {
        m_colorWhenDown = c;
        changed();
    }
    TColor HotTrackColor() const { return m_hotTrackColor; }
    // With clNone the face is not tinted, though the fade counter still runs.
    void setHotTrackColor(TColor c)
    {
        m_hotTrackColor = c;
        changed();
    }
    TColor LightColor() const { return m_lightColor; }
    void setLightColor(TColor c)
    {
        m_lightColor = c;
        changed();
    }
    TColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(TColor c)
    {
        m_shadowColor = c;
        changed();
    }
    // Choosing a scheme writes its colours, flatness, font colour and style;
    // the property itself always reads lcsCustom.
    TStyledColorStyle ColorStyle() const { return lcsCustom; }
    void setColorStyle(TStyledColorStyle s);
    bool Flat() const { return m_flat; }
    void setFlat(bool b)
    {
        m_flat = b;
        changed();
    }
    QPixmap Glyph() const { return m_glyph; }
    virtual void setGlyph(const QPixmap &p);
    int NumGlyphs() const { return m_numGlyphs; }
    // Overrides the count that setGlyph() works out from the strip's shape, so it has to be called
    // after setGlyph(). Needed for cells that are not square: a 40 by 16 strip is counted as 2
    // cells, and 4 cells of 10 pixels must be set here.
    void setNumGlyphs(int n)
    {
        m_numGlyphs = n;
        changed();
    }
    QFont HotTrackFont() const { return m_hotTrackFont; }
    void setHotTrackFont(const QFont &f)
    {
        m_hotTrackFont = f;
        changed();
    }
    QColor HotTrackFontColor() const { return m_hotTrackFontColor; }
    void setHotTrackFontColor(const QColor &c)
    {
        m_hotTrackFontColor = c;
        changed();
    }
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c)
    {
        m_fontColor = c;
        changed();
    }
    bool UseHotTrackFont() const { return m_useHotTrackFont; }
    // Switches font and font colour together; both apply only while the button is painted hot.
    void setUseHotTrackFont(bool b)
    {
        m_useHotTrackFont = b;
        changed();
    }
    TStyledButtonLayout Layout() const { return m_layout; }
    void setLayout(TStyledButtonLayout l)
    {
        m_layout = l;
        changed();
    }
    TStyledButtonStyle Style() const { return m_style; }
    // Also reached from setColorStyle(), so an override sees the style change of a scheme too.
    virtual void setStyle(TStyledButtonStyle s)
    {
        m_style = s;
        changed();
    }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool b)
    {
        m_wordWrap = b;
        changed();
    }
    bool SlowDecease() const { return m_slowDecease; }
    virtual void setSlowDecease(bool b);
    QMenu *PopupMenu() const { return m_popup; }
    // The menu is only pointed to, never deleted here. It must outlive the button or be taken away
    // again with a null pointer. Any menu set makes the painter add the drop-down arrow.
    void setPopupMenu(QMenu *m)
    {
        m_popup = m;
        changed();
    }

    bool hot() const { return m_hot; }
    int fadeStep() const { return m_fadeStep; }
    // Null while slow fading is off, so callers have to test it.
    TStyledButtonThread *fadeThread() const { return m_thread; }
    // Counts paint events, which lets a caller see whether a change led to a repaint.
    int paintCount() const { return m_paints; }
    // The face as it is painted now.
    virtual StyledButtonFace face() const;

signals:
    void OnMouseEnter();
    void OnMouseExit();

public slots:
    // One fade tick, on the user-interface thread.
    void fadeTick();

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    virtual void changed() { update(); }
    virtual bool isHotForPaint() const { return m_hot; }
    // Has no default, so each concrete button must supply its own idea of being pressed.
    virtual bool isDownForPaint() const = 0;
    void createThread();
    void shutdownThread();

    QString m_caption;
    Qt::Alignment m_alignment;
    TColor m_color, m_colorWhenDown = clNone, m_hotTrackColor = clNone;
    TColor m_lightColor = clWhite, m_shadowColor;
    bool m_flat = false;
    QPixmap m_glyph;
    // At 0 no glyph is drawn, even if m_glyph holds a picture.
    int m_numGlyphs = 0;
    QFont m_hotTrackFont;
    QColor m_hotTrackFontColor = Qt::black;
    QColor m_fontColor = Qt::black;
    bool m_useHotTrackFont = false;
    TStyledButtonLayout m_layout = blGlyphLeft;
    TStyledButtonStyle m_style = bsNormal;
    bool m_wordWrap = false;
    bool m_slowDecease = false;
    QMenu *m_popup = nullptr;
    bool m_hot = false;
    // Runs from 8, fully hot, down to 0, the plain face colour, in eighths of the blend.
    int m_fadeStep = 0;
    TStyledButtonThread *m_thread = nullptr;
    // Set first in the destructor; from then on fadeTick() does nothing.
    bool m_destroying = false;
    int m_paints = 0;
};

} // namespace widgets
