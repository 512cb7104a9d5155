// The period dialogs: dates of today kept between uses, the end-before-start
// refusal at Data0, Enter from Data0 to Data1 and then confirming, the
// optional transfers box and person type.
#include "core/ui/Balloon.h"
#include "core/ui/TFAlegePerioada.h"
#include "core/ui/TSelPerPF.h"
#include "platform/Clock.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Works the period dialogs while they run modally. Execute() returns only when the dialog closes,
// so each test first queues a zero timer whose code runs once the dialog is open and does the
// clerk's part: clicks, keys, checks. That code has to close the dialog on every path, otherwise
// Execute() would never return and the test would hang. Execute() says whether the period was
// confirmed, and the dates and options are read from the dialog afterwards.
const QDate Day(2026, 3, 15);

TEST(PeriodDialog, StartsOnTodayRefusesAnEndBeforeTheStartAndKeepsItsDates)
{
    // Set before the dialog is made, so that its first dates are this day and not the real one.
    platform::ScopedToday today(Day);
    core::TFAlegePerioada d;
    EXPECT_EQ(d.from(), Day);
    EXPECT_EQ(d.to(), Day);

    struct Case {
        QDate from, to;
        bool ok;
    };
    const Case cases[] = {
        {Day, Day, true}, // one day
        {Day, Day.addDays(1), true},
        {Day.addDays(1), Day, false}, // end before the start
        {QDate(2026, 1, 1), QDate(2025, 12, 31), false},
    };
    for (const Case &c : cases) {
        // A new recorder for each case keeps the count at 0 or 1, and takes the problem in place
        // of the balloon.
        ProblemRecorder problems;
        d.setPeriod(c.from, c.to);
        QTimer::singleShot(0, [&] {
            d.MBut1->click();
            // A refused period leaves the dialog open; closing it here ends Execute() with false,
            // the value expected for those cases.
            if (d.isVisible()) d.CloseBut->click();
        });
        EXPECT_EQ(d.Execute(false), c.ok) << c.from.toString().toStdString();
        if (c.ok) {
            EXPECT_TRUE(problems.calls().isEmpty());
        } else {
            ASSERT_EQ(problems.calls().size(), 1);
            EXPECT_EQ(problems.calls()[0].text, "Perioada incorecta!");
            EXPECT_EQ(problems.calls()[0].control, d.Data0);
        }
    }
    // The last dates stay for the next use.
    EXPECT_EQ(d.from(), QDate(2026, 1, 1));
    // These are the dates of the last case, which was refused and then closed without confirming;
    // they are kept all the same.
    EXPECT_EQ(d.to(), QDate(2025, 12, 31));
}

TEST(PeriodDialog, EnterMovesFromTheStartToTheEndAndThenConfirms)
{
    platform::ScopedToday today(Day);
    core::TSelPerPF d;
    // Shows that the queued code ran with the dialog open; without it a true from Execute() alone
    // would not prove that.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = d.isVisible();
        // The window must be active before focusWidget() can give the field that receives the
        // keys.
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(d.Data0->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The focus may sit on a child inside Data1 instead of on Data1 itself, so both are
        // accepted.
        EXPECT_TRUE(d.Data1->isAncestorOf(QApplication::focusWidget()) || d.Data1->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // If the second Enter did not confirm, this closes the dialog and the test fails on
        // Execute() instead of waiting forever.
        if (d.isVisible()) d.CloseBut->click();
    });
    EXPECT_TRUE(d.Execute(false));
    EXPECT_TRUE(shown);
}

TEST(PeriodDialog, TheTransfersBoxAndThePersonTypeShowOnlyWhenAsked)
{
    core::TFAlegePerioada period;
    // The same dialog is used for both values, true first, so the second pass proves that an
    // option shown before is hidden again.
    for (bool show : {true, false}) {
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(period.ViramInclusiv->isVisible(), show);
            period.ViramInclusiv->setChecked(true);
            period.CloseBut->click();
        });
        EXPECT_FALSE(period.Execute(show));
    }
    // The tick stays although both uses ended with the close button and the box was hidden in the
    // second.
    EXPECT_TRUE(period.transfersIncluded());

    core::TSelPerPF situation;
    EXPECT_EQ(situation.windowTitle(), "Situatie");
    EXPECT_EQ(situation.personType(), "F");
    for (bool show : {true, false}) {
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(situation.TipPF->isVisible(), show);
            situation.TipPF->setCurrentIndex(1);
            situation.MBut1->click();
        });
        EXPECT_TRUE(situation.Execute(show));
    }
    // Index 1 is "J", where a new dialog starts with "F"; the choice holds after a use in which
    // the list was not visible.
    EXPECT_EQ(situation.personType(), "J");
    EXPECT_EQ(situation.MBut1->text(), "Arata");
}

TEST(PeriodDialog, TabGoesFromTheEndDateToTheOptionBeforeTheButtons)
{
    core::TFAlegePerioada period;
    core::TSelPerPF situation;
    struct Case {
        core::PeriodDialog *dialog;
        QWidget *option;
        // Each dialog is started through its own Execute(), with its option shown, since a hidden
        // widget is left out of the Tab order.
        std::function<bool()> run;
    };
    const Case cases[] = {
        {&period, period.ViramInclusiv, [&] { return period.Execute(true); }},
        {&situation, situation.TipPF, [&] { return situation.Execute(true); }},
    };
    for (const Case &c : cases) {
        QStringList order;
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(c.dialog);
            // Counting starts at the end date, so three Tabs must land on the option, the
            // confirming button and the close button.
            c.dialog->Data1->setFocus();
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *w = QApplication::focusWidget();
                order << (w == c.option             ? "option"
                          : w == c.dialog->MBut1    ? "ok"
                          : w == c.dialog->CloseBut ? "close"
                                                    : "other");
            }
            c.dialog->CloseBut->click();
        });
        // The result is of no use here: the close button ends both runs.
        c.run();
        EXPECT_EQ(order, QStringList({"option", "ok", "close"})) << c.dialog->windowTitle().toStdString();
    }
}

} // namespace
