// Key preview of the forms: one application event filter hands each key
// press to the form of the control before the control sees it, and types
// the comma-below letters of the Romanian keyboard as the stored cedilla
// forms.
#include "widgets/FormBase.h"
#include "platform/Cp1250.h"
#include "widgets/DateEdit.h"
#include "widgets/StyledButtonBase.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>

namespace widgets {

namespace {

class KeyPreviewFilter : public QObject {
public:
    static void ensure()
    {
        static KeyPreviewFilter *filter = nullptr;
        if (!filter) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType()) return false;
        if (e->type() == QEvent::InputMethod) return typedAsStored(o, static_cast<QInputMethodEvent *>(e));
        if (e->type() != QEvent::KeyPress) return false;
        if (typedAsStored(o, static_cast<QKeyEvent *>(e))) return true;
        auto *w = static_cast<QWidget *>(o);
        // A key ignored by a control travels on to its parents: the form
        // has seen it already.
        if (e == m_lastEvent && m_lastReceiver && w != m_lastReceiver && w->isAncestorOf(m_lastReceiver)) return false;
        if (m_sending) return false;
        m_lastEvent = e;
        m_lastReceiver = w;
        auto *form = qobject_cast<TFormBase *>(w->window());
        if (!form || !form->KeyPreview()) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        int key = ke->key();
        const int original = key;
        form->FormKeyDown(key, ke->modifiers(), w);
        if (key == 0) return true;
        if (key != original) {
            // The control sees the key the form changed it to.
            QKeyEvent changed(QEvent::KeyPress, key, ke->modifiers());
            m_sending = true;
            QApplication::sendEvent(w, &changed);
            m_sending = false;
            return true;
        }
        return false;
    }

private:
    using QObject::QObject;

    // S and T with comma below reach every control as their cedilla forms,
    // so that what is typed compares equal with what the tables hold.
    static bool typedAsStored(QObject *o, QKeyEvent *ke)
    {
        const QString mapped = cp1250::storedForm(ke->text());
        if (mapped == ke->text()) return false;
        QKeyEvent stored(ke->type(), ke->key(), ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                         ke->nativeModifiers(), mapped, ke->isAutoRepeat(), ke->count());
        QApplication::sendEvent(o, &stored);
        return true;
    }
    static bool typedAsStored(QObject *o, QInputMethodEvent *ie)
    {
        const QString mapped = cp1250::storedForm(ie->commitString());
        if (mapped == ie->commitString()) return false;
        QInputMethodEvent stored(ie->preeditString(), ie->attributes());
        stored.setCommitString(mapped, ie->replacementStart(), ie->replacementLength());
        QApplication::sendEvent(o, &stored);
        return true;
    }

    QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
    bool m_sending = false;
};

} // namespace

TFormBase::TFormBase(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    KeyPreviewFilter::ensure();
}

void TFormBase::setKeyPreview(bool on)
{
    m_keyPreview = on;
    if (on) KeyPreviewFilter::ensure();
}

void TFormBase::setEnterTarget(QWidget *last, QAbstractButton *button)
{
    m_last = last;
    m_button = button;
}

void TFormBase::FormKeyDown(int &key, Qt::KeyboardModifiers shift, QWidget *control)
{
    if (OnKeyDown) OnKeyDown(key, shift);
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (m_enterAsTab) {
        enterAsTab(key, control);
    } else if (QAbstractButton *button = pushButton(control)) {
        // Without Enter-as-Tab a focused push button still takes Enter.
        button->click();
        key = 0;
    }
}

QAbstractButton *TFormBase::pushButton(QWidget *control)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) return nullptr;
    return button;
}

static bool editableTable(QWidget *w)
{
    auto *table = qobject_cast<QTableView *>(w);
    return table && table->editTriggers() != QAbstractItemView::NoEditTriggers;
}

void TFormBase::enterAsTab(int &key, QWidget *control)
{
    // Text areas take Enter as a new line; styled buttons keep it, and so do
    // grids with their cell editors and tables a value is typed in (Enter
    // there posts the cell and the table keeps the focus). A table nothing
    // is typed in is a field.
    if (control == this || qobject_cast<QTextEdit *>(control) || qobject_cast<QPlainTextEdit *>(control)
        || qobject_cast<TStyledButtonBase *>(control))
        return;
    for (QWidget *w = control; w && w != this; w = w->parentWidget()) {
        if (w->property("keepsEnter").toBool() || editableTable(w)) return;
        if (w != control && qobject_cast<QTableView *>(w)) return;
    }
    // A check box or radio button is a field; any other button is pressed.
    if (QAbstractButton *button = pushButton(control)) {
        button->click();
    } else if (m_last && m_button && (control == m_last || m_last->isAncestorOf(control))) {
        // A typed date is taken first; a text that is no date is refused
        // there and nothing is pressed.
        auto *date = qobject_cast<TDateEdit *>(control);
        if (!date || date->commit()) m_button->click();
    } else {
        // As Tab does, so that the focused control shows its focus mark.
        setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextChild();
    }
    key = 0;
}

} // namespace widgets
