// The confirmation number dialog: it shows the counter without taking it,
// refuses 0 at its field, and Enter in the field accepts; the caller's
// stored number is the next confirmation's.
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/TConFRSet.h"
#include "support/TestSupport.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TConFRSet, ShowsTheCounterRefusesZeroAndSetsTheNextNumber)
{
    testsupport::ScratchHome home;
    core::initFolders();
    core::Settings::WriteSetting("SERVER", "CONFNR", "57");
    core::TConFRSet d;
    d.prepare();
    EXPECT_EQ(d.Numar->text(), "57");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "CONFNR"), "57");

    ProblemRecorder problems;
    d.Numar->setText("0");
    d.MemoButClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Numar de Confirmare Debit incorect!");
    EXPECT_EQ(problems.calls()[0].control, d.Numar);
    EXPECT_NE(d.result(), QDialog::Accepted);

    // Typed, then Enter in the field accepts.
    QTimer::singleShot(0, [&] {
        d.Numar->clear();
        QTest::keyClicks(d.Numar, "100");
        QTest::keyClick(d.Numar, Qt::Key_Return);
        if (d.isVisible()) d.CloseBut->click();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.number(), 100);
    core::Settings::SetCounterValue("SERVER", "CONFNR", QString::number(d.number()));
    EXPECT_EQ(core::Settings::NextCounterValue("SERVER", "CONFNR"), "100");
}
