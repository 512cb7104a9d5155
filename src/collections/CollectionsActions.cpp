// "Incasari" of the main window: the search, then a payment window per
// taxpayer chosen, until the search is closed.
#include "collections/CollectionsActions.h"
#include "collections/TAvansatSearch.h"
#include "collections/TGospodarieF.h"
#include "core/MainActions.h"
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
}

} // namespace collections
