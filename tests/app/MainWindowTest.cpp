// The main window: what each rank sees, the keys before and after a login,
// the dispatch table, the log window items, the close questions and the
// automatic backup.
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "app/Legislation.h"
#include "core/MainActions.h"
#include "app/MainMenus.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "app/TForm3.h"
#include "app/TLogView.h"
#include "core/UserFile.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include "widgets/StyledSpeedButton.h"
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace app;
using namespace core;

namespace {

// Each test gets a fresh scratch home, recorders for boxes and balloons, a fixed day and one
// TForm3. Members are built in declaration order and destroyed in reverse, so the form comes to
// life after the folder, the recorders and the date, and is gone before them. It is also built
// before SetUp runs, so the user file is written only after the form's constructor has finished.
class MainWindow : public ::testing::Test {
protected:
    // Session and folders are reached through global calls, so they are reset here rather than by
    // building a new object. The user file is a local variable, and leaving SetUp closes it, which
    // puts the records on disk before a test logs in.
    void SetUp() override
    {
        initFolders();
        Session::Logout();
        QFile f(UserFile::path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One user per rank, encoded back to back with no separator added here. Only ADMIN has a
        // password; OP and CAS store the hash of an empty one, which is why login() can be called
        // for them with the name alone.
        for (const TUserRecord &r : QList<TUserRecord>{{"ADMIN", UserFile::hashPassword("1"), RankAdmin, {}},
                                                       {"OP", UserFile::hashPassword(""), RankRollOperator, {}},
                                                       {"CAS", UserFile::hashPassword(""), RankCashier, {}}})
            f.write(UserFile::encode(r));
    }
    // Runs before the members are destroyed, so the engine lets go of its tables while the scratch
    // folder still exists.
    void TearDown() override { db::Engine::global().closeAll(); }
    // Logs in the way a user does, through the two fields and the button. A failed ASSERT inside a
    // helper returns from the helper only: the calling test is marked as failed but carries on
    // logged out.
    void login(const QString &name, const QString &password = {})
    {
        form.UserName->setText(name);
        form.Parola->setText(password);
        ASSERT_TRUE(form.LogButClick());
    }
    // The item is looked up before it is asked, so an unknown name gives false instead of a null
    // dereference. A false result therefore means either hidden or not found.
    bool visible(const char *item) { return form.findItem(item) && form.findItem(item)->isVisible(); }

    testsupport::ScratchHome home;
    MessageBoxRecorder boxes{mrOk};
    ProblemRecorder balloons;
    // The backup test relies on this day: 9 December 2022 becomes the 09122022 in its archive
    // names.
    platform::ScopedToday day{QDate(2022, 12, 9)};
    TForm3 form;
};

TEST_F(MainWindow, EachRankSeesItsButtonsAndItems)
{
    // The position in each list is the link to the widget or item, so the flags must keep the
    // order of the button list and of the three visible() checks below. For CAS, the false at
    // index 2 is MButGosp and the one at index 4 is MButAdm.
    struct Row {
        const char *user;
        const char *password;
        QList<bool> buttons;
        QList<bool> items;
    };
    // Buttons: Incasari, Registru de Casa, Gospodarii, Liste, Administrare, Utilitare.
    // Items: Verificare baze, Preluare RA, Salvare - Restaurare.
    const Row rows[] = {
        {"ADMIN", "1", {true, true, true, true, true, true}, {true, true, true}},
        {"OP", "", {true, true, true, true, true, true}, {false, false, true}},
        {"CAS", "", {true, true, false, true, false, true}, {false, false, false}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.user);
        login(r.user, r.password);
        const QList<QWidget *> buttons = {form.MBut1, form.MButCasa, form.MButGosp,
                                          form.MBut2, form.MButAdm,  form.UtilBut};
        // The form is never shown in this test, and isVisible() is false for every child of a
        // window that is not shown. isHidden() tells only whether the button itself is hidden.
        for (int i = 0; i < buttons.size(); ++i) EXPECT_EQ(!buttons[i]->isHidden(), r.buttons[i]) << i;
        EXPECT_EQ(visible("Verificarebaze1"), r.items[0]);
        EXPECT_EQ(visible("PreluareRA2020"), r.items[1]);
        EXPECT_EQ(visible("SalvareRestaurareBazadedate1"), r.items[2]);
        // Emitting the signal by hand runs the slots that prepare the menu without opening it, so
        // the enabled state can be read as the user would find it.
        emit form.PopupMenu1->aboutToShow();
        EXPECT_EQ(form.findItem("PreluareRA2020")->isEnabled(), r.items[1]);
        // Logs out so that the next row starts from the login panel on the same form. The password
        // must be emptied while the user name stays, and the session must fall back to RankNone.
        form.ToolButton1Click();
        EXPECT_FALSE(form.Panel2->isHidden());
        EXPECT_EQ(form.windowTitle(), titleWithVersion());
        EXPECT_EQ(form.Parola->text(), "");
        EXPECT_EQ(form.UserName->text(), r.user);
        EXPECT_EQ(Session::CurrentUser().Rank, RankNone);
    }
}

TEST_F(MainWindow, AdministrareRefusedToARollOperator)
{
    int opened = 0;
    // The counter shows whether the click got as far as the action. The lambda holds a reference
    // to a local variable, and the action table outlives the test, so the entry has to be removed
    // at the end.
    MainActions::instance().set("MButAdmClick", [&](MainActionContext &) { ++opened; });
    login("OP");
    form.MButAdmClick();
    EXPECT_EQ(opened, 0);
    // An ASSERT, because the next two lines index the first call and must not run on an empty
    // list.
    ASSERT_EQ(balloons.calls().size(), 1);
    EXPECT_EQ(balloons.calls()[0].text, "Nu aveti treaba aici.");
    EXPECT_EQ(balloons.calls()[0].control, form.MButAdm);
    // The same form is used again with a higher rank: the counter goes from 0 to 1, so the refusal
    // depends on who is logged in and leaves nothing behind.
    form.ToolButton1Click();
    login("ADMIN", "1");
    form.MButAdmClick();
    EXPECT_EQ(opened, 1);
    MainActions::instance().remove("MButAdmClick");
}

TEST_F(MainWindow, F1AndF2OnlyWhileLoggedIn)
{
    int searches = 0;
    QList<QMenu *> menus;
    MainActions::instance().set("MBut1Click", [&](MainActionContext &) { ++searches; });
    // Replaces the showing of the menu with a note of which menu was asked for, so no popup opens
    // during the test.
    form.ShowMenu = [&](QMenu *m, QWidget *) { menus << m; };
    form.show();
    QTest::keyClick(form.UserName, Qt::Key_F1);
    QTest::keyClick(form.UserName, Qt::Key_F2);
    EXPECT_EQ(searches, 0);
    EXPECT_TRUE(menus.isEmpty());
    login("CAS");
    // The same two keys now yield one search and one menu. After the logout below they are pressed
    // again, and both counts must stay at 1.
    QTest::keyClick(form.Label1, Qt::Key_F1);
    QTest::keyClick(form.Label1, Qt::Key_F2);
    EXPECT_EQ(searches, 1);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0], form.PopupMenu2);
    form.ToolButton1Click();
    QTest::keyClick(form.Parola, Qt::Key_F1);
    QTest::keyClick(form.Parola, Qt::Key_F2);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(menus.size(), 1);
    form.hide();
    MainActions::instance().remove("MBut1Click");
}

TEST_F(MainWindow, EveryItemDispatchesOrSaysItIsNotAvailable)
{
    login("ADMIN", "1");
    QList<const MenuNode *> items = MainMenus::leaves(MainMenus::utilitare());
    items += MainMenus::leaves(MainMenus::liste());
    // A lower bound, so adding menu entries does not break the test, while losing a whole branch
    // of the menus would.
    EXPECT_GE(items.size(), 60);
    EXPECT_TRUE(form.findItem("ListaInc2"));
    EXPECT_EQ(form.findItem("ListaInc2")->text(), "Pe conturi la 01.01.2022");
    // An item whose window is not built yet, while there is one, says so
    // under its caption.
    boxes.setAnswers({mrOk});
    // Takes the first leaf without a registered action, checks its box in full and stops. If every
    // leaf has an action, the loop checks nothing. The count of 1 holds because no box has been
    // shown earlier in this test.
    for (const MenuNode *n : items) {
        if (MainActions::instance().has(n->handler)) continue;
        form.dispatch(n->handler, n->caption, n->argument);
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().heading, n->caption);
        EXPECT_TRUE(boxes.last().text.contains("nu este disponibila in aceasta versiune"));
        break;
    }
    // A registered item gets its caption and argument.
    QStringList seen;
    // Caption and argument are joined with a slash, so the single expected string "Persoane
    // Juridice/2" proves both. The argument "2" also picks the entry, since findItem takes it
    // beside the handler name.
    MainActions::instance().set("PartiziPFClick", [&](MainActionContext &c) { seen << c.caption + "/" + c.argument; });
    form.findItem("PartiziPFClick", "2")->trigger();
    form.findItem("ModelEdit", "Aviz.rtf");
    EXPECT_EQ(seen, QStringList({"Persoane Juridice/2"}));
    MainActions::instance().remove("PartiziPFClick");
    // Every item reaches an action or the box, never nothing.
    for (const MenuNode *n : items) {
        SCOPED_TRACE(n->caption.toStdString());
        // Every template entry names its file.
        if (n->handler == "ModelEdit" || n->handler == "RefaModel") {
            EXPECT_FALSE(n->argument.isEmpty());
        }
        // The recorder keeps adding calls through the whole test, so each item is measured against
        // the count just before it. Items with an action are accepted on their registration and
        // are not dispatched, which keeps their windows from opening here.
        const int before = boxes.calls().size();
        const bool has = MainActions::instance().has(n->handler);
        if (!has) {
            form.dispatch(n->handler, n->caption, n->argument);
            EXPECT_EQ(boxes.calls().size(), before + 1);
        }
    }
}

TEST_F(MainWindow, HistoryItemsOpenTheLogWindowOnTheirLog)
{
    login("ADMIN", "1"); // the start is written to both logs
    const QString general = ActivityLog::dataLogPath(), local = ActivityLog::programLogPath();
    struct Case {
        const char *argument;
        QString shows, other;
    };
    // Each pass names the path that must be in the query and the one that must not, so mixing up
    // the two logs fails in both directions.
    for (const Case &c : {Case{"General", general, local}, Case{"Local", local, general}}) {
        SCOPED_TRACE(c.argument);
        QString sql;
        // Starts at a value no record count can have, so a timer that never met a TLogView is not
        // taken for an empty log.
        int rows = -1;
        // Has to be queued before the item is triggered: the window is modal and holds trigger()
        // in its own event loop. The timer fires inside that loop, copies the query and the row
        // count, then closes the window.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *view = qobject_cast<TLogView *>(modal)) {
                sql = view->S1.SQL.Text();
                rows = view->S1.RecordCount();
            }
            // Closes whatever modal window is active, even one of another type; otherwise
            // trigger() would not return and the test would hang.
            if (modal) modal->close();
        });
        form.findItem("IstModGen", c.argument)->trigger();
        EXPECT_TRUE(sql.contains(c.shows));
        EXPECT_FALSE(sql.contains(c.other));
        EXPECT_EQ(rows, 1);
    }
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(MainWindow, LegislationOpensOurDocumentOrTheOfficesCopy)
{
    // Collects the paths that would be opened. The items are triggered in a fixed order, so index
    // 0 is the law and index 1 the address.
    platform::OpenRecorder opened;
    login("ADMIN", "1");
    form.findItem("Legea27720151Click")->trigger();
    form.findItem("Adresa1Click")->trigger();
    ASSERT_EQ(opened.opened().size(), 2);
    QFile law(opened.opened()[0]);
    ASSERT_TRUE(law.open(QIODevice::ReadOnly));
    const QByteArray text = law.readAll();
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    EXPECT_TRUE(text.contains("Legea nr. 227/2015"));
    // The built-in text is handed over as a file in the temporary folder, not opened from the
    // program folder.
    EXPECT_TRUE(opened.opened()[0].startsWith(folders().temp));
    EXPECT_TRUE(opened.opened()[1].contains("ANAF"));
    // An office puts its own copy in the program folder.
    QFile own(folders().program + "/cod2016.PDF");
    // The same menu item is triggered again after this file exists. Only its presence under this
    // name changes the result, from the document in the temporary folder to this path.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("%PDF-1.4");
    own.close();
    form.findItem("Legea27720151Click")->trigger();
    EXPECT_EQ(opened.opened().last(), own.fileName());
}

TEST_F(MainWindow, CloseQuestions)
{
    struct Case {
        bool backupFolder;
        int answer;
        bool closes;
        bool backup;
        const char *heading;
    };
    // NU means different things in the two questions. Without a backup folder it keeps the program
    // open; with one it closes the program and only skips the backup. Esc (mrRenunt) keeps it open
    // in both.
    const Case cases[] = {
        {false, mrDa, true, false, "Inchidere program"},      {false, mrNu, false, false, "Inchidere program"},
        {false, mrRenunt, false, false, "Inchidere program"}, // Esc
        {true, mrDa, true, true, "Salvare Automata"},         {true, mrNu, true, false, "Salvare Automata"},
        {true, mrRenunt, false, false, "Salvare Automata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading + std::to_string(c.answer));
        // An empty value stands for no backup folder. The folder itself is made on every pass, so
        // the registry value alone separates the two groups of cases.
        Settings::WriteRegistryValue("CALESALVARI", c.backupFolder ? home.file("salvari") : QString());
        QDir().mkpath(home.file("salvari"));
        boxes.setAnswers({c.answer});
        const int before = boxes.calls().size();
        EXPECT_EQ(form.CloseQuery(), c.closes);
        EXPECT_EQ(form.BackupOnClose, c.backup);
        ASSERT_EQ(boxes.calls().size(), before + 1);
        EXPECT_EQ(boxes.last().heading, c.heading);
        EXPECT_EQ(boxes.last().kind, MsgKind::Confirmation);
        // Esc gives mrRenunt although the box has only the two buttons, so that answer must be
        // handled without a button of its own.
        EXPECT_EQ(boxes.last().buttons, MsgButton::Da | MsgButton::Nu);
    }
    // A backup folder that no longer exists: only the plain question.
    Settings::WriteRegistryValue("CALESALVARI", home.file("gone"));
    boxes.setAnswers({mrDa});
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(boxes.last().heading, "Inchidere program");
    // In shared mode, likewise.
    Settings::WriteRegistryValue("CALESALVARI", home.file("salvari"));
    // Shared mode is brought about by a data folder that differs from the local one. The backup
    // folder is set and exists here, yet the automatic backup is not offered.
    folders().data = home.file("server");
    EXPECT_TRUE(form.CloseQuery());
    EXPECT_EQ(boxes.last().heading, "Inchidere program");
    folders().data = folders().localData;
}

TEST_F(MainWindow, AutomaticBackupsOfOneDayAreNumbered)
{
    const QString folder = home.file("salvari");
    Settings::WriteRegistryValue("CALESALVARI", folder);
    // Gives the backup a data file to work on; the content does not matter to the checks.
    QFile f(folders().data + "/Gospodar.dbf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(200, 'x'));
    f.close();
    // Without the remote copy nothing is asked.
    MainActions::instance().remove("RemoteCopy");
    // Made before the action is registered, so it takes number 0 and shows no box. The two later
    // archives of the same day get 1 and 2, and none replaces an earlier one.
    const QString alone = form.AutomaticBackup();
    EXPECT_TRUE(boxes.calls().isEmpty());
    QStringList sent;
    MainActions::instance().set("RemoteCopy", [&](MainActionContext &c) { sent << c.argument; });
    // Answers are used in order: NU belongs to the archive numbered 1 and DA to number 2, so only
    // the second path may reach the list of sent files.
    boxes.setAnswers({mrNu, mrDa});
    const QString first = form.AutomaticBackup();
    const QString second = form.AutomaticBackup();
    MainActions::instance().remove("RemoteCopy");
    EXPECT_EQ(alone, folder + "/09122022_0.b22");
    EXPECT_EQ(first, folder + "/09122022_1.b22");
    EXPECT_EQ(second, folder + "/09122022_2.b22");
    EXPECT_TRUE(QFile::exists(first)); // NU leaves the archive in the backup folder
    EXPECT_TRUE(QFile::exists(second));
    // Each archive is offered for the remote copy; only DA sends it.
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.last().heading, "Copie la Distanta");
    EXPECT_EQ(boxes.last().text, "\rDoriti sa transmiteti salvarea si pe Server?");
    EXPECT_EQ(sent, QStringList({second}));
}

TEST_F(MainWindow, PreviousYearOfferedToAnAdministratorOnAnEmptyRegister)
{
    const QString previous = home.file("birlova2021");
    QDir().mkpath(previous + "/Data");
    // The registry holds the parent folder; the form is expected to work with its Data subfolder,
    // which is the path checked later both in the form and in the action's argument.
    platform::Registry::write(registryKey(PreviousRegistryKey), "Cale", previous);
    // Set by hand to create the condition for the offer. It stays true for all three logins, so
    // what differs between them is the rank and the answer.
    form.RegisterEmpty = true;
    // A cashier is not asked.
    login("CAS");
    EXPECT_TRUE(boxes.calls().isEmpty());
    form.ToolButton1Click();
    // NU: the program opens normally.
    boxes.setAnswers({mrNu});
    login("ADMIN", "1");
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Import date 2021");
    EXPECT_EQ(boxes.last().text, "\rDoriti importarea datelor din anul 2021?");
    // The form has not been shown yet, so the question is whether the panel would be visible if it
    // were.
    EXPECT_TRUE(form.Panel1->isVisibleTo(&form));
    EXPECT_EQ(form.PreviousDataFolder, previous + "/Data");
    form.ToolButton1Click();
    // DA and a confirmed import: the success box, and the window closes.
    QString imported;
    // Stands in for the import itself: it notes the folder it was given and sets confirmed, which
    // reports back that the import was carried out.
    MainActions::instance().set("ImportPreviousYear", [&](MainActionContext &c) {
        imported = c.argument;
        c.confirmed = true;
    });
    boxes.setAnswers({mrDa, mrOk});
    // Shown first, so that isVisible() being false at the end proves that the window was closed.
    // The fields are filled directly because login() would insist on LogButClick() returning true.
    form.show();
    form.UserName->setText("ADMIN");
    form.Parola->setText("1");
    form.LogButClick();
    MainActions::instance().remove("ImportPreviousYear");
    EXPECT_EQ(imported, previous + "/Data");
    EXPECT_EQ(boxes.last().text, "\rImportul s-a incheiat cu succes!\rPorniti programul din nou!");
    EXPECT_FALSE(form.isVisible());
}

} // namespace
