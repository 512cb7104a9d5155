// TAlegeROLF "Alegeti un ROL": the taxpayer of a village and, for a
// confirmation of receipt of debts, its number, amount, slip, forwarding
// letter, classification and addressee. Thin over DebtConfirmation.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/documents/confirmation/DebtConfirmation.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace widgets {
class TDateEdit;
}

namespace enforcement::documents {

class TAlegeROLF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAlegeROLF(QWidget *parent = nullptr);

    // True when "Am ales" chose a taxpayer; ChosenTaxpayer and the
    // controls hold the values.
    bool Execute(const QString &caption, bool confirmation);
    // The steps before the modal run (tests call them alone).
    void prepare(const QString &caption, bool confirmation);
    // SatulX changed: the taxpayers of the village.
    void VillageChanged();
    // "Modifica numarul Confirmarii.": TConFRSet, stored at once.
    void BitBtn1Click();
    // "Am ales": the checks in order, a balloon at the first that fails.
    void AmAlesClick();

    documents::ChosenTaxpayer ChosenTaxpayer;

    QComboBox *SatulX = nullptr, *TitularX = nullptr, *CodCLX = nullptr;
    QLabel *NrConf = nullptr;
    QToolButton *BitBtn1 = nullptr;
    QLineEdit *Suma = nullptr, *BordNr = nullptr, *AdrNr = nullptr, *NumeDest = nullptr, *LocDest = nullptr,
              *AdrDest = nullptr;
    widgets::TDateEdit *DataConf = nullptr, *BordData = nullptr, *AdrData = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    QWidget *m_confirmation = nullptr;
    QVector<PickerTaxpayer> m_taxpayers;
};

} // namespace enforcement::documents
