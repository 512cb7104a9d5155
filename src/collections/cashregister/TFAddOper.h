// TFAddOper: the dialog of a manual cash-register operation ("Adaugare
// Operatiune" / "Modificare Operatiune"): document number, explanation
// (chosen from those used before or typed, upper case), date, kind
// "INCASARE" or "PLATA" and amount in whole lei. The date and the kind keep
// their last values between uses.
#pragma once
#include "collections/cashregister/CashRegister.h"
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
}

namespace collections {

class TFAddOper : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFAddOper(QWidget *parent = nullptr);

    // Explanations of the data folder's RegCasa.dbf, number and explanation
    // emptied, amount "0".
    void Prepare();
    // Prepare, the heading, modal; true when stored.
    bool ExecuteAdd(const QString &title);
    // The caller fills the fields first.
    bool ExecuteModify();

    // The fields as an operation, and back.
    ManualOperation operation() const;
    void setOperation(const ManualOperation &op);

    // "&Memoreaza": normalizes, checks (balloons), and accepts when right.
    bool MBut1Click();

    QLabel *Heading = nullptr;
    QLineEdit *Nr = nullptr;
    QComboBox *DocJus = nullptr;
    widgets::TDateEdit *DataOp = nullptr;
    QComboBox *TipOp = nullptr;
    QLineEdit *Suma = nullptr;
    QPushButton *MBut1 = nullptr, *CloseBut = nullptr;

private:
    bool run();
};

} // namespace collections
