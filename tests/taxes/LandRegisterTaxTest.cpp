// The land register's tax of a category, worked by hand.
#include "taxes/LandRegisterTax.h"
#include <gtest/gtest.h>

namespace {

// Amounts are written as text so that no binary fraction gets in before the product, which the
// 11.5 case depends on.
Currency c(const char *text) { return Currency::fromText(QString::fromLatin1(text)); }

TEST(LandCategoryTax, SumsTheZonesAndRoundsHalfUpOnTheExactProduct)
{
    struct Case {
        const char *why;
        // One surface and one tariff per zone, paired by index: 0.5 x 35 + 0.25 x 29 = 17.5 + 7.25
        // = 24.75, so 25. An unused zone is filled with zeros.
        Currency s[2];
        Currency t[2];
        qint64 tax;
    };
    const Case cases[] = {
        {"0.5 ha at 35 + 0.25 ha at 29 = 24.75", {c("0.5"), c("0.25")}, {c("35"), c("29")}, 25},
        {"a yard of 120 m2 at 0.4 lei = 48", {c("120"), c("0")}, {c("0.4"), c("0")}, 48},
        {"1.15 ha at 10 = 11.5 exactly (binary: 11.4999...)", {c("1.15"), c("0")}, {c("10"), c("0")}, 12},
        {"0.0049 ha at 100 = 0.49", {c("0.0049"), c("0")}, {c("100"), c("0")}, 0},
        {"a surface without a tariff", {c("7"), c("0")}, {c("0"), c("0")}, 0},
        {"9,999.9999 m2 at 0.5 in each of two zones", {c("9999.9999"), c("9999.9999")}, {c("0.5"), c("0.5")}, 10000},
    };
    // The 2 matches the length of both arrays.
    for (const Case &k : cases) EXPECT_EQ(taxes::LandCategoryTax(k.s, k.t, 2), k.tax) << k.why;
}

} // namespace
