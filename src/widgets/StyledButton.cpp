// Pressing, keys, kinds and modal results of the styled push button.
#include "widgets/StyledButton.h"
#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

// Turns mouse, keyboard and dialog keys into one action, Click(), which emits OnClick, then closes
// a surrounding dialog with the modal result, then opens the popup menu. Press handlers only set
// m_pressed and repaint; the matching release does the click. Dialog keys arrive through an event
// filter on the window, installed here and again when the parent changes, because a button built
// without a parent is its own window and has nothing to filter yet. Painting is left to the base
// class except for a focused bsOld face and the dotted focus frame.
TStyledButton::TStyledButton(QWidget *parent) : TStyledButtonBase(parent, clBtnFace, 0x808080, Qt::AlignHCenter)
{
    setFocusPolicy(Qt::StrongFocus);
    createThread();
    m_slowDecease = true;
    if (QWidget *w = window(); w && w != this) w->installEventFilter(this);
}

void TStyledButton::setSlowDecease(bool b) { TStyledButtonBase::setSlowDecease(b); }

void TStyledButton::setKind(TStyledButtonKind k)
{
    struct KindData {
        const char *glyph;
        const char *caption;
        int result;
    };
    // clang-format off
    static const KindData kinds[] = {
        {nullptr, nullptr, 0},
        {"sbok", "OK", 1}, {"sbcancel", "Abbrechen", 2}, {"sbhelp", "Hilfe", 0},
        {"sbyes", "Ja", 6}, {"sbno", "Nein", 7}, {"sbclose", "Schlie\u00dfen", 0},
        {"sbabort", "Abbrechen", 3}, {"sbretry", "Wiederholen", 4},
        {"sbignore", "Ignorieren", 5}, {"sball", "Alle", 8},
    };
    // clang-format on
    m_kind = k;
    // A custom kind keeps the glyph, caption and modal result that are already set.
    if (k == bkCustom) return;
    // The kind's number is the row index, so the rows must stay in the order of the enum.
    const KindData &d = kinds[k];
    // The members are written directly because setGlyph() and setModalResult() would both put
    // m_kind back to bkCustom.
    m_glyph = QPixmap(QString(":/widgets/buttons/%1.png").arg(d.glyph));
    m_numGlyphs = 2;
    m_modalResult = d.result;
    m_caption = QString::fromUtf8(d.caption);
    changed();
}

void TStyledButton::setGlyph(const QPixmap &p)
{
    TStyledButtonBase::setGlyph(p);
    // Caption and modal result of the former kind stay; only the kind itself is dropped.
    m_kind = bkCustom;
}

void TStyledButton::Click()
{
    m_pressed = true;
    if (isVisible() && isEnabled()) {
        // Cleared before the signal, so a repaint while a slot runs, say under a message box,
        // shows the button raised.
        m_pressed = false;
        emit OnClick();
        // Read after OnClick, so a directly connected slot can still set the result to 0 and keep
        // the dialog open. Outside a QDialog the result has no effect.
        if (m_modalResult != 0)
            if (auto *dlg = qobject_cast<QDialog *>(window())) dlg->done(m_modalResult);
        if (m_popup) m_popup->exec(mapToGlobal(QPoint(0, height())));
    }
    update();
}

void TStyledButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    m_pressed = true;
    setFocus(Qt::MouseFocusReason);
    repaint();
}

void TStyledButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) return;
    const bool was = m_pressed;
    m_pressed = false;
    // Counts only if the press began on this button and the pointer is still over it; dragging off
    // before letting go cancels the click.
    if (was && rect().contains(e->position().toPoint())) Click();
    repaint();
}

void TStyledButton::keyPressEvent(QKeyEvent *e)
{
    if (isEnabled() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        m_pressed = true;
        repaint();
        // Returning without the base call leaves the event accepted, so the key does not travel on
        // to the dialog. The click itself waits for the release.
        return;
    }
    TStyledButtonBase::keyPressEvent(e);
}

void TStyledButton::keyReleaseEvent(QKeyEvent *e)
{
    if (m_pressed && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        Click();
        return;
    }
    TStyledButtonBase::keyReleaseEvent(e);
}

// Dialog keys: Enter on a Default button, Esc on a Cancel button, unless the
// focus is on a button, which then takes the key itself.
bool TStyledButton::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && o == window()) {
        auto *ke = static_cast<QKeyEvent *>(e);
        QWidget *focus = window()->focusWidget();
        // Both casts are needed, as the styled buttons derive from QWidget and not from
        // QAbstractButton.
        const bool focusIsButton =
            focus && (qobject_cast<QAbstractButton *>(focus) || qobject_cast<TStyledButtonBase *>(focus));
        if (focusIsButton) return false;
        if (m_default && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            Click();
            return true;
        }
        // Tested here as well as in Click(), so that Esc goes on to the dialog when the Cancel
        // button is hidden or disabled. Returning true keeps the dialog from also handling the
        // key.
        if (m_cancel && ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier && isVisible()
            && isEnabled()) {
            Click();
            return true;
        }
    }
    return false;
}

void TStyledButton::changeEvent(QEvent *e)
{
    // A button disabled in the middle of a press must not stay sunken or click on the later
    // release.
    if (e->type() == QEvent::EnabledChange) m_pressed = false;
    // The filter on a former window is harmless, since eventFilter() accepts events of the current
    // window() only.
    if (e->type() == QEvent::ParentChange)
        if (QWidget *w = window(); w && w != this) w->installEventFilter(this);
    TStyledButtonBase::changeEvent(e);
}

void TStyledButton::focusInEvent(QFocusEvent *e)
{
    TStyledButtonBase::focusInEvent(e);
    repaint();
}
void TStyledButton::focusOutEvent(QFocusEvent *e)
{
    TStyledButtonBase::focusOutEvent(e);
    repaint();
}

void TStyledButton::paintEvent(QPaintEvent *e)
{
    if (!(hasFocus() && m_style == bsOld)) {
        TStyledButtonBase::paintEvent(e);
    } else {
        ++m_paints;
        StyledButtonFace f = face();
        // Makes room for the black focus frame: a 100 by 23 button paints a 98 by 21 face at (1,
        // 1).
        f.width -= 2;
        f.height -= 2;
        if (m_pressed) f.lightColor = f.shadowColor;
        QPainter p(this);
        p.drawImage(1, 1, PaintLbButton(f));
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    if (hasFocus() && isEnabled() && m_style != bsShape) {
        QPainter p(this);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        // Leaves four pixels free on every side: at width 100 the frame runs from x 4 to x 95.
        p.drawRect(4, 4, width() - 9, height() - 9);
    }
}

} // namespace widgets
