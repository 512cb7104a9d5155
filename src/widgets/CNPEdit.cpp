// Validity, birth date, sex and key handling of TCNPEdit.
#include "widgets/CNPEdit.h"
#include <QKeyEvent>

namespace widgets {

// A line edit for a 13-digit personal code, with static helpers that check a code and read the sex
// and birth date from it. The digits here are the weights of the check sum, one for each of the
// first twelve positions. Typing goes through keyPressEvent, which rebuilds the text itself;
// drops, the context menu and input methods are shut out so that they cannot get round it.
static const char kControlKey[] = "279146358279";

TCNPEdit::TCNPEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(13);
    setAcceptDrops(false);
}

static bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return !s.isEmpty();
}

// The first digit also picks the century, which decides whether a date exists: 000229 passes after
// a 5 (2000) but fails after a 1 (1900 was no leap year).
bool TCNPEdit::corect(const QString &t, bool acceptEmpty)
{
    if (t.isEmpty()) return acceptEmpty;
    if (t.size() != 13) return false;
    // Every character must be a digit: a code with a letter among its first
    // twelve characters is simply invalid (not an error), and a thirteenth
    // character that is not a digit never matches the check digit.
    if (!allDigits(t)) return false;
    const QChar first = t[0];
    if (!QString("1256789").contains(first)) return false;
    int year = t.mid(1, 2).toInt();
    year += (first == '5' || first == '6') ? 2000 : 1900;
    const int month = t.mid(3, 2).toInt(), day = t.mid(5, 2).toInt();
    if (!QDate::isValid(year, month, day)) return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (kControlKey[i] - '0') * (t[i].unicode() - '0');
    int r = sum % 11;
    // A remainder of 10 does not fit one digit and counts as 1: a sum of 131 needs a final 1.
    if (r == 10) r = 1;
    return r == t[12].unicode() - '0';
}

QString TCNPEdit::sex(const QString &t)
{
    if (t.isEmpty() || QString("1579").contains(t[0])) return "masculin";
    return "feminin";
}

// Works on a partly typed code and checks no check digit. Fewer than 7 characters or a non-digit
// in the date gives 30.12.1899; digits that form no date give 01.01.1900.
QDate TCNPEdit::nascutLa(const QString &t)
{
    const QDate zero(1899, 12, 30);
    if (t.size() < 7) return zero;
    const QString y = t.mid(1, 2), m = t.mid(3, 2), d = t.mid(5, 2);
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return zero;
    int year = y.toInt() + ((t[0] == '5' || t[0] == '6') ? 2000 : 1900);
    QDate date(year, m.toInt(), d.toInt());
    return date.isValid() ? date : QDate(1900, 1, 1);
}

void TCNPEdit::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool isDigit = !ctrl && key >= Qt::Key_0 && key <= Qt::Key_9;
    // Other printable keys are swallowed; arrows, copy and the like reach QLineEdit.
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete && !isDigit) {
        if (!e->text().isEmpty() && e->text()[0].isPrint() && !ctrl) {
            e->accept();
            return;
        }
        if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
            || e->matches(QKeySequence::Redo)) {
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    QString t = text();
    int caret = cursorPosition();
    bool removed = false;
    if (hasSelectedText()) {
        caret = selectionStart();
        t.remove(caret, selectedText().size());
        removed = true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (!removed) {
            if (key == Qt::Key_Backspace) {
                if (caret == 0) return;
                t.remove(--caret, 1);
            } else {
                if (caret >= t.size()) return;
                t.remove(caret, 1);
            }
        }
    } else {
        if (t == "0") {
            t.clear();
            caret = 0;
        }
        if (t.size() >= maxLength() || (caret < t.size() && t[caret] == '-')) {
            // With a selection already removed, go on so that the removal still shows.
            if (!removed) return;
        } else {
            t.insert(caret++, QChar('0' + (key - Qt::Key_0)));
        }
    }
    // setText moves the cursor to the end, so the caret is restored after it.
    setText(t);
    setCursorPosition(caret);
}

void TCNPEdit::contextMenuEvent(QContextMenuEvent *e) { e->accept(); }
void TCNPEdit::inputMethodEvent(QInputMethodEvent *e) { e->ignore(); }

void TCNPEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    // Undoes read-only at once; the nested event finds it off and stops.
    if (e->type() == QEvent::ReadOnlyChange && isReadOnly()) setReadOnly(false);
}

} // namespace widgets
