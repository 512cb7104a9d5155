// TCladAddF: the dialog "Cladiri" that adds or changes one building of a
// taxpayer. A thin form over BuildingForm, which holds the values and the
// checks; the page shown follows the use and the owner's person type.
#pragma once
#include "core/ui/DialogBase.h"
#include "register/buildings/BuildingForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
namespace widgets {
class TDateEdit;
class TNumericF;
}

namespace reg {

class TCladAddF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TCladAddF(QWidget *parent = nullptr);
    // The process's dialog, created once and reused.
    static TCladAddF &instance(QWidget *parent = nullptr);

    // Clears the OK flag, shows the title, keeps the owner, resets the
    // fields when asked, shows the page of the use; modal. Returns the flag.
    bool Execute(const QString &title, qint64 ownerKey, const QString &personType, bool clearFirst);
    // Reset for the owner (the mixed-use list, defaults, dates).
    void Prepare();
    void PrepareFor(qint64 ownerKey, const QString &personType);
    // Loads a stored row into the fields (change).
    void LoadRow(const records::BuildingRow &row);
    // The values as accepted.
    const BuildingForm &form() const { return m_form; }

    void TipC1Change();
    void Neeval2Click();
    void DataVanzCClick();
    void MBut1Click();
    bool ok() const { return m_ok; }

    // Controls, named as the form's designer names them.
    QLabel *TitluT = nullptr;
    QComboBox *TipC1 = nullptr, *TipC2 = nullptr, *IDManual = nullptr;
    QWidget *MixtPanel = nullptr;
    QLineEdit *Adresa = nullptr;
    QStackedWidget *Pages = nullptr;
    QWidget *PFR = nullptr, *PFN = nullptr, *PJR = nullptr, *PJN = nullptr;
    QComboBox *Destinatie[4] = {}, *Zona[2] = {}, *Rang[2] = {}, *CodMat[2] = {}, *CuUtil[2] = {};
    QCheckBox *Apt8[2] = {};
    widgets::TNumericF *SuprafD[2] = {}, *Anul[2] = {};
    widgets::TDateEdit *DataEval2 = nullptr, *DataEval3 = nullptr, *DataEval4 = nullptr;
    widgets::TNumericF *ValoareN2 = nullptr, *ValoareJR3 = nullptr, *ValoareN4 = nullptr;
    QComboBox *ActAgr2 = nullptr, *ActAgr4 = nullptr;
    QCheckBox *Neeval2 = nullptr;
    widgets::TDateEdit *DataDob = nullptr, *DataIn = nullptr, *DataVanz = nullptr, *DataOut = nullptr;
    QLineEdit *ObsIn = nullptr, *ObsOut = nullptr;
    QCheckBox *DataVanzC = nullptr;
    QLabel *DataOutLab = nullptr, *ObsOutLab = nullptr;
    QPushButton *MBut1 = nullptr, *CloseBut = nullptr;

private:
    void readForm();
    void writeForm();
    QWidget *naturalPage(int k);
    BuildingForm m_form;
    qint64 m_owner = 0;
    bool m_ok = false;
};

} // namespace reg
