// Counter values taken for a write: kept when committed, given back when not,
// and a failing give-back never replaces the write's own error.
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/Settings.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace core;

namespace {

TEST(CounterReservation, KeepsCommittedAndGivesBackTheRest)
{
    testsupport::ScratchHome home;
    initFolders();
    {
        CounterReservation r;
        EXPECT_EQ(r.next("SERVER", "IDCHIT"), 1);
        EXPECT_EQ(r.take("SERVER", "IDDAT", 5), 1);
        r.commit();
    }
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCHIT"), "2");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDAT"), "6");
    {
        CounterReservation r;
        EXPECT_EQ(r.next("SERVER", "IDCHIT"), 2);
        EXPECT_EQ(r.next("ION", "CHIT"), 1);
        EXPECT_EQ(r.take("SERVER", "IDDAT", 3), 6);
        EXPECT_EQ(r.take("SERVER", "IDDAT", 0), 0); // nothing taken
    }
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCHIT"), "2");
    EXPECT_EQ(Settings::ReadSetting("ION", "CHIT"), "1");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDAT"), "6");
    {
        // Another workstation took later values: ours leave a gap.
        CounterReservation r;
        EXPECT_EQ(r.take("SERVER", "IDDAT", 2), 6);
        EXPECT_EQ(Settings::NextCounterValue("SERVER", "IDDAT"), "8");
    }
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDAT"), "9");
    {
        // The used start of a block stays, its end goes back at once.
        CounterReservation r;
        EXPECT_EQ(r.take("SERVER", "IDRES", 10), 1);
        r.keepBelow("SERVER", "IDRES", 4);
        EXPECT_EQ(Settings::ReadSetting("SERVER", "IDRES"), "4");
        EXPECT_EQ(r.take("SERVER", "IDRES", 10), 4);
        r.keepBelow("SERVER", "IDRES", 4);
    }
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDRES"), "4");
}

TEST(CounterReservation, FailingGiveBackKeepsTheFirstError)
{
    testsupport::ScratchHome home;
    initFolders();
    const QString file = Settings::filePath();
    try {
        CounterReservation r;
        r.next("SERVER", "IDCHIT");
        r.take("SERVER", "IDDAT", 3);
        // The settings file can no longer be written.
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkdir(file));
        ASSERT_ANY_THROW(Settings::GiveBackCounterValues("SERVER", "IDDAT", 1, 4));
        throw std::runtime_error("the write failed");
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "the write failed");
    }
    QDir().rmdir(file);
}

} // namespace
