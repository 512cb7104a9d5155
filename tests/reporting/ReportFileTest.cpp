// Report files end to end: pages drawn through the report printer, saved,
// loaded back and replayed equal command for command; a three-page file
// read by an independent python reader; damaged page sizes refused.
#include "platform/canvas/PagePlayer.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinter.h"
#include "reporting/preview/TRepPreview.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtEndian>
#include <climits>
#include <gtest/gtest.h>

using namespace rep;

namespace {
// Draws small receipt pages through a printer, saves them to a report file and checks what comes
// back from it. Drawing and saving are shared by the tests, and copies of the recorded pages serve
// as the expected result. One test loads the file with a second printer and compares commands and
// pixels, another hands it to a python script and compares the JSON it prints. The last one
// overwrites chosen bytes in a good file and expects either a refusal naming the page or a load
// that can be replayed. It ends by changing a file that a printer has already loaded.
void drawReceipt(TRepPrinter &p, int page)
{
    canvas::Canvas &c = *p.GetCanvas();
    canvas::Font f;
    f.family = "Arial";
    // Native units are tenths of a millimetre, so 40 asks for a font 4 mm high whatever the
    // resolution of the device.
    f.pixelHeight = p.ToDeviceHeight(40);
    f.style = canvas::Bold;
    c.setFont(f);
    c.textOut(p.ToDeviceX(100), p.ToDeviceY(100), QString::fromUtf8("Chitanta nr. %1 — Birlova").arg(page));
    c.setPen({0xff000000, 2, canvas::PenStyle::Solid});
    // The brush has to stay clear: the heading is already drawn inside this rectangle, and a solid
    // white fill would cover it.
    c.setBrush({0xffffffff, canvas::BrushStyle::Clear});
    c.rectangle(QRect(p.ToDeviceX(80), p.ToDeviceY(80), p.ToDeviceWidth(1800), p.ToDeviceHeight(600)));
    c.line(p.ToDeviceX(80), p.ToDeviceY(200), p.ToDeviceX(1880), p.ToDeviceY(200));
    f.family = "Courier New";
    f.style = 0;
    c.setFont(f);
    // The number of amounts grows with the page, 3 on page 1 and 9 on page 3, so swapped pages
    // can't compare equal. The texts run 0.00, 125.00, 250.00 and so on, 40 units apart.
    for (int i = 0; i < page * 3; ++i)
        c.textOut(p.ToDeviceX(1800), p.ToDeviceY(250 + 40 * i), QString("%1.00").arg(i * 125), canvas::AlignRight);
}

QString recordFile(const QString &path, int pages, bool coded, std::vector<canvas::Page> *recorded)
{
    TRepPrinter p;
    p.SetCompression(coded);
    p.BeginDocument();
    for (int i = 1; i <= pages; ++i) {
        p.NewPage();
        drawReceipt(p, i);
        // The page is copied here, after drawing and before the next NewPage, while the canvas
        // still holds this page. The cast relies on the printer handing out a RecordingCanvas.
        if (recorded) recorded->push_back(static_cast<canvas::RecordingCanvas *>(p.GetCanvas())->page());
    }
    p.EndDocument();
    p.SaveToFile(path);
    return path;
}
} // namespace

TEST(ReportFile, LoadedPagesReplayEqualCommandForCommand)
{
    testsupport::ScratchHome home;
    // Both settings write to the same file name, so the second round also replaces an existing
    // file.
    for (bool coded : {false, true}) {
        std::vector<canvas::Page> recorded;
        QString path = recordFile(home.file("r.RPF"), 2, coded, &recorded);
        TRepPrinter loaded;
        loaded.LoadFromFile(path);
        ASSERT_EQ(loaded.PageCount(), 2);
        for (int n = 1; n <= 2; ++n) {
            auto page = loaded.GetPageMetafile(n);
            ASSERT_TRUE(page);
            EXPECT_EQ(*page, recorded[n - 1]);
            // and it draws the same pixels
            QImage a(page->width, page->height, QImage::Format_RGB32), b = a;
            // A new QImage has undefined pixels, so both need a fill before they can be compared.
            // Up to here b shares the data of a; writing to them separates the two.
            a.fill(Qt::white);
            b.fill(Qt::white);
            QPainter pa(&a), pb(&b);
            canvas::PagePlayer::replay(*page, pa);
            canvas::PagePlayer::replay(recorded[n - 1], pb);
            pa.end();
            pb.end();
            EXPECT_EQ(a, b);
            // Equal images could both be blank, so one pixel must be drawn. The frame starts 80
            // units down a page of 2970, and the middle column lies between its sides at 80 and
            // 1880. The extra pixel aims inside the line rather than at its edge.
            EXPECT_NE(a.pixel(page->width / 2, page->height * 80 / 2970 + 1), qRgb(255, 255, 255))
                << "the frame's top line is drawn";
        }
    }
}

TEST(ReportFile, ThreePagesReadByAnIndependentReader)
{
    testsupport::ScratchHome home;
    for (bool coded : {false, true}) {
        std::vector<canvas::Page> recorded;
        QString path = recordFile(home.file(coded ? "coded.RPF" : "plain.RPF"), 3, coded, &recorded);
        QFile script(testsupport::sourcePath("tests/reporting/fixtures/read_report_file.py"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        auto r = testsupport::runPython(QString::fromUtf8(script.readAll()), {path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QJsonObject doc = QJsonDocument::fromJson(r.out).object();
        EXPECT_EQ(doc["count"].toInt(), 3);
        EXPECT_EQ(doc["coded"].toInt(), coded ? 1 : 0);
        // The creation date counts days from 30 December 1899. The tolerance of one day allows for
        // a time fraction and for a run that passes midnight.
        EXPECT_NEAR(doc["created"].toDouble(), QDate(1899, 12, 30).daysTo(QDate::currentDate()), 1.0);
        QJsonArray pages = doc["pages"].toArray();
        ASSERT_EQ(pages.size(), 3);
        for (int n = 0; n < 3; ++n) {
            QJsonObject pg = pages[n].toObject();
            const canvas::Page &want = recorded[n];
            EXPECT_EQ(pg["width"].toInt(), want.width);
            EXPECT_EQ(pg["height"].toInt(), want.height);
            QJsonArray cmds = pg["commands"].toArray();
            ASSERT_EQ(cmds.size(), qsizetype(want.commands.size()));
            for (int k = 0; k < cmds.size(); ++k) {
                QJsonObject c = cmds[k].toObject();
                const canvas::Command &w = want.commands[k];
                EXPECT_EQ(c["op"].toInt(), int(w.op));
                QJsonArray ints = c["ints"].toArray();
                // The sizes are asserted before the loop because a missing JSON element reads as 0
                // and could pass for a real zero.
                ASSERT_EQ(ints.size(), w.intCount);
                for (int i = 0; i < w.intCount; ++i) EXPECT_EQ(ints[i].toInt(), w.ints[i]);
                EXPECT_EQ(c["text"].toString(), w.hasText ? w.text : QString());
            }
        }
        // Index 1 is the heading, since the font command comes first. The literal checks the UTF-8
        // dash without going through the recorded page.
        EXPECT_EQ(pages[0].toObject()["commands"].toArray()[1].toObject()["text"].toString(),
                  QString::fromUtf8("Chitanta nr. 1 — Birlova"));
    }
}

// A report file whose page carries a size outside sane bounds, or a
// resolution of 0, is refused as damaged when it is loaded; a page with
// extreme coordinates and font heights loads and plays. A page that turns
// unreadable after the load shows blank in the preview.
TEST(ReportFile, DamagedPageSizesAreRefusedAndThePreviewStaysUp)
{
    testsupport::ScratchHome home;
    const QString good = recordFile(home.file("good.RPF"), 3, false, nullptr);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    // Each record: page number, forward link, the page (its ints from 8 on).
    auto pageAt = [&](int n) {
        qint64 at = 128;
        for (int i = 1; i < n; ++i) at = qFromLittleEndian<qint32>(bytes.constData() + at + 4);
        return at + 8;
    };
    // Works on a fresh copy, so each case differs from the good file in just one 32-bit field. The
    // field offset counts from the start of the page, not of the record.
    auto patched = [&](int page, int field, qint32 value) {
        QByteArray b = bytes;
        qToLittleEndian(value, b.data() + pageAt(page) + field);
        return b;
    };
    // The first command of a page is its font: op, count, flags, then the height.
    const int fontHeight = 28 + 4;
    // Guards the offsets below: if the commands began elsewhere, the font cases would damage other
    // bytes and prove nothing.
    ASSERT_EQ(int(bytes[pageAt(2) + 28]), int(canvas::Op::SetFont));
    // A null refusal means the file must load; otherwise the text must appear in the error. The
    // patched offsets 8 and 12 are width and height, 16 and 20 the two resolutions.
    const struct {
        const char *what;
        QByteArray file;
        const char *refusal;
    } cases[] = {
        {"as written", bytes, nullptr},
        {"page 1 one pixel wide", patched(1, 8, 1), "page 1"},
        {"page 2 ten thousand pixels high", patched(2, 12, 10000), "page 2"},
        {"page 3 of the most negative width", patched(3, 8, INT_MIN), "page 3"},
        {"page 2 at 0 dpi", patched(2, 16, 0), "page 2"},
        {"page 1 at 2,000,000 dpi down", patched(1, 20, 2000000), "page 1"},
        {"a font of the most negative height", patched(2, fontHeight, INT_MIN), nullptr},
        {"a font of the greatest height", patched(2, fontHeight, INT_MAX), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = home.file("case.RPF");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();
        TRepPrinter loaded;
        if (c.refusal) {
            try {
                loaded.LoadFromFile(path);
                // Reached only when the load returns normally, which would otherwise let a damaged
                // file pass unnoticed.
                ADD_FAILURE() << "loaded";
            } catch (const ERepError &e) {
                EXPECT_TRUE(e.message().contains("damaged")) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(c.refusal)) << e.message().toStdString();
            }
            continue;
        }
        loaded.LoadFromFile(path);
        ASSERT_EQ(loaded.PageCount(), 3);
        for (int n = 1; n <= 3; ++n) {
            auto page = loaded.GetPageMetafile(n);
            ASSERT_TRUE(page);
            // Replays into a quarter-size image through a target rectangle, so extreme font
            // heights also go through scaling. No pixels are checked; the replay just has to
            // finish.
            QImage img(page->width / 4, page->height / 4, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter painter(&img);
            canvas::PagePlayer::replay(*page, painter, QRectF(img.rect()));
        }
    }
    // The file changes under a loaded printer: the preview shows the page blank.
    TRepPrinter loaded;
    loaded.LoadFromFile(good);
    TRepPreviewImage image;
    image.SetPrinter(&loaded);
    image.ShowPage(2);
    EXPECT_TRUE(image.HasPage());
    QFile out(good);
    // ReadWrite keeps the existing content; WriteOnly alone would truncate the file and lose the
    // other pages.
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    // The offsets were computed from the bytes of this same file, which is still unchanged on
    // disk. Offset 8 is the width, set to 1 as in the first refused case.
    out.seek(pageAt(2) + 8);
    const char one[4] = {1, 0, 0, 0};
    out.write(one, 4);
    out.close();
    // Moves away from page 2 first, so that showing it again is a real change of page.
    image.ShowPage(1);
    image.ShowPage(2);
    EXPECT_FALSE(image.HasPage());
    // Grabbing renders the widget without showing it, which runs its painting while it has no
    // page.
    image.resize(200, 280);
    image.grab();
}
