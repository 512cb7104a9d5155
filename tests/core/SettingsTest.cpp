// Settings file, counters and registry values of the core.
#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/PlatformError.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// A counter stores the next value to give: taking one returns the stored number and writes the
// number after it, while peeking changes nothing. Section and key are matched without regard to
// case.
TEST(Settings, CountersAndValues)
{
    testsupport::ScratchHome home;
    initFolders();
    // A counter that does not exist yet starts at 1.
    EXPECT_EQ(Settings::NextCounterValue("SERVER", "IDGOS"), "1");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDGOS"), "2");
    EXPECT_EQ(Settings::PeekCounterValue("SERVER", "IDRC"), "1");
    EXPECT_EQ(Settings::PeekCounterValue("SERVER", "IDRC"), "1");
    Settings::SetCounterValue("Server", "IDRC", "9");
    EXPECT_EQ(Settings::PeekCounterValue("SERVER", "idrc"), "9");
    Settings::RaiseCounterValue("SERVER", "IDRC", 5); // never lowered
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDRC"), "9");
    Settings::RaiseCounterValue("SERVER", "IDRC", 12);
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDRC"), "12");
    Settings::WriteSetting("ION", "SERIA", "\u0218B"); // s comma below goes to disk as s cedilla
    // The value comes back as U+015E, the bytes C5 9E. The literal is split because a B straight
    // after \x9E would be read as part of the hex escape.
    EXPECT_EQ(Settings::ReadSetting("ion", "seria"), QString::fromUtf8("\xC5\x9E"
                                                                       "B"));
    EXPECT_TRUE(QFile::exists(folders().localData + "/Birlova.set"));
    // Several at once, in the order asked, a missing one empty.
    EXPECT_EQ(Settings::ReadSettings({{"server", "idrc"}, {"ION", "NONE"}, {"SERVER", "IDGOS"}}),
              QStringList({"12", "", "2"}));
    Settings::WriteSetting("SERVER", "IDDAT", "x");
    // Text that is not a number raises an error; starting again from 1 would give out ids already
    // used.
    EXPECT_THROW(Settings::NextCounterValue("SERVER", "IDDAT"), platform::PlatformError);
    // A block of ids that would pass the top of the range is refused whole.
    Settings::WriteSetting("SERVER", "IDDEB", "9223372036854775805");
    // The largest 64-bit value ends in 807. Three ids from ...805 would leave the counter at
    // ...808, which does not fit; two take ...805 and ...806 and leave ...807.
    EXPECT_THROW(Settings::TakeCounterValues("SERVER", "IDDEB", 3), platform::PlatformError);
    // The refused call has not moved the counter.
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDDEB"), "9223372036854775805");
    EXPECT_EQ(Settings::TakeCounterValues("SERVER", "IDDEB", 2), 9223372036854775805LL);
}

// A collection's ids and receipt number are taken in one step: all of
// them, or none when one counter cannot give its value.
TEST(Settings, SeveralCountersAreTakenTogetherOrNotAtAll)
{
    testsupport::ScratchHome home;
    initFolders();
    Settings::SetCounterValue("SERVER", "IDANUL", "41");
    Settings::SetCounterValue("GHISEU1", "CHIT", "7");
    // IDCHIT was never set, so it gives 1. The values come back in the order asked.
    EXPECT_EQ(Settings::TakeCounters({{"SERVER", "IDANUL"}, {"SERVER", "IDCHIT"}, {"GHISEU1", "CHIT"}}),
              (QVector<qint64>{41, 1, 7}));
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDANUL"), "42");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCHIT"), "2");
    EXPECT_EQ(Settings::ReadSetting("GHISEU1", "CHIT"), "8");
    Settings::WriteSetting("GHISEU1", "CHIT", "x");
    // The bad counter is last in the list, so the two good ones before it must also stay as they
    // were.
    EXPECT_THROW(Settings::TakeCounters({{"SERVER", "IDANUL"}, {"SERVER", "IDCHIT"}, {"GHISEU1", "CHIT"}}),
                 platform::PlatformError);
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDANUL"), "42");
    EXPECT_EQ(Settings::ReadSetting("SERVER", "IDCHIT"), "2");
}

TEST(Settings, LocalSettingInSharedMode)
{
    testsupport::ScratchHome home;
    initFolders();
    const QString shared = home.path() + "/share";
    QDir().mkpath(shared);
    // Pointing data away from localData is what makes the mode shared.
    folders().data = shared;
    Settings::WriteLocalSetting("CONST", "MEMOPASS", "DA");
    // ReadSetting looks in the data folder, so a local value stays hidden until data points back
    // to localData.
    EXPECT_EQ(Settings::ReadSetting("CONST", "MEMOPASS"), "");
    EXPECT_FALSE(QFile::exists(shared + "/Birlova.set"));
    folders().data = folders().localData;
    EXPECT_EQ(Settings::ReadSetting("CONST", "MEMOPASS"), "DA");
}

TEST(Settings, RegistryUnderProgramKey)
{
    testsupport::ScratchHome home;
    // A missing value reads as empty text, not as an error.
    EXPECT_EQ(Settings::ReadRegistryValue("SERVER"), "");
    Settings::WriteRegistryValue("CALE", "/opt/b");
    EXPECT_EQ(Settings::ReadRegistryValue("Cale"), "/opt/b");
    // Reading past Settings shows the full key under which the value is stored.
    EXPECT_EQ(platform::Registry::read("Software\\Vendrel\\96", "CALE"), "/opt/b");
}

} // namespace
