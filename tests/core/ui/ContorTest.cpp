// The progress window: showing disables the active window, stepping stops at
// the maximum, the stop button sets the flag until the next show.
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "widgets/HintBalloon.h"
#include "widgets/StepProgressBar.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(Contor, ShowStepStopHide)
{
    QWidget form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(QApplication::activeWindow(), &form);

    TContor &c = TContor::instance();
    c.Bar->setMaximum(3);
    c.ShowProgressWithStop();
    EXPECT_TRUE(c.isVisible());
    EXPECT_FALSE(c.Button1->isHidden());
    EXPECT_FALSE(form.isEnabled());
    for (int i = 0; i < 5; ++i) c.StepIt();
    EXPECT_EQ(c.Bar->position(), 3);

    QTest::mouseClick(c.Button1, Qt::LeftButton);
    EXPECT_TRUE(c.StopRequested);
    c.ShowProgress(); // while shown: resets bar and flag, hides the button
    EXPECT_FALSE(c.StopRequested);
    EXPECT_EQ(c.Bar->position(), 0);
    EXPECT_TRUE(c.Button1->isHidden());

    c.HideProgress();
    EXPECT_FALSE(c.isVisible());
    EXPECT_TRUE(form.isEnabled());
    c.HideProgress(); // hidden already: nothing
}

TEST(Contor, ALongRunIsDrawnAFewTimesAndAtItsEnd)
{
    TContor &c = TContor::instance();
    c.Bar->setMaximum(20000);
    c.ShowProgressWithStop();
    for (int i = 1; i <= 20000; ++i) c.StepTo(i, QStringLiteral("Adaugare SAT01 %1 / 20000").arg(i));
    // Twenty thousand quick steps are drawn far fewer times than once each.
    EXPECT_LT(c.drawnSteps(), 2000);
    EXPECT_GE(c.drawnSteps(), 1);
    EXPECT_EQ(c.Bar->position(), 20000);
    EXPECT_EQ(c.Descr->text(), "Adaugare SAT01 20000 / 20000");
    c.HideProgress();
}

TEST(Balloon, ProblemRecorderTakesTheProblem)
{
    QLineEdit edit;
    ProblemRecorder rec;
    ShowProblem("Valoare incorecta", &edit);
    ASSERT_EQ(rec.calls().size(), 1);
    EXPECT_EQ(rec.calls()[0].text, "Valoare incorecta");
    EXPECT_EQ(rec.calls()[0].control, &edit);
    EXPECT_EQ(Hint1().lastBalloon(), nullptr);
}

TEST(Balloon, ShowProblemShowsTheErrorBalloon)
{
    QWidget form;
    form.resize(400, 300);
    auto *edit = new QLineEdit(&form);
    edit->setGeometry(150, 200, 100, 22);
    form.show();
    ShowProblem("Valoare incorecta", edit);
    widgets::THintBalloon *b = Hint1().lastBalloon();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->titleLabel()->text(), "Problema !");
    EXPECT_NE(b->iconLabel(), nullptr);
    EXPECT_EQ(Hint1().Duration(), 5000);
    b->close();
}

} // namespace
