// The boxes of the register's payment additions, each reached through its own
// code path: heading, text, kind and buttons as the office sees them.
#include "RegisterFixture.h"
#include "core/ui/Errori.h"
#include "register/assessment/PaymentAddition.h"
#include "support/datafolder/MessageBoxCases.h"
#include <gtest/gtest.h>

using namespace reg;

namespace {

// Triggers three boxes of the payment additions through the calls that show them and compares
// heading, text, kind and buttons with a table of expected cases.
class MessageBoxKinds : public regtest::RegisterFixture {};

TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    // ANA needs a ROL, because without one AddLaPlata returns a problem and does not reach its
    // closing box.
    const qint64 ana = addTaxpayer("ANA", "1", "BIRLOVA");
    setPage("Pag7.dbf", ana, {{"LIN1", 1}});
    MessageBoxRecorder boxes({mrNu});
    const MsgButtons ok = MsgButton::OK;
    testsupport::expectBoxes(
        boxes,
        {
            {"Adaugare localitate la plata", "Nu aveti ce adauga la plata!", MsgKind::Error, ok,
             [] { PaymentAddition::AddAllPlata({"BIRLOVA"}, true); }},
            {"Adaugare localitate la plata", "Doriti sa adaugati toate pozitiile la plata?", MsgKind::Confirmation,
             MsgButton::Da | MsgButton::Nu, [] { PaymentAddition::AddAllPlata({"BIRLOVA"}, false); }},
            {"Adaugare la plata", "1 a fost adaugat la plata.", MsgKind::Information, ok,
             [&] {
                 // AddLaPlata takes the locality by reference and can rewrite it, so the call
                 // needs a named variable that lives through it.
                 QString locality = "BIRLOVA";
                 PaymentAddition::AddLaPlata(false, ana, "1", locality);
             }},
        },
        testsupport::BoxShown::LastOfOne);
}

} // namespace
