// "Incasari" of the main window: the search, then a payment window per
// taxpayer chosen, until the search is closed.
#include "collections/CollectionsActions.h"
#include "collections/PaymentWindowView.h"
#include "collections/TAvansatSearch.h"
#include "collections/TFIstoricChit.h"
#include "collections/TGospodarieF.h"
#include "core/AdminSettings.h"
#include "core/MainActions.h"
#include "core/Session.h"
#include "core/ui/EngineErrorBox.h"

namespace collections {

const QStringList &PaymentWindowHooks()
{
    static const QStringList hooks = {"IstoricChitP",     "DetaliiDebiteP",    "DetAutoShowVehicles",
                                      "PrintRolSheet",    "CertificatFiscalP", "ExecutareSilitaP",
                                      "AlteFormulareP",   "FTaxeAddForPayment", "FaraDebBClick",
                                      "IstoricFaraDebitP"};
    return hooks;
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
                core::guardEngine(QStringLiteral("Incasari"), [&] { search.list().SetArrears(search.chosenId(), arrears); });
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
    // The documents without a debt, from the search and the payment window.
    a.set(QStringLiteral("IstoricFaraDebitP"), [](core::MainActionContext &c) {
        TFIstoricChit window(c.window);
        c.confirmed = window.Execute(QStringLiteral("FARA DEBIT - Istoric chitante."), std::nullopt,
                                     !core::Session::IsCashier() && !core::AdminSettings::instance().YearLocked,
                                     QStringLiteral("FARA"));
    });
}

} // namespace collections
