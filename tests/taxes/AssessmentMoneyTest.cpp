// The money rules of the assessment: exemption truncated, the line bonus
// in whole lei and in four decimals, the group bonus, fractions of 200 cm³.
#include "taxes/AssessmentMoney.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {
// Checks how each money function rounds, with amounts picked at the points where another rounding
// would give another result. Whole amounts go in through lei() and fractions through dec(), which
// takes text so that a value such as 0.0025 never passes through a binary floating number.
Currency lei(qint64 n) { return Currency::fromLei(n); }
Currency dec(const char *t) { return Currency::fromText(t); }
}

TEST(AssessmentMoney, LineBonusLosesOneLeuAboveATenth)
{
    struct {
        qint64 amount;
        qint64 bonus;
    } cases[] = {
        {15, 1},          // 1.5 rounds to 2, which exceeds 1.5
        {14, 1}, {25, 2}, // 2.5 rounds to 3, which exceeds 2.5
        {29, 2}, {175, 17}, {216, 21}, {260, 26}, {0, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(taxes::WholeLeiBonus(lei(10), c.amount), c.bonus) << c.amount;
    EXPECT_EQ(taxes::WholeLeiBonus(lei(5), 30), 2);        // 1.5 rounds to 2, within 3
    // Only one leu is taken off: the result 12 may still stand above the tenth, which is 10.
    EXPECT_EQ(taxes::WholeLeiBonus(dec("12.5"), 100), 12); // 12.5 -> 13 > 10 -> 12
}

// At 10 percent each expected bonus is the whole part of a tenth: 56 gives 5.6, which rounds to 6,
// above the tenth, and ends as 5.
TEST(AssessmentMoney, GroupBonusFallsBackToATenth)
{
    struct {
        qint64 total;
        qint64 bonus;
    } cases[] = {{15, 1}, {14, 1}, {16, 1}, {56, 5}, {260, 26}, {75, 7}, {0, 0}};
    for (const auto &c : cases) EXPECT_EQ(taxes::GroupBonus(lei(10), c.total), c.bonus) << c.total;
}

TEST(AssessmentMoney, VehicleBonusInFourDecimalsStoredTruncated)
{
    EXPECT_EQ(taxes::FourDecimalBonus(lei(10), lei(75)), dec("7.5")); // 7.5 does not exceed 7.5
    EXPECT_EQ(taxes::StoredWholeLei(taxes::FourDecimalBonus(lei(10), lei(75))), 7);
    EXPECT_EQ(taxes::FourDecimalBonus(lei(10), dec("0.5")), dec("0.05"));
    EXPECT_EQ(taxes::FourDecimalBonus(lei(15), lei(100)), lei(14));             // 15 > 10: less 1 leu
    // 0.00025 goes down to 0.0002, within the tenth. Rounded up to 0.0003 it would exceed it and
    // lose a whole leu.
    EXPECT_EQ(taxes::FourDecimalBonus(lei(10), dec("0.0025")), dec("0.0002"));  // ties to even on 4 decimals
    EXPECT_EQ(taxes::FourDecimalBonus(lei(10), dec("12.3456")), dec("0.2346")); // 1.2346 exceeds 1.23456
    // Truncation goes toward zero; rounding down would give -1.
    EXPECT_EQ(taxes::StoredWholeLei(dec("-0.95")), 0);
    EXPECT_EQ(taxes::StoredWholeLei(dec("7.9999")), 7);
}

TEST(AssessmentMoney, ExemptionIsTruncated)
{
    EXPECT_EQ(taxes::ExemptedLei(lei(25), 50), 12);
    EXPECT_EQ(taxes::ExemptedLei(lei(25), 0), 0);
    // A negative percentage exempts nothing, rather than adding to the tax.
    EXPECT_EQ(taxes::ExemptedLei(lei(25), -10), 0);
    EXPECT_EQ(taxes::ExemptedLei(lei(25), 100), 25);
    EXPECT_EQ(taxes::ExemptedLei(dec("75.99"), 10), 7);
}

TEST(AssessmentMoney, CapacityFractions)
{
    // Started fractions count whole: 3001 / 200 = 15.005 gives 16. For -300 the quotient -1.5 goes
    // up to -1, and negZero turns that into 0 while leaving positive capacities alone.
    struct {
        qint64 cap;
        bool negZero;
        qint64 f;
    } cases[] = {{3001, false, 16}, {3200, false, 16}, {3201, false, 17}, {1, true, 1},
                 {0, false, 0},     {-300, false, -1}, {-300, true, 0},   {4000, false, 20}};
    for (const auto &c : cases) EXPECT_EQ(CapacityFractions(c.cap, c.negZero), c.f) << c.cap;
}
