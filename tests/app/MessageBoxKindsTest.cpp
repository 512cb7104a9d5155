// The boxes of the main window and the administration window, each reached
// through its own code path: heading, text, kind and buttons as the office
// sees them.
#include "app/TForm3.h"
#include "app/TForm4.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/UserFile.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include "support/datafolder/MessageBoxCases.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace app;
using namespace core;

namespace {

// Prepares one administrator, the settings table and the DefZone table in a scratch home, with a
// fixed day and recorders in place. The windows are not members here: the test builds them itself,
// after SetUp has written the files.
class MessageBoxKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFolders();
        Session::Logout();
        // AdminSettings is a single shared object, so it is reset before the settings table is
        // created from it; otherwise values left by another test would be written into the new
        // table.
        AdminSettings::instance().resetToDefaults();
        SettingsTable::CreateSettingsTable(AdminSettings::instance());
        data::createTable(*data::layout("DefZone.dbf"), dataFile("DefZone.dbf"));
        QFile f(UserFile::path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(UserFile::encode({"ADMIN", UserFile::hashPassword("1"), RankAdmin, {}}));
        // Closed explicitly so that the record is on disk before the login case looks for the
        // user.
        f.close();
        setUserName("ADMIN");
    }
    // Undoes what the cases change outside the fixture: the registered action, the data folder and
    // the settings. This also covers a run that stops halfway through the list, before a case has
    // restored its own change.
    void TearDown() override
    {
        MainActions::instance().remove("RemoteCopy");
        folders().data = folders().localData;
        db::Engine::global().closeAll();
        AdminSettings::instance().resetToDefaults();
    }

    testsupport::ScratchHome home;
    // The starting answer is NU, so a question is declined unless a case sets other answers.
    MessageBoxRecorder boxes{mrNu};
    ProblemRecorder balloons;
    platform::ScopedToday day{QDate(2022, 12, 9)};
};

// Walks through all boxes with one main window and one administration window. The cases share
// folders, registry values and settings, and several build on what an earlier one left, so their
// order is part of the test.
TEST_F(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    TForm3 main;
    TForm4 admin;
    admin.OpenAdministration();
    QString chosen;
    // Takes the place of the folder dialog. It captures the variable by reference, so a case sets
    // the folder first and then presses the button that asks for it.
    admin.ChooseFolder = [&](const QString &) { return chosen; };
    const QString srv = home.file("srv");
    QDir().mkpath(srv);
    QDir().mkpath(home.file("bak"));
    QDir().mkpath(home.file("ra"));
    // Opening a temporary QFile for writing creates the empty file, and the end of the statement
    // closes it. The presence of this file is what sets the "ra" folder apart from "bak".
    QFile(home.file("ra") + "/Agrodat.set").open(QIODevice::WriteOnly);
    QFile(home.file("plain")).open(QIODevice::WriteOnly); // a file where a folder should be

    const MsgButtons ok = MsgButton::OK, daNu = MsgButton::Da | MsgButton::Nu;
    const MsgKind error = MsgKind::Error, info = MsgKind::Information, question = MsgKind::Confirmation;
    testsupport::expectBoxes(
        boxes,
        {
            {"Inchidere program", "\rDoriti sa inchideti programul?", question, daNu, [&] { main.CloseQuery(); }},
            {"Salvare Automata", "\rDoriti sa facem o copie la datele de azi?", question, daNu,
             [&] {
                 // The same CloseQuery() as in the first case. The first one needs no backup
                 // folder to be set, so it has to stay ahead of this one.
                 Settings::WriteRegistryValue("CALESALVARI", home.file("bak"));
                 main.CloseQuery();
             }},
            {"Salvare automata", "\rEroare la salvare!", error, ok,
             [&] {
                 // The path lies below an ordinary file, so the folder can neither exist nor be
                 // created, and the save must fail.
                 Settings::WriteRegistryValue("CALESALVARI", home.file("plain") + "/salvari");
                 main.AutomaticBackup();
             }},
            {"Copie la Distanta", "\rDoriti sa transmiteti salvarea si pe Server?", question, daNu,
             [&] {
                 Settings::WriteRegistryValue("CALESALVARI", home.file("bak"));
                 // An empty action is enough: its registration alone makes AutomaticBackup() offer
                 // the remote copy, and NU is the answer anyway.
                 MainActions::instance().set("RemoteCopy", [](MainActionContext &) {});
                 main.AutomaticBackup();
             }},
            {"Import date 2021", "\rDoriti importarea datelor din anul 2021?", question, daNu,
             [&] {
                 // The offer needs all of this together: the earlier year's Data folder, its
                 // parent in the registry, an empty register and an administrator logging in.
                 QDir().mkpath(home.file("birlova2021/Data"));
                 platform::Registry::write(registryKey(PreviousRegistryKey), "Cale", home.file("birlova2021"));
                 main.RegisterEmpty = true;
                 main.UserName->setText("ADMIN");
                 main.Parola->setText("1");
                 main.LogButClick();
             }},
            {"Conectare server",
             "Baza de date " + srv + "\rNU este accesibila!\rVerificati conexiunea si reporniti programul!", error, ok,
             [&] {
                 // The folder exists but is still empty, which is enough for it to be refused as a
                 // database. A later case fills the same folder and presses the same button.
                 chosen = srv;
                 admin.BitBtn1Click();
             }},
            {"Salvari automate", "Calea pentru Salvari Automate este acum\r" + home.file("bak") + ".", info, ok,
             [&] {
                 chosen = home.file("bak");
                 admin.BitBtn3Click();
             }},
            {"Stergere cale salvari", "Doriti sa dezactivati salvarea automata?", question, daNu,
             [&] { admin.BitBtn4Click(); }},
            {"Salvare Automata", "Salvarea automata a fost dezactivata!", info, ok,
             [&] {
                 // Two boxes appear in one press: DA answers the question and OK closes the
                 // confirmation, which is the box this case looks for.
                 boxes.setAnswers({mrDa, mrOk});
                 admin.BitBtn4Click();
             }},
            {"Cale Baza de date RA 2020", "Calea indicata nu este corecta!", error, ok,
             [&] {
                 // An existing folder, but without Agrodat.set, so it is refused.
                 chosen = home.file("bak");
                 admin.BitBtn6Click();
             }},
            {"Stergere cale Reg.Agr.", "\rDoriti sa stergeti calea Reg.Agr.?", question, daNu,
             [&] {
                 chosen = home.file("ra");
                 // Sets a valid path first, so that there is something to delete. The answers are
                 // then set afresh, so the NU goes to the delete question and the path remains for
                 // the next case.
                 admin.BitBtn6Click();
                 boxes.setAnswers({mrNu});
                 admin.BitBtn7Click();
             }},
            {"Cale Reg.Agr.", "\rLegatura cu Reg.Agricol a fost dezactivata!", info, ok,
             [&] {
                 boxes.setAnswers({mrDa, mrOk});
                 admin.BitBtn7Click();
             }},
            {"Explicatii",
             "Nivelul impozitelor se calculeaza inmultind valoarea din lege" + LineBreak
                 + "cu coeficientul stabilit de consiliul local si cu" + LineBreak + "coeficientii de zona si rang.",
             info, ok, [&] { admin.ExplicatiiClick(); }},
            {"Salvare Automata", "Numai Serverul poate salva automat!", error, ok,
             [&] {
                 // A data folder other than the local one makes this station a client, which may
                 // not choose a backup folder. It is put back at once because the following cases
                 // need the local folder.
                 folders().data = home.file("elsewhere");
                 admin.BitBtn3Click();
                 folders().data = folders().localData;
             }},
            {"Conectat la server", "Conectarea la server a reusit!\rPorniti programul din nou !", info, ok,
             [&] {
                 // Empty files suffice: the same folder that was refused before is accepted once
                 // these nine tables are present by name.
                 for (const char *t : {"Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf",
                                       "Pag7.dbf", "Pag8.dbf", "Datorii.dbf"})
                     QFile(srv + "/" + t).open(QIODevice::WriteOnly);
                 chosen = srv;
                 admin.BitBtn1Click();
             }},
            {"Stergere cale server", "Doriti sa va deconectati de la server?", question, daNu,
             [&] {
                 AdminSettings::instance().setTypedText("CaleServer", srv); // as the start-up on a server shows it
                 // Opened again so that the window takes up the server path just put into the
                 // settings.
                 admin.OpenAdministration();
                 boxes.setAnswers({mrNu});
                 admin.BitBtn2Click();
             }},
            {"Deconectat de la server", "Sunteti deconectat de la server!\rPorniti programul din nou !", info, ok,
             [&] {
                 // DA confirms the disconnection and OK closes the message that follows; the case
                 // before answered NU and so left the server path in place.
                 boxes.setAnswers({mrDa, mrOk});
                 admin.BitBtn2Click();
             }},
        },
        testsupport::BoxShown::AmongThem, [&] { boxes.setAnswers({mrNu}); });
}

} // namespace
