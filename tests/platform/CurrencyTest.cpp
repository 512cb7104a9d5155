// Money: parsing, products, rounding to lei, truncation and text forms.
#include "platform/Currency.h"
#include <gtest/gtest.h>

namespace {

// Dereferences the result of parse unchecked, so pass only text that parse accepts.
Currency c(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }

TEST(Currency, ParsesDecimalText)
{
    // The raw value counts ten-thousandths, so 12 is 120000. A fifth decimal is rounded with ties
    // to even: 1.00005 is 10000.5 and gives 10000, while 1.00015 is 10001.5 and gives 10002.
    struct Case {
        const char *in;
        qint64 raw;
    } cases[] = {
        {"0", 0},           {"12", 120000},     {"-3.5", -35000},     {"0.0001", 1}, {" 7.25 ", 72500},
        {"1.00005", 10000}, {"1.00015", 10002}, {"-1.00015", -10002}, {"+2", 20000}, {".5", 5000},
    };
    for (const auto &k : cases) {
        auto v = Currency::parse(QString::fromLatin1(k.in));
        // Must stop the test here, since the next line dereferences v.
        ASSERT_TRUE(v.has_value()) << k.in;
        EXPECT_EQ(v->raw(), k.raw) << k.in;
    }
    // Text is refused whole, not read up to the first bad character: "1,5" must not become 1.
    for (const char *bad : {"", "abc", "1,5", "1.2.3", "-", "1e5"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Currency, ProductsRoundTiesToEven)
{
    struct Case {
        const char *a, *b, *product;
    } cases[] = {
        {"0.0001", "0.5", "0"},                                           // 0.00005 -> tie, even 0
        {"0.0003", "0.5", "0.0002"},                                      // 0.00015 -> tie, even 2
        {"-0.0003", "0.5", "-0.0002"}, {"1234.5678", "1.1", "1358.0246"}, // 1358.02458 rounds up
        {"100", "0.001", "0.1"},       {"99999999", "100", "9999999900"},
    };
    for (const auto &k : cases) EXPECT_EQ((c(k.a) * c(k.b)).raw(), c(k.product).raw()) << k.a << "*" << k.b;
    // 100 * 0.1 / 100 is 0.1 again.
    EXPECT_EQ(c("100").percent(c("0.1")).raw(), c("0.1").raw());
    EXPECT_EQ(c("1000").percent(c("2.5")).raw(), c("25").raw());
    EXPECT_EQ((c("1") / 3).raw(), 3333);
    EXPECT_EQ((c("0.0005") / 2).raw(), 2); // 2.5 -> 2
    EXPECT_EQ((c("0.0007") / 2).raw(), 4); // 3.5 -> 4
}

TEST(Currency, RoundsToLeiAndTruncates)
{
    struct Case {
        const char *in;
        // Here ties go away from zero, unlike in products: 2.5 gives 3 where ties to even would
        // give 2. Truncation drops the decimals towards zero, so -7.9 gives -7.
        qint64 away, trunc;
    } cases[] = {
        {"2.5", 3, 2}, {"3.5", 4, 3},     {"-2.5", -3, -2}, {"2.4999", 2, 2},
        {"0.5", 1, 0}, {"-0.4999", 0, 0}, {"7", 7, 7},      {"-7.9", -8, -7},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(c(k.in).roundHalfAway().wholeLei(), k.away) << k.in;
        EXPECT_EQ(c(k.in).truncated().wholeLei(), k.trunc) << k.in;
    }
}

TEST(Currency, TextForms)
{
    struct Case {
        const char *in, *money, *four, *plain;
    } cases[] = {
        {"0", "0.00", "0.0000", "0"},
        {"1.0021", "1.00", "1.0021", "1.0021"},
        {"12.345", "12.35", "12.3450", "12.345"},
        {"-12.345", "-12.35", "-12.3450", "-12.345"},
        {"-0.004", "0.00", "-0.0040", "-0.004"},
        {"1234567", "1234567.00", "1234567.0000", "1234567"},
    };
    // The two-decimal form also rounds ties away from zero, 12.345 to 12.35, and an amount that
    // rounds to nothing loses its minus sign: -0.004 shows 0.00, though the longer forms keep it.
    for (const auto &k : cases) {
        EXPECT_EQ(c(k.in).toString(), QString::fromLatin1(k.money)) << k.in;
        EXPECT_EQ(c(k.in).toString4(), QString::fromLatin1(k.four)) << k.in;
        EXPECT_EQ(c(k.in).toPlainString(), QString::fromLatin1(k.plain)) << k.in;
    }
    // 1.0021 has no exact binary form, yet it must arrive as exactly 10021 ten-thousandths.
    EXPECT_EQ(Currency::fromStored(1.0021).raw(), 10021);
    EXPECT_EQ(Currency::fromStored(-254.0).raw(), -2540000);
}

} // namespace
