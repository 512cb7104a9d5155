// Shared behaviour of the styled buttons: properties, hot tracking, fading.
#include "widgets/StyledButtonBase.h"
#include <QEnterEvent>
#include <QPainter>

namespace widgets {

// Runs the hover cycle of the styled buttons and gathers their properties into a StyledButtonFace
// for the painter. Entering sets m_fadeStep to 8, the full hot colour; leaving either drops it to
// 0 at once or wakes the thread, whose queued fadeTick() calls count it down on the interface
// thread. The thread object exists only while slow fading is wanted and must be joined before the
// widget goes.
TStyledButtonBase::TStyledButtonBase(QWidget *parent, TColor color, TColor shadow, Qt::Alignment alignment)
    : QWidget(parent), m_alignment(alignment), m_color(color), m_shadowColor(shadow)
{
    resize(100, 23);
    m_hotTrackFont = parent ? parent->window()->font() : font();
    setAttribute(Qt::WA_Hover, true);
}

TStyledButtonBase::~TStyledButtonBase()
{
    m_destroying = true;
    // The thread posts calls to this object, so it has to end before the QObject part is
    // destroyed.
    shutdownThread();
}

void TStyledButtonBase::setColorStyle(TStyledColorStyle s)
{
    StyledColorScheme c;
    // An unknown style, lcsCustom included, changes nothing.
    if (!GetLbColorScheme(s, c)) return;
    m_color = c.color;
    m_lightColor = c.lightColor;
    m_shadowColor = c.shadowColor;
    m_colorWhenDown = c.colorWhenDown;
    m_hotTrackColor = c.hotTrackColor;
    m_flat = c.flat;
    m_fontColor = toQColor(c.fontColor);
    setStyle(c.style);
    changed();
}

void TStyledButtonBase::setGlyph(const QPixmap &p)
{
    m_glyph = p;
    // Takes the cells as square: a 32 by 16 strip gives 2. A strip narrower than it is high gives
    // 0, and then no glyph is painted.
    m_numGlyphs = p.isNull() || p.height() == 0 ? 0 : p.width() / p.height();
    changed();
}

void TStyledButtonBase::createThread()
{
    if (!m_thread) m_thread = new TStyledButtonThread(this, "fadeTick");
}

void TStyledButtonBase::shutdownThread()
{
    if (!m_thread) return;
    m_thread->Shutdown();
    delete m_thread;
    // Lets createThread() build a fresh thread later; a stopped one is not reused.
    m_thread = nullptr;
}

void TStyledButtonBase::setSlowDecease(bool b)
{
    m_slowDecease = b;
    if (b) createThread();
    else {
        // Without the thread nothing would count the step down any more.
        m_fadeStep = 0;
        shutdownThread();
    }
}

void TStyledButtonBase::fadeTick()
{
    if (m_destroying) return;
    --m_fadeStep;
    // Also catches a tick that comes at step 0, as after leaving a button that was disabled on
    // entry, so the step never stays negative.
    if (m_fadeStep <= 0) {
        m_fadeStep = 0;
        if (m_thread) m_thread->Suspend();
    }
    repaint();
}

void TStyledButtonBase::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    if (!isEnabled() || !isVisible()) return;
    m_hot = true;
    m_fadeStep = 8;
    // Stops a fade still running from the last leave, which would eat into the full hot colour.
    if (m_thread) m_thread->Suspend();
    repaint();
    emit OnMouseEnter();
}

void TStyledButtonBase::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_hot = false;
    if (m_slowDecease && m_thread) m_thread->Resume();
    else {
        m_fadeStep = 0;
        repaint();
    }
    if (isEnabled() && isVisible()) emit OnMouseExit();
}

StyledButtonFace TStyledButtonBase::face() const
{
    StyledButtonFace f;
    f.width = width();
    f.height = height();
    f.fadeStep = m_fadeStep;
    f.numGlyphs = m_numGlyphs;
    f.glyph = m_glyph;
    f.hot = isHotForPaint();
    f.down = isDownForPaint();
    f.enabled = isEnabled();
    f.flat = m_flat;
    f.wordWrap = m_wordWrap;
    f.hasDropDown = m_popup != nullptr;
    f.style = m_style;
    f.color = m_color;
    f.colorWhenDown = m_colorWhenDown;
    f.hotTrackColor = m_hotTrackColor;
    f.lightColor = m_lightColor;
    f.shadowColor = m_shadowColor;
    const bool hotFont = f.hot && m_useHotTrackFont;
    f.font = hotFont ? m_hotTrackFont : font();
    f.fontColor = hotFont ? m_hotTrackFontColor : m_fontColor;
    f.layout = m_layout;
    f.caption = m_caption;
    f.alignment = m_alignment;
    return f;
}

void TStyledButtonBase::paintEvent(QPaintEvent *)
{
    ++m_paints;
    QPainter p(this);
    p.drawImage(0, 0, PaintLbButton(face()));
}

} // namespace widgets
