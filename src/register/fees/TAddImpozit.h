// TAddImpozit: the dialog of one in-year debit ("Impozite"): the tax, the
// category, the document and the amount, and on the tax's page the land or
// vehicle item whose declaration cells the debit names. BuildDebitRow gives
// the row's texts in the shared pair format (data/records/DebitPairs.h).
#pragma once
#include "core/ui/DialogBase.h"
#include "data/records/Debit.h"
#include <QStringList>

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

class TAddImpozit : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddImpozit(QWidget *parent = nullptr);
    static TAddImpozit &instance(QWidget *parent = nullptr);

    void Prepare();
    bool Execute(const QString &title);
    void BeforeShow(const QString &title);
    bool accepted() const { return m_ok; }
    // Fills the dialog from a stored debit (the change of a debit).
    void LoadDebit(const records::DebitRow &row);
    // The 24 texts: GRUPA, DOCJUS, CATEG, DINDATA, PENDATA, DENUM, FISIER,
    // CAMP1, VAL1 ... CAMP8, VAL8, the signed amount.
    void BuildDebitRow(QStringList &out) const;
    // The row those texts make, with the document number.
    records::DebitRow debitRow() const;

    void ImpozitBoxChange();
    void CategBoxChange();
    void TICategBoxChange();
    void ITMCategBoxChange();
    void MemoButClick();

    QLabel *Label2 = nullptr, *Label18 = nullptr, *UMLab = nullptr, *UM5 = nullptr, *CladExplic = nullptr,
           *CapacL = nullptr, *BucL = nullptr;
    widgets::TDateEdit *DINDATA = nullptr;
    QComboBox *ImpozitBox = nullptr, *CategBox = nullptr, *TICategBox = nullptr, *Zona3 = nullptr,
              *TECategBox = nullptr, *Zona4 = nullptr, *ITMCategBox = nullptr;
    widgets::TNumericF *Nr = nullptr, *SUMA = nullptr, *Supraf3 = nullptr, *Supraf4 = nullptr, *Capac = nullptr,
                       *BucE = nullptr;
    QLineEdit *DOCJUS = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr, *Button2 = nullptr;

private:
    bool m_ok = false;
};

} // namespace reg
