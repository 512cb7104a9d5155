// The boxes of the remote copy and the property XML, each reached through its
// own code path: heading, text, kind and buttons as the office sees them.
#include "AdminTestSupport.h"
#include "RemoteCopyTestSupport.h"
#include "admin/TANAFF.h"
#include "support/Files.h"
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString Mail = "ana.pop@primarie.ro";

TEST(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    admintest::RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    testsupport::writeFile(core::folders().data + "/Gospodar.dbf", admintest::dbf({"POPESCU ION"}));
    f.net->AskRemark = [](QString &r) {
        r = "copie";
        return true;
    };
    const MsgButtons ok = MsgButton::OK;
    struct Case {
        const char *heading, *text;
        MsgKind kind;
        MsgButtons buttons;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Conectare la server", "\rParola este incorecta!", MsgKind::Error, ok, [&] { f.login(Mail, "GRESITA"); }},
        {"Mesaj de la Server", "\rSalvarea a fost primita.", MsgKind::Information, ok, [&] {
             f.login(Mail, "PAROLA1");
             f.net->SaveButClick();
         }},
        {"Stergere Salvare", "\rDoriti sa stergeti salvarea selectata?", MsgKind::Warning, MsgButton::Da | MsgButton::Nu,
         [&] {
             f.boxes.setAnswers({mrNu});
             f.net->LoadButClick();
             f.net->DelSBClick();
         }},
        {"Salvare pe server", "\rSalvarea nu s-a facut!\rServerul a refuzat copia: parola este incorecta!",
         MsgKind::Error, ok, [&] {
             f.net->BackButClick();
             f.server.addAccount(Mail, "ALTA");
             f.net->SaveButClick();
         }},
        {"XML ANAF", "Nu ati trecut CUI-ul la Administrare!", MsgKind::Error, ok, [] {
             core::AdminSettings::instance().setText("CUILab", "");
             admin::TANAFF().Execute();
         }},
    };
    for (const Case &c : cases) {
        const int before = int(f.boxes.calls().size());
        c.run();
        ASSERT_GT(int(f.boxes.calls().size()), before) << c.heading << " / " << c.text;
        const MessageBoxCall &got = f.boxes.last();
        EXPECT_EQ(got.heading.toStdString(), c.heading);
        EXPECT_EQ(got.text.toStdString(), c.text) << c.heading;
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.heading << " / " << c.text;
        EXPECT_EQ(got.buttons, c.buttons) << c.heading << " / " << c.text;
    }
}

} // namespace
