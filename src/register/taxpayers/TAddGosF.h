// TAddGosF: the taxpayer dialog ("Adaugare gospodarie" / "Modificare
// gospodarie"). A thin form over TaxpayerForm (the checks) and
// TaxpayerStore (the lists it offers and the proposed ROL); the caller
// reads the accepted values with record().
#pragma once
#include "register/taxpayers/TaxpayerStore.h"
#include "core/ui/DialogBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace widgets {
class TCNPEdit;
class TNumericF;
}

namespace reg {

class TAddGosF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TAddGosF(QWidget *parent = nullptr);
    // The process's dialog, created once and reused.
    static TAddGosF &instance(QWidget *parent = nullptr);

    // Resets every field; the localities are the register's list, in its order.
    void Prepare(const QStringList &localities);
    // Shows the dialog modally under the title; a title with "Adaugare"
    // proposes the next ROL. currentId is the changed taxpayer (0 when
    // adding), left out of the duplicate checks. Returns the accepted flag.
    bool Execute(const QString &title, qint64 currentId = 0);
    // The steps of Execute before the dialog is shown (tests use it).
    void BeforeShow(const QString &title, qint64 currentId = 0);
    // Fills the fields from a stored taxpayer (change); a value that is not
    // among a list's items leaves that list without a selection.
    void LoadRecord(const records::TaxpayerRecord &r);
    // The values of the fields.
    records::TaxpayerRecord record() const;
    bool accepted() const { return m_accepted; }

    // "&Memoreaza": the checks; on success the dialog closes accepted.
    void B11Click();

    QComboBox *SatCombo = nullptr, *Strada = nullptr, *IndOp = nullptr;
    QLineEdit *ROLEd = nullptr, *CapGosp = nullptr, *Adresa = nullptr;
    widgets::TCNPEdit *CNP1 = nullptr;
    widgets::TNumericF *NrPers = nullptr;
    QPlainTextEdit *Most = nullptr, *Obs = nullptr;
    QComboBox *TipEd = nullptr, *FaraMaj = nullptr;
    QLabel *MajLab = nullptr;
    QComboBox *SCCLAD = nullptr, *SCAUTO = nullptr, *SCTI = nullptr, *SCCC = nullptr, *SCTE = nullptr;
    QPushButton *B11 = nullptr, *CloseBut = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void writeRecord(const records::TaxpayerRecord &r);
    qint64 m_currentId = 0;
    bool m_accepted = false;
};

} // namespace reg
