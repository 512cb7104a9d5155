// TAddInsF: the number/date dialog of a payment note, a summons or a
// numbered form (the payment notice): the number proposed from the
// operator's counter and the date, checked before the dialog closes.
#pragma once
#include "core/ui/DialogBase.h"

class QLabel;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericEdit;
}

namespace enforcement {

class TAddInsF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddInsF(QWidget *parent = nullptr);
    static TAddInsF &instance();

    // A note (NRINS) or a summons (NRSOM); stores no counter.
    bool Execute(bool isNote);
    void Prepare(bool isNote);
    // A numbered form: the counter keyed by its caption; when confirmed the
    // number + 1 is stored under that key.
    bool ExecuteNumbered(const QString &caption);
    void PrepareNumbered(const QString &caption);
    // Confirms the numbered form as ExecuteNumbered does after the dialog.
    bool confirmNumbered();

    // The checks of the confirming button; on success the result is True.
    bool confirm();
    bool result() const { return m_result; }
    qint64 number() const;
    QDate date() const;
    bool isNote() const { return m_isNote; }

    widgets::TNumericEdit *NR = nullptr;
    widgets::TDateEdit *DinData = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *AddInsB = nullptr, *DelInsB = nullptr;

private:
    bool m_result = false;
    bool m_isNote = true;
    QString m_caption;
};

} // namespace enforcement
