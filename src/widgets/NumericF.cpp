// Character filtering and conversion of TNumericF.
#include "widgets/NumericF.h"
#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace widgets {

TNumericF::TNumericF(QWidget *parent) : QLineEdit(parent)
{
    setText("0");
    setMaxLength(10);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAcceptDrops(false);
}

bool TNumericF::parse(const QString &text, long double &out)
{
    QString t = text;
    if (t.startsWith('.')) t.prepend('0');
    else if (t.startsWith("-.")) t.insert(1, '0');
    static const QRegularExpression number(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)");
    if (!number.match(t).hasMatch()) return false;
    bool ok = false;
    out = t.trimmed().toStdString().empty() ? 0 : std::stold(t.trimmed().toStdString());
    ok = true;
    return ok;
}

long double TNumericF::Value() const
{
    long double v = 0;
    try {
        if (parse(text(), v)) return v;
    } catch (...) {
    }
    return 0;
}

bool TNumericF::IsNumber() const
{
    long double v = 0;
    try {
        return parse(text(), v);
    } catch (...) {
        return false;
    }
}

bool TNumericF::Fits(const QString &text) const
{
    if (text.isEmpty()) return true;
    QString t = text.startsWith('-') ? text.mid(1) : text;
    if (t.startsWith("00")) return false;
    if (m_maskInt == 0 && m_maskZec == 0) return true;
    const int maxInt = std::abs(m_maskInt);
    const int p = t.indexOf('.') + 1; // 1-based, 0 when absent
    if (p == 0) return t.size() <= maxInt;
    return p <= maxInt + 1 && t.size() - p <= m_maskZec;
}

void TNumericF::refuse()
{
    ++m_beeps;
    QApplication::beep();
}

void TNumericF::keyPressEvent(QKeyEvent *e)
{
    m_selectOnEntry = false; // typing has begun: a pending entry selection is dropped
    if (e->key() == Qt::Key_Delete) {
        e->accept();
        return;
    } // only Backspace deletes
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString s = e->text();
    const bool charKey = e->key() == Qt::Key_Backspace || (!s.isEmpty() && (s[0].isPrint() || s[0] == '\r'));
    if (!charKey && !ctrl) {
        QLineEdit::keyPressEvent(e); // navigation keys
        return;
    }
    if (ctrl && !charKey) {
        // Clipboard and other shortcuts are refused like other characters,
        // except copying, which changes nothing.
        if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        e->accept();
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Alt) refuse();
        return;
    }
    e->accept();
    QChar ch = e->key() == Qt::Key_Backspace ? QChar('\b') : s[0];
    // The comma is the decimal separator too, as the numeric pad's and the
    // Romanian keyboard's.
    if (ch == ',') ch = '.';
    const bool isDigit = ch >= '0' && ch <= '9';
    if (!(ch == '\b' || ch == '-' || isDigit || ch == '.')) {
        refuse();
        return;
    }

    // A selection goes first, even when the character is then refused.
    if (hasSelectedText()) {
        QString t = text();
        const int start = selectionStart();
        t.remove(start, selectedText().size());
        setText(t);
        setCursorPosition(start);
    }
    QString t = text();
    int caret = cursorPosition();

    if (ch == '.' && m_maskZec == 0) {
        refuse();
        return;
    }
    if ((ch == '.' || ch == '-') && t.contains(ch)) {
        refuse();
        return;
    }
    if (ch == '-' && m_maskInt > 0) {
        refuse();
        return;
    }
    if (ch == '-' && caret != 0) {
        if (caret == 1 && t.startsWith('0')) {
            setText("-");
            setCursorPosition(1);
            return;
        }
        refuse();
        return;
    }
    if (t == "0" && (ch == '-' || isDigit)) {
        setText(QString(ch));
        setCursorPosition(1);
        return;
    }
    if (caret == 0 && t.contains('-')) {
        refuse();
        return;
    }
    if (ch == '0' && (caret == 0 || caret == 1) && caret < t.size()) {
        const int dot = t.indexOf('.');
        const bool afterDot = dot >= 0 && caret > dot;
        if (!afterDot && t[caret] >= '1' && t[caret] <= '9' && (caret == 0 || t.startsWith('-'))) {
            refuse();
            return;
        }
    }
    if (isDigit) {
        QString c = t;
        c.insert(caret, ch);
        if (!Fits(c)) {
            refuse();
            return;
        }
        if (maxLength() > 0 && c.size() > maxLength()) {
            refuse();
            return;
        }
        setText(c);
        setCursorPosition(caret + 1);
        return;
    }
    if (ch == '\b') {
        if (caret > 0) {
            QString c = t;
            c.remove(caret - 1, 1);
            QString check = c.startsWith('-') ? c.mid(1) : c;
            if (!Fits(check)) {
                refuse();
                return;
            }
            if (t.size() == 1 && caret == 1) {
                setText("0");
                setCursorPosition(1);
                refuse();
                return;
            }
            setText(c);
            setCursorPosition(caret - 1);
        }
        return;
    }
    // "-" at the start or the separator: typed as they are.
    if (maxLength() > 0 && t.size() >= maxLength()) return;
    t.insert(caret, ch);
    setText(t);
    setCursorPosition(caret + 1);
}

void TNumericF::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Selected once the focus has settled, unless a key came first.
    m_selectOnEntry = true;
    QTimer::singleShot(0, this, [this] {
        if (m_selectOnEntry) selectAll();
        m_selectOnEntry = false;
    });
}

void TNumericF::inputMethodEvent(QInputMethodEvent *e) { e->ignore(); }

} // namespace widgets
