// The shared pair format of in-year debits and the vehicle types of the
// vehicle files: cells, quantity texts, the matching of stored items.
#include "data/records/AutoDet.h"
#include "data/records/DebitPairs.h"
#include <gtest/gtest.h>

using namespace records::debit;

// Pins the text forms of the debit pairs and the vehicle lists by calling the conversion functions
// directly, with no tables or fixture. Cell names are built from a category and a zone and parsed
// back, quantities are brought to one canonical text, and item texts are looked up in their lists.
// The two vehicle lookups count differently: vehicleRowOf starts at 0 and gives -1 for an unknown
// text, while typeNumber starts at 1 and gives 0.
TEST(DebitPairs, CellsOfLandInsideAndOutside)
{
    // Category 0 inside has a spelling of its own, CCC; the others carry their number, so 3 with
    // zone A is AL3A.
    EXPECT_EQ(landInsideCell(0, "C"), "CCC");
    EXPECT_EQ(landInsideCell(3, "A"), "AL3A");
    // Outside, the name is one ahead of the category: 0 gives L1 and 9 gives L10, so a parser must
    // read both digits.
    EXPECT_EQ(landOutsideCell(0, "B"), "L1B");
    EXPECT_EQ(landOutsideCell(9, "A"), "L10A");
    EXPECT_EQ(parseLandInsideCell("CCC").category, 0);
    EXPECT_EQ(parseLandInsideCell("CCC").zone, "C");
    EXPECT_EQ(parseLandInsideCell("AL8E").category, 8);
    EXPECT_EQ(parseLandInsideCell("AL8E").zone, "E");
    EXPECT_EQ(parseLandOutsideCell("L10A").category, 9);
    EXPECT_EQ(parseLandOutsideCell("L10A").zone, "A");
    EXPECT_EQ(parseLandOutsideCell("L1B").category, 0);
    EXPECT_EQ(parseLandOutsideCell("X").category, -1);
    EXPECT_EQ(LandInsideCategories().size(), 9);
    EXPECT_EQ(LandOutsideCategories().size(), 11);
}

TEST(DebitPairs, QuantityTextIsCanonicalAndUnsigned)
{
    struct Case {
        const char *typed, *stored;
    };
    // Four decimals are kept, rounded (3.14159 becomes 3.1416); trailing zeros go, and the point
    // with them when nothing follows it.
    for (const Case &c : {Case{"1600", "1600"}, Case{"0.25", "0.25"}, Case{"12.50", "12.5"}, Case{"0.5000", "0.5"},
                          Case{"3.14159", "3.1416"}, Case{"250.0", "250"}})
        EXPECT_EQ(quantityText(Currency::fromText(c.typed)), c.stored) << c.typed;
    // The raw value counts ten-thousandths: 12.5 is 125000.
    EXPECT_EQ(parseQuantity("12.5")->raw(), 125000);
    EXPECT_FALSE(parseQuantity("abc"));
    EXPECT_EQ(quantityDirection("Cumparare"), 1);
    EXPECT_EQ(quantityDirection("Vanzare"), -1);
    EXPECT_EQ(quantityDirection("Majorare"), 0);
    EXPECT_EQ(amountSign("Vanzare"), -1);
    EXPECT_EQ(amountSign("Reducere"), -1);
    EXPECT_EQ(amountSign("Taxa"), 1);
}

TEST(DebitPairs, StoredItemsMatchWithoutTheirTrailingBlanksAndTabs)
{
    // The engine gives CHAR values back without trailing blanks; a tab stays.
    EXPECT_EQ(vehicleRowOf("Alte autovehicule cu masa pana in 12 t (1)"), 0);
    EXPECT_EQ(vehicleRowOf("Alte autovehicule cu masa pana in 12 t (4)\t"), 3);
    EXPECT_EQ(vehicleRowOf("Vehicule 2+1 axe,12-14t,fara susp.pneum."), 56);
    // The case of letters does not matter either.
    EXPECT_EQ(vehicleRowOf("vehicule 2+1 axe,12-14t,fara susp.pneum. \t "), 56);
    EXPECT_EQ(vehicleRowOf("Vapoare"), 47);
    // The whole text has to match; a known item at its start is not enough.
    EXPECT_EQ(vehicleRowOf("Vapoare mari"), -1);
    // The listed text itself ends in ten more characters, which the match above leaves out of
    // account.
    EXPECT_EQ(VehicleRows()[56].text.size(), QString("Vehicule 2+1 axe,12-14t,fara susp.pneum.").size() + 10);
    EXPECT_TRUE(VehicleRows()[0].text.endsWith('\t'));
    EXPECT_EQ(VehicleRows().size(), VehicleRowCount);
    // The vehicle rows are split over two files: 125 is the last in PAG5 and 126 the first in
    // PAG6.
    EXPECT_EQ(fileOf(Tax::Vehicles, 125), "PAG5");
    EXPECT_EQ(fileOf(Tax::Vehicles, 126), "PAG6");
}

TEST(VehicleTypes, AreNumberedFromOneInListOrder)
{
    using namespace records::vehicles;
    ASSERT_EQ(Types().size(), 155);
    EXPECT_EQ(typeNumber("Autoturism cu capacitate <= 1600 cmc"), 1);
    EXPECT_EQ(typeNumber("Motoreta pest 69 CC"), 13);
    // The two blanks before the 1 are part of the listed text.
    EXPECT_EQ(typeNumber("Remorca de capacitate  1 - 3 t"), 21);
    EXPECT_EQ(typeNumber("Autoturism electric"), 61);
    EXPECT_EQ(typeNumber("Auto 4 axe, suspensie pneumatica, masa peste 32t"), 155);
    EXPECT_EQ(typeNumber("Trotineta"), 0);
    EXPECT_EQ(Fuels().first(), "-");
    EXPECT_EQ(Makes().size(), 113);
}
