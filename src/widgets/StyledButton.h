// TStyledButton: a focusable styled push button with Default and Cancel
// handling, predefined kinds with glyphs and a modal result.
#pragma once
#include "widgets/StyledButtonBase.h"

namespace widgets {

// Adds press state, focus, dialog keys and a modal result to the shared styled button. m_pressed
// and the focus reach the painter through the two paint overrides, which the base class asks when
// it fills in a face. Setting a glyph or a modal result by hand turns the kind into bkCustom.
class TStyledButton : public TStyledButtonBase {
    Q_OBJECT
public:
    explicit TStyledButton(QWidget *parent = nullptr);

    bool Default() const { return m_default; }
    void setDefault(bool b) { m_default = b; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool b) { m_cancel = b; }
    TStyledButtonKind Kind() const { return m_kind; }
    void setKind(TStyledButtonKind k);
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int r)
    {
        m_modalResult = r;
        m_kind = bkCustom;
    }
    void setGlyph(const QPixmap &p) override;
    void setEnabledState(bool on)
    {
        // Cleared first, so the repaint caused by the change already shows a raised button.
        m_pressed = false;
        setEnabled(on);
    }
    void setSlowDecease(bool b) override;

    bool pressed() const { return m_pressed; }
    // A click from the mouse, the keys or a call.
    void Click();

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    // Focus counts as hot, so a flat button reached by keyboard still shows its border and uses
    // the hot glyph cell and font where these are set.
    bool isHotForPaint() const override { return m_hot || hasFocus(); }
    bool isDownForPaint() const override { return m_pressed; }

private:
    bool m_default = false, m_cancel = false;
    TStyledButtonKind m_kind = bkCustom;
    int m_modalResult = 0;
    bool m_pressed = false;
};

} // namespace widgets
