// The three kinds of amounts-due row at a date of 2022 (first due date
// 31.03, second 30.09, arrears due 31.12.2021), worked by hand.
#include "taxes/AmountsDue.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {

DueContext at(int y, int m, int d)
{
    DueContext c;
    c.at = QDate(y, m, d);
    c.fiscalYear = 2022;
    return c;
}

// The order of the amounts matters at the calls: the year's tax, what is unpaid of it, the bonus,
// arrears, credit, recorded increases, exempted amount.
MainTaxDue tax(qint64 suma, qint64 rest, qint64 reduc = 0, qint64 dator = 0, qint64 depoz = 0, qint64 major = 0,
               qint64 scutire = 0)
{
    MainTaxDue r;
    r.rec.grupa = QStringLiteral("Impozit pe cladiri");
    r.rec.suma = suma;
    r.rec.rest = rest;
    r.rec.reduc = reduc;
    r.rec.dator = dator;
    r.rec.depoz = depoz;
    r.rec.major = major;
    r.rec.scutire = scutire;
    return r;
}

} // namespace

TEST(AmountsDue, InstalmentsTakeTheSecondFirst)
{
    // What is unpaid fills the second instalment up to its half, and the first gets the remainder.
    // Of 101 the halves are 50 and 51, so 52 unpaid gives 51 to the second and 1 to the first.
    struct {
        qint64 suma, rest, first, second;
    } cases[] = {
        {50, 50, 25, 25},   // exactly 50 is split
        {49, 49, 49, 0},    // under 50: one instalment at the first date
        {101, 101, 50, 51}, // the odd leu goes to the second
        {101, 41, 0, 41},   // 60 paid: the first is settled
        {101, 51, 0, 51},   {101, 52, 1, 51}, {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const Instalments i = UnpaidInstalments(c.suma, c.rest);
        EXPECT_EQ(i.first, c.first) << c.suma << "/" << c.rest;
        EXPECT_EQ(i.second, c.second) << c.suma << "/" << c.rest;
    }
}

TEST(AmountsDue, MainTaxRows)
{
    // In each case deplata is the sum of cur1, ram1 and major1. The bonus in red1 is already out
    // of cur1, so it is not taken off again, and ram1 is arrears less credit, negative when the
    // credit is larger.
    struct Case {
        const char *why;
        MainTaxDue row;
        DueContext ctx;
        bool granted;
        qint64 cur1, ram1, major1, red1, deplata;
    };
    DueContext company = at(2022, 3, 10);
    company.person = false;
    // Copied after person is cleared, so the two company contexts differ only in the bonus switch.
    DueContext companyWithBonus = company;
    companyWithBonus.bonusForCompanies = true;
    DueContext under50 = at(2022, 3, 10);
    under50.bonusUnder50 = true;
    DueContext noIncrease = at(2022, 5, 15);
    noIncrease.noIncrease = true;
    // Each part of the increase is rounded to whole lei before adding. After the second due date
    // 12, 4.5 and 1.53 become 12 + 5 + 2 = 19, while rounding their sum of 18.03 would give 18.
    const Case cases[] = {
        {"on the first due date the bonus applies", tax(200, 200, 20), at(2022, 3, 31), false, 180, 0, 0, 20, 180},
        // one day later: no bonus, the first instalment 100 bears 1 % at once
        {"a day after the first due date", tax(200, 200, 20), at(2022, 4, 1), false, 200, 0, 1, 0, 201},
        {"a company without BonifPJ", tax(200, 200, 20), company, false, 200, 0, 0, 0, 200},
        {"a company with BonifPJ", tax(200, 200, 20), companyWithBonus, false, 180, 0, 0, 20, 180},
        {"under 50 without Bonificatie50", tax(40, 40, 4), at(2022, 3, 10), false, 40, 0, 0, 0, 40},
        {"under 50 with Bonificatie50", tax(40, 40, 4), under50, false, 36, 0, 0, 4, 36},
        {"a bonus already granted this year", tax(200, 200, 20), at(2022, 3, 10), true, 200, 0, 0, 0, 200},
        {"the year paid: the bonus still shows", tax(200, 0, 20), at(2022, 3, 10), false, 0, 0, 0, 20, 0},
        // credit 30, arrears 100: 70 × 5 months × 1 % = 3.5 -> 4
        {"credit beside arrears", tax(0, 0, 0, 100, 30), at(2022, 5, 15), false, 0, 70, 4, 0, 74},
        // credit 30 only; first instalment 100 lowered to 70: 2 months × 1 % = 1.4 -> 1
        {"a credit lowers the first instalment", tax(200, 200, 0, 0, 30), at(2022, 5, 15), false, 200, -30, 1, 0, 171},
        // 100 × 5 % = 5 on the arrears; exempted: no bonus, nothing current
        {"an exempted amount", tax(200, 200, 20, 100, 0, 0, 50), at(2022, 5, 15), false, 0, 100, 5, 0, 105},
        {"no increases, the recorded ones ignored", tax(0, 0, 0, 100, 0, 7), noIncrease, false, 0, 100, 0, 0, 100},
        {"recorded increases are due", tax(0, 0, 0, 0, 0, 7), at(2022, 5, 15), false, 0, 0, 7, 0, 7},
        // arrears 100 × 12 % = 12; first 50 × 9 % = 4.5 -> 5; second 51 × 3 % = 1.53 -> 2
        {"after the second due date", tax(101, 101, 10, 100), at(2022, 12, 31), false, 101, 100, 19, 0, 220},
        // credit 130 covers the first instalment 100 and 30 of the second 100:
        // 70 × 3 % = 2.1 -> 2
        {"a credit over both instalments", tax(200, 200, 0, 0, 130), at(2022, 12, 31), false, 200, -130, 2, 0, 72},
        {"only a credit", tax(0, 0, 0, 0, 30), at(2022, 5, 15), false, 0, -30, 0, 0, -30},
    };
    for (const Case &c : cases) {
        // The cases are const and the computation writes into its row, so it works on a copy.
        MainTaxDue r = c.row;
        ComputeMainTaxRow(r, c.ctx, c.granted);
        EXPECT_EQ(r.cur1, c.cur1) << c.why;
        EXPECT_EQ(r.ram1, c.ram1) << c.why;
        EXPECT_EQ(r.major1, c.major1) << c.why;
        EXPECT_EQ(r.red1, c.red1) << c.why;
        EXPECT_EQ(r.deplata, c.deplata) << c.why;
        // The exempted amount has to come through unchanged, in the cases without one as 0.
        EXPECT_EQ(r.scut1, c.row.rec.scutire) << c.why;
    }
}

TEST(AmountsDue, FeeAndDebitRows)
{
    FeeDue fee;
    fee.rec.rest = 20;
    fee.rec.suma = 50;
    fee.rec.reduc = 10;
    ComputeFeeRow(fee);
    // Unlike the main tax row, cur1 keeps the full 50 here and the reduction shows only in the
    // total: 20 + 50 - 10 = 60.
    EXPECT_EQ(fee.cur1, 50);
    EXPECT_EQ(fee.rest1, 20);
    EXPECT_EQ(fee.deplata, 60);

    // clang-format off
    struct { const char *why; const char *categ; qint64 sumac; QDate pendata; bool noIncrease; qint64 major, deplata; } cases[] = {
        {"a purchase: 2 months × 1 %", "Cumparare", 100, QDate(2022, 3, 1), false, 2, 102},
        {"an increase of a tax", "Majorare", 100, QDate(2022, 3, 1), false, 2, 102},
        {"a fee", "Taxa", 250, QDate(2022, 1, 1), false, 10, 260},
        {"a sale lowers the total", "Vanzare", -50, QDate(2022, 3, 1), false, 0, -50},
        {"a reduction bears nothing", "Reducere", 100, QDate(2022, 3, 1), false, 0, 100},
        {"not yet running", "Cumparare", 100, QDate(2022, 6, 1), false, 0, 100},
        {"no increases", "Cumparare", 100, QDate(2022, 3, 1), true, 0, 100},
    };
    // clang-format on
    for (const auto &c : cases) {
        // A fresh row for each case, so no increase carries over from the one before. With the
        // date fixed at 15.05, a start in March gives two months, and 250 from January gives 4 % =
        // 10.
        DebitDue d;
        d.rec.categ = QLatin1String(c.categ);
        d.rec.sumac = c.sumac;
        d.rec.pendata = c.pendata;
        DueContext ctx = at(2022, 5, 15);
        ctx.noIncrease = c.noIncrease;
        ComputeDebitRow(d, ctx);
        EXPECT_EQ(d.major, c.major) << c.why;
        EXPECT_EQ(d.deplata, c.deplata) << c.why;
    }
}

TEST(AmountsDue, TypedAmounts)
{
    EXPECT_EQ(PostedAmount(-5, 100), 100);  // nothing to give back on a debt
    EXPECT_EQ(PostedAmount(-20, -30), -20); // part of a credit
    EXPECT_EQ(PostedAmount(-40, -30), -30); // down to the credit only
    EXPECT_EQ(PostedAmount(70, 100), 70);
    // The full amount is put in unless it already stands there, in which case it is cleared; a
    // partial 40 is raised to 100, not cleared.
    EXPECT_EQ(ToggledAmount(0, 100), 100);
    EXPECT_EQ(ToggledAmount(100, 100), 0);
    EXPECT_EQ(ToggledAmount(40, 100), 100);
    // Six digits fit and seven do not, with either sign.
    EXPECT_TRUE(FitsColumn(999999));
    EXPECT_FALSE(FitsColumn(1000000));
    EXPECT_FALSE(FitsColumn(-1000000));
}
