// TStyledSpeedButton: a styled tool button without focus, with Down,
// GroupIndex and AllowAllUp, and a drop-down menu when one is attached.
#pragma once
#include "widgets/StyledButtonBase.h"

namespace widgets {

class TStyledSpeedButton : public TStyledButtonBase {
    Q_OBJECT
public:
    explicit TStyledSpeedButton(QWidget *parent = nullptr);

    bool Down() const { return m_down; }
    void setDown(bool b);
    int GroupIndex() const { return m_groupIndex; }
    void setGroupIndex(int g) { m_groupIndex = g; }
    bool AllowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool b) { m_allowAllUp = b; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool b)
    {
        m_transparent = b;
        changed();
    }
    // bsModern becomes bsNormal on screens of 8 bits per pixel or fewer.
    void setStyle(TStyledButtonStyle s) override;
    StyledButtonFace face() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool isDownForPaint() const override { return m_down || m_pressing; }

private:
    void click();
    bool m_down = false, m_pressing = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false, m_transparent = false;
};

} // namespace widgets
