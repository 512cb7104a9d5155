// TFRegCasa "Registrul de casa": the day chosen, the collector filter, the
// previous balance, the day's rows in a read-only grid, the day's totals
// and the balance to carry; buttons for the manual rows, the printout and
// the cash reports. Thin over CashRegister and the report functions.
#pragma once
#include "collections/cashregister/CashRegister.h"
#include "collections/cashregister/CashReports.h"
#include "core/ui/DialogBase.h"
#include "platform/db/dataset/TQuery.h"
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace widgets {
class TDateEdit;
class TExtDBGrid;
}

namespace collections {

class TFAddOper;

// The reports of the window's buttons and of the main menu.
enum class CashReport {
    ListPayments,
    CollectionsByAccountName,
    DocumentsByAccount,
    ReceiptsIssued,
    AccountsByCollector,
    AccountTotals,
    ArrearsCollections,
    ServiceNote,
    Compensations
};

class TFRegCasa : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFRegCasa(QWidget *parent = nullptr);
    ~TFRegCasa() override;
    // The one window; it keeps its day and collector between openings.
    static TFRegCasa &instance();

    // Rebuilds the working table, shows the window modally, deletes it.
    void ShowRegister();
    // The steps before and after the modal run (tests call them alone).
    bool prepare();
    void finish();

    // Balances and the day's rows; does nothing while it already runs (or
    // while the window is rebuilt) but runs again when a change came meanwhile.
    void Filtru();
    int reentryCount() const { return m_busy; }

    void AddOpBClick();
    void ModiOpBClick();
    void DelOpBClick();
    void ListRC();
    // A report after its period dialog; the collector by the user's rank.
    void reportClick(CashReport kind);
    // "Centralizator compensari" of the main menu.
    void ReportCompensations() { reportClick(CashReport::Compensations); }
    // Runs a report for a period without the dialog; an error is shown and
    // nothing opens. Returns the file, empty on a failure.
    QString runReport(CashReport kind, const CashPeriod &period);

    // The collector chosen (empty for " * indiferent *").
    QString chosenCollector() const;
    const RegisterDay &shownDay() const { return m_day; }
    // The row the grid has selected, or nullptr.
    const RegisterLine *selectedLine() const;

    widgets::TDateEdit *Data0 = nullptr;
    QComboBox *Casier = nullptr;
    QLabel *SoldPrec = nullptr, *SoldRap = nullptr, *TotInc = nullptr, *TotPlat = nullptr;
    widgets::TExtDBGrid *Grid = nullptr;
    QPushButton *AddOpB = nullptr, *ModiOpB = nullptr, *DelOpB = nullptr, *Button1 = nullptr, *Button2 = nullptr,
                *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr,
                *Button8 = nullptr, *Button9 = nullptr;
    QGroupBox *Centralizatoare = nullptr;
    TFAddOper *AddOper = nullptr;

    // Tests answer the dialogs here: the operation dialog (fills it and says
    // whether it was stored) and the period dialogs (the period, or nothing
    // for a cancel).
    std::function<bool(TFAddOper &)> operationAnswer;
    std::function<std::optional<CashPeriod>(bool showTransfers)> periodAnswer;

private:
    void reopen();
    std::optional<CashPeriod> askPeriod(CashReport kind);
    bool runOperationDialog(bool add);

    CashRegister m_register;
    RegisterDay m_day;
    db::TQuery Rx;
    int m_busy = 0;
};

} // namespace collections
