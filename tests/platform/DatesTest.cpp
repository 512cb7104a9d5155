// Day numbers and "dd.MM.yyyy" text.
#include "platform/Clock.h"
#include "platform/Dates.h"
#include <gtest/gtest.h>

namespace {

TEST(Dates, DayNumbers)
{
    // Days are counted from 30.12.1899 as 0. So 01.01.1900 is 2, and 31 days of January plus 28 of
    // February bring 01.03.1900 to 61.
    struct Case {
        QDate date;
        int day;
    } cases[] = {
        {QDate(1899, 12, 30), 0},   {QDate(1899, 12, 31), 1},     {QDate(1900, 3, 1), 61},
        {QDate(2022, 1, 1), 44562}, {QDate(2022, 12, 31), 44926}, {QDate(1899, 12, 29), -1},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(dates::dayNumber(k.date), k.day) << k.date.toString().toStdString();
        // Day 0 doesn't convert back: it also stands for a null date, so fromDayNumber(0) gives an
        // invalid date instead of 30.12.1899.
        if (k.day != 0) {
            EXPECT_EQ(dates::fromDayNumber(k.day), k.date);
        }
    }
    EXPECT_EQ(dates::dayNumber(QDate()), 0);
    EXPECT_FALSE(dates::fromDayNumber(0).isValid());
}

TEST(Dates, Text)
{
    EXPECT_EQ(dates::format(QDate(2022, 3, 5)), "05.03.2022");
    EXPECT_EQ(dates::format(QDate()), "");
    // clang-format off
    struct Case { const char *in; QDate out; } cases[] = {
        {"05.03.2022", QDate(2022, 3, 5)}, {"5.3.2022", QDate(2022, 3, 5)},
        {" 31.12.2022 ", QDate(2022, 12, 31)}, {"31.02.2022", QDate()}, {"2022-03-05", QDate()},
        {"05.03.22", QDate()}, {"", QDate()}, {"aa.bb.cccc", QDate()},
        // Only digits in each part: a slip of the keyboard is no date.
        {"1.12. 202", QDate()}, {"1.2.-001", QDate()}, {"+1.2.2024", QDate()}, {"1. 2.2024", QDate()},
        {"1.2.2024", QDate(2024, 2, 1)}, {"01.02.2024", QDate(2024, 2, 1)}, {" 1.2.2024 ", QDate(2024, 2, 1)},
    };
    // clang-format on
    for (const auto &k : cases) EXPECT_EQ(dates::parse(QString::fromLatin1(k.in)), k.out) << k.in;
}

TEST(Clock, TodayFromEnvironmentOrOverride)
{
    // The variable takes the same dd.MM.yyyy text and replaces the system date.
    qputenv("BIRLOVA_TODAY", "15.06.2022");
    EXPECT_EQ(platform::Clock::today(), QDate(2022, 6, 15));
    {
        // The override wins over the environment only while t lives; after the closing brace the
        // environment's date applies again.
        platform::ScopedToday t(QDate(2022, 1, 2));
        EXPECT_EQ(platform::Clock::today(), QDate(2022, 1, 2));
    }
    EXPECT_EQ(platform::Clock::today(), QDate(2022, 6, 15));
    // Unreadable text counts as no setting, so the system date is used.
    qputenv("BIRLOVA_TODAY", "bad");
    EXPECT_EQ(platform::Clock::today(), QDate::currentDate());
    // The environment belongs to the whole process, so a value left behind would reach the tests
    // that run afterwards.
    qunsetenv("BIRLOVA_TODAY");
    EXPECT_EQ(platform::Clock::today(), QDate::currentDate());
}

} // namespace
