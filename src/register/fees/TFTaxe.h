// TFTaxe: the dialog of one manual tax or fine ("Taxe / Amenzi"). Prepare
// resets it and lists the receivables of the nomenclator that are not main
// taxes; Execute shows it; the caller reads the fields after a confirmed
// Execute (input()). The register window and the payment window use it.
#pragma once
#include "core/ui/DialogBase.h"
#include "register/fees/ManualTaxStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericF;
}

namespace reg {

class TFTaxe : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFTaxe(QWidget *parent = nullptr);
    static TFTaxe &instance(QWidget *parent = nullptr);

    void Prepare();
    bool Execute(const QString &title);
    // The steps of Execute before and after the modal loop (tests).
    void BeforeShow(const QString &title);
    bool accepted() const { return m_ok; }
    // Fills the fields from a stored line (the change of a line).
    void LoadLine(const records::DebtRow &row);
    // The fields as a line takes them: amounts truncated to whole lei.
    ManualTaxInput input() const;

    void CoduriClasClick();
    void MemoButClick();

    QLabel *TitlulL = nullptr;
    widgets::TDateEdit *DINDATA = nullptr;
    QComboBox *CreantaBox = nullptr;
    widgets::TNumericF *Nr = nullptr, *Suma = nullptr, *Rest = nullptr, *Reduc = nullptr;
    QLineEdit *DOCJUS = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr, *CoduriClas = nullptr;

private:
    void fillReceivables();
    bool m_ok = false;
};

} // namespace reg
