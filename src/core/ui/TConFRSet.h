// TConFRSet ("Stabileste numarul Confirmarii"): the next number of the
// confirmations of receipt of debts. It shows SERVER/CONFNR without taking
// it and accepts a number above 0; the caller stores it with
// Settings::SetCounterValue.
#pragma once
#include "core/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace core {

class TConFRSet : public DialogBase {
    Q_OBJECT
public:
    explicit TConFRSet(QWidget *parent = nullptr);

    // Shows the current counter value; true when "&Memoreaza" accepted a
    // number (read it with number()).
    bool Execute();
    // The steps before the modal run (tests call them alone).
    void prepare();
    // "&Memoreaza": a number above 0 closes the dialog, anything else
    // shows the balloon.
    void MemoButClick();
    qint64 number() const;

    QLineEdit *Numar = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace core
