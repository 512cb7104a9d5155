// The taxpayer list's navigator moves (clamped at both ends, reporting
// whether the row changed) and the neighbour of the current taxpayer.
#include "register/RegisterFixture.h"
#include "register/taxpayers/RegisterList.h"

using reg::RegisterList;
using Step = RegisterList::Step;

namespace {

class RegisterListTest : public regtest::RegisterFixture {};

TEST_F(RegisterListTest, NavigatorMovesAndNeighbour)
{
    // Ordered by name: ANTON, IONESCU, POPESCU.
    addTaxpayer("POPESCU ION", "12", "BIRLOVA");
    const qint64 anton = addTaxpayer("ANTON VASILE", "3", "BIRLOVA");
    const qint64 ionescu = addTaxpayer("IONESCU DAN", "7", "BIRLOVA");
    RegisterList list;
    list.open();
    ASSERT_EQ(list.count(), 3);

    const struct {
        Step step;
        bool changed;
        int row;
    } moves[] = {
        {Step::First, false, 0}, {Step::Prior, false, 0}, {Step::Next, true, 1},  {Step::Last, true, 2},
        {Step::Next, false, 2},  {Step::Prior, true, 1},  {Step::First, true, 0},
    };
    for (const auto &m : moves) {
        EXPECT_EQ(list.step(m.step), m.changed) << int(m.step);
        EXPECT_EQ(list.row(), m.row) << int(m.step);
    }

    // The row before, else the row after.
    EXPECT_EQ(list.neighbourOfCurrent(), ionescu);
    list.moveTo(2);
    EXPECT_EQ(list.neighbourOfCurrent(), ionescu);
    list.moveTo(1);
    EXPECT_EQ(list.neighbourOfCurrent(), anton);
    EXPECT_EQ(list.idgos(), ionescu);

    list.setFilter({"ALTUL", {}});
    EXPECT_FALSE(list.step(Step::Next));
    EXPECT_EQ(list.neighbourOfCurrent(), 0);
}

} // namespace
