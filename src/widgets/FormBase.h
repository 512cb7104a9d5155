// TFormBase: the base of the program's windows. With KeyPreview on, the
// form sees every key before the control that has the focus and may change
// or clear it (FormKeyDown / OnKeyDown). Enter presses a focused push
// button; with EnterAsTab it also moves to the next field, and in the enter
// target's field presses the form's confirming button.
#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>

class QAbstractButton;

namespace widgets {

class TFormBase : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE setKeyPreview)
    Q_PROPERTY(bool EnterAsTab READ EnterAsTab WRITE setEnterAsTab)
public:
    explicit TFormBase(QWidget *parent = nullptr);

    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on);
    bool EnterAsTab() const { return m_enterAsTab; }
    void setEnterAsTab(bool on)
    {
        m_enterAsTab = on;
        if (on) setKeyPreview(true);
    }
    // Enter in `last` (or a control inside it) clicks `button` instead of
    // moving on; nullptr for either leaves Enter moving on everywhere.
    void setEnterTarget(QWidget *last, QAbstractButton *button);

    // Sees the key first; setting key to 0 stops the control from seeing it.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;

    // Called by the key preview for a key pressed in this form's control.
    virtual void FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control);

private:
    void enterAsTab(int &key, QWidget *control);
    // The control as a button that Enter presses (not a check box or radio
    // button), or nullptr.
    static QAbstractButton *pushButton(QWidget *control);
    bool m_keyPreview = false;
    bool m_enterAsTab = false;
    QPointer<QWidget> m_last;
    QPointer<QAbstractButton> m_button;
};

} // namespace widgets
