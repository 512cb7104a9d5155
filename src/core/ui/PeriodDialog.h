// PeriodDialog: the base of the two period dialogs ("Alegeti perioada"):
// the dates "Incepand cu data" (Data0) and "terminand cu data" (Data1),
// today when the dialog is made and kept between uses, and the check that
// refuses an end before the start with "Perioada incorecta!" at Data0.
#pragma once
#include "core/ui/DialogBase.h"
#include <QDate>

namespace widgets {
class TDateEdit;
}

class QFormLayout;
class QPushButton;

namespace core {

class PeriodDialog : public DialogBase {
    Q_OBJECT
public:
    QDate from() const;
    QDate to() const;
    void setPeriod(const QDate &from, const QDate &to);

    // Closes with True unless the end is before the start.
    bool confirm();

    widgets::TDateEdit *Data0 = nullptr, *Data1 = nullptr;
    QPushButton *MBut1 = nullptr, *CloseBut = nullptr;

protected:
    // confirmText is the confirming button's caption.
    PeriodDialog(const QString &caption, const QString &confirmText, QWidget *parent);
    // Rows added by the dialogs go below the dates.
    QFormLayout *form() const { return m_form; }
    // Shows the dialog with the focus on Data0; True when confirmed.
    bool run();

private:
    QFormLayout *m_form = nullptr;
};

} // namespace core
