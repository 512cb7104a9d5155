// The boxes of the remote copy and the property XML, each reached through its
// own code path: heading, text, kind and buttons as the office sees them.
#include "AdminTestSupport.h"
#include "RemoteCopyTestSupport.h"
#include "admin/TANAFF.h"
#include "support/Files.h"
#include "support/datafolder/MessageBoxCases.h"
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes one remote-copy fixture through a refused login, a save, a declined delete and a refused
// save, then runs the ANAF XML without a fiscal code, comparing the box each step shows. The cases
// share the window and the server account, so their order matters: the later ones build on the
// login and the copy made by the second.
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
    testsupport::expectBoxes(
        f.boxes,
        {
            {"Conectare la server", "\rParola este incorecta!", MsgKind::Error, ok, [&] { f.login(Mail, "GRESITA"); }},
            {"Mesaj de la Server", "\rSalvarea a fost primita.", MsgKind::Information, ok,
             [&] {
                 f.login(Mail, "PAROLA1");
                 f.net->SaveButClick();
             }},
            {"Stergere Salvare", "\rDoriti sa stergeti salvarea selectata?", MsgKind::Warning,
             MsgButton::Da | MsgButton::Nu,
             [&] {
                 // The answer is set before the clicks because the question comes up inside them.
                 f.boxes.setAnswers({mrNu});
                 f.net->LoadButClick();
                 f.net->DelSBClick();
             }},
            {"Salvare pe server", "\rSalvarea nu s-a facut!\rServerul a refuzat copia: parola este incorecta!",
             MsgKind::Error, ok,
             [&] {
                 f.net->BackButClick();
                 // The window is still logged in with PAROLA1 from the second case, so changing
                 // the account's password behind it gets the next save refused.
                 f.server.addAccount(Mail, "ALTA");
                 f.net->SaveButClick();
             }},
            {"XML ANAF", "Nu ati trecut CUI-ul la Administrare!", MsgKind::Error, ok,
             [] {
                 // The empty CUILab brings up this box; the setting lives in a shared instance,
                 // outside the fixture.
                 core::AdminSettings::instance().setText("CUILab", "");
                 admin::TANAFF().Execute();
             }},
        },
        testsupport::BoxShown::LastOfSome);
}

} // namespace
