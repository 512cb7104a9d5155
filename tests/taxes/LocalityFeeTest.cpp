// The fee of one taxpayer when a fee is put on a whole locality, worked by
// hand for each rule.
#include "taxes/LocalityFee.h"
#include <gtest/gtest.h>

TEST(LocalityFee, EachRule)
{
    struct Case {
        const char *value;
        qint64 members;
        const char *area;
        bool perMember, perArea;
        const char *cant;
        qint64 suma;
        const char *um;
    };
    const Case cases[] = {
        {"12.7", 3, "0", false, false, "1", 12, "buc"},      // Trunc(12.7)
        {"12.7", 3, "0", true, false, "3", 38, "pers"},      // 12.7 * 3 + 0.5 = 38.6
        {"12.5", 3, "0", true, false, "3", 38, "pers"},      // 37.5 + 0.5 = 38
        {"12.4", 3, "0", true, false, "3", 37, "pers"},      // 37.2 + 0.5 = 37.7
        {"1.5", 0, "123.45", false, true, "123", 185, "mp"}, // 185.175 + 0.5 = 185.675
        {"2", 4, "80.25", true, true, "80", 161, "pers"},    // area rule, unit of members: 160.5 + 0.5
        {"0.99", 1, "0", false, false, "1", 0, "buc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.area);
        const taxes::FeeLine f = taxes::LocalityFee(Currency::fromText(c.value), c.members, Currency::fromText(c.area),
                                                    c.perMember, c.perArea);
        EXPECT_EQ(f.cant.toPlainString(), c.cant);
        EXPECT_EQ(f.suma, c.suma);
        EXPECT_EQ(f.um, c.um);
    }
}
