// "Incasari" of the main window: the search, then a payment window per
// taxpayer chosen, until the search is closed.
#include "collections/CollectionsActions.h"
#include "collections/payment/DocumentMenus.h"
#include "collections/payment/PaymentWindowView.h"
#include "collections/search/TAvansatSearch.h"
#include "collections/print/ReceiptPrint.h"
#include "collections/print/RollSheetPrint.h"
#include "collections/confirmations/TConfDeb.h"
#include "collections/receipts/TFChitAnul.h"
#include "collections/payment/TFDetaliiDebite.h"
#include "collections/payment/TFFaraDebit.h"
#include "collections/receipts/TFIstoricChit.h"
#include "collections/payment/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/MainActions.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/ui/Errori.h"
#include "core/ui/EngineErrorBox.h"

namespace collections {

const QStringList &PaymentWindowHooks()
{
    static const QStringList hooks = {
        "IstoricChitP",     "DetaliiDebiteP", "DetAutoShowVehicles", "PrintRolSheet", "CertificatFiscalP",
        "ExecutareSilitaP", "AlteFormulareP", "FTaxeAddForPayment",  "FaraDebBClick", "IstoricFaraDebitP"};
    static const QStringList all = hooks + DocumentMenuHandlers();
    return all;
}

void installCollectionsActions(core::MainActions &a)
{
    a.set(QStringLiteral("MBut1Click"), [](core::MainActionContext &c) {
        TAvansatSearch search(c.window);
        if (!core::guardEngine(QStringLiteral("Incasari"), [&] { search.BuildSearchList(); })) return;
        while (search.Execute()) {
            TGospodarieF window(c.window);
            const qint64 arrears = window.ShowPaymentScreen(search.chosenId(), search.chosenLocality());
            if (arrears >= 0)
                core::guardEngine(QStringLiteral("Incasari"),
                                  [&] { search.list().SetArrears(search.chosenId(), arrears); });
        }
        search.DropSearchList();
    });

    // The payment window's history of its taxpayer; a cancellation makes
    // it compute the amounts due again.
    a.set(QStringLiteral("IstoricChitP"), [](core::MainActionContext &c) {
        PaymentWindowView *view = PaymentWindowView::current();
        const std::optional<records::TaxpayerRecord> tp = view ? view->AOm() : std::nullopt;
        if (!tp || c.argument.isEmpty()) return;
        TFIstoricChit window(c.window);
        c.confirmed = window.Execute(tp->numep.trimmed() + QStringLiteral(" - Istoric chitante."), tp->idgos,
                                     !core::Session::IsCashier(), tp->rol);
    });
    a.set(QStringLiteral("DetaliiDebiteP"), [](core::MainActionContext &c) {
        PaymentWindowView *view = PaymentWindowView::current();
        const std::optional<records::TaxpayerRecord> tp = view ? view->AOm() : std::nullopt;
        if (!tp) return;
        TFDetaliiDebite window(c.window);
        window.ShowDetails(tp->numep.trimmed() + QStringLiteral(" - detalii debite"), tp->idgos);
    });
    // "Pagina de &ROL": the roll account sheet of the window's taxpayer.
    a.set(QStringLiteral("PrintRolSheet"), [](core::MainActionContext &c) {
        PaymentWindowView *view = PaymentWindowView::current();
        const std::optional<records::TaxpayerRecord> tp = view ? view->AOm() : std::nullopt;
        if (!tp) return;
        int row = 0;
        core::guardEngine(QStringLiteral("Pagina de ROL"), [&] {
            PrintRolSheet(view->Labels().rolL, view->Labels().locCombo, tp->idgos, true, row, nullptr);
        });
    });
    // "Chitante anulate" of the main window.
    a.set(QStringLiteral("Listediverse1Click"), [](core::MainActionContext &c) {
        TFChitAnul window(c.window);
        window.ShowCancelledReceipts();
    });
    // "Confirmare de primire debite" of the main window.
    a.set(QStringLiteral("ConfirmareDebiteClick"), [](core::MainActionContext &c) {
        TConfDeb window(c.window);
        window.ShowConfirmations();
    });
    // The document menus, under their buttons.
    a.set(QStringLiteral("ExecutareSilitaP"), [](core::MainActionContext &c) {
        if (auto *w = qobject_cast<TGospodarieF *>(c.window)) PopUpEnforcement(*w);
    });
    a.set(QStringLiteral("AlteFormulareP"), [](core::MainActionContext &c) {
        if (auto *w = qobject_cast<TGospodarieF *>(c.window)) PopUpOtherForms(*w);
    });
    // A payment without a debt: blank from the search, the taxpayer's from
    // the payment window; a receipt prints, a transfer or payment says it
    // was stored.
    a.set(QStringLiteral("FaraDebBClick"), [](core::MainActionContext &c) {
        PaymentWindowView *view = c.argument.isEmpty() ? nullptr : PaymentWindowView::current();
        const std::optional<records::TaxpayerRecord> tp = view ? view->AOm() : std::nullopt;
        TFFaraDebit window(c.window);
        const QString id =
            tp ? window.Execute(tp->numep, tp->cnp, tp->adresa, tp->strada, tp->tip == QLatin1String("FIZICA"))
               : window.Execute({}, {}, {}, {}, true);
        if (id.isEmpty()) return;
        if (window.type() != OperationType::Cash)
            TErori::ShowMessageBox(QStringLiteral("Ordin de plata"), QStringLiteral("Ordinul de plata a fost memorat!"),
                                   MsgKind::Information, MsgButton::OK);
        else PrintReceipt(id.toLongLong(), core::dataFile<records::ReceiptLine>());
    });
    // The documents without a debt, from the search and the payment window.
    a.set(QStringLiteral("IstoricFaraDebitP"), [](core::MainActionContext &c) {
        TFIstoricChit window(c.window);
        c.confirmed = window.Execute(QStringLiteral("FARA DEBIT - Istoric chitante."), std::nullopt,
                                     !core::Session::IsCashier() && !core::AdminSettings::instance().YearLocked,
                                     QStringLiteral("FARA"));
    });
}

} // namespace collections
