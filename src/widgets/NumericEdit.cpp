// Key handling, pattern check and conversions of TNumericEdit.
#include "widgets/NumericEdit.h"
#include "platform/TypedAmount.h"
#include <QKeyEvent>

namespace widgets {

TNumericEdit::TNumericEdit(QWidget *parent) : QLineEdit(parent)
{
    setText("0");
    setAcceptDrops(false);
}

Currency TNumericEdit::Value() const { return platform::parseTypedAmount(text()).value_or(Currency()); }

bool TNumericEdit::IsNumber() const { return platform::parseTypedAmount(text()).has_value(); }

void TNumericEdit::SetInitial(const QString &s)
{
    m_initial = s;
    setText(s);
}

bool TNumericEdit::Intact() const
{
    if (text() == m_initial) return true;
    if (text().isEmpty()) {
        auto v = Currency::parse(m_initial);
        return v && v->raw() == 0;
    }
    return false;
}

bool TNumericEdit::Accepts(const QString &c) const
{
    const qint64 m = m_maska.raw();
    if (m == 0) return true;
    if (c.isEmpty()) return true;
    if (c == "-" && m < 0) return true;
    if (c.startsWith('-') && m > 0) return false;
    const QString pattern = m_maska.toPlainString();
    if (c.size() > pattern.size()) return false;
    const int dot = pattern.indexOf('.');
    const int allowed = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    const int cdot = c.indexOf('.');
    const int decimals = cdot < 0 ? 0 : int(c.size() - cdot - 1);
    return decimals <= allowed;
}

bool TNumericEdit::deleteSelection(QString &text, int &caret) const
{
    if (!hasSelectedText()) return false;
    const int start = selectionStart();
    text.remove(start, selectedText().size());
    caret = start;
    return true;
}

void TNumericEdit::keyPressEvent(QKeyEvent *e)
{
    enum Kind { None, Back, Del, Digit, Minus, Separator } kind = None;
    const int key = e->key();
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QChar digit;
    if (key == Qt::Key_Backspace) kind = Back;
    else if (key == Qt::Key_Delete) kind = Del;
    else if (!ctrl && key >= Qt::Key_0 && key <= Qt::Key_9) {
        kind = Digit;
        digit = QChar('0' + (key - Qt::Key_0));
    } else if (!ctrl && key == Qt::Key_Minus) kind = Minus;
    else if (!ctrl && (key == Qt::Key_Period || key == Qt::Key_Comma)) kind = Separator;

    if (kind == None) {
        // Navigation, selection, copying and the form's keys keep their
        // usual handling; nothing else may change the text.
        if (!e->text().isEmpty() && e->text()[0].isPrint() && !ctrl) {
            e->accept();
            return;
        }
        if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
            || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfWord)
            || e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfLine)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    const QString oldText = text();
    const int oldCaret = cursorPosition();
    QString t = oldText;
    int caret = oldCaret;
    QString candidate;
    int newCaret = caret;
    bool haveCandidate = false;

    auto applyDirect = [&](const QString &s, int c) {
        // A removed selection is not checked against the pattern.
        setText(s);
        setCursorPosition(c);
    };

    switch (kind) {
    case Back:
        if (deleteSelection(t, caret)) {
            applyDirect(t, caret);
            return;
        }
        if (caret == 0) return;
        candidate = t;
        candidate.remove(caret - 1, 1);
        newCaret = caret - 1;
        haveCandidate = true;
        break;
    case Del:
        if (deleteSelection(t, caret)) {
            applyDirect(t, caret);
            return;
        }
        if (caret >= t.size()) return;
        candidate = t;
        candidate.remove(caret, 1);
        newCaret = caret;
        haveCandidate = true;
        break;
    case Digit:
        deleteSelection(t, caret);
        if (t == "0") {
            t.clear();
            caret = 0;
        }
        if (maxLength() > 0 && t.size() == maxLength()) break;
        if (caret < t.size() && t[caret] == '-') break;
        candidate = t;
        candidate.insert(caret, digit);
        newCaret = caret + 1;
        haveCandidate = true;
        break;
    case Minus:
        deleteSelection(t, caret);
        if (t == "0") {
            candidate.clear();
            newCaret = 0;
            haveCandidate = true;
            break;
        }
        if ((maxLength() > 0 && t.size() == maxLength()) || caret != 0 || t.startsWith('-')) break;
        candidate = "-" + t;
        newCaret = 1;
        haveCandidate = true;
        break;
    case Separator:
        if (m_maska.raw() % Currency::Scale == 0) return;
        deleteSelection(t, caret);
        if (t.contains('.') || (maxLength() > 0 && t.size() == maxLength())) break;
        candidate = t;
        candidate.insert(caret, '.');
        newCaret = caret + 1;
        haveCandidate = true;
        break;
    default: break;
    }
    if (haveCandidate && Accepts(candidate)) {
        setText(candidate);
        setCursorPosition(newCaret);
    } else {
        // Refused: the remembered text and caret come back.
        setText(oldText);
        setCursorPosition(oldCaret);
    }
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept(); // no paste or cut around the pattern check
}

void TNumericEdit::inputMethodEvent(QInputMethodEvent *e) { e->ignore(); }

void TNumericEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange && isReadOnly()) setReadOnly(false);
}

} // namespace widgets
