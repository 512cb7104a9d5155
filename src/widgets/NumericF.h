// TNumericF: a one-line edit for counts, numbers and areas whose typed
// characters are filtered against two digit counts (MaskInt before the
// decimal point, MaskZec after it); Value reads the text as a number.
#pragma once
#include <QLineEdit>

namespace widgets {

class TNumericF : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int MaskInt READ MaskInt WRITE setMaskInt)
    Q_PROPERTY(int MaskZec READ MaskZec WRITE setMaskZec)
public:
    explicit TNumericF(QWidget *parent = nullptr);

    int MaskInt() const { return m_maskInt; }
    void setMaskInt(int v) { m_maskInt = v; }
    int MaskZec() const { return m_maskZec; }
    void setMaskZec(int v) { m_maskZec = v; }

    // The text as a number, "." as the decimal point; 0 when it does not
    // convert.
    long double Value() const;
    // Whether the text converts to a number.
    bool IsNumber() const;

    // The digit check for a text.
    bool Fits(const QString &text) const;

    // Refused keys sound the warning beep; tests count them.
    int beeps() const { return m_beeps; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    void refuse();
    static bool parse(const QString &text, long double &out);
    int m_maskInt = 0, m_maskZec = 0;
    int m_beeps = 0;
    bool m_selectOnEntry = false;
};

} // namespace widgets
