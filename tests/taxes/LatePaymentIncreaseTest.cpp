// The late-payment increase over its periods and the calendar-month count.
// Expected values come from tests/taxes/reference/late_increase.py (exact
// fractions, written apart from this code).
#include "taxes/LatePaymentIncrease.h"
#include <gtest/gtest.h>

using namespace taxes;

namespace {
struct Day {
    int y, m, d;
    QDate date() const { return QDate(y, m, d); }
};
}

TEST(LatePaymentIncrease, TableOfCases)
{
    struct {
        const char *amount;
        Day due, at;
        bool noIncrease;
        qint64 lei;
    } cases[] = {
        {"1000", {2022, 3, 31}, {2022, 5, 15}, false, 20},    // the worked example: two months at 1 %
        {"1000", {2022, 3, 31}, {2022, 5, 15}, true, 0},      // no-increase flag
        {"1000", {2022, 3, 31}, {2022, 3, 31}, false, 0},     // paid on the due date
        {"1000", {2022, 3, 31}, {2022, 3, 1}, false, 0},      // computed before the due date
        {"0", {2021, 3, 31}, {2022, 5, 15}, false, 0},        // nothing due
        {"-500", {2021, 3, 31}, {2022, 5, 15}, false, 0},     // a credit
        {"1000", {2022, 3, 31}, {2022, 4, 1}, false, 10},     // one day, one month boundary
        {"1000", {2022, 3, 31}, {2022, 4, 30}, false, 10},    // still one month
        {"1000", {2022, 3, 31}, {2022, 5, 1}, false, 20},     // two months
        {"1000", {2021, 12, 31}, {2022, 12, 31}, false, 120}, // twelve months
        {"1000", {2021, 12, 31}, {2023, 6, 15}, false, 120},  // capped at 31.12 of the year
        {"1000", {2021, 12, 31}, {2024, 1, 1}, false, 120},   // capped from a later year
        {"1000", {2010, 6, 15}, {2010, 7, 15}, false, 36},    // first period: a month and 16 days
        {"1000", {2014, 3, 31}, {2015, 6, 30}, false, 300},   // second period only: 15 months
        {"50", {2022, 3, 31}, {2022, 4, 1}, false, 1},        // 0.5 lei rounds to 1
        {"49", {2022, 3, 31}, {2022, 4, 1}, false, 0},        // 0.49 lei rounds to 0
        {"150", {2022, 3, 31}, {2022, 4, 1}, false, 2},       // 1.5 rounds to 2
        {"12.5", {2022, 3, 31}, {2022, 7, 1}, false, 1},      // 12.5 x 4 % = 0.5, an exact half
        {"24.9999", {2022, 3, 31}, {2022, 5, 1}, false, 0},   // just below a half
        {"125", {2010, 6, 15}, {2010, 7, 15}, false, 5},      // first period 3.6 %: 4.5 rounds to 5
        {"50", {2014, 3, 31}, {2016, 1, 31}, false, 22},      // 21 months at 2 % and one at 1 %: 21.5
        {"1000", {2010, 1, 1}, {2016, 2, 15}, false, 1621},   // all three periods
        {"2500", {2010, 6, 30}, {2016, 1, 1}, false, 3328},   // one day before the first boundary
        {"50", {2015, 12, 31}, {2016, 1, 1}, false, 1},       // from the second boundary: one month at 1 %
        {"350", {2015, 11, 30}, {2016, 1, 15}, false, 11},    // one month at 2 %, one at 1 %: 10.5
        {"0.0001", {2000, 1, 1}, {2022, 12, 31}, false, 0},   // a tiny amount over many years
        {"123456789.1234", {2005, 3, 31}, {2022, 12, 31}, false, 659012340}, // a large amount
        {"3.3333", {2010, 2, 28}, {2010, 7, 1}, false, 1},                   // first period up to its boundary
    };
    for (const auto &c : cases) {
        const Currency r =
            LatePaymentIncrease(Currency::fromText(c.amount), c.at.date(), c.due.date(), c.noIncrease, 2022);
        EXPECT_EQ(r, Currency::fromLei(c.lei))
            << c.amount << " due " << c.due.date().toString("dd.MM.yyyy").toStdString() << " at "
            << c.at.date().toString("dd.MM.yyyy").toStdString();
    }
}

TEST(LatePaymentIncrease, CalendarMonthsIgnoreTheDay)
{
    struct {
        Day from, to;
        int months;
    } cases[] = {
        {{2022, 3, 31}, {2022, 4, 1}, 1},   {{2022, 3, 1}, {2022, 3, 31}, 0},  {{2021, 12, 31}, {2022, 1, 1}, 1},
        {{2010, 7, 1}, {2015, 12, 31}, 65}, {{2022, 5, 1}, {2022, 3, 31}, -2}, // the first date later
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalendarMonthsBetween(c.from.date(), c.to.date()), c.months)
            << c.from.date().toString().toStdString();
}
