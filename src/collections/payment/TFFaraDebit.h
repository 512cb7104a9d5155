// TFFaraDebit ("Operatiuni fara debit"): the form of a payment without a
// debt: operation type and date, series and number, the holder and payer,
// the group, details and amount of the next line, the lines added and
// their total. Thin over PaymentWithoutDebt; the document is written after
// the checks of "&Opereaza".
#pragma once
#include "collections/payment/PaymentWithoutDebt.h"
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
namespace widgets {
class TDateEdit;
class TExtDBGrid;
}

namespace collections {

class TFFaraDebit : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFFaraDebit(QWidget *parent = nullptr);

    // Shows the form for the holder; the new document's IDCHIT as text,
    // empty when nothing was recorded.
    QString Execute(const QString &holder, const QString &code, const QString &address, const QString &street,
                    bool person);
    // The steps before the modal run (tests call them alone).
    void prepare(const QString &holder, const QString &code, const QString &address, const QString &street,
                 bool person);
    OperationType type() const;
    // The operation type's series, number and caption.
    void ApplyType();
    void AddBClick();
    void DelBClick();
    // "&Opereaza": the checks, then the document written and the form
    // closed; the IDCHIT comes back in recorded().
    void OpereazaClick();
    const QString &recorded() const { return m_recorded; }
    const PaymentWithoutDebt &document() const { return m_doc; }

    QComboBox *TipOperatiune = nullptr;
    widgets::TDateEdit *DataOperatiune = nullptr;
    QLabel *SeriaL = nullptr;
    QLineEdit *ChitSeria = nullptr, *ChitNr = nullptr;
    QLineEdit *NUMEP = nullptr, *CNP = nullptr, *Strada = nullptr, *Adresa = nullptr, *Platitor = nullptr;
    QRadioButton *PersFiz = nullptr, *PersJur = nullptr;
    QComboBox *Grupa = nullptr;
    QLineEdit *Explic = nullptr, *Suma = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    QLabel *TotalL = nullptr;
    QPushButton *AddB = nullptr, *DelB = nullptr, *CoduriB = nullptr, *OperB = nullptr, *CloseBut = nullptr;

private:
    void fillGroups();
    void showLines(int select);

    PaymentWithoutDebt m_doc;
    QStandardItemModel *m_model = nullptr;
    QString m_recorded;
};

} // namespace collections
