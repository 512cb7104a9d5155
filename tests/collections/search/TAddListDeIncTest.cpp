// The parameters of the list to collect: the lists filled from the
// register, the parts shown as the caller asks, the checks and the values.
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
class TAddListDeIncTest : public coltest::CollectionsFixture {};
}

TEST_F(TAddListDeIncTest, ListsChecksAndValues)
{
    addTaxpayer(QStringLiteral("POPESCU ION"));
    exec("UPDATE " + dataPath("Gospodar.dbf") + " SET INDOP='A2'");
    TAddListDeInc d;
    d.prepare(true, false);
    EXPECT_EQ(d.SatulX->itemText(0), " * indiferent *");
    EXPECT_EQ(d.SatulX->itemText(1), "BELCUTA");
    EXPECT_EQ(d.IndOp->count(), 3);
    EXPECT_FALSE(d.TipPanel->isHidden());
    EXPECT_TRUE(d.SumPanel->isHidden());
    EXPECT_EQ(d.DataC->date(), QDate(2022, 3, 10));

    ProblemRecorder problems;
    d.DataC->setDate(QDate(2022, 3, 9));
    d.ArataClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Data aleasa nu poate fi din trecut!");
    d.DataC->setDate(QDate(2022, 3, 10));

    // "Detaliata": both parts; the amounts must not go backwards.
    d.prepare(true, true);
    d.SumLim->setChecked(true);
    EXPECT_TRUE(d.SumMin->isEnabled());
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

// Bounds typed with a point or a comma keep their whole lei (the list
// compares the truncated bounds); the digits never run together.
TEST_F(TAddListDeIncTest, BoundsTypedWithDecimalsKeepTheirWholeLei)
{
    addTaxpayer(QStringLiteral("POPESCU ION"));
    TAddListDeInc d;
    d.prepare(true, true);
    d.SumLim->setChecked(true);
    struct Case {
        const char *min, *max;
        qint64 minLei, maxLei;
    };
    const Case cases[] = {{"50.5", "1000,99", 50, 1000}, {"50,99", "51", 50, 51}, {"7", "7.2", 7, 7}};
    for (const Case &c : cases) {
        d.SumMin->clear();
        d.SumMax->clear();
        QTest::keyClicks(d.SumMin, QString::fromLatin1(c.min));
        QTest::keyClicks(d.SumMax, QString::fromLatin1(c.max));
        EXPECT_EQ(d.SumMin->text(), QString::fromLatin1(c.min));
        EXPECT_EQ(d.SumMax->text(), QString::fromLatin1(c.max));
        ProblemRecorder problems;
        d.ArataClick();
        EXPECT_TRUE(problems.calls().isEmpty()) << c.min << " " << c.max;
        const ListToCollectParams p = d.values();
        EXPECT_EQ(p.minLei, c.minLei) << c.min;
        EXPECT_EQ(p.maxLei, c.maxLei) << c.max;
    }
}
