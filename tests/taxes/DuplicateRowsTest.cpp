// The two duplicate lists of the manual database checks, over rows written
// out here.
#include "taxes/DuplicateRows.h"
#include <gtest/gtest.h>

using taxes::RollCount;

namespace {
records::DebtRow debt(const char *rol, const char *denum)
{
    records::DebtRow r;
    r.rol = rol;
    r.denum = denum;
    return r;
}
records::BalanceRow balance(const char *rol, const char *grupa)
{
    records::BalanceRow r;
    r.rol = rol;
    r.grupa = grupa;
    return r;
}
} // namespace

TEST(DuplicateRows, DebtLinesOfShipsHeldOtherThanOnce)
{
    const QVector<records::DebtRow> rows = {
        debt("12", "Vapoare"),  debt("12", "Vapoare"),  debt("7", "Vapoare"), // 12 twice, 7 once
        debt("3", "Vapoare"),   debt("3", "Vapoare"),   debt("3", "Vapoare"), // three times
        debt("9", "Cladiri"),   debt("9", "Cladiri"),                         // not ships
        debt("100", "vapoare"), debt("100", "vapoare"),                       // the text is exact
    };
    EXPECT_EQ(taxes::DuplicateDebts(rows), (QVector<RollCount>{{"12", 2}, {"3", 3}}));
    EXPECT_TRUE(taxes::DuplicateDebts({}).isEmpty());
}

TEST(DuplicateRows, BuildingBalancesHeldOtherThanOnce)
{
    const QVector<records::BalanceRow> rows = {
        balance("5A", "Impozit pe cladiri"),         balance("5A", "Impozit pe cladiri"),
        balance("5", "Impozit pe cladiri"),          balance("8", "Impozit pe teren intravilan"),
        balance("8", "Impozit pe teren intravilan"), balance("10", "Impozit pe cladiri"),
        balance("10", "Impozit pe cladiri"),
    };
    // Ordered by roll as text: "10" before "5A".
    EXPECT_EQ(taxes::DuplicateBalances(rows), (QVector<RollCount>{{"10", 2}, {"5A", 2}}));
}
