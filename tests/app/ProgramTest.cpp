// The real program on an empty program folder: start-up, first login as
// the built-in administrator, close; the folders are left as they should be.
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "app/ProgramEntry.h"
#include "core/Session.h"
#include "app/TForm3.h"
#include "core/UserFile.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/TestSupport.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace app;
using namespace core;

// runProgram holds the test until the program ends, so the window is worked from a timer that
// ticks inside the program's own event loop. The ticks go through three states: wait until the
// main window is visible, log in, then close. A login that returns false is tried again at the
// next tick, and the close comes only after one that succeeded.
TEST(Program, FirstStartLoginAndClose)
{
    testsupport::ScratchHome home;
    MessageBoxRecorder boxes{mrDa};
    bool loggedIn = false, closed = false;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TForm3 &main = TForm3::instance();
        if (!main.isVisible()) return;
        if (!loggedIn) {
            EXPECT_EQ(main.windowIcon().pixmap(32).size(), QSize(32, 32));
            main.UserName->setText("ORICINE");
            main.Parola->setText("X");
            loggedIn = main.LogButClick();
            // Leaves the close to a later tick, so that control goes back to the event loop
            // between login and close.
            return;
        }
        if (!closed) {
            // Set before close(), so that a tick arriving while close() is still at work does not
            // ask for a second one.
            closed = true;
            main.close();
        }
    });
    driver.start();
    const int code = runProgram(*static_cast<QApplication *>(QCoreApplication::instance()));
    driver.stop();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(loggedIn);
    EXPECT_TRUE(closed);
    // Passes with nobody logged in or with ADMIN; the typed name ORICINE must not have become the
    // user.
    EXPECT_FALSE(Session::LoggedIn() && Session::CurrentUser().Name != "ADMIN");

    QStringList headings;
    for (const MessageBoxCall &c : boxes.calls()) headings << c.heading;
    // The whole list is compared, so an extra box, a missing one or another order fails.
    EXPECT_EQ(headings, QStringList({"PRIMA PORNIRE", "Inchidere program"}));

    const QString program = home.file("home");
    EXPECT_EQ(folders().program, program);
    EXPECT_TRUE(QDir(program + "/Data").exists());
    EXPECT_FALSE(QDir(program + "/Temp").exists());
    EXPECT_FALSE(QDir(program + "/TmpSQL").exists());
    // QFile gives size 0 for a file that does not exist, so this checks its presence too.
    EXPECT_EQ(QFile(program + "/Data/s.mpg").size(), 100);
    for (const char *t : {"Gospodar.dbf", "Datorii.dbf", "Ini.dbf", "DefZone.dbf", "Log.dbf"})
        EXPECT_TRUE(QFile::exists(program + "/Data/" + t)) << t;
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(program + "/Data/Log.dbf") + " WHERE ACTIUNE=\"Pornire program.\"");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    q.Close();
    db::Engine::global().closeAll();
}

#include "platform/SingleInstance.h"
#include <QElapsedTimer>

// Both copies live in this one process, so the first can only hear of the second while the test
// pumps events, for 5 seconds at most. onActivate is set before the second copy is built, so that
// no request comes before there is a handler for it.
TEST(Program, SecondCopyAsksTheFirstToComeForwardAndEnds)
{
    testsupport::ScratchHome home;
    platform::SingleInstance first(ProgramTitle);
    int activated = 0;
    first.onActivate = [&] { ++activated; };
    ASSERT_FALSE(first.otherRunning());
    platform::SingleInstance second(ProgramTitle);
    EXPECT_TRUE(second.otherRunning());
    QElapsedTimer t;
    t.start();
    while (activated == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activated, 1);
    // Another program title is another program.
    platform::SingleInstance other(QStringLiteral("Alt program"));
    EXPECT_FALSE(other.otherRunning());
}
