// A failure that escapes a window's handler is shown in the error box, and
// the event loop goes on; never while the engine holds the locks of an
// operation that another workstation waits on.
#include "app/ProgramApplication.h"
#include "core/ui/Errori.h"
#include "platform/PlatformError.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ProgramApplication, AFailureEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    MessageBoxRecorder boxes;
    EXPECT_FALSE(app::deliverGuarded([]() -> bool {
        throw platform::PlatformError(QStringLiteral("nu pot scrie fisierul /d/Birlova.set: Disc plin"));
    }));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_EQ(boxes.last().text, "\rnu pot scrie fisierul /d/Birlova.set: Disc plin");
    EXPECT_FALSE(app::deliverGuarded([]() -> bool { throw 7; }));
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(app::deliverGuarded([] { return true; }));
    EXPECT_EQ(boxes.calls().size(), 2);
}

// A failure escaping a handler while a transaction holds its table's lock
// (a handler a pump turn of that operation ran): the box waits, even as
// the events are pumped, until the lock is let go, and while it is shown
// another workstation takes the table at once.
TEST(ProgramApplication, AFailureIsShownOnceTheOperationHasLetItsLocksGo)
{
    testsupport::ScratchHome home;
    const QString table = home.file("RegCasa.dbf");
    db::DbfTable::create(table, {{"SUMA", 'N', 7, 0}});
    db::Engine &engine = db::Engine::global();
    db::Engine otherWorkstation;
    int shown = 0;
    bool otherTookIt = false;
    const TErori::Hook previous = TErori::setHook([&](const MessageBoxCall &) {
        ++shown;
        try {
            otherWorkstation.begin();
            otherWorkstation.lockTablesForWrite({table}, 0);
            otherTookIt = true;
        } catch (const std::exception &) {
        }
        if (otherWorkstation.inTransaction()) otherWorkstation.rollback();
        return int(mrOk);
    });
    engine.begin();
    engine.lockTablesForWrite({table});
    EXPECT_FALSE(app::deliverGuarded([]() -> bool {
        throw platform::PlatformError(QStringLiteral("nu pot scrie fisierul /d/Rap0.xls: Disc plin"));
    }));
    QTest::qWait(100);
    EXPECT_EQ(shown, 0);
    engine.rollback();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 5000));
    EXPECT_TRUE(otherTookIt);
    TErori::setHook(previous);
    engine.closeAll();
    otherWorkstation.closeAll();
}

} // namespace
