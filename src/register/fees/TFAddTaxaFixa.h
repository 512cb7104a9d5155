// TFAddTaxaFixa: the fixed-fee dialog of the register window's two
// locality buttons: in mode True a fee line for every taxpayer (with its
// filters), in mode False a fixed quantity of an other fee. It keeps its
// entries between uses.
#pragma once
#include "core/ui/DialogBase.h"
#include "register/fees/LocalityFees.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericF;
}

namespace reg {

class TFAddTaxaFixa : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFAddTaxaFixa(QWidget *parent = nullptr);
    static TFAddTaxaFixa &instance(QWidget *parent = nullptr);

    bool Execute(bool mode, const QString &locality);
    // The steps before the modal display (tests).
    void BeforeShow(bool mode, const QString &locality);
    bool accepted() const { return m_ok; }
    FeeFilters filters() const;

    void CuCaseClick();
    void MemoButClick();

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Localit = nullptr;
    QComboBox *Taxa = nullptr, *Sex = nullptr;
    widgets::TNumericF *Cant = nullptr;
    widgets::TDateEdit *DinData = nullptr, *Varsta0 = nullptr, *Varsta1 = nullptr;
    QCheckBox *CuCase = nullptr, *PeMp = nullptr, *CuVarsta = nullptr, *CuSex = nullptr, *CuMembri = nullptr,
              *FaraMembri = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_ok = false;
};

} // namespace reg
