// Canvas pages: every command survives the binary format, damaged bytes
// are refused, replay draws what was recorded, fonts resolve to the
// Liberation fonts, JPEG pictures decode through libjpeg.
#include "platform/canvas/CanvasPage.h"
#include "platform/canvas/FontMetrics.h"
#include "platform/canvas/JpegDecoder.h"
#include "platform/canvas/PagePlayer.h"
#include "platform/canvas/RecordingCanvas.h"
#include "support/JpegFrames.h"
#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace canvas;
using testsupport::withFrameSize;

namespace {
// JPEG loses detail even at quality 95, so tests that read such a picture back allow each colour a
// difference of a few levels.
QByteArray jpegOf(const QImage &img)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 95);
    return b;
}

Page samplePage()
{
    // At 96 dpi this is about 106 by 79 mm, within the sizes Page::fromBytes accepts. A page too
    // small would be refused whatever its commands.
    RecordingCanvas c(400, 300, 96, 96);
    Font f;
    f.family = "Times New Roman";
    f.pixelHeight = 20;
    f.style = Bold | Italic;
    f.color = 0xff102030;
    // The font must stay the first command: DamagedBytesAreRefused patches the bytes at its fixed
    // position.
    c.setFont(f);
    c.setPen({0xffff0000, 3, PenStyle::Dash});
    c.setBrush({0xff00ff00, BrushStyle::Solid});
    c.setBkMode(false, 0xffeeeeee);
    c.textOut(10, 20, QString::fromUtf8("Chitanta ăîșț €"), AlignRight | AlignBaseline);
    c.textRect(QRect(5, 5, 50, 20), 6, 7, "clipped");
    c.line(0, 0, 100, 50);
    c.rectangle(QRect(10, 10, 80, 40));
    c.fillRect(QRect(1, 2, 3, 4));
    c.ellipse(QRect(20, 20, 30, 30));
    c.roundRect(QRect(30, 30, 40, 40), 8, 6);
    c.setClipRect(QRect(0, 0, 200, 200));
    c.clearClip();
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    c.drawImage(QRect(0, 0, 8, 8), img);
    c.drawJpeg(QRect(8, 8, 8, 8), jpegOf(img));
    return c.takePage();
}
} // namespace

TEST(CanvasPage, EveryCommandSurvivesTheFormat)
{
    Page p = samplePage();
    // Each drawing or setting call in samplePage() records one command, the two clip calls
    // included. A call added there changes this number.
    ASSERT_EQ(p.commands.size(), 15u);
    Page back = Page::fromBytes(p.toBytes());
    EXPECT_EQ(back, p);
    // Writing the page read back must give the same bytes, so reading and writing again changes
    // nothing in a stored page.
    EXPECT_EQ(back.toBytes(), p.toBytes());
}

TEST(CanvasPage, HeaderBytes)
{
    Page p;
    p.width = 794;
    p.height = 1123;
    QByteArray b = p.toBytes();
    // A page without commands is the header alone. The number of commands is its last field, at
    // byte 24, so the first command starts at byte 28.
    ASSERT_EQ(b.size(), 28);
    EXPECT_EQ(b.left(4), QByteArray("BCPG"));
    // 794 is 0x031a, stored with the low byte first as 1a 03 00 00.
    EXPECT_EQ(b.mid(8, 4), QByteArray::fromHex("1a030000"));
    EXPECT_EQ(b.mid(24, 4), QByteArray::fromHex("00000000"));
}

TEST(CanvasPage, DamagedBytesAreRefused)
{
    QByteArray good = samplePage().toBytes();
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray badOp = good;
    // Byte 28 is the low byte of the first command's op, right after the header, and 99 is no op
    // the reader accepts.
    badOp[28] = char(99);
    // The length sits at 28 + 4 + 12 = 44. The bytes ff ff ff 7f read as 2,147,483,647, far more
    // text than the page has bytes, so the reader must check the length against what is left.
    QByteArray hugeText = good;
    // the first command is SetFont: op, 3 ints, then the text length
    hugeText.replace(28 + 4 + 12, 4, QByteArray::fromHex("ffffff7f"));
    // The count at byte 24 becomes the largest 32-bit value while the commands stay as they were,
    // so the reader runs out of bytes long before the count is met.
    QByteArray hugeCount = good;
    hugeCount.replace(24, 4, QByteArray::fromHex("ffffffff"));
    // One byte too few and one too many are both refused: the commands must use up the bytes
    // exactly.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"magic", QByteArray("XXXX") + good.mid(4)},
        {"truncated", good.left(good.size() - 1)},
        {"trailing", good + "x"},
        {"op", badOp},
        {"text length", hugeText},
        {"command count", hugeCount},
    };
    for (const Case &c : cases) EXPECT_THROW(Page::fromBytes(c.bytes), PageFormatError) << c.name;
}

TEST(CanvasPage, ReplayDrawsTheRecordedShapesScaled)
{
    RecordingCanvas c(100, 100, 96, 96);
    // Without an outline the pixels tested below can only have the brush's colour or the white
    // background.
    c.setPen({0xff000000, 1, PenStyle::Clear});
    c.setBrush({0xffff0000, BrushStyle::Solid});
    c.fillRect(QRect(0, 0, 50, 50));
    c.setBrush({0xff0000ff, BrushStyle::Solid});
    c.ellipse(QRect(50, 50, 50, 50));
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // The page of 100 by 100 is played onto 200 by 200, so every page unit becomes two pixels.
    PagePlayer::replay(c.page(), painter, QRectF(0, 0, 200, 200));
    painter.end();
    // Pixel (50, 50) is page point (25, 25), inside the rectangle; (150, 150) is (75, 75), the
    // middle of the ellipse; (150, 50) is (75, 25), where nothing was drawn.
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(150, 150), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(150, 50), qRgb(255, 255, 255));
}

TEST(CanvasPage, TextIsDrawnBelowItsTopLeft)
{
    RecordingCanvas c(200, 60, 96, 96);
    Font f;
    f.pixelHeight = 40;
    c.setFont(f);
    c.textOut(10, 10, "HHHH");
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    PagePlayer::replay(c.page(), painter);
    painter.end();
    // Rows are searched from the top for the first dark pixel. The break leaves only the inner
    // loop; top being set ends the outer one.
    int top = -1;
    for (int y = 0; y < 60 && top < 0; ++y)
        for (int x = 0; x < 200; ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                top = y;
                break;
            }
    // The text was placed at y = 10. Were that taken as the baseline, the letters would rise above
    // it and top would be less than 10.
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 25);
}

TEST(FontMetrics, OfficeFontsResolveToLiberation)
{
    const struct {
        const char *asked, *family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
    };
    for (const auto &c : cases) {
        Font f;
        f.family = c.asked;
        f.pixelHeight = 20;
        // QFontInfo names the font really found, while QFont would only repeat the name asked for.
        // The lower-case "courier new" shows that case does not matter.
        EXPECT_EQ(QFontInfo(FontMetrics::qfont(f)).family(), QString(c.family)) << c.asked;
    }
}

TEST(FontMetrics, WidthsAreArialCompatible)
{
    Font f;
    f.family = "Arial";
    f.pixelHeight = 2048; // one pixel per font unit
    // Arial's advance widths in font units: H 1479, i 455, space 569.
    EXPECT_NEAR(FontMetrics::textWidth(f, "H"), 1479, 2);
    EXPECT_NEAR(FontMetrics::textWidth(f, "i"), 455, 2);
    // The three advances add up to 2,503, so the width of a text is the sum of its letters, the
    // space included.
    EXPECT_NEAR(FontMetrics::textWidth(f, "H i"), 1479 + 569 + 455, 3);
    f.family = "Courier New";
    EXPECT_NEAR(FontMetrics::textWidth(f, "MMMM"), 4 * 1229, 4);
}

TEST(JpegDecoder, DecodesColourAndRejectsDamage)
{
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(qRgb(200, 30, 40));
    QByteArray jpeg = jpegOf(img);
    QImage back = JpegDecoder::decode(jpeg);
    ASSERT_EQ(back.size(), QSize(16, 8));
    QRgb px = back.pixel(8, 4);
    // The picture has one colour throughout, so only the loss in JPEG's colour conversion and
    // rounding is left to allow for.
    EXPECT_NEAR(qRed(px), 200, 6);
    EXPECT_NEAR(qGreen(px), 30, 6);
    EXPECT_NEAR(qBlue(px), 40, 6);
    EXPECT_THROW(JpegDecoder::decode(QByteArray()), JpegError);
    EXPECT_THROW(JpegDecoder::decode(QByteArray("not a picture at all")), JpegError);
    // Twenty bytes still start like a JPEG but end before any picture data, so checking the first
    // bytes alone would not be enough.
    EXPECT_THROW(JpegDecoder::decode(jpeg.left(20)), JpegError);
}

TEST(CanvasPage, PicturesReplayStretched)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 20));
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(qRgb(20, 20, 220));
    RecordingCanvas c(100, 50, 96, 96);
    c.drawJpeg(QRect(0, 0, 50, 50), jpegOf(red));
    c.drawImage(QRect(50, 0, 50, 50), blue);
    // Recorded on top of the red picture's corner. Recording does not decode the bytes, so the
    // damage shows only when the page is played.
    c.drawJpeg(QRect(0, 0, 10, 10), QByteArray("damaged")); // left out, no crash
    // Passing through the bytes tests the pictures as they are stored, not just as they were
    // recorded.
    Page back = Page::fromBytes(c.page().toBytes());
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    PagePlayer::replay(back, painter, QRectF(0, 0, 200, 100));
    painter.end();
    // The page is doubled, so these are page points (30, 25) in the red picture and (75, 25) in
    // the blue one. The red went through JPEG and gets a tolerance; the blue must come back
    // exactly.
    QRgb left = img.pixel(60, 50), right = img.pixel(150, 50);
    EXPECT_NEAR(qRed(left), 220, 8);
    EXPECT_NEAR(qBlue(left), 20, 8);
    EXPECT_EQ(right, qRgb(20, 20, 220));
    // Page point (5, 5) lies under the damaged picture, and the red drawn before it must still be
    // there.
    EXPECT_NE(img.pixel(10, 10), qRgb(255, 255, 255));
}

namespace {
// A page of the given size with a red square and a line of text.
Page pageOfSize(int width, int height, int dpiX = 96, int dpiY = 96)
{
    RecordingCanvas c(width, height, dpiX, dpiY);
    c.setPen({0xff000000, 1, PenStyle::Clear});
    c.setBrush({0xffff0000, BrushStyle::Solid});
    // Red covers the whole page, so playing it visibly changes a white image; untouched() depends
    // on that.
    c.fillRect(QRect(0, 0, width, height));
    c.textOut(0, 0, "Chitanta");
    return c.takePage();
}

// True only if every pixel is still exactly white, the colour replayed() fills with before it
// plays. A page that draws only in white would count as untouched too.
bool untouched(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// Plays the page onto a fresh white image. The target may be smaller than the image or make no
// sense at all; the image's size does not depend on it.
QImage replayed(const Page &page, const QRectF &target, QSize size = {200, 200})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    PagePlayer::replay(page, painter, target);
    painter.end();
    return img;
}

} // namespace

// A page read from a file is refused unless each side lies between 10 mm
// and 2 m, at most 100 times the other, at 10 to 10,000 dots per inch; the
// player draws no page of another size.
TEST(CanvasPage, PagesOfInsaneSizeAreRefusedAndNeverPlayed)
{
    // A side in millimetres is pixels * 25.4 / dpi: 37 at 96 dpi gives 9.79 and is refused, 38
    // gives 10.05 and passes. The ratio of the sides is limited in pixels too: 40 at 10 dpi and
    // 4,100 at 1,000 dpi are about 102 and 104 mm, yet 4,100 / 40 = 102.5 is refused.
    const struct {
        const char *what;
        int w, h, dpiX, dpiY;
        bool sane;
    } cases[] = {
        {"A4 at 96 dpi", 794, 1123, 96, 96, true},
        {"A4 at 600 dpi", 4961, 7016, 600, 600, true},
        {"paper table extremes, 92 by 1,118 mm", 2173, 26409, 600, 600, true},
        {"one pixel by 10,000", 1, 10000, 96, 96, false},
        {"a side of 9.8 mm", 37, 1000, 96, 96, false},
        {"a side of 10.05 mm, 99.5 times longer", 38, 3780, 96, 96, true},
        {"a side of 10.05 mm, 199 times longer", 38, 7559, 96, 96, false},
        {"a side of 1,999.98 mm", 7559, 7559, 96, 96, true},
        {"a side of 2,000.25 mm", 7560, 7560, 96, 96, false},
        {"square in mm, 102.5 times longer in pixels", 40, 4100, 10, 1000, false},
        {"9 dpi", 100, 100, 9, 9, false},
        {"10,001 dpi", 10000, 10000, 10001, 10001, false},
        {"no width", 0, 1123, 96, 96, false},
        {"negative size", -794, -1123, 96, 96, false},
        {"most negative size", INT_MIN, INT_MIN, 96, 96, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        page.width = c.w;
        page.height = c.h;
        page.dpiX = c.dpiX;
        page.dpiY = c.dpiY;
        // The commands come from an ordinary page, so the cases differ only in size and
        // resolution.
        page.commands = pageOfSize(100, 100).commands;
        EXPECT_EQ(page.hasSaneSize(), c.sane);
        if (c.sane) {
            EXPECT_EQ(Page::fromBytes(page.toBytes()), page);
        } else {
            // Writing does not check the size; the refusal comes when the bytes are read.
            EXPECT_THROW(Page::fromBytes(page.toBytes()), PageFormatError);
        }
        // The page is played directly here, without passing through fromBytes, so the player must
        // make the same check itself.
        EXPECT_EQ(untouched(replayed(page, QRectF(0, 0, 200, 200))), !c.sane);
    }
}

// A sane page onto a degenerate target is not played; a stretch up to
// 10,000 times is.
TEST(CanvasPage, NoPlayUnderADegenerateTransform)
{
    const Page page = pageOfSize(100, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The stretch compares the two scales. A target of 200 by 0.02 scales the page of 100 by 100
    // by 2 across and 0.0002 down, a ratio of 10,000, which is still allowed; with 0.002 it is
    // 100,000.
    const struct {
        const char *what;
        QRectF target;
        bool drawn;
    } cases[] = {
        {"the page's own size", QRectF(0, 0, 100, 100), true},
        {"stretched 10,000 times across", QRectF(0, 0, 200, 0.02), true},
        {"stretched 100,000 times across", QRectF(0, 0, 200, 0.002), false},
        {"no width", QRectF(0, 0, 0, 100), false},
        {"negative height", QRectF(0, 100, 100, -100), false},
        {"not a number", QRectF(0, 0, nan, 100), false},
        {"infinite", QRectF(0, 0, inf, inf), false},
        {"an infinite corner", QRectF(-inf, 0, 100, 100), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PagePlayer::saneTransform(page, c.target), c.drawn);
        // Only refused targets are checked for pixels. An accepted one 0.02 pixels high may colour
        // no pixel at all, so its image would prove nothing.
        if (!c.drawn) {
            EXPECT_TRUE(untouched(replayed(page, c.target)));
        }
    }
    EXPECT_EQ(replayed(page, QRectF(0, 0, 100, 100)).pixel(50, 50), qRgb(255, 0, 0));
}

// Coordinates, sizes and font heights at the ends of the 32-bit range, as
// a damaged page may carry them, are played without overflow.
TEST(CanvasPage, ExtremeValuesOfADamagedPagePlayWithoutOverflow)
{
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    const std::int32_t extremes[] = {lo, lo + 1, -1, 0, hi - 1, hi};
    // The page keeps a sane size, about 53 mm a side, so it is not refused as a whole and the
    // extreme commands really reach the player.
    Page page = pageOfSize(200, 200);
    page.commands.clear();
    int k = 0;
    for (std::int32_t a : extremes) {
        for (std::int32_t b : extremes) {
            for (int op = 1; op <= kLastOp; ++op) {
                Command c;
                c.op = Op(op);
                c.intCount = kMaxCommandInts;
                // The values alternate through the slots. As the outer loops go through all 36
                // pairs, in both orders, each slot of each op meets every extreme, apart from the
                // slots set below.
                for (int i = 0; i < kMaxCommandInts; ++i) c.ints[i] = (i + k) % 2 ? a : b;
                // An opaque colour, since a value such as 0 has no alpha and would leave the
                // shapes transparent.
                if (c.op == Op::SetPen || c.op == Op::SetBrush || c.op == Op::SetBkMode)
                    c.ints[0] = std::int32_t(0xff000000);
                // This slot holds the kind of picture, and an extreme would name none. Using both
                // kinds sends the damaged data to both decoders.
                if (c.op == Op::Picture) c.ints[4] = k % 2 ? int(PictureKind::Jpeg) : int(PictureKind::Png);
                if (c.op == Op::SetFont) c.ints[1] = 0;
                c.hasText = c.op == Op::TextOut || c.op == Op::TextRect || c.op == Op::SetFont;
                c.text = c.op == Op::SetFont ? QStringLiteral("Arial") : QStringLiteral("Total de plata");
                c.hasData = c.op == Op::Picture;
                // The data begins with the JPEG start marker FF D8 but holds no picture, so
                // decoding has to fail without stopping the page.
                c.data = c.hasData ? QByteArray("\xFF\xD8 damaged") : QByteArray();
                page.commands.push_back(c);
                ++k;
            }
        }
    }
    // The reader accepts extreme coordinates: it checks the form of the commands and the size of
    // the page, so the player has to cope with the values.
    const Page back = Page::fromBytes(page.toBytes());
    EXPECT_EQ(back, page);
    // The image is not looked at, as most of the drawing falls far outside it. What counts is that
    // playing comes to an end.
    replayed(back, QRectF(0, 0, 200, 200));
    // Negative heights, zero and the largest integer must all end up between 1 and
    // kMaxPixelHeight.
    for (std::int32_t h : extremes) {
        Font f;
        f.pixelHeight = h;
        const int size = FontMetrics::qfont(f).pixelSize();
        EXPECT_GE(size, 1);
        EXPECT_LE(size, FontMetrics::kMaxPixelHeight);
    }
}

// The frame header is checked before anything is allocated: a few hundred
// bytes claiming 65,500 x 65,500 pixels are refused at once, and the page
// plays without them.
TEST(JpegDecoder, PicturesBeyondTheLimitsAreRefusedBeforeTheyAreAllocated)
{
    QImage img(16, 8, QImage::Format_RGB32);
    img.fill(qRgb(200, 30, 40));
    const QByteArray jpeg = jpegOf(img);
    // Each side may reach 16,384, and the area has a limit of its own: 8,000 by 6,251 is refused
    // although both sides are allowed.
    const struct {
        const char *what;
        quint16 w, h;
        bool read;
    } cases[] = {
        {"its own size", 16, 8, true},
        {"16,384 across", 16384, 8, true},
        {"16,384 down", 8, 16384, true},
        {"16,385 across", 16385, 8, false},
        {"16,385 down", 8, 16385, false},
        {"65,500 by 65,500", 65500, 65500, false},
        {"8,000 by 6,251: 50,008,000 pixels", 8000, 6251, false},
        {"no width", 0, 8, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the size in the header changes; the compressed data is still that of 16 by 8
        // pixels. Sizes within the limits must decode to the claimed size, and pixel (4, 4) is
        // tested because the real data covers it.
        const QByteArray bytes = withFrameSize(jpeg, c.w, c.h);
        if (c.read) {
            const QImage back = JpegDecoder::decode(bytes);
            EXPECT_EQ(back.size(), QSize(c.w, c.h));
            EXPECT_NEAR(qRed(back.pixel(4, 4)), 200, 6);
        } else {
            EXPECT_THROW(JpegDecoder::decode(bytes), JpegError);
        }
    }
    // The table has already required this size to throw; here only the wording of the message is
    // checked.
    try {
        JpegDecoder::decode(withFrameSize(jpeg, 65500, 65500));
    } catch (const JpegError &e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    RecordingCanvas c(100, 50, 96, 96);
    c.setPen({0xff000000, 1, PenStyle::Clear});
    c.setBrush({0xff0000ff, BrushStyle::Solid});
    c.fillRect(QRect(50, 0, 50, 50));
    c.drawJpeg(QRect(0, 0, 50, 50), withFrameSize(jpeg, 65500, 65500));
    // Played at its own size, so the pixels are page coordinates: x = 25 is in the middle of the
    // refused picture and x = 75 in the middle of the blue rectangle.
    const QImage page = replayed(Page::fromBytes(c.page().toBytes()), QRectF(0, 0, 100, 50), {100, 50});
    EXPECT_EQ(page.pixel(25, 25), qRgb(255, 255, 255)) << "the picture is left out";
    EXPECT_EQ(page.pixel(75, 25), qRgb(0, 0, 255)) << "the rest of the page plays";
}
