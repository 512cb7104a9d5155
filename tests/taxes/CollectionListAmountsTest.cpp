// The split of a main tax and of a fee line for the lists of amounts to
// collect, worked by hand: arrears swallowed by negative debits, the owed
// and the advance branches, a fee's current part with its bonus already off.
#include "taxes/CollectionListAmounts.h"
#include <gtest/gtest.h>

namespace {

TEST(CollectionListAmounts, MainTax)
{
    struct Case { const char *what; taxes::ListMainTax in; qint64 ram, cur, maj, avans, balance; };
    const Case cases[] = {
        // deplata, major1, ram1, cur1, scut1, debits, debitIncrease
        {"owed, no debit", {130, 5, 30, 100, 0, 0, 0}, 30, 100, 5, 0, 130},
        {"exemption off the current", {110, 0, 20, 100, 10, 0, 0}, 20, 90, 0, 0, 110},
        {"debit adds to current", {100, 2, 0, 100, 0, 50, 3}, 0, 150, 5, 0, 150},
        {"reduction swallows the arrears", {130, 0, 30, 100, 0, -50, 0}, 0, 80, 0, 0, 80},
        {"reduction exactly the arrears", {130, 0, 30, 100, 0, -30, 0}, 0, 100, 0, 0, 100},
        {"reduction below the arrears", {130, 0, 30, 100, 0, -20, 0}, 30, 80, 0, 0, 110},
        {"credit of 40", {-40, 0, 0, -40, 0, 0, 0}, 0, 0, 0, 40, -40},
        {"reduction beyond the whole debt", {50, 0, 10, 40, 0, -70, 0}, 0, 0, 0, 20, -20},
        // 50 - 55 leaves a credit of 5: an advance, not a current part of -5.
        {"reduction leaving a small credit", {50, 0, 10, 40, 0, -55, 0}, 0, 0, 0, 5, -5},
        {"debit of a tax owing nothing", {0, 0, 0, 0, 0, 80, 0}, 0, 80, 0, 0, 80},
        {"nothing at all", {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const taxes::ListSplit s = taxes::SplitMainTax(c.in);
        EXPECT_EQ(s.ram, c.ram) << c.what;
        EXPECT_EQ(s.cur, c.cur) << c.what;
        EXPECT_EQ(s.maj, c.maj) << c.what;
        EXPECT_EQ(s.avans, c.avans) << c.what;
        EXPECT_EQ(s.balance, c.balance) << c.what;
    }
}

TEST(CollectionListAmounts, Fee)
{
    // DEPLATA 60 = REST1 10 + CUR1 50 (bonus 5 already off): current 50, so
    // arrears plus current equal what is owed.
    taxes::ListSplit s = taxes::SplitFee(60, 10, 50);
    EXPECT_EQ(s.ram, 10);
    EXPECT_EQ(s.cur, 50);
    EXPECT_EQ(s.avans, 0);
    EXPECT_EQ(s.ram + s.cur, 60);
    s = taxes::SplitFee(-15, 0, -15);
    EXPECT_EQ(s.cur, 0);
    EXPECT_EQ(s.avans, 15);
}

} // namespace
