// The collections' entries in the dispatch table: "Incasari"
// ("MBut1Click", F1): the taxpayer search, the payment window of the
// chosen taxpayer, back to the search with its arrears brought up to date;
// "Chitante anulate" ("Listediverse1Click"), "Confirmare de primire
// debite" ("ConfirmareDebiteClick", printing through "MakeDebtConfirmation").
//
// Hooks the payment window runs for work of other windows, each with the
// taxpayer's IDGOS as argument (until a subsystem sets one, it says the
// function is not yet available): "IstoricChitP" (receipt history),
// "DetaliiDebiteP" (debt details), "DetAutoShowVehicles" (vehicle files),
// "PrintRolSheet" (roll sheet), "CertificatFiscalP" (fiscal certificate),
// "ExecutareSilitaP" and "AlteFormulareP" (document menus),
// "FTaxeAddForPayment" (a fee or fine to add: when confirmed its fields come
// back in the context's result and the payment window stores them),
// "FaraDebBClick" (payment without a debt) and "IstoricFaraDebitP" (their
// history); the search runs the last two with an empty argument.
#pragma once
#include <QStringList>

namespace core {
class MainActions;
}

namespace collections {

void installCollectionsActions(core::MainActions &a);

// The hooks above, in the order of the list, then the menus' handlers.
const QStringList &PaymentWindowHooks();

} // namespace collections
