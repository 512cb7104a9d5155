// The zone and rank texts of the land zones, read from the settings.
#include "core/AdminSettings.h"
#include "taxes/LandZoneTexts.h"
#include <gtest/gtest.h>

TEST(LandZoneTexts, ReadsTheSixZonesInsideAndFiveOutside)
{
    // Only the last zone inside and the last outside are set, to catch a loop that stops early.
    // The names count from 1 and the arrays from 0, so TIZ6 is read at index 5.
    core::AdminSettings s;
    s.setText(QStringLiteral("TIZ6"), QStringLiteral("A"));
    s.setText(QStringLiteral("TIR6"), QStringLiteral("0"));
    s.setText(QStringLiteral("TEZ5"), QStringLiteral("B"));
    s.setText(QStringLiteral("TER5"), QStringLiteral("II"));
    const taxes::LandZoneTexts t = taxes::LandZoneTextsFromSettings(s);
    EXPECT_EQ(t.intravilanZone[0], "A");
    // Never set above, so this is a default.
    EXPECT_EQ(t.intravilanRank[0], "I");
    EXPECT_EQ(t.intravilanZone[5], "A");
    EXPECT_EQ(t.intravilanRank[5], "0");
    EXPECT_EQ(t.extravilanZone[4], "B");
    EXPECT_EQ(t.extravilanRank[4], "II");
}
