// The parameters of the list to collect: the lists filled from the
// register, the parts shown as the caller asks, the boxes in one column, the
// checks and the values; a limit with bani is refused, never cut.
#include "../CollectionsFixture.h"
#include "collections/search/TAddListDeInc.h"
#include "core/ui/Balloon.h"
#include "widgets/DateEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace collections;

namespace {
// The tests fill the dialog, call its show button's handler and look at three results: the
// recorded problems, the dialog result and the values handed to the caller. The first argument of
// prepare shows the person type part and the second the amounts part. A refusal leaves the dialog
// usable, so one instance goes through several attempts.
class TAddListDeIncTest : public coltest::CollectionsFixture {};
}

TEST_F(TAddListDeIncTest, ListsChecksAndValues)
{
    addTaxpayer(QStringLiteral("POPESCU ION"));
    // Every taxpayer gets the same operator code, so the operator box has just one code to offer.
    exec("UPDATE " + dataPath("Gospodar.dbf") + " SET INDOP='A2'");
    TAddListDeInc d;
    d.prepare(true, false);
    EXPECT_EQ(d.SatulX->itemText(0), " * indiferent *");
    EXPECT_EQ(d.SatulX->itemText(1), "BELCUTA");
    // Two general entries come before the codes, which puts A2 at index 2, the index chosen later.
    EXPECT_EQ(d.IndOp->count(), 3);
    EXPECT_FALSE(d.TipPanel->isHidden());
    EXPECT_TRUE(d.SumPanel->isHidden());
    EXPECT_EQ(d.DataC->date(), QDate(2022, 3, 10));

    ProblemRecorder problems;
    // One day before the default date is refused; the default date itself passes in the accepted
    // attempt below.
    d.DataC->setDate(QDate(2022, 3, 9));
    d.ArataClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Data aleasa nu poate fi din trecut!");
    d.DataC->setDate(QDate(2022, 3, 10));

    // "Detaliata": both parts; the amounts must not go backwards.
    d.prepare(true, true);
    d.SumLim->setChecked(true);
    EXPECT_TRUE(d.SumMin->isEnabled());
    // A minimum of 500 over a maximum of 100 is refused and reported on the maximum; raising that
    // to 900 is enough to pass.
    d.SumMin->setText("500");
    d.SumMax->setText("100");
    d.ArataClick();
    ASSERT_EQ(problems.calls().size(), 2);
    EXPECT_EQ(problems.calls()[1].text, "Sume incorecte!");
    EXPECT_EQ(problems.calls()[1].control, d.SumMax);
    d.SumMax->setText("900");
    d.SatulX->setCurrentIndex(1);
    d.TipPers->setCurrentIndex(2);
    d.IndOp->setCurrentIndex(2);
    d.SiPlusuri->setChecked(true);
    d.ArataClick();
    EXPECT_EQ(problems.calls().size(), 2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const ListToCollectParams p = d.values();
    EXPECT_EQ(p.locality, "BELCUTA");
    EXPECT_EQ(p.personType, "J");
    EXPECT_EQ(p.operatorChoice, ListToCollectParams::Operator::One);
    EXPECT_EQ(p.operatorCode, "A2");
    EXPECT_TRUE(p.withCredits);
    EXPECT_FALSE(p.withoutDebts);
    EXPECT_TRUE(p.amountLimit);
    EXPECT_EQ(p.minLei, 500);
    EXPECT_EQ(p.maxLei, 900);
}

TEST_F(TAddListDeIncTest, ThePersonTypeBoxStandsUnderTheOthers)
{
    TAddListDeInc d;
    d.prepare(true, true);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The boxes may sit in different panels, so their left edges are compared in the dialog's
    // coordinates, which are settled only once it is shown.
    const int left = d.SatulX->mapTo(&d, QPoint(0, 0)).x();
    EXPECT_EQ(d.TipPers->mapTo(&d, QPoint(0, 0)).x(), left);
    EXPECT_EQ(d.IndOp->mapTo(&d, QPoint(0, 0)).x(), left);
    d.hide();
}

TEST_F(TAddListDeIncTest, ALimitWithBaniIsRefused)
{
    TAddListDeInc d;
    d.prepare(false, true);
    d.SatulX->setCurrentIndex(0);
    d.SumLim->setChecked(true);
    ProblemRecorder problems;
    // Typed keys pass through the field's input checks, which setText would bypass, so this also
    // proves that the comma can be entered.
    QTest::keyClicks(d.SumMin, "100,50");
    QTest::keyClicks(d.SumMax, "900");
    EXPECT_EQ(d.SumMin->text(), "100,50");
    d.ArataClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Suma se memoreaza in lei intregi: 100,50 are bani! Scrieti suma fara bani.");
    EXPECT_EQ(problems.calls()[0].control, d.SumMin);
    EXPECT_NE(d.result(), QDialog::Accepted);
    d.SumMin->clear();
    // Decimals that are all zero lose nothing, so 100.00 is taken as 100 lei.
    QTest::keyClicks(d.SumMin, "100.00");
    d.ArataClick();
    EXPECT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(d.values().minLei, 100);
}
