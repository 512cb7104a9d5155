// The gradient panel's colours at sample pixels, its repaint rule and its
// behaviour at size 0.
#include "widgets/GradientPanel.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

QRgb pixel(TGradientPanel &p, int x, int y) { return p.grab().toImage().pixel(x, y) & 0xFFFFFF; }

QRgb rgb(TColor c) { return qRgb(redOf(c), greenOf(c), blueOf(c)) & 0xFFFFFF; }

struct Sample {
    int x, y;
    TColor colour;
};
struct Case {
    TGradientPanel::TDirection direction;
    int count;
    TColor from, to;
    QList<Sample> samples;
};

TEST(GradientPanel, ColoursAtSamplePixels)
{
    const TColor A = rgbValue(0, 0, 0), B = rgbValue(240, 120, 60);
    const TColor third = rgbValue(80, 40, 20), twoThirds = rgbValue(160, 80, 40);
    const Case cases[] = {
        // H = 100, n = 4: bands to 20, 40, 60, 80, then the end colour.
        {TGradientPanel::TopToBottom,
         4,
         A,
         B,
         {{50, 10, A}, {50, 30, third}, {50, 50, twoThirds}, {50, 70, B}, {50, 95, B}}},
        {TGradientPanel::BottomToTop, 4, A, B, {{50, 10, B}, {50, 70, A}, {50, 95, A}}},
        {TGradientPanel::LeftToRight, 4, A, B, {{10, 50, A}, {30, 50, third}, {95, 50, B}}},
        {TGradientPanel::TopToBottom, 1, A, B, {{50, 20, A}, {50, 80, B}}},
        {TGradientPanel::EdgesToCenter, 1, A, B, {{1, 1, A}, {50, 50, A}, {98, 98, A}}},
        {TGradientPanel::HCenterToEdges,
         8,
         clWhite,
         clSilver,
         {{50, 0, clSilver}, {50, 99, clSilver}, {50, 50, clWhite}}},
        {TGradientPanel::TopLeft, 8, A, B, {{1, 1, A}, {98, 98, B}}},
        {TGradientPanel::EllipticOut, 8, A, B, {{50, 50, A}, {0, 0, B}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.direction));
        TGradientPanel p;
        p.setDirection(c.direction);
        p.setColorCount(c.count);
        p.setColorFrom(c.from);
        p.setColorTo(c.to);
        for (const Sample &s : c.samples) {
            SCOPED_TRACE(QString("%1,%2").arg(s.x).arg(s.y).toStdString());
            EXPECT_EQ(pixel(p, s.x, s.y), rgb(s.colour));
        }
    }
}

TEST(GradientPanel, UnchangedValueDoesNotRepaintAndZeroSizeIsHarmless)
{
    TGradientPanel p;
    EXPECT_EQ(p.size(), QSize(100, 100));
    EXPECT_EQ(p.ColorCount(), 64);
    EXPECT_EQ(p.ColorFrom(), 0xFF0000u);
    int before = p.repaintCount();
    p.setColorTo(p.ColorTo());
    p.setDirection(p.Direction());
    EXPECT_EQ(p.repaintCount(), before);
    p.setColorTo(clWhite);
    EXPECT_EQ(p.repaintCount(), before + 1);

    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::green);
    QPainter painter(&img);
    TGradientPanel::paintGradient(painter, 0, 10, 0, clWhite, 4, TGradientPanel::EllipticIn);
    painter.end();
    EXPECT_EQ(img.pixel(5, 5), QColor(Qt::green).rgb());
}

} // namespace
