// The boxes of the register's payment additions, each reached through its own
// code path: heading, text, kind and buttons as the office sees them.
#include "RegisterFixture.h"
#include "core/ui/Errori.h"
#include "register/PaymentAddition.h"
#include <functional>
#include <gtest/gtest.h>

using namespace reg;

namespace {

class MessageBoxKinds : public regtest::RegisterFixture {};

TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    const qint64 ana = addTaxpayer("ANA", "1", "BIRLOVA");
    setPage("Pag7.dbf", ana, {{"LIN1", 1}});
    MessageBoxRecorder boxes({mrNu});
    const MsgButtons ok = MsgButton::OK;
    struct Case {
        const char *heading, *text;
        MsgKind kind;
        MsgButtons buttons;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Adaugare localitate la plata", "Nu aveti ce adauga la plata!", MsgKind::Error, ok,
         [] { PaymentAddition::AddAllPlata({"BIRLOVA"}, true); }},
        {"Adaugare localitate la plata", "Doriti sa adaugati toate pozitiile la plata?", MsgKind::Confirmation,
         MsgButton::Da | MsgButton::Nu, [] { PaymentAddition::AddAllPlata({"BIRLOVA"}, false); }},
        {"Adaugare la plata", "1 a fost adaugat la plata.", MsgKind::Information, ok, [&] {
             QString locality = "BIRLOVA";
             PaymentAddition::AddLaPlata(false, ana, "1", locality);
         }},
    };
    for (const Case &c : cases) {
        const int before = int(boxes.calls().size());
        c.run();
        ASSERT_EQ(int(boxes.calls().size()), before + 1) << c.heading << " / " << c.text;
        const MessageBoxCall &got = boxes.last();
        EXPECT_EQ(got.heading.toStdString(), c.heading);
        EXPECT_EQ(got.text.toStdString(), c.text) << c.heading;
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.heading << " / " << c.text;
        EXPECT_EQ(got.buttons, c.buttons) << c.heading << " / " << c.text;
    }
}

} // namespace
