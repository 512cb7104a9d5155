// The documents' amounts owed at a date, worked by hand for 2022 (first due
// date 31.03, second 30.09, arrears due since 31.12.2021; from 2016 the
// increase is 1 % a calendar month, each increase rounded half away).
#include "taxes/DocumentAmountsDue.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {

// The defaults describe a natural person in 2022 with increases on, so a case spells out only what
// differs. The year is not taken from the date: a case dated 2023 still runs in fiscal year 2022,
// which is how the cap at 31.12 is reached.
DocumentDueContext at(int y, int m, int d, bool person = true, bool noIncreases = false, int year = 2022)
{
    DocumentDueContext c;
    c.at = QDate(y, m, d);
    c.fiscalYear = year;
    c.person = person;
    c.noIncreases = noIncreases;
    return c;
}

// The cases fill these fields by position and leave the rest at 0, so {100, 100, 10} is suma, rest
// and reduc. Reordering the fields would change the cases without a compile error.
struct In {
    qint64 suma = 0, rest = 0, reduc = 0, scutire = 0, dator = 0, depoz = 0, major = 0;
};

} // namespace

// For a partly paid tax, what was paid covers the first instalment before the second. With 3000
// left of 5100, the 2100 paid leaves 450 of the first 2550, so the increases are 36 + 51 = 87.
TEST(DocumentAmountsDue, MainTaxRows)
{
    struct Case {
        const char *why;
        In in;
        DocumentDueContext ctx;
        // The total is cur1 + ram1 + major1, for example 1000 - 300 + 26 = 726. red1 is not
        // subtracted again, because cur1 is already net of it: 100 less 10 gives 90. ram1 is dator
        // less depoz and turns negative for a credit, and major1 includes the recorded increases,
        // as in 50 + 20 = 70.
        qint64 cur1, ram1, major1, red1, deplata;
    };
    // clang-format off
    const Case cases[] = {
        // 15.11: 8 months from 31.03, 2 months from 30.09.
        {"49 is one instalment: 49 x 8 % = 3.92", {49, 49}, at(2022, 11, 15), 49, 0, 4, 0, 53},
        {"50 splits 25 + 25: 2 + 0.5 -> 1", {50, 50}, at(2022, 11, 15), 50, 0, 3, 0, 53},
        {"51 splits 25 + 26: 2 + 0.52 -> 1", {51, 51}, at(2022, 11, 15), 51, 0, 3, 0, 54},
        {"5100 with 3000 left: first 450 x 8 %, second 2550 x 2 %", {5100, 3000}, at(2022, 11, 15), 3000, 0, 87, 0, 3087},
        {"5100 with 2000 left: the first is paid, 2000 x 2 %", {5100, 2000}, at(2022, 11, 15), 2000, 0, 40, 0, 2040},
        {"51 with 30 left: first 4 -> 0.32, second 26 -> 0.52", {51, 30}, at(2022, 11, 15), 30, 0, 1, 0, 31},
        // The bonus: natural persons, up to and on the first due date.
        {"person on the first due date", {100, 100, 10}, at(2022, 3, 31), 90, 0, 0, 10, 90},
        {"legal person: no bonus", {100, 100, 10}, at(2022, 3, 31, false), 100, 0, 0, 0, 100},
        {"under 50 lei the bonus is still granted", {40, 40, 4}, at(2022, 2, 1), 36, 0, 0, 4, 36},
        {"nothing left to pay: no bonus taken off", {100, 0, 10}, at(2022, 2, 1), 0, 0, 0, 10, 0},
        {"a day after: no bonus, 50 x 1 % = 0.5 -> 1", {100, 100, 10}, at(2022, 4, 1), 100, 0, 1, 0, 101},
        {"2020: first due date 30.06, bonus on 15.05", {100, 100, 10}, at(2020, 5, 15, true, false, 2020), 90, 0, 0, 10, 90},
        // Arrears from 31.12.2021: 5 months at 15.05.
        {"arrears 1000 x 5 % with 20 recorded", {0, 0, 0, 0, 1000, 0, 20}, at(2022, 5, 15), 0, 1000, 70, 0, 1070},
        {"arrears net of a credit: 200 x 5 %", {0, 0, 0, 0, 300, 100}, at(2022, 5, 15), 0, 200, 10, 0, 210},
        {"a credit alone bears nothing", {0, 0, 0, 0, 0, 30}, at(2022, 5, 15), 0, -30, 0, 0, -30},
        {"NOTAX: no increase, no recorded increase", {100, 100, 0, 0, 1000, 0, 20}, at(2022, 11, 15, true, true),
         100, 1000, 0, 0, 1100},
        // A credit against the first instalment (500), then the second (500).
        {"credit 300: 200 x 8 % + 500 x 2 %", {1000, 1000, 0, 0, 0, 300}, at(2022, 11, 15), 1000, -300, 26, 0, 726},
        {"credit 700: the first is covered, 300 x 2 %", {1000, 1000, 0, 0, 0, 700}, at(2022, 11, 15), 1000, -700, 6, 0, 306},
        {"credit 700 before the second date", {1000, 1000, 0, 0, 0, 700}, at(2022, 5, 15), 1000, -700, 0, 0, 300},
        {"credit 300 before the second date: 200 x 2 %", {1000, 1000, 0, 0, 0, 300}, at(2022, 5, 15), 1000, -300, 4, 0, 704},
        // Exempted: no current tax, no bonus; the arrears count (2 months).
        {"exempted row", {500, 500, 50, 200, 100}, at(2022, 2, 1), 0, 100, 2, 0, 102},
        {"a date past the year is taken at 31.12: 12 months on arrears", {0, 0, 0, 0, 100}, at(2023, 3, 1), 0, 100, 12, 0, 112},
    };
    // clang-format on
    for (const Case &c : cases) {
        DocumentMainTax r;
        r.suma = c.in.suma;
        r.rest = c.in.rest;
        r.reduc = c.in.reduc;
        r.scutire = c.in.scutire;
        r.dator = c.in.dator;
        r.depoz = c.in.depoz;
        r.major = c.in.major;
        // The row is both input and output: the call reads the fields set above and fills the ones
        // checked below.
        DocumentMainTaxRow(r, c.ctx);
        EXPECT_EQ(r.cur1, c.cur1) << c.why;
        EXPECT_EQ(r.ram1, c.ram1) << c.why;
        EXPECT_EQ(r.major1, c.major1) << c.why;
        EXPECT_EQ(r.red1, c.red1) << c.why;
        // The exemption is expected back unchanged, so it is compared with the input and needs no
        // column of its own.
        EXPECT_EQ(r.scut1, c.in.scutire) << c.why;
        EXPECT_EQ(r.deplata, c.deplata) << c.why;
    }
}

// Unlike on a main tax row, rest is not a part of suma here but is added to it: 100 - 10 = 90
// current, plus 50, makes 140. The call takes no context, so neither the date nor the kind of
// person can change the bonus.
TEST(DocumentAmountsDue, FeeLinesAlwaysDeductTheirBonus)
{
    DocumentFee f;
    f.suma = 100;
    f.rest = 50;
    f.reduc = 10;
    DocumentFeeRow(f);
    EXPECT_EQ(f.cur1, 90);
    EXPECT_EQ(f.rest1, 50);
    EXPECT_EQ(f.deplata, 140);
}

TEST(DocumentAmountsDue, OnlyPurchasesAndIncreasesBearAnIncrease)
{
    // sumac is the signed amount of the debit and pendata the date its months are counted from.
    // From 15.02 to 15.05 there are 3 calendar months, so 1000 bears 30.
    struct Case {
        const char *categ;
        qint64 sumac;
        QDate pendata;
        DocumentDueContext ctx;
        qint64 major, deplata;
    };
    const QDate feb15(2022, 2, 15);
    const Case cases[] = {
        {"Cumparare", 1000, feb15, at(2022, 5, 15), 30, 1030},             // 3 months
        {"Cumparare", 1000, feb15, at(2022, 5, 15, true, true), 30, 1030}, // NOTAX does not reach debits
        {"Majorare", 1000, feb15, at(2022, 5, 15), 30, 1030},
        {"Taxa", 1000, feb15, at(2022, 5, 15), 0, 1000},
        {"Vanzare", -500, feb15, at(2022, 5, 15), 0, -500},
        {"Reducere", -200, feb15, at(2022, 5, 15), 0, -200},
        {"Cumparare", 1000, QDate(2022, 5, 15), at(2022, 5, 15), 0, 1000}, // no day has passed
        {"Cumparare", 0, feb15, at(2022, 5, 15), 0, 0},
        {"Cumparare", 1000, feb15, at(2023, 2, 15), 100, 1100}, // capped at 31.12: 10 months
    };
    for (const Case &c : cases) {
        DocumentDebit d;
        d.categ = QString::fromLatin1(c.categ);
        d.sumac = c.sumac;
        d.pendata = c.pendata;
        DocumentDebitRow(d, c.ctx);
        EXPECT_EQ(d.major, c.major) << c.categ << " " << c.sumac;
        // Sales and reductions keep their negative amount as the total, so they lower what is
        // owed.
        EXPECT_EQ(d.deplata, c.deplata) << c.categ << " " << c.sumac;
    }
}

TEST(DocumentAmountsDue, OpeningPositionFlags)
{
    // The flags follow the parts and not the sign of the total: 50 against 50 sets both although
    // deplata is 0, and increases of 3 alone already count as a debt.
    struct Case {
        qint64 datori, depozi, majori, deplata;
        bool debt, credit;
    };
    const Case cases[] = {
        {100, 0, 5, 105, true, false}, {0, 40, 0, -40, false, true}, {0, 0, 3, 3, true, false},
        {0, 0, 0, 0, false, false},    {50, 50, 0, 0, true, true},
    };
    for (const Case &c : cases) {
        const OpeningPosition p = OpeningMainTax(c.datori, c.depozi, c.majori);
        EXPECT_EQ(p.deplata, c.deplata);
        EXPECT_EQ(p.debt, c.debt);
        EXPECT_EQ(p.credit, c.credit);
    }
    // A fee has a single signed amount, so here the sign decides, at most one flag is set, and
    // zero sets neither.
    EXPECT_TRUE(OpeningFee(-10).credit);
    EXPECT_FALSE(OpeningFee(-10).debt);
    EXPECT_TRUE(OpeningFee(10).debt);
    EXPECT_FALSE(OpeningFee(0).debt || OpeningFee(0).credit);
}
