// TChitantaF ("Operare"): the confirmation form of a collection document.
// It shows the document's lines with their budget accounts, lets the
// cashier choose how the money came, type the number, date and payer, fill
// missing accounts and change a main-tax line's split; "&OPEREAZA" accepts
// after the checks of ConfirmationChecks.
#pragma once
#include "collections/payment/CollectionDocument.h"
#include "collections/ConfirmationChecks.h"
#include "core/ui/DialogBase.h"
#include "data/records/Gospodar.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace widgets {
class TDateEdit;
class TNumericEdit;
}

namespace collections {

class TChitantaF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TChitantaF(QWidget *parent = nullptr);

    // Shows the document (changed in place by the split and the accounts);
    // true when the cashier accepted it. False without showing when it has
    // no lines.
    bool Execute(CollectionDocument &doc, const records::TaxpayerRecord &taxpayer, const QDate &date);
    // What the cashier chose, once accepted.
    QString type() const;
    qint64 number() const;
    QDate date() const;
    QString payer() const;

    void OperButP();
    void DetModifP();
    void CodClasifP();
    void TipDocChange();
    // Fills the form without showing it (Execute's first steps).
    bool Prepare(CollectionDocument &doc, const records::TaxpayerRecord &taxpayer, const QDate &date);

    QComboBox *TipDoc = nullptr;
    QLabel *SeriaL = nullptr, *TotalL = nullptr;
    widgets::TNumericEdit *NumarC = nullptr;
    widgets::TDateEdit *DinData = nullptr;
    QLineEdit *PlatitorE = nullptr;
    QLabel *TitularL = nullptr, *LocalitL = nullptr, *StradaL = nullptr, *AdresaL = nullptr, *ROLL = nullptr,
           *CNPL = nullptr;
    QTableWidget *ExtDBGrid2 = nullptr;
    QPushButton *OperBut = nullptr, *DetModif = nullptr, *CodClasif = nullptr, *CloseBut = nullptr;

private:
    void showLines(int current = 0);
    CollectionDocument *m_doc = nullptr;
    QString m_shownNumber;
    bool m_ok = false;
};

} // namespace collections
