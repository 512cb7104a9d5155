// TGospodarieF ("Incasari"): the payment window of one taxpayer. It shows
// the taxpayer, the calculation date and the three grids of amounts due
// over a PaymentSession, sums what the cashier types, runs the collection
// operation ("&OPEREAZA") through the confirmation form and prints the
// receipt; the buttons of other windows go through the dispatch table. It
// opens on the first amount to pay; Tab goes from the date through the
// grids to "&OPEREAZA" and the other buttons.
#pragma once
#include "collections/payment/AmountsGrid.h"
#include "collections/payment/PaymentSession.h"
#include "core/ui/DialogBase.h"
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
}

namespace collections {

class AmountsDueModel;
class TChitantaF;

class TGospodarieF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TGospodarieF(QWidget *parent = nullptr);
    ~TGospodarieF() override;

    // Opens the taxpayer at today (at most 31.12 of the year) without
    // showing the window; false when it is not in the register.
    bool Open(qint64 idgos, const QString &locality);
    // ShowPaymentScreen: opens, shows modally, cleans up; returns the
    // taxpayer's arrears for the search list.
    qint64 ShowPaymentScreen(qint64 idgos, const QString &locality);

    PaymentSession &session() { return m_session; }
    // The confirmation form the operation shows (tests answer it).
    TChitantaF &confirmation();
    // "&OPEREAZA".
    void OperButClick();
    // "Adauga o taxa/amenda".
    void AddTaxaBClick();
    // CalcOm: the grids computed again at the date shown.
    void CalcOm();
    // Runs a hook of the dispatch table with the taxpayer's IDGOS.
    void runHook(const QString &handler, const QString &caption);

    QLabel *HeaderL = nullptr;
    widgets::TDateEdit *LaData = nullptr;
    QLabel *LocCombo = nullptr, *CNPL = nullptr, *TipPersL = nullptr, *AdresaL = nullptr, *StradaL = nullptr;
    QLabel *INDOP = nullptr, *NRPERS = nullptr, *MOST = nullptr, *MajL = nullptr, *MajDB = nullptr;
    QLabel *SCCLAD = nullptr, *SCCC = nullptr, *SCTI = nullptr, *SCTE = nullptr, *SCAUTO = nullptr;
    QPlainTextEdit *Observatii = nullptr;
    AmountsGrid *GridI = nullptr, *GridT = nullptr, *GridD = nullptr;
    QLabel *TotPlata1 = nullptr, *TotalAchitatL = nullptr;
    QPushButton *OperBut = nullptr, *AddTaxaB = nullptr, *FaraDebB = nullptr, *IstFaraDebB = nullptr;
    QPushButton *IstoricB = nullptr, *DetaliiB = nullptr, *DetAutoB = nullptr, *RolB = nullptr, *CertifBut = nullptr,
                *ExecB = nullptr, *AlteB = nullptr;

private:
    void showTaxpayer();
    // The three grids read again from the session, then the totals.
    void reloadGrids();
    void refreshTotals();
    // The focus on "ACHITA" of the first row to pay, of the first grid that
    // has one (of the first grid with rows, else the date).
    void standOnFirstAmount();
    PaymentSession m_session;
    std::unique_ptr<AmountsDueModel> m_ti, m_tt, m_td;
    TChitantaF *m_confirmation = nullptr;
};

} // namespace collections
