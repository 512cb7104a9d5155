// TConfDeb ("Confirmare Debite"): the register of confirmations of receipt
// of debts with its roll and name search; adds one through the
// single-taxpayer picker (ConfirmationPicker), deletes the last one and
// prints one through the dispatch table ("MakeDebtConfirmation", argument
// the IDCONF; not yet available until the notices install it).
#pragma once
#include "collections/confirmations/ConfirmationRegister.h"
#include "core/ui/DialogBase.h"

class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace widgets {
class TExtDBGrid;
}

namespace collections {

class TConfDeb : public core::DialogBase {
    Q_OBJECT
public:
    explicit TConfDeb(QWidget *parent = nullptr);

    void ShowConfirmations();
    // The steps before the modal run (tests call them alone).
    void prepare();
    // Reads the rows under the search and selects `idconf`, or the last.
    void Reload(qint64 idconf = 0);
    int current() const;

    void AddClick();
    void DelClick();
    void ListClick();

    QLineEdit *ROLF = nullptr, *NumePF = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *AddB = nullptr, *DelB = nullptr, *ListB = nullptr, *CloseBut = nullptr;
    const ConfirmationRegister &confirmations() const { return m_register; }

private:
    ConfirmationRegister m_register;
    QStandardItemModel *m_model = nullptr;
};

} // namespace collections
