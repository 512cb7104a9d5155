// Units, the report page, frames and the printable control base.
#include "platform/canvas/RecordingCanvas.h"
#include "reporting/controls/TRepBasePanel.h"
#include "reporting/controls/TRepFrame.h"
#include "reporting/controls/TRepPrintable.h"
#include "reporting/layout/RepUnits.h"
#include "reporting/layout/TRepPage.h"
#include "reporting/page/TRepPrinter.h"
#include <gtest/gtest.h>

using namespace rep;

// Checks the measuring and layout parts of the report engine with small worked numbers: unit
// conversion, paper and margins, frame thickness and strips, and the placing of a control in its
// band. Most expectations are in native units of a tenth of a millimetre, or in pixels derived
// from them. Drawing is checked on recording canvases by picking out the fill commands and turning
// them back into rectangles. The control needs a parent for alignment, and a panel prepared with a
// printer for printing.
TEST(TRepUnitBase, Conversions)
{
    TRepBandSize u;
    u.SetScreenResolution(96);
    u.ReportFontSize = [] { return -10.0L; }; // a negative size counts by its absolute value
    // An inch is 254 native units, hence 96 pixels at the resolution set above. Characters differ
    // by direction: 100 / 3.175 is about 31.5 units across, 145.3 / 2.54 about 57.2 down.
    const struct {
        TRepUnit unit;
        bool horizontal;
        long double native, value;
    } cases[] = {
        {TRepUnit::MM, true, 100, 10},
        {TRepUnit::Inches, false, 254, 1},
        {TRepUnit::Pixels, true, 254, 96},
        {TRepUnit::Characters, true, 100, 3.175L},
        {TRepUnit::Characters, false, 145.3L, 2.54L},
        {TRepUnit::Native, true, 12.5L, 12.5L},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(double(u.ToUnits(c.unit, c.horizontal, c.native)), double(c.value), 1e-9) << int(c.unit);
        EXPECT_NEAR(double(u.FromUnits(c.unit, c.horizontal, c.value)), double(c.native), 1e-9) << int(c.unit);
    }
    // Zoom is a percentage and scales pixels both ways: 96 * 200 / 100 = 192 per inch.
    u.SetZoom(200);
    EXPECT_NEAR(double(u.ToUnits(TRepUnit::Pixels, true, 254)), 192, 1e-9);
    EXPECT_NEAR(double(u.FromUnits(TRepUnit::Pixels, true, 192)), 254, 1e-9);
}

TEST(TRepPage, PaperOrientationAndMargins)
{
    TRepPage page;
    page.SetUnits(TRepUnit::MM);
    page.SetPaperSize(TRepPaperSize::A4);
    int relays = 0;
    page.OnRelayBands = [&] { ++relays; };
    EXPECT_NEAR(double(page.GetMeasure(TRepPage::Width)), 210, 1e-9);
    page.SetMeasure(TRepPage::Length, 100); // not on a named paper
    EXPECT_NEAR(double(page.GetMeasure(TRepPage::Length)), 297, 1e-9);
    page.SetOrientation(TPrinterOrientation::Landscape);
    EXPECT_NEAR(double(page.GetMeasure(TRepPage::Width)), 297, 1e-9);
    EXPECT_NEAR(double(page.GetMeasure(TRepPage::Length)), 210, 1e-9);
    // Only custom paper accepts a length; the same call was ignored on A4 above.
    page.SetPaperSize(TRepPaperSize::Custom);
    page.SetMeasure(TRepPage::Length, 100);
    EXPECT_NEAR(double(page.GetMeasure(TRepPage::Length)), 100, 1e-9);
    page.SetMeasure(TRepPage::LeftMargin, 15);
    // SetMeasure takes the chosen unit while Values holds native units, so 15 mm is stored as 150.
    EXPECT_NEAR(double(page.Values()[TRepPage::LeftMargin]), 150, 1e-9);
    // A lower bound, since one change may lay out the bands more than once.
    EXPECT_GE(relays, 3);
    page.SetColumns(2);
    // Counts below 1 are ignored and the last valid count stays.
    page.SetColumns(0);
    page.SetColumns(-3);
    EXPECT_EQ(page.Columns(), 2);
}

TEST(TRepPage, NewPageDefaults)
{
    TRepPage page;
    // The defaults follow the locale, so the test asks for it instead of assuming one: half an
    // inch is 127 units, 10 mm is 100.
    bool inches = TRepUnitBase::LocaleUsesInches();
    EXPECT_EQ(page.PaperSize(), inches ? TRepPaperSize::Letter : TRepPaperSize::A4);
    EXPECT_NEAR(double(page.Values()[TRepPage::TopMargin]), inches ? 127 : 100, 1e-9);
    EXPECT_EQ(page.Values()[TRepPage::ColumnSpace], 0);
    EXPECT_EQ(page.Columns(), 1);
}

TEST(TRepFrame, ThicknessAndStrips)
{
    const long double s96 = 96 / 254.0L, s600 = 600 / 254.0L;
    // The scale is pixels per native unit. Positive widths fit points of 1/72 inch, rounded: 2
    // points give 2.67, so 3 pixels at 96 dpi, and 16.67, so 17, at 600 dpi. Width -1 gives a
    // single pixel even at 600 dpi, and 0 gives none.
    const struct {
        int width;
        long double scale;
        int thickness;
    } cases[] = {
        {1, s96, 1}, {2, s96, 3}, {0, s96, 0}, {-1, s600, 1}, {1, s600, 8}, {2, s600, 17},
    };
    for (const auto &c : cases) {
        TRepFrame f;
        f.Width = c.width;
        EXPECT_EQ(f.SideThickness(c.scale), c.thickness) << c.width << " " << double(c.scale);
    }

    TRepFrame f;
    f.Width = 2;
    f.DrawTop = f.DrawLeft = true;
    f.Color = 0xff0000ff;
    canvas::RecordingCanvas c(200, 200, 96, 96);
    f.PaintFrame(c, QRect(10, 20, 100, 50), s96, s96);
    // The recorded right and bottom edges are exclusive, while a QRect built from two points
    // includes both. Hence the 1 taken off: edges 10 and 110 give points 10 and 109, a width of
    // 100.
    std::vector<QRect> strips;
    for (const auto &cmd : c.page().commands)
        if (cmd.op == canvas::Op::FillRect)
            strips.push_back(QRect(QPoint(cmd.at(0), cmd.at(1)), QPoint(cmd.at(2) - 1, cmd.at(3) - 1)));
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0], QRect(10, 20, 100, 3));
    EXPECT_EQ(strips[1], QRect(10, 20, 3, 50));

    // Width 0 must win over the enabled sides, so nothing may be filled.
    TRepFrame none;
    none.Width = 0;
    none.DrawTop = none.DrawBottom = true;
    canvas::RecordingCanvas c2(200, 200, 96, 96);
    none.PaintFrame(c2, QRect(0, 0, 50, 50), s96, s96);
    for (const auto &cmd : c2.page().commands) EXPECT_NE(cmd.op, canvas::Op::FillRect);
}

TEST(TRepFrame, ExportShapes)
{
    TRepFrame f;
    f.DrawTop = f.DrawBottom = f.DrawLeft = f.DrawRight = true;
    // With all four sides on, the frame becomes a single rectangle, placed after the background so
    // that the fill doesn't cover it.
    auto all = f.ExportShapes(QRect(0, 0, 100, 40), 1, 1, true, 0xffeeeeee);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, TRepFrameShape::FilledRect);
    EXPECT_EQ(all[1].kind, TRepFrameShape::Rect);
    // Without the left side there is no closed rectangle, so each remaining side becomes a line,
    // horizontal ones first.
    f.DrawLeft = false;
    auto some = f.ExportShapes(QRect(0, 0, 100, 40), 1, 1, false, 0);
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[0].kind, TRepFrameShape::HorLine);
    EXPECT_EQ(some[2].kind, TRepFrameShape::VertLine);
}

namespace {
// A minimal parent whose width can be changed directly, without telling its controls.
struct Band : TRepPrintableParent {
    long double width = 1000;
    bool IsBand() const override { return true; }
    long double BandWidth() const override { return width; }
};
} // namespace

TEST(TRepPrintable, AlignsInItsBand)
{
    Band band;
    TRepPrintable p;
    p.SetParent(&band);
    auto v = p.Size.Values();
    v[TRepPrintableSize::Width] = 301;
    v[TRepPrintableSize::Left] = 50;
    p.Size.SetValues(v);
    p.SetAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(p.Size.Values()[TRepPrintableSize::Left], 50); // not aligning to the band
    p.SetAlignToBand(true);
    // Flush right means band width less control width: 1000 - 301 = 699.
    EXPECT_EQ(p.Size.Values()[TRepPrintableSize::Left], 699);
    p.SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(p.Size.Values()[TRepPrintableSize::Left], 349); // 699 / 2 truncated
    band.width = 2000;
    // Changing the width field notifies nobody, so the notice makes the control align again: (2000
    // - 301) / 2 = 849.5, cut to 849.
    p.HandleReportNotice(nullptr, 2);
    EXPECT_EQ(p.Size.Values()[TRepPrintableSize::Left], 849);
    p.SetAlignment(TAlignment::taLeftJustify);
    EXPECT_EQ(p.Size.Values()[TRepPrintableSize::Left], 0);
    EXPECT_TRUE(p.IsActive());
    p.Enabled = false;
    EXPECT_FALSE(p.IsActive());
}

TEST(TRepPrintable, PrintsItsFrameAtTheBandOrigin)
{
    TRepPrinter printer;
    TRepBasePanel panel;
    TRepPrintable p;
    panel.AddControl(&p);
    p.Size.SetValues({100, 200, 300, 500}); // height, left, top, width
    p.Frame.DrawTop = p.Frame.DrawBottom = p.Frame.DrawLeft = p.Frame.DrawRight = true;
    printer.BeginDocument();
    printer.NewPage();
    // With this mapping the expected pixels are plain sums of native positions.
    printer.SetDeviceMapping(0, 0, 1, 1); // one pixel per native unit
    // Controls must be prepared with the printer before PrintAt; Printing is true only until they
    // are unprepared.
    panel.PrepareControls(&printer);
    EXPECT_TRUE(p.Printing());
    p.PrintAt(1000, 2000);
    panel.UnprepareControls();
    EXPECT_FALSE(p.Printing());
    auto *rec = static_cast<canvas::RecordingCanvas *>(printer.GetCanvas());
    std::vector<QRect> strips;
    for (const auto &cmd : rec->page().commands)
        if (cmd.op == canvas::Op::FillRect)
            strips.push_back(QRect(QPoint(cmd.at(0), cmd.at(1)), QPoint(cmd.at(2) - 1, cmd.at(3) - 1)));
    ASSERT_EQ(strips.size(), 4u);
    EXPECT_EQ(strips[0].topLeft(), QPoint(1200, 2300)); // x + left, y + top
    EXPECT_EQ(strips[0].width(), 500);
    // Horizontal strips come first, so index 2 is a vertical side, as tall as the control.
    EXPECT_EQ(strips[2].height(), 100);
    // Comes last because rec points at the canvas of the document still open.
    printer.EndDocument();
}
