// The one reading of a typed amount: point or comma, blanks, sign; the
// value of each text worked out by hand in ten-thousandths of a leu.
#include "platform/TypedAmount.h"
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *typed;
    std::optional<qint64> raw; // empty: no amount
};

TEST(TypedAmount, ReadsPointOrCommaBlanksAndSign)
{
    const Case cases[] = {
        {"200", 2000000},
        {"200,50", 2005000},
        {"200.50", 2005000},
        {"  200,5  ", 2005000},
        {"1 200,50", 12005000},
        {"12 345 678", 123456780000},
        {"-15", -150000},
        {"- 15,25", -152500},
        {"+3.5", 35000},
        {",75", 7500},
        {"7,", 70000},
        {"0,0001", 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.200,50", std::nullopt},
        {"200,5 0", std::nullopt},
        {"1  200", std::nullopt},
        {"1 200 ,5", std::nullopt},
        {"--1", std::nullopt},
        {"1-", std::nullopt},
        {",", std::nullopt},
        {"-", std::nullopt},
        {"0,00001", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Currency> got = platform::parseTypedAmount(QString::fromUtf8(c.typed));
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(got->raw(), *c.raw) << c.typed;
        }
    }
}

} // namespace
