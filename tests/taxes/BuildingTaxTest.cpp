// The building tax: the worked cases of each branch, the fixed tables at
// their edges, rows that cannot be taxed, and the numbers of the sheet.
#include "taxes/BuildingCases.h"
#include "taxes/BuildingTax.h"
#include <functional>
#include <gtest/gtest.h>

using namespace buildingcases;

namespace {

// Takes one ordinary building and changes a few fields or rates at a time, so that each expected
// value and tax can be traced to the change. A case holds that change as a function; the loop
// applies it to a fresh row and fresh rates and compares both results. The base case is 100 m² ×
// 1000 × 2.40 for zone and rank × 0.9 for age = 216000, taxed at 0.1 % = 216. The later tests
// check the fixed tables, the issues reported for rows and the printed sheet.
struct Case {
    const char *name;
    QString person;
    std::function<void(records::BuildingRow &, taxes::BuildingTaxRates &)> change;
    long double value;
    long double tax;
};

} // namespace

TEST(BuildingTax, WorkedCasesOfEveryBranch)
{
    // clang-format off
    const Case cases[] = {
        {"residential natural person", "FIZICA", [](records::BuildingRow &, taxes::BuildingTaxRates &) {}, 216000, 216},
        {"in a block of flats", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.apt8 = "DA"; }, 207000, 207},
        {"attic lived in, wood, no utilities", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.destinatie = 3; b.codmat = 1; b.cuutil = "NU"; b.anul = 2000; },
         150 * 100 * 2.40L, 36},
        {"year built unknown", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.anul = 0; }, 240000, 240},
        {"built 1920: age 102", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.anul = 1920; }, 120000, 120},
        {"inflation ticked for residential", "FIZICA",
         [](records::BuildingRow &, taxes::BuildingTaxRates &r) { r.inflation = 5; r.inflationResidentialPF = true; }, 226800, 226.8L},
        {"inflation not ticked for residential", "FIZICA",
         [](records::BuildingRow &, taxes::BuildingTaxRates &r) { r.inflation = 5; r.inflationNonResidentialPF = true; }, 216000, 216},
        {"company residential, evaluation valid", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.valoarejr = 50000; b.dataeval = QDate(2019, 3, 15); b.actagr = "DA"; },
         50000, 50},
        {"company residential, evaluation expired", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.valoarejr = 50000; b.dataeval = QDate(2018, 12, 31); }, 50000, 2500},
        {"natural non-residential, evaluated", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); },
         80000, 320},
        {"natural non-residential, agricultural", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) {
             // The rate is set to 1 to show that an agricultural building does not take it: 80000
             // stays at 0.4 % = 320, where 1 % would give 800.
             b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); b.actagr = "DA"; r.cotaCNPF = 1; },
         80000, 320},
        {"natural non-residential, not evaluated: 2 % of the area value", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.actagr = "DA"; }, 216000, 4320},
        {"natural non-residential ignores the council increase", "FIZICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) { b.tipc = "N"; b.valoaren = 80000; b.dataeval = QDate(2019, 1, 1); r.majHCL = 20; },
         80000, 320},
        {"company non-residential with council increase 20 %", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) { b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2021, 1, 1); r.majHCL = 20; },
         25000, 120},
        {"company non-residential, agricultural", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &r) {
             // Again the raised rate must not show: 25000 × 0.4 % = 100, not the 250 of 1 %.
             b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2021, 1, 1); b.actagr = "DA"; r.cotaCNPJ = 1; },
         25000, 100},
        {"company non-residential, expired", "JURIDICA",
         [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "N"; b.valoaren = 25000; b.dataeval = QDate(2018, 6, 1); },
         25000, 1250},
        {"bought in the working year", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.datain = QDate(2022, 2, 1); },
         216000, 0},
        {"entered after the working year", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.datain = QDate(2023, 2, 1); },
         216000, 216},
        {"empty kind counts as residential", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = ""; }, 216000, 216},
        {"kind M of older data", "FIZICA", [](records::BuildingRow &b, taxes::BuildingTaxRates &) { b.tipc = "M"; }, 0, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Built anew for each case, since the change writes into both and would otherwise leak
        // into the next.
        records::BuildingRow b = residential();
        taxes::BuildingTaxRates r = rates();
        c.change(b, r);
        const taxes::BuildingTaxResult res = taxes::ComputeBuildingTax(c.person, b, r);
        EXPECT_NEAR(double(res.taxableValue), double(c.value), 0.005) << c.name;
        // The tax is compared unrounded, so 226.8 must come out with its fraction; the small
        // tolerance only absorbs binary error.
        EXPECT_NEAR(double(res.tax), double(c.tax), 1e-6) << c.name;
    }
}

TEST(BuildingTax, FixedTablesAndRowsOutsideThem)
{
    // The arguments are the row's destinatie, codmat and cuutil.
    EXPECT_EQ(taxes::BuildingValuePerSqm(1, 0, "DA"), 1000);
    EXPECT_EQ(taxes::BuildingValuePerSqm(1, 1, "NU"), 200);
    EXPECT_EQ(taxes::BuildingValuePerSqm(2, 0, "NU"), 175);
    EXPECT_EQ(taxes::BuildingValuePerSqm(2, 7, "DA"), 125); // any material but 0 is 1
    EXPECT_EQ(taxes::BuildingValuePerSqm(3, 1, "NU"), 150);
    EXPECT_EQ(taxes::BuildingValuePerSqm(4, 0, "DA"), 500);
    // A use beyond the table gives the same 500 as use 4 rather than failing.
    EXPECT_EQ(taxes::BuildingValuePerSqm(9, 0, "DA"), 500);
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("D", 5, false)), 0.90, 1e-12);
    // An empty zone with rank 0 still has a coefficient, while the unknown zone E and the ranks 6
    // and -1 just below are reported as not known.
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("", 0, false)), 2.60, 1e-12);
    EXPECT_NEAR(double(taxes::ZoneRankCoefficient("B", 3, true)), 2.10, 1e-12);
    EXPECT_FALSE(taxes::ZoneRankKnown("E", 1));
    EXPECT_FALSE(taxes::ZoneRankKnown("A", 6));
    EXPECT_FALSE(taxes::ZoneRankKnown("A", -1));
    // Year 0 means unknown and gets no reduction, and neither does a year still to come.
    EXPECT_EQ(taxes::BuildingAgeCoefficient(0, 2022), 1);
    // The edges are by age: 100 years gives 0.5 and 99 gives 0.7, 50 still gives 0.7 and 49 gives
    // 0.9, and 29 gives no reduction.
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1922, 2022), 0.5L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1923, 2022), 0.7L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1972, 2022), 0.7L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1973, 2022), 0.9L);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(1993, 2022), 1);
    EXPECT_EQ(taxes::BuildingAgeCoefficient(2030, 2022), 1);

    // A stored zone or rank outside the tables is not guessed: tax 0, flagged.
    records::BuildingRow b = residential();
    b.zona = "E";
    taxes::BuildingTaxResult r = taxes::ComputeBuildingTax("FIZICA", b, rates());
    EXPECT_EQ(r.issue, taxes::BuildingTaxIssue::ZoneRankOutside);
    EXPECT_EQ(r.tax, 0);
    // Reset before the next change, or the zone E left in the row could be what is reported
    // instead of the kind.
    b = residential();
    b.tipc = "M";
    EXPECT_EQ(taxes::ComputeBuildingTax("FIZICA", b, rates()).issue, taxes::BuildingTaxIssue::UnknownKind);
    // A company's row does not use zone and rank.
    b = residential();
    // An empty zone with rank 9 raises no issue here because the value comes from valoarejr,
    // evaluated in 2021.
    b.zona = "";
    b.rang = 9;
    b.valoarejr = 1000;
    b.dataeval = QDate(2021, 1, 1);
    EXPECT_EQ(taxes::ComputeBuildingTax("JURIDICA", b, rates()).issue, taxes::BuildingTaxIssue::None);
}

TEST(BuildingTax, SheetMarksAnUnknownYear)
{
    records::BuildingRow b = residential();
    b.anul = 0;
    QStringList lines;
    // The sheet's lines are collected only when a list is passed; the other calls leave it out.
    taxes::ComputeBuildingTax("FIZICA", b, rates(), &lines);
    // contains on a string list compares whole lines, so spacing and punctuation must match
    // exactly.
    EXPECT_TRUE(lines.contains("Anul terminarii constructiei : 0 ????"));
    EXPECT_TRUE(lines.contains("   - coeficient de reducere = 0%"));
}

TEST(BuildingTax, SheetNumbersRoundHalfAwayWithoutNoise)
{
    // A decimal such as 2.675 has no exact binary form and may be held slightly under the half,
    // where plain rounding would print 2.67. The expected texts round the decimal as written, with
    // halves going away from zero for negative numbers too.
    EXPECT_EQ(taxes::sheetNumber(2.675L, 2), "2.68");
    EXPECT_EQ(taxes::sheetNumber(0.005L, 2), "0.01");
    EXPECT_EQ(taxes::sheetNumber(-1.005L, 2), "-1.01");
    EXPECT_EQ(taxes::sheetNumber(150, 0), "150");
    EXPECT_EQ(taxes::sheetNumber(9.5L, 0), "10");
    EXPECT_EQ(taxes::sheetNumber(0, 2), "0.00");
}
