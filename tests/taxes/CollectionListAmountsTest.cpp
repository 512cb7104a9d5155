// The split of a main tax and of a fee line for the lists of amounts to
// collect, worked by hand: arrears swallowed by negative debits, the owed
// and the advance branches, an exempted tax, a fee's current part with its
// bonus already off.
#include "taxes/CollectionListAmounts.h"
#include "taxes/AmountsDue.h"
#include "taxes/OwedAtDate.h"
#include <gtest/gtest.h>

namespace {

TEST(CollectionListAmounts, MainTax)
{
    struct Case {
        const char *what;
        taxes::ListMainTax in;
        qint64 ram, cur, maj, avans, balance;
    };
    const Case cases[] = {
        // deplata, major1, ram1, cur1, debits, debitIncrease
        {"owed, no debit", {130, 5, 30, 100, 0, 0}, 30, 100, 5, 0, 130},
        {"debit adds to current", {100, 2, 0, 100, 50, 3}, 0, 150, 5, 0, 150},
        {"reduction swallows the arrears", {130, 0, 30, 100, -50, 0}, 0, 80, 0, 0, 80},
        {"reduction exactly the arrears", {130, 0, 30, 100, -30, 0}, 0, 100, 0, 0, 100},
        {"reduction below the arrears", {130, 0, 30, 100, -20, 0}, 30, 80, 0, 0, 110},
        {"credit of 40", {-40, 0, 0, -40, 0, 0}, 0, 0, 0, 40, -40},
        {"reduction beyond the whole debt", {50, 0, 10, 40, -70, 0}, 0, 0, 0, 20, -20},
        // 50 - 55 leaves a credit of 5: an advance, not a current part of -5.
        {"reduction leaving a small credit", {50, 0, 10, 40, -55, 0}, 0, 0, 0, 5, -5},
        {"debit of a tax owing nothing", {0, 0, 0, 0, 80, 0}, 0, 80, 0, 0, 80},
        {"nothing at all", {0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0},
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

// An exempted row's tax is out of CUR1 already (0): the list takes it out
// once, so a tax exempted whole splits as the same arrears without a tax, and
// arrears plus current less advance are what the payment window shows.
// Worked at 15.06.2022 (1 % a calendar month): arrears of 40 from 31.12.2021
// bear 6 % = 2.4 -> 2.
TEST(CollectionListAmounts, ExemptedTax)
{
    const QString cladiri = QStringLiteral("Impozit pe cladiri");
    auto row = [&](qint64 suma, qint64 dator, qint64 depoz, qint64 scutire) {
        records::BalanceRow b;
        b.grupa = cladiri;
        b.suma = suma;
        b.rest = suma;
        b.dator = dator;
        b.depoz = depoz;
        b.scutire = scutire;
        return b;
    };
    struct Case {
        const char *what;
        records::BalanceRow b;
        qint64 ram, cur, maj, avans, balance;
    };
    const Case cases[] = {
        {"arrears without a tax", row(0, 40, 0, 0), 40, 0, 2, 0, 42},
        {"tax of 50 exempted whole, same arrears", row(50, 40, 0, 50), 40, 0, 2, 0, 42},
        // an exemption on the row leaves no current tax at all
        {"30 of a tax of 100 exempted", row(100, 40, 0, 30), 40, 0, 2, 0, 42},
        {"a credit of 30 without a tax", row(0, 0, 30, 0), 0, 0, 0, 30, -30},
        {"tax of 50 exempted whole, same credit", row(50, 0, 30, 50), 0, 0, 0, 30, -30},
        // 70 in two instalments of 35; the first, due 31.03, bears 3 % =
        // 1.05 -> 1: increases 2 + 1
        {"no exemption", row(70, 40, 0, 0), 40, 70, 3, 0, 113},
    };
    const taxes::OwedAt at{QDate(2022, 6, 15), 2022};
    for (const Case &c : cases) {
        const taxes::OwedMainTax o = taxes::OwedOnMainTax(c.b, at, taxes::DocumentPolicy);
        const taxes::ListSplit s = taxes::SplitMainTax({o.deplata, o.major1, o.ram1, o.cur1, 0, 0});
        EXPECT_EQ(s.ram, c.ram) << c.what;
        EXPECT_EQ(s.cur, c.cur) << c.what;
        EXPECT_EQ(s.maj, c.maj) << c.what;
        EXPECT_EQ(s.avans, c.avans) << c.what;
        EXPECT_EQ(s.balance, c.balance) << c.what;
        taxes::MainTaxDue window;
        window.rec = c.b;
        taxes::ComputeMainTaxRow(window, at, false);
        EXPECT_EQ(s.ram + s.cur - s.avans, window.ram1 + window.cur1) << c.what;
    }
}

// The credits per account: only a "Taxa" line bears, 1 % a calendar month
// from its DINDATA, rounded half away from zero, the date capped to the end
// of the working year.
TEST(CollectionListAmounts, CreditsDebitIncrease)
{
    struct Case {
        const char *categ;
        qint64 sumac;
        QDate dindata, at;
        qint64 increase;
    };
    const QDate june(2022, 6, 15);
    const Case cases[] = {
        {"Taxa", 100, QDate(2022, 3, 31), june, 3},                // April to June: 3 %
        {"Taxa", 150, QDate(2022, 1, 10), june, 8},                // 5 % = 7.50 -> 8
        {"Taxa", 50, june, june, 0},                               // not yet late
        {"Taxa", -40, QDate(2022, 1, 31), june, 0},                // a reduction bears nothing
        {"Cumparare", 100, QDate(2022, 3, 31), june, 0},           // only "Taxa" lines
        {"Taxa", 100, QDate(2022, 11, 30), QDate(2023, 3, 15), 1}, // at 31.12.2022: 1 %
    };
    for (const Case &c : cases)
        EXPECT_EQ(taxes::CreditsDebitIncrease(QString::fromLatin1(c.categ), c.sumac, c.dindata, c.at, 2022), c.increase)
            << c.categ << " " << c.sumac;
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

TEST(CollectionListAmounts, DetailedListSplit)
{
    struct Case {
        const char *what;
        qint64 ram1, major, major1, cur1;
        taxes::DetailedMainTax want;
    };
    const Case cases[] = {
        // 30 recorded on the arrears, 12 new (arrears 8, instalment 4): 30 | 12.
        {"recorded and new increases", 200, 30, 42, 500, {200, 30, 500, 12}},
        // no increase due at all (NOTAX): the recorded one is not shown either
        {"no increase due", 200, 30, 0, 500, {200, 0, 500, 0}},
        {"only new increases", 100, 0, 5, 0, {100, 0, 0, 5}},
        {"a credit", -40, 0, 0, 60, {-40, 0, 60, 0}},
    };
    for (const Case &c : cases) {
        const taxes::DetailedMainTax d = taxes::SplitDetailedMainTax(c.ram1, c.major, c.major1, c.cur1);
        EXPECT_EQ(d.arrears, c.want.arrears) << c.what;
        EXPECT_EQ(d.arrearsIncrease, c.want.arrearsIncrease) << c.what;
        EXPECT_EQ(d.current, c.want.current) << c.what;
        EXPECT_EQ(d.currentIncrease, c.want.currentIncrease) << c.what;
    }
    const QDate jan1(2022, 1, 1);
    EXPECT_TRUE(taxes::DebitCountsAsArrears(QDate(2021, 12, 31), jan1));
    EXPECT_FALSE(taxes::DebitCountsAsArrears(jan1, jan1));
    // The arrears sheet: arrears 50 with a current credit of 20 show 30; a
    // current debt does not add to the arrears.
    EXPECT_EQ(taxes::ArrearsLessCredit(50, -20), 30);
    EXPECT_EQ(taxes::ArrearsLessCredit(50, 20), 50);
    EXPECT_EQ(taxes::ArrearsLessCredit(0, -20), -20);
}

TEST(CollectionListAmounts, OnePercentOfCarriedIncreases)
{
    const struct {
        qint64 carried, want;
    } cases[] = {
        {0, 0}, {49, 0}, {50, 1}, {149, 1}, {150, 2}, {250, 3}, {1234567, 12346}, {-49, 0}, {-50, -1}, {-150, -2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(taxes::OnePercentOfCarriedIncreases(Currency::fromLei(c.carried)), c.want) << c.carried;
}

} // namespace
