// The activity log window: the rows of the chosen log in their order, and
// the engine's message when that log was never written.
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "app/TLogView.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace core;

TEST(LogView, ShowsTheChosenLogInItsOrder)
{
    testsupport::ScratchHome home;
    initFolders();
    TLogView view;
    EXPECT_EQ(view.windowTitle(), "Istoric actiuni");
    EXPECT_EQ(view.Grid->Bands(), QStringList({"Data si ora"}));
    ASSERT_EQ(view.Grid->Columns().size(), 5);
    EXPECT_EQ(view.Grid->ExtColumn(1)->BandIndex, 0);
    EXPECT_EQ(view.Grid->ExtColumn(2)->TitleCaption, "Nume operator");

    {
        MessageBoxRecorder boxes;
        EXPECT_FALSE(view.ShowLog(false)); // nothing written on this computer yet
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().kind, MsgKind::Error);
        EXPECT_FALSE(view.isVisible());
    }

    ActivityLog::LogAction("", "Pornire program.");
    ActivityLog::LogAction("12", "Operat Chitanta nr.7");
    // The program folder's copy only: the general log holds the same rows.
    view.OpenLog(false);
    ASSERT_EQ(view.S1.RecordCount(), 2);
    view.S1.First();
    EXPECT_EQ(view.S1.FieldByName("ACTIUNE").AsString(), "Pornire program.");
    view.S1.Next();
    EXPECT_EQ(view.S1.FieldByName("ROL").AsString(), "12");
    view.CloseLog();

    QTimer::singleShot(0, [&] { view.Renunt->click(); });
    EXPECT_TRUE(view.ShowLog(true));
    EXPECT_FALSE(view.S1.Active());

    // Esc in the grid closes the window.
    bool closed = false;
    QTimer::singleShot(0, [&] {
        view.Grid->setFocus();
        QTest::keyClick(view.Grid, Qt::Key_Escape);
        closed = !view.isVisible();
        if (!closed) view.Renunt->click();
    });
    EXPECT_TRUE(view.ShowLog(true));
    EXPECT_TRUE(closed);
    db::Engine::global().closeAll();
}
