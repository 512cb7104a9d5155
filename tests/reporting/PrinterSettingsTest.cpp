// The paper and bin tables, and the printer settings read from and written
// into a driver's settings record (a driver of the test's own).
#include "reporting/page/PaperTable.h"
#include "reporting/page/TPrinterSettings.h"
#include <gtest/gtest.h>

using namespace rep;
using namespace print;

namespace {
// Checks the paper and bin code tables directly, then drives TPrinterSettings through a fake
// driver. The driver's mode and caps are what a read hands out, while applied and applyCount show
// what a write left behind. A test fills mode and caps, attaches the driver, changes settings
// through the setters, calls WriteToDriver and compares applied with the expected values. The
// settings keep reading from the attached driver, so a test may change mode afterwards and read
// again.
struct FakeDriver : PrinterDriver {
    DeviceMode mode;
    DeviceCaps caps;
    DeviceMode applied;
    int applyCount = 0;
    int printerCount() const override { return 1; }
    void readDeviceMode(DeviceMode &dm, DeviceCaps &c) const override
    {
        dm = mode;
        c = caps;
    }
    void applyDeviceMode(const DeviceMode &dm) override
    {
        applied = dm;
        ++applyCount;
    }
};

// Each bit in dmFields declares the matching member as supported, so a test can take a feature
// away by clearing its bit. DM_PAPERWIDTH is left out on purpose of the set here: a write has to
// add it itself.
FakeDriver fullDriver()
{
    FakeDriver d;
    d.mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_DUPLEX | DM_COLLATE
                      | DM_PRINTQUALITY | DM_COLOR;
    d.mode.dmPaperSize = 9;
    d.mode.dmDefaultSource = 7;
    d.mode.dmDuplex = 1;
    d.mode.dmCopies = 2;
    d.caps.dpiX = d.caps.dpiY = 600;
    d.caps.physicalOffsetX = 100; // 100 / 600 inch = 42.33 tenths of a mm
    d.caps.physicalOffsetY = 120;
    // At 600 dots per inch, 4960 dots are 4960 * 254 / 600 = 2099.7 and 7016 dots are 2970.1
    // tenths of a millimetre, which round to A4.
    d.caps.physicalWidth = 4960;
    d.caps.physicalHeight = 7016;
    // The papers the driver offers. A4 has code 9 and is in the list; A3 has code 8 and is not, so
    // selecting it must be refused.
    d.caps.paperCodes = {1, 9, 11};
    return d;
}
} // namespace

TEST(PaperTable, SizesAndCodes)
{
    // clang-format off
    const struct { TRepPaperSize p; double w, l; int code; } cases[] = {
        {TRepPaperSize::Default, 0, 0, 0},     {TRepPaperSize::Letter, 215.9, 279.4, 1},
        {TRepPaperSize::Ledger, 431.8, 279.4, 4}, {TRepPaperSize::A3, 297, 420, 8},
        {TRepPaperSize::A4, 210, 297, 9},      {TRepPaperSize::EnvB6, 176, 125, 35},
        {TRepPaperSize::EnvMonarch, 98.43, 190.5, 37}, {TRepPaperSize::A2, 420, 594, 66},
        {TRepPaperSize::A3ExtraTrans, 445, 322, 68}, {TRepPaperSize::Custom, 0, 0, 256},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(PaperTable::size(c.p).width, c.w) << int(c.p);
        EXPECT_DOUBLE_EQ(PaperTable::size(c.p).length, c.l) << int(c.p);
        // Custom has no size of its own in the table but still has a code, 256, which sets it
        // apart from Default with code 0.
        EXPECT_EQ(PaperTable::paperCode(c.p), c.code);
    }
    EXPECT_EQ(PaperTable::fromPaperCode(256), TRepPaperSize::Custom);
    // An unknown code falls back to Default instead of failing.
    EXPECT_EQ(PaperTable::fromPaperCode(500), TRepPaperSize::Default);
    // Code 14 belongs to two bins. Last is written as 14, but 14 is read back as Cassette, so a
    // round trip does not preserve Last.
    EXPECT_EQ(PaperTable::fromBinCode(14), TRepBin::Cassette);
    EXPECT_EQ(PaperTable::fromBinCode(1), TRepBin::First);
    EXPECT_EQ(PaperTable::binCode(TRepBin::Last), 14);
    EXPECT_EQ(PaperTable::binCode(TRepBin::Auto), 7);
}

TEST(TPrinterSettings, WithoutADriverKeepsDefaults)
{
    TPrinterSettings s;
    EXPECT_EQ(s.GetPaperSize(), TRepPaperSize::A4);
    EXPECT_EQ(s.GetOrientation(), TPrinterOrientation::Portrait);
    EXPECT_EQ(s.GetPixelsPerInchX(), 0);
    // With no driver attached the setters report failure and the defaults stay as they were.
    EXPECT_FALSE(s.SetCopies(2));
    EXPECT_FALSE(s.SetDuplex(true));
    EXPECT_FALSE(s.SetOrientation(TPrinterOrientation::Landscape));
    EXPECT_FALSE(s.SetPaperSize(TRepPaperSize::Custom));
    // Paper measures are in tenths of a millimetre: 2100 x 2970 is A4.
    EXPECT_EQ(s.GetPaperWidth(), 2100);
    EXPECT_EQ(s.GetPaperLength(), 2970);
}

TEST(TPrinterSettings, ReadsTheDriversRecord)
{
    FakeDriver d = fullDriver();
    d.mode.dmDefaultSource = 14;
    d.mode.dmDuplex = 3;
    TPrinterSettings s;
    s.AttachDevice(&d);
    EXPECT_EQ(s.GetOutputBin(), TRepBin::Cassette);
    EXPECT_TRUE(s.GetDuplex());
    // The exact duplex code is kept beside the yes/no answer, because GetDuplex alone could not
    // tell which kind of duplex was read.
    EXPECT_EQ(s.ExtendedDuplex, 3);
    EXPECT_EQ(s.GetCopies(), 2);
    EXPECT_EQ(s.GetPaperSize(), TRepPaperSize::A4);
    EXPECT_EQ(s.GetLeftOffset(), 42);
    // 120 * 254 / 600 = 50.8 gives 51, so offsets are rounded to the nearest unit, not cut off.
    EXPECT_EQ(s.GetTopOffset(), 51);
    EXPECT_TRUE(s.SetPaperSize(TRepPaperSize::A5));
    EXPECT_FALSE(s.SetPaperSize(TRepPaperSize::A3)); // not offered
    // The refused A3 must leave the earlier A5 in place.
    EXPECT_EQ(s.GetPaperSize(), TRepPaperSize::A5);
    EXPECT_TRUE(s.SetPaperSize(TRepPaperSize::Custom));
    EXPECT_EQ(s.GetPaperWidth(), 2100); // 4960 / 600 inch
    // Default is the odd case: the call returns false, yet the paper size does change to Default,
    // as the next check shows.
    EXPECT_FALSE(s.SetPaperSize(TRepPaperSize::Default));
    EXPECT_EQ(s.GetPaperSize(), TRepPaperSize::Default);

    const struct {
        int code;
        TRepPaperSize expected;
    } papers[] = {{256, TRepPaperSize::Custom}, {777, TRepPaperSize::Default}, {1, TRepPaperSize::Letter}};
    for (const auto &c : papers) {
        // The driver's record changes behind the settings, which notice it only when
        // ReadFromDriver runs again.
        d.mode.dmPaperSize = c.code;
        s.ReadFromDriver();
        EXPECT_EQ(s.GetPaperSize(), c.expected) << c.code;
    }
}

TEST(TPrinterSettings, DuplexUnsupportedStaysAndRefuses)
{
    FakeDriver d = fullDriver();
    d.mode.dmFields &= ~DM_DUPLEX;
    // The value says duplex, but its field bit is cleared. The bit decides, so the 3 must be
    // ignored.
    d.mode.dmDuplex = 3;
    TPrinterSettings s;
    s.AttachDevice(&d);
    EXPECT_FALSE(s.GetDuplex());
    EXPECT_FALSE(s.SetDuplex(true));
    EXPECT_TRUE(s.SetCopies(3));
    s.WriteToDriver();
    // An unsupported field must not be marked as present on the way back either, while the copies
    // set beside it still get through.
    EXPECT_FALSE(d.applied.dmFields & DM_DUPLEX);
    EXPECT_EQ(d.applied.dmCopies, 3);
}

TEST(TPrinterSettings, WritesTheRecord)
{
    FakeDriver d = fullDriver();
    TPrinterSettings s;
    s.AttachDevice(&d);
    s.SetPaperSize(TRepPaperSize::A4);
    s.SetOrientation(TPrinterOrientation::Landscape);
    s.SetOutputBin(TRepBin::Last);
    s.WriteToDriver();
    // Landscape does not swap the measures: width and length stay those of upright A4, and the
    // turn is carried by dmOrientation = 2 alone.
    EXPECT_EQ(d.applied.dmPaperWidth, 2100);
    EXPECT_EQ(d.applied.dmPaperLength, 2970);
    EXPECT_EQ(d.applied.dmOrientation, 2);
    EXPECT_EQ(d.applied.dmPaperSize, 9);
    EXPECT_EQ(d.applied.dmDefaultSource, 14);
    EXPECT_EQ(d.applied.dmDuplex, 1);
    EXPECT_TRUE(d.applied.dmFields & DM_PAPERWIDTH);

    // The two custom codes replace the codes derived from the paper size and the bin, so 321 and
    // 260 are written in place of 9 and 14.
    s.UseCustomPaperCode = true;
    s.CustomPaperCode = 321;
    s.UseCustomBinCode = true;
    s.CustomBinCode = 260;
    s.SetDuplex(true);
    s.ExtendedDuplex = 0; // read back as 1 (simplex), which would win
    s.WriteToDriver();
    EXPECT_EQ(d.applied.dmPaperSize, 321);
    EXPECT_EQ(d.applied.dmDefaultSource, 260);
    // With ExtendedDuplex at 0, the plain duplex flag chooses the code, and true is written as 3.
    EXPECT_EQ(d.applied.dmDuplex, 3);

    // A handler that cancels leaves the driver untouched.
    int before = d.applyCount;
    s.OnApplyPrinterSettings = [](TPrinterSettings *, bool &cancel, DeviceMode *) { cancel = true; };
    s.WriteToDriver();
    EXPECT_EQ(d.applyCount, before);
}
