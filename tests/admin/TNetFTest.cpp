// The remote copy window against the test service: login, code, password,
// sending, the list, delete, fetch and restore, and each failure text.
#include "AdminTestSupport.h"
#include "RemoteCopyTestSupport.h"
#include "admin/BackupService.h"
#include "admin/RemoteAccount.h"
#include "admin/TEditPassF.h"
#include "core/ActivityLog.h"
#include "support/Files.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using admintest::RemoteCopyFixture;

namespace {

const QString Mail = "ana.pop@primarie.ro";

// Archives are compared by digest, so a mismatch prints two short hex strings and not hundreds of
// thousands of raw bytes.
QByteArray sha(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

// A data folder with two tables and the settings file; returns its files.
QMap<QString, QByteArray> fillDataFolder()
{
    // The paths come from the folders in force at the call, so a RemoteCopyFixture must exist
    // first.
    const QString data = core::folders().data;
    testsupport::writeFile(data + "/Gospodar.dbf", admintest::dbf({"POPESCU ION", "IONESCU ANA"}));
    testsupport::writeFile(data + "/Pag1.dbf", admintest::dbf({"TEREN"}));
    testsupport::writeFile(data + "/Birlova.set", "[SERVER]\r\nIDGOS=3\r\n");
    // The files are read back from disk, so the map has the same form as a later tree() of a
    // restored folder and the two can be compared key by key.
    return testsupport::tree(data);
}

TEST(TNetF, LoginRightAndWrong)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    EXPECT_EQ(f.net->windowTitle(), "Copie / Recupereaza date la Distanta");
    // The window's state is read from this string throughout: 10000 before a login, 01100 while a
    // confirmation code is due, 00110 once logged in, 00101 with the list of copies open.
    EXPECT_EQ(f.panels(), "10000");

    f.login(Mail, "GRESITA");
    // Each entry is the heading, a bar and the text. Comparing the whole list, and not just its
    // last entry, also fails the test when an extra box appears.
    EXPECT_EQ(f.boxTexts(), QStringList{"Conectare la server | \rParola este incorecta!"});
    // A refused password brings out the button that has the password mailed; one click sends the
    // request and hides the button again.
    EXPECT_FALSE(f.net->SendPassB->isHidden());
    EXPECT_EQ(f.panels(), "10000");
    f.net->SendPassB->click();
    EXPECT_TRUE(f.net->SendPassB->isHidden());
    EXPECT_EQ(f.boxTexts().last(), "Mesaj de la Server | \rParola a fost trimisa pe adresa de e-mail.");

    // The spaces around the address must be dropped before it is used: the label below and the
    // user name seen by the service both hold it without them.
    f.login(" " + Mail + " ", "PAROLA1");
    // Still the two boxes of the failed login and the mailed password: a login that succeeds shows
    // none.
    EXPECT_EQ(f.boxes.calls().size(), 2);
    EXPECT_EQ(f.panels(), "00110");
    EXPECT_EQ(f.net->EmailL->text(), Mail);

    // The service saw the account's user name and the room of 140 characters.
    const QJsonObject login = f.server.events("login").last();
    EXPECT_EQ(login.value("user").toString(), "096" + Mail);
    // Both parts are padded with spaces to a fixed width: 7 characters and 33 spaces for the
    // password, then 15 characters and 85 spaces for the place, 140 in all.
    EXPECT_EQ(login.value("room").toString(),
              QString("PAROLA1").leftJustified(40) + QString("VALEA MARE/IASI").leftJustified(100));
    // Requests are counted from 0: the refused login is 0, the mailing of the password 1 and this
    // login 2.
    EXPECT_EQ(f.server.request(2), QByteArray("/INFO\r\n/END\r\n"));
    EXPECT_EQ(f.server.events("http").last().value("agent").toString(), "Zederuvo");
    EXPECT_TRUE(f.server.violations().isEmpty()) << f.server.violations().join("; ").toStdString();
}

TEST(TNetF, WrongInputIsShownAtItsField)
{
    RemoteCopyFixture f;
    // Each of the two logins has one fault only. Here the password is filled in and the address is
    // wrong; in the next the address is right and the password is only spaces, which counts as
    // missing.
    f.login("an@primarie.ro", "X");
    f.login(Mail, "  ");
    ASSERT_EQ(f.problems.calls().size(), 2);
    EXPECT_EQ(f.problems.calls()[0].text, "Email incorect!!");
    EXPECT_EQ(f.problems.calls()[0].control.data(), (QWidget *)f.net->Email);
    EXPECT_EQ(f.problems.calls()[1].text, "Lipseste parola!!");
    EXPECT_EQ(f.problems.calls()[1].control.data(), (QWidget *)f.net->Pass);
    // Both faults are found in the window itself, so the service never sees a login.
    EXPECT_TRUE(f.server.events("login").isEmpty());

    // Enter in the password field logs in.
    f.net->Email->clear();
    f.net->Pass->setText("X");
    // With the address empty the login stops at its first check, so the third problem shows that
    // Enter started it without needing an answer from the service.
    QTest::keyClick(f.net->Pass, Qt::Key_Return);
    ASSERT_EQ(f.problems.calls().size(), 3);
    EXPECT_EQ(f.problems.calls()[2].text, "Email incorect!!");
}

TEST(TNetF, TheNewPasswordDialogWantsAPassword)
{
    ProblemRecorder problems;
    admin::TEditPassF dialog;
    EXPECT_EQ(dialog.windowTitle(), "Schimbare parola");
    EXPECT_EQ(dialog.MemoBut->text(), "&Memoreaza");
    dialog.PassN->setText("   ");
    // A password of spaces only counts as none: the problem is shown and Confirmed stays false, so
    // the caller cannot take it for an accepted one.
    dialog.MemoButClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Nu ati scris nicio parola!");
    EXPECT_FALSE(dialog.Confirmed);
    // The outer spaces are dropped and each inner run becomes one space, and the cleaned text is
    // put back in the field.
    dialog.PassN->setText("  NOUA   PAROLA ");
    dialog.MemoButClick();
    EXPECT_TRUE(dialog.Confirmed);
    EXPECT_EQ(dialog.PassN->text(), "NOUA PAROLA");
    // Forty is also the width the password is padded to in the login's room text, so whatever this
    // field accepts fits there.
    EXPECT_EQ(dialog.PassN->maxLength(), 40);
}

TEST(TNetF, TheConfirmationCodePanel)
{
    RemoteCopyFixture f;
    // The third argument makes a confirmation due, and the fourth is the code the service expects.
    // Its leading zeros matter below.
    f.server.addAccount(Mail, "PAROLA1", true, "004321");
    f.login(Mail, "PAROLA1");
    EXPECT_EQ(f.panels(), "01100");
    EXPECT_EQ(f.net->CodConf->text(), "0");

    // A code that differs only in its last digit is refused by the service, and this attempt
    // counts as request 1.
    f.net->CodConf->setText("4320");
    f.net->CheckCodBClick();
    EXPECT_EQ(f.boxTexts().last(), "Verificare Cod | \rCodul introdus este incorect!");
    // The code is typed without its zeros and must be filled up to six digits before it is sent:
    // 4321 goes out as 004321.
    f.net->CodConf->setText("4321");
    f.net->CheckCodBClick();
    EXPECT_EQ(f.panels(), "00110");
    EXPECT_FALSE(f.server.account(Mail).value("due").toBool());
    // The check and the account's data travel in one request, which is why a right code leads
    // straight to the logged-in panels.
    EXPECT_EQ(f.server.request(2), QByteArray("/CHECKCOD 004321\r\n/INFO\r\n/END\r\n"));

    // Seven digits are more than a code has, so this ends as a problem at the input and not as a
    // message box from the service.
    f.net->CodConf->setText("1234567");
    f.net->CheckCodBClick();
    EXPECT_EQ(f.problems.calls().last().text, "Cod incorect!");
}

TEST(TNetF, PasswordChangeCarriesNoLineBreakAndLogsInWithTheNewPassword)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    f.login(Mail, "PAROLA1");
    // The callback stands in for the password dialog, and returning true means the user confirmed.
    f.net->AskNewPassword = [](QString &p) {
        // Requests are made of lines, so a line break left in the password would make the rest of
        // it a command of its own, here a delete.
        p = "NOUA\r\n/DEL 1";
        return true;
    };
    f.net->PassChangeBClick();
    EXPECT_EQ(f.boxTexts().last(), "Mesaj de la Server | \rParola a fost schimbata.");
    // The carriage return and the line feed each become a space, hence the two spaces. Unlike in
    // the dialog, runs are not shortened here.
    EXPECT_EQ(f.server.account(Mail).value("password").toString(), "NOUA  /DEL 1");
    EXPECT_EQ(f.server.request(1), QByteArray("/SET_PASS NOUA  /DEL 1\r\n/END\r\n"));
    // The list is asked for with the password the window now holds. Had it kept the old one, the
    // service would refuse and the list panel would not open.
    f.net->LoadButClick();
    EXPECT_EQ(f.panels(), "00101");
    EXPECT_TRUE(f.server.violations().isEmpty()) << f.server.violations().join("; ").toStdString();
}

TEST(TNetF, SendingWithAnArchiveClosesTheWindowAndWithoutOneWritesABackup)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    const QMap<QString, QByteArray> data = fillDataFolder();
    const QString archive = f.home.file("09032022_0.b22");
    ASSERT_TRUE(admin::BackupService({core::folders().data, core::folders().localData, core::folders().program})
                    .backupDataFolder(archive)
                    .ok);

    // The archive of the backup at close goes at once after the login.
    f.login(Mail, "PAROLA1", archive);
    // An archive handed over at login is sent with no further click, and the window then closes as
    // accepted.
    EXPECT_EQ(f.net->result(), QDialog::Accepted);
    EXPECT_EQ(sha(f.server.storedCopy(1)), sha(testsupport::readFile(archive)));
    EXPECT_EQ(f.boxTexts().last(), "Mesaj de la Server | \rSalvarea a fost primita.");
    // Nobody is asked for a remark on this path; a fixed one is sent. Request 0 was the login.
    EXPECT_TRUE(f.server.request(1).startsWith("/PUT_FILE Salvare la inchiderea programului.\r\n#ATTACH Srv : "));

    // Without one: a fresh backup of the data folder, with the remark asked.
    f.net->setResult(0);
    f.login(Mail, "PAROLA1");
    f.net->AskRemark = [](QString &r) {
        // The remark shares a line with its command, so the line break must go. It becomes a
        // space, and the spaces are trimmed and shortened, giving "copie de test".
        r = "  copie   de\r\ntest ";
        return true;
    };
    f.net->SaveButClick();
    // The result was set back to 0 before this login, so a 0 here shows that sending a fresh
    // backup leaves the window open.
    EXPECT_EQ(f.net->result(), 0);
    EXPECT_EQ(f.net->Descr->text(), "Terminat.");
    // The archive made for sending is a temporary file and must be gone once it has been sent.
    EXPECT_FALSE(QFile::exists(core::folders().temp + "/Srv"));
    EXPECT_TRUE(f.server.request(3).startsWith("/PUT_FILE copie de test\r\n#ATTACH Srv : "));
    // The second copy is unpacked in a folder of its own, so the files found there can only have
    // come from the stored copy.
    const QString unpacked = f.home.file("unpacked/Data");
    QDir().mkpath(unpacked);
    testsupport::writeFile(f.home.file("copy2.b22"), f.server.storedCopy(2));
    ASSERT_TRUE(admin::BackupService({unpacked, unpacked, f.home.file("unpacked")})
                    .restoreArchive(f.home.file("copy2.b22"))
                    .ok);
    // Only the file names are compared here; the contents of a restored copy are compared in the
    // test of the list.
    EXPECT_EQ(testsupport::tree(unpacked).keys(), data.keys());
    EXPECT_TRUE(f.server.violations().isEmpty()) << f.server.violations().join("; ").toStdString();
}

// A copy the server refuses ("/PASS NO": the password changed meanwhile) is
// a failure: nothing stored, the window stays, the log says so.
TEST(TNetF, ACopyTheServerRefusesIsAFailure)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    fillDataFolder();
    const QString archive = f.home.file("09032022_0.b22");
    testsupport::writeFile(archive, "arhiva");
    f.login(Mail, "PAROLA1");
    // Adding the account again changes its password after the login, so the window goes on with
    // one that is no longer valid.
    f.server.addAccount(Mail, "ALTA");
    // The archive is set directly and not passed to the login, which would send it at once, before
    // the password could change.
    f.net->ArchiveToSend = archive;
    f.net->SaveButClick();
    EXPECT_NE(f.net->result(), QDialog::Accepted);
    EXPECT_NE(f.net->Descr->text(), "Terminat.");
    EXPECT_EQ(f.boxTexts().last(),
              "Salvare pe server | \rSalvarea nu s-a facut!\rServerul a refuzat copia: parola este incorecta!");
    EXPECT_EQ(f.boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(f.server.storedCopy(1).isEmpty());
    EXPECT_FALSE(QFile::exists(core::folders().temp + "/Srv"));
    EXPECT_TRUE(
        testsupport::readFile(core::ActivityLog::dataLogPath()).contains("Copia la distanta nu a fost memorata"));
}

TEST(TNetF, TheListDeleteAndFetchRestoresTheDataFolder)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    // The service's clock is fixed because the dates and hours in the list come from it.
    f.server.setClock("2022-03-09 14:30:15");
    fillDataFolder();
    f.login(Mail, "PAROLA1");
    // Taken after the login and before the first copy, so it is the state that both copies hold.
    const QMap<QString, QByteArray> saved = testsupport::tree(core::folders().data);
    int asked = 0;
    f.net->AskRemark = [&](QString &r) {
        // The counter gives each copy its own remark, which later tells which row was deleted.
        r = QStringLiteral("copia %1").arg(++asked);
        return true;
    };
    f.net->SaveButClick();
    f.server.setClock("2022-03-10 08:05:00");
    f.net->SaveButClick();

    // The data change after the copies were sent.
    testsupport::writeFile(core::folders().data + "/Gospodar.dbf", admintest::dbf({"ALTCINEVA"}));
    // One table was changed and one added since the copies, so the restore has something to undo.
    testsupport::writeFile(core::folders().data + "/Nou.dbf", admintest::dbf({"NOU"}));

    f.net->LoadButClick();
    EXPECT_EQ(f.panels(), "00101");
    QTableWidget *grid = f.net->S1;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Data");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Ora");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Observatii");
    EXPECT_EQ(grid->item(0, 0)->text(), "09.03.2022");
    // The rows follow the full date and not the hour: 14:30:15 on the 9th stands before 08:05:00
    // on the 10th.
    EXPECT_EQ(grid->item(0, 1)->text(), "14:30:15");
    EXPECT_EQ(grid->item(0, 2)->text(), "copia 1");
    EXPECT_EQ(grid->item(1, 1)->text(), "08:05:00");
    EXPECT_TRUE(f.net->LoadSB->isEnabled());

    // Delete the second copy.
    grid->selectRow(1);
    f.net->DelSBClick();
    EXPECT_EQ(f.boxes.calls().last().heading, "Stergere Salvare");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "copia 1");
    // The login was request 0, the two copies 1 and 2, and the list 3. Copies are numbered from 1
    // and rows from 0, so row 1 is copy 2.
    EXPECT_EQ(f.server.request(4), QByteArray("/DEL 2\r\n/END\r\n"));

    // Fetch the first and restore from it: the program must end.
    grid->selectRow(0);
    f.net->LoadSBClick();
    EXPECT_TRUE(f.net->Restored());
    EXPECT_EQ(f.net->result(), QDialog::Accepted);
    const QMap<QString, QByteArray> now = testsupport::tree(core::folders().data);
    // Only the files that were saved are checked; the added Nou.dbf is not looked at.
    for (auto it = saved.begin(); it != saved.end(); ++it)
        EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(QFile::exists(core::folders().temp + "/Stoc.dbf"));
    EXPECT_FALSE(QFile::exists(core::folders().temp + "/1"));
    EXPECT_TRUE(f.server.violations().isEmpty()) << f.server.violations().join("; ").toStdString();

    f.net->BackButClick();
    EXPECT_EQ(f.panels(), "00110");
}

TEST(TNetF, EachFailureHasItsText)
{
    struct Case {
        const char *fault;
        const char *text;
    };
    // The first nine are faults played by the service; the last three spoil the address by which
    // it is found, before any connection.
    const Case cases[] = {
        {"silent", "Timp de asteptare prea mare!"},
        {"refuse", "Serverul nu raspunde!"},
        {"deny", "Eroare la transmisie."},
        {"reset", "Eroare la transmisie."},
        {"drop", "Eroare la transmisie."},
        {"toolong", "Eroare la transmisie."},
        {"nopong", "Eroare la transmisie."},
        {"noanswer", "Serverul nu raspunde!"},
        {"badattach negative", "Eroare la transmisie."},
        {"", "Nu aveti internet!"},
        {"address of 30 characters", "Nu aveti internet!"},
        {"empty address file", "Nu aveti internet!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh fixture for each case keeps one case's fault, boxes and temporary files out of
        // the next.
        RemoteCopyFixture f;
        f.server.addAccount(Mail, "PAROLA1");
        f.net->session().WaitMs = 1500;
        const QString fault = c.fault;
        // Pings are missed on purpose only in "nopong"; elsewhere a slow
        // machine must not miss them before the wait runs out.
        f.net->session().Cli1.SetMaxPing(fault == "nopong" ? 100 : 5000);
        // The order of the tests is free, as no case name fits two of them: "empty address file"
        // starts with "empty", not with "address".
        if (fault.isEmpty()) core::Settings::WriteRegistryValue("SERVERWEB", "");
        else if (fault.startsWith("address")) f.server.setAddressFile(QByteArray(30, '1'));
        else if (fault.startsWith("empty")) f.server.setAddressFile("");
        else f.server.setFault(fault);
        f.login(Mail, "PAROLA1");
        EXPECT_EQ(f.boxTexts(), QStringList{QString("Transmitere date | \r") + c.text});
        EXPECT_EQ(f.panels(), "10000");
        // The login panel must be usable again after a failure, or the user could not try once
        // more.
        EXPECT_TRUE(f.net->Panel2->isEnabled());
        EXPECT_TRUE(QDir(core::folders().temp).entryList(QDir::Files).isEmpty());
    }
}

TEST(TNetF, ClosingTheWindowStopsTheRequest)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    f.server.setFault("noanswer");
    // The login does not return while it waits, so the close has to come from a timer that fires
    // within that wait. This also shows that the window handles events meanwhile.
    QTimer::singleShot(300, f.net.get(), [&] { f.net->close(); });
    f.login(Mail, "PAROLA1");
    EXPECT_EQ(f.boxTexts(), QStringList{"Transmitere date | \rOprire fortata."});
    // The stop holds until the next login.
    f.server.setFault("none");
    // The service would answer now that the fault is gone, so this failure comes from the stop
    // still in force.
    f.net->LoadButClick();
    EXPECT_EQ(f.boxTexts().last(), "Transmitere date | \rTimp de asteptare prea mare!");
}

TEST(TNetF, NetworkQuirksLoseNothing)
{
    const char *faults[] = {"bytewise", "coalesce", "nomore", "slowread 0.2"};
    for (const char *fault : faults) {
        SCOPED_TRACE(fault);
        RemoteCopyFixture f;
        f.server.addAccount(Mail, "PAROLA1");
        const QString archive = f.home.file("mare.b22");
        // Large enough to go out in several chunks, so that slow or split reading has something to
        // act on.
        testsupport::writeFile(archive, testsupport::rowBytes(300000, 7));
        f.server.setFault(fault);
        f.login(Mail, "PAROLA1", archive);
        EXPECT_EQ(f.boxTexts(), QStringList{"Mesaj de la Server | \rSalvarea a fost primita."});
        EXPECT_EQ(sha(f.server.storedCopy(1)), sha(testsupport::readFile(archive)));
        EXPECT_TRUE(f.server.violations().isEmpty()) << f.server.violations().join("; ").toStdString();
    }
}

TEST(TNetF, TheWaitCountsFromTheLastDataMoved)
{
    // Five chunks taken half a second apart: longer than the wait in all,
    // shorter between any two.
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PAROLA1");
    // Five chunks at 0.5 seconds take about 2.5 seconds, over the wait of 1.5, while each pause
    // stays well under it. A wait counted from the start of the request would fail here.
    f.net->session().WaitMs = 1500;
    const QString archive = f.home.file("mare.b22");
    testsupport::writeFile(archive, testsupport::rowBytes(300000, 3));
    f.server.setFault("slowread 0.5");
    f.login(Mail, "PAROLA1", archive);
    EXPECT_EQ(f.boxTexts(), QStringList{"Mesaj de la Server | \rSalvarea a fost primita."});
    EXPECT_EQ(sha(f.server.storedCopy(1)), sha(testsupport::readFile(archive)));
    ASSERT_EQ(f.server.events("stream").size(), 2);
    // This guards the test's own premise: with three chunks or fewer the copy would not outlast
    // the wait, and the test would prove nothing.
    EXPECT_EQ(f.server.events("stream").last().value("chunks").toInt(), 5);
}

TEST(TNetF, DamagedAttachmentsWriteNothingOutsideTemp)
{
    const char *damages[] = {"folder", "negative", "oversize", "dot", "dotdot", "empty", "nul"};
    for (const char *damage : damages) {
        SCOPED_TRACE(damage);
        RemoteCopyFixture f;
        f.server.addAccount(Mail, "PAROLA1");
        // The login comes before the fault is set, so the damage strikes the answer to the list
        // request and not the login.
        f.login(Mail, "PAROLA1");
        f.server.setFault(QString("badattach ") + damage);
        f.net->LoadButClick();
        const QStringList outside =
            QDir(f.home.path()).entryList({"Iesit*"}) + QDir(core::folders().program).entryList({"Iesit*"});
        EXPECT_TRUE(outside.isEmpty());
        // This one damage is not refused: both files are written whole, directly in the temporary
        // folder. In every other case the transfer fails and leaves no file there.
        if (QString(damage) == "folder") {
            EXPECT_EQ(testsupport::readFile(core::folders().temp + "/Iesit.txt"), "0123456789");
            EXPECT_EQ(testsupport::readFile(core::folders().temp + "/Iesit2.txt"), "0123456789");
        } else {
            EXPECT_EQ(f.boxTexts().last(), "Transmitere date | \rEroare la transmisie.");
            EXPECT_TRUE(QDir(core::folders().temp).entryList(QDir::Files).isEmpty());
        }
    }
}

TEST(TNetF, RememberedAccountLivesInTheLocalFolders)
{
    RemoteCopyFixture f;
    f.server.addAccount(Mail, "PĂROLA");
    // A shared data folder: the switch is still read where the login writes it.
    const QString shared = f.home.file("Server/Data");
    QDir().mkpath(shared);
    core::folders().data = shared;
    f.net->Prepare({});
    f.net->Email->setText(Mail);
    f.net->Pass->setText("PĂROLA");
    f.net->MemoCheck->setChecked(true);
    f.net->LoginBClick();
    EXPECT_EQ(f.panels(), "00110");

    const QString local = core::folders().program + "/Local.set";
    const QByteArray text = testsupport::readFile(local);
    EXPECT_TRUE(text.contains("PS=080195082079076065")) << text.toStdString();
    // The mask keeps only the reading rights, and those of the group and of others must be
    // missing, since the file holds the password. Writing rights are not checked.
    EXPECT_EQ(QFile::permissions(local) & (QFile::ReadGroup | QFile::ReadOther | QFile::ReadUser | QFile::ReadOwner),
              QFile::ReadOwner | QFile::ReadUser);

    // A second window has nothing in memory from the first, so what it shows was read back from
    // the stored settings.
    admin::TNetF again;
    again.Prepare({});
    EXPECT_TRUE(again.MemoCheck->isChecked());
    EXPECT_EQ(again.Email->text(), Mail);
    EXPECT_EQ(again.Pass->text(), "PĂROLA");

    // Not remembered: the fields stay empty, the stored values stay.
    again.MemoCheck->setChecked(false);
    again.Email->setText(Mail);
    again.Pass->setText("PĂROLA");
    again.session().WaitMs = 5000;
    again.LoginBClick();
    admin::TNetF third;
    third.Prepare({});
    EXPECT_FALSE(third.MemoCheck->isChecked());
    EXPECT_EQ(third.Email->text(), "");
    // Logging in with the box unticked only turns off the filling in of the fields; the address
    // stored earlier is neither erased nor replaced.
    EXPECT_EQ(admin::ReadLocalSet(core::folders().program).email, Mail);
}

} // namespace
