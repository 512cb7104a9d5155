// The progress bar: painted lengths and texts for positions, blocks,
// colours and the colour-space conversion.
#include "widgets/StepProgressBar.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

TEST(StepProgressBar, PositionsGivePaintedLengths)
{
    struct Case {
        int maximum, position, painted;
    };
    // 64 x 16: border 2, inner length 60, minimum painted length 5.
    const Case cases[] = {
        {100, 50, 30}, {100, 1, 5}, {100, 150, 60}, {100, 0, 0}, {100, -5, 0}, {3, 1, 20}, {200, 199, 60}, {200, 3, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        TStepProgressBar bar;
        ASSERT_EQ(bar.innerLength(), 60);
        bar.setMaximum(c.maximum);
        bar.setPosition(c.position);
        EXPECT_EQ(bar.paintedLength(), c.painted);
        EXPECT_EQ(bar.position(), c.position);
    }
}

TEST(StepProgressBar, MaximumZeroAndNegative)
{
    TStepProgressBar bar;
    bar.setPosition(40);
    bar.setMaximum(-7);
    EXPECT_EQ(bar.maximum(), 0);
    bar.setPosition(90);
    EXPECT_EQ(bar.position(), 90);
    EXPECT_EQ(bar.paintedLength(), 24); // unchanged since the last position
}

TEST(StepProgressBar, HintAndCaptionTexts)
{
    TStepProgressBar bar;
    bar.setAutoHint(true);
    bar.setPosition(150);
    EXPECT_EQ(bar.toolTip(), "150");
    bar.setShowPosAsPct(true);
    bar.setMaximum(3);
    bar.setPosition(1);
    EXPECT_EQ(bar.toolTip(), "33.3333333333333 %");
    bar.setAutoCaption(true);
    bar.grab();
    EXPECT_EQ(bar.caption(), "33.3333333333333%");
}

TEST(StepProgressBar, HideOnTerminate)
{
    TStepProgressBar bar;
    bar.show();
    bar.setHideOnTerminate(true);
    bar.setPosition(99);
    EXPECT_TRUE(bar.isVisible());
    bar.setPosition(120);
    EXPECT_FALSE(bar.isVisible());
}

TEST(StepProgressBar, BlocksAndColours)
{
    TStepProgressBar bar;
    bar.setBlockSize(-3);
    EXPECT_EQ(bar.blockSize(), 3);
    bar.setBlockSize(100);
    EXPECT_EQ(bar.blockSize(), 3);
    bar.setStartColor(clRed);
    bar.setFinalColor(clBlue);
    bar.setBarColor(clLime);
    EXPECT_EQ(bar.startColor(), clLime);
    EXPECT_EQ(bar.finalColor(), clLime);

    // A flat bar half full: active pixels in the bar colour, the rest in
    // the background (no inactive part) or the inactive colour.
    TStepProgressBar flat;
    flat.setPosition(50);
    QImage img = flat.grab().toImage();
    EXPECT_EQ(img.pixel(10, 8) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(50, 8) & 0xFFFFFF, 0xFFFFFFu);
    flat.setShowInactivePos(true);
    img = flat.grab().toImage();
    EXPECT_EQ(img.pixel(50, 8) & 0xFFFFFF, 0x808080u);

    // Blocks of 3 with gaps of 1: pixels 3-5 block, 6 gap, 7-9 block.
    flat.setBlockSize(3);
    flat.setSpaceSize(1);
    img = flat.grab().toImage();
    EXPECT_EQ(img.pixel(4, 8) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(6, 8) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(8, 8) & 0xFFFFFF, 0x00FF00u);
}

TEST(StepProgressBar, HlsConversion)
{
    struct Case {
        TColor c;
        int h, l, s;
    };
    const Case cases[] = {
        {rgbValue(255, 0, 0), 0, 120, 240},     {rgbValue(0, 255, 0), 80, 120, 240},
        {rgbValue(0, 0, 255), 160, 120, 240},   {rgbValue(128, 128, 128), 160, 120, 0},
        {rgbValue(255, 255, 255), 160, 240, 0},
    };
    for (const Case &c : cases) {
        int h, l, s;
        TStepProgressBar::rgbToHls(c.c, h, l, s);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(s, c.s);
        TColor back = TStepProgressBar::hlsToRgb(h, l, s);
        EXPECT_NEAR(redOf(back), redOf(c.c), 1);
        EXPECT_NEAR(blueOf(back), blueOf(c.c), 1);
    }
}

} // namespace
