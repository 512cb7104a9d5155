// Pressing, grouping and the drop-down menu of the styled speed button.
#include "widgets/StyledSpeedButton.h"
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

namespace widgets {

TStyledSpeedButton::TStyledSpeedButton(QWidget *parent) : TStyledButtonBase(parent, clWindow, clBlack, Qt::AlignLeft)
{
    setFocusPolicy(Qt::NoFocus);
}

void TStyledSpeedButton::setStyle(TStyledButtonStyle s)
{
    if (s == bsModern && screen() && screen()->depth() <= 8) s = bsNormal;
    TStyledButtonBase::setStyle(s);
}

StyledButtonFace TStyledSpeedButton::face() const
{
    StyledButtonFace f = TStyledButtonBase::face();
    f.transparent = m_transparent;
    return f;
}

void TStyledSpeedButton::setDown(bool b)
{
    if (b && m_groupIndex != 0 && parentWidget()) {
        for (auto *other : parentWidget()->findChildren<TStyledSpeedButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
                other->m_down = false;
                other->update();
            }
    }
    m_down = b;
    changed();
}

void TStyledSpeedButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    if (m_groupIndex == 0 || !m_down) {
        if (m_groupIndex == 0) m_pressing = true;
        else setDown(true);
    } else if (m_allowAllUp) {
        setDown(false);
    }
    repaint();
}

void TStyledSpeedButton::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void TStyledSpeedButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) return;
    const bool wasPressing = m_pressing;
    m_pressing = false;
    if (m_groupIndex == 0) m_down = false;
    repaint();
    if (rect().contains(e->position().toPoint()) && isEnabled() && (wasPressing || m_groupIndex != 0)) click();
}

void TStyledSpeedButton::click()
{
    if (m_popup) m_popup->exec(mapToGlobal(QPoint(0, height())));
    emit clicked();
}

} // namespace widgets
