// The page stream, the splay-tree code and the page list: byte layout of
// the report file, reading pages in any order, coded pages, the old
// header, spilling to a temporary file, and damaged files refused.
#include "platform/canvas/RecordingCanvas.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepCompress.h"
#include "reporting/page/TRepPageList.h"
#include "reporting/page/TRepStream.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace rep;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
// Lists the first count bits in the order they are coded, lowest bit of each byte first. The code
// 00000001 is therefore stored as the byte 0x80.
QString bits(const QByteArray &code, int count)
{
    QString s;
    for (int i = 0; i < count; ++i) s += (uchar(code[i / 8]) >> (i % 8)) & 1 ? '1' : '0';
    return s;
}

// The extra lines make pages of different lengths, so that records do not fall at regular offsets.
canvas::Page pageWithText(const QString &text, int extraLines = 0)
{
    canvas::RecordingCanvas c(794, 1123, 96, 96);
    c.textOut(10, 10, text);
    for (int i = 0; i < extraLines; ++i) c.line(i, 0, i, 100);
    return c.takePage();
}

qint32 i32(const QByteArray &b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// A page list on a fresh in-memory stream with the pages appended.
void fill(TRepPageList &list, const std::vector<canvas::Page> &pages, bool coded, int limit = 1 << 24)
{
    list.SetStream(std::make_unique<TRepStream>(limit));
    list.SetCompression(coded);
    for (const auto &p : pages) list.AppendPage(p);
    list.Finish();
}
} // namespace

TEST(TRepCompress, CodesOfAFreshCoder)
{
    // clang-format off
    const struct { int value; const char *code; } cases[] = {
        {0, "00000001"}, {1, "00000010"}, {254, "11111111"}, {255, "000000000"},
    };
    // clang-format on
    for (const auto &c : cases) {
        // Each case needs a new coder, because coding a byte changes the codes that follow. In the
        // fresh tree, values 0 to 254 have the code value + 1 in eight bits, and 255 needs nine.
        TRepCompress coder;
        coder.EncodeByte(std::uint8_t(c.value));
        int n = int(strlen(c.code));
        coder.Flush();
        EXPECT_EQ(bits(coder.Output(), n), QString(c.code)) << c.value;
        // Flush fills up the last byte, so the nine-bit code takes two bytes.
        EXPECT_EQ(coder.Output().size(), (n + 7) / 8);
    }
}

TEST(TRepCompress, AbcGivesNineteenBits)
{
    TRepCompress coder;
    for (char c : QByteArray("abc")) coder.EncodeByte(std::uint8_t(c));
    coder.Flush();
    // The first byte 0x46, read from its low bit, is 01100010 or 98, which is 'a' (97) plus one as
    // in a fresh tree. Nineteen bits in all, against 24 for three fresh codes, show the tree
    // adapting.
    EXPECT_EQ(coder.Output().toHex(), QByteArray("463d01"));
}

TEST(TRepCompress, DecodesWhatWasCoded)
{
    QByteArray data;
    // Six bytes in seven are 0, 1 or 2 and the seventh is random, so the tree meets both frequent
    // and rare values.
    for (int i = 0; i < 5000; ++i) data.append(char(i % 7 == 0 ? QRandomGenerator::global()->bounded(256) : i % 3));
    for (int len : {0, 1, 2, 3, 17, 5000}) {
        QByteArray in = data.left(len);
        TRepCompress coder;
        for (char c : in) coder.EncodeByte(std::uint8_t(c));
        coder.Flush();
        TRepCompress decoder;
        decoder.SetInput(coder.Output().constData(), coder.Output().size());
        QByteArray out;
        // The code has no end mark: the reader must know how many bytes to ask for.
        for (int i = 0; i < len; ++i) out.append(char(decoder.DecodeByte()));
        EXPECT_EQ(out, in) << len;
        if (len == 0) {
            EXPECT_THROW(decoder.DecodeByte(), ERepError) << "reads past its code";
        }
    }
}

TEST(TRepStream, SpillsToAnRpfFileBeyondItsLimit)
{
    // Kept outside the block so that the file can be looked for after the stream is destroyed.
    QString tempName;
    {
        TRepStream s(100);
        QByteArray a(100, 'a');
        s.Write(a.constData(), a.size());
        EXPECT_TRUE(s.InMemory());
        // Exactly 100 bytes still fit the limit; the 101st moves everything to the file, with size
        // and position carried over.
        s.Write("b", 1);
        ASSERT_FALSE(s.InMemory());
        tempName = s.TemporaryFileName();
        EXPECT_TRUE(QFileInfo(tempName).fileName().startsWith("RPF"));
        EXPECT_TRUE(QFile::exists(tempName));
        EXPECT_EQ(s.Size(), 101);
        EXPECT_EQ(s.Position(), 101);
        char buf[101];
        s.Seek(0);
        s.ReadBuffer(buf, 101);
        EXPECT_EQ(QByteArray(buf, 101), a + "b");
    }
    EXPECT_FALSE(QFile::exists(tempName));
}

TEST(TRepPageList, OnePageLayout)
{
    TRepPageList list;
    canvas::Page page = pageWithText("one");
    fill(list, {page}, false);
    QByteArray pageBytes = page.toBytes();
    TRepStream *s = list.Stream();
    QByteArray all(s->Size(), 0);
    s->Seek(0);
    s->ReadBuffer(all.data(), all.size());
    // A 128-byte header, then a record: page number, forward link, the page's bytes and a back
    // link, with four bytes for each number.
    ASSERT_EQ(all.size(), 128 + 4 + 4 + pageBytes.size() + 4);
    EXPECT_EQ(qFromLittleEndian<quint16>(all.constData()), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(all.constData() + 2), 40);
    EXPECT_EQ(i32(all, 8), 1);
    // The byte at 25 tells whether pages are coded.
    EXPECT_EQ(all[25], 0);
    EXPECT_EQ(i32(all, 128), 1);
    // The forward link gives the offset where the next record would start, which for the last page
    // is the end of the file. The back link holds the start of its own record, so the last four
    // bytes of the file lead to the last page.
    EXPECT_EQ(i32(all, 132), all.size());
    EXPECT_EQ(all.mid(136, pageBytes.size()), pageBytes);
    EXPECT_EQ(i32(all, all.size() - 4), 128);
    double days;
    quint64 raw = qFromLittleEndian<quint64>(all.constData() + 16);
    memcpy(&days, &raw, 8);
    // The header keeps the date as a double counting days from 30 December 1899, with the time as
    // the fraction. The tolerance of one day covers that fraction.
    EXPECT_NEAR(days, QDate(1899, 12, 30).daysTo(QDate::currentDate()), 1.0);
}

TEST(TRepPageList, PagesReadInAnyOrderPlainAndCoded)
{
    std::vector<canvas::Page> pages = {pageWithText("first", 3), pageWithText("second", 50), pageWithText("third", 7)};
    for (bool coded : {false, true}) {
        TRepPageList list;
        fill(list, pages, coded, 200); // small limit: also on the temporary file
        EXPECT_FALSE(list.Stream()->InMemory());
        // Starts at the end, jumps back, steps forward and asks for the same page twice, so links
        // are followed in both directions.
        for (int n : {3, 1, 2, 2, 3, 1}) {
            auto p = list.GetPage(n);
            ASSERT_TRUE(p) << n;
            EXPECT_EQ(*p, pages[n - 1]) << "page " << n << " coded " << coded;
        }
        // A page number out of range gives null and does not throw.
        EXPECT_EQ(list.GetPage(4), nullptr);
        EXPECT_EQ(list.GetPage(0), nullptr);
    }
}

TEST(TRepPageList, SavedFileLoadsWithItsOwnCodingAndStays)
{
    testsupport::ScratchHome home;
    std::vector<canvas::Page> pages = {pageWithText("a", 40), pageWithText("b", 2)};
    TRepPageList writer;
    fill(writer, pages, true);
    QString path = home.file("saved.RPF");
    // A failed save throws and leaves the list usable, as the next save shows.
    EXPECT_THROW(writer.SaveAs(home.file("no/such/folder.RPF")), ERepError);
    writer.SaveAs(path);
    {
        // The inner block destroys the reader before the file is checked: a loaded file must stay,
        // unlike the stream's own temporary file.
        TRepPageList reader; // compression off until the file says
        reader.LoadFromFile(path);
        EXPECT_EQ(reader.PageCount(), 2);
        EXPECT_TRUE(reader.Compression());
        EXPECT_EQ(*reader.GetPage(1), pages[0]);
        EXPECT_EQ(*reader.GetPage(2), pages[1]);
    }
    EXPECT_TRUE(QFile::exists(path));
}

TEST(TRepPageList, EmptyReportLoads)
{
    testsupport::ScratchHome home;
    TRepPageList writer;
    fill(writer, {}, false);
    QString path = home.file("empty.RPF");
    writer.SaveAs(path);
    EXPECT_EQ(readFile(path).size(), 128);
    TRepPageList reader;
    reader.LoadFromFile(path);
    EXPECT_EQ(reader.PageCount(), 0);
}

TEST(TRepPageList, OldShortHeaderIsUpgraded)
{
    testsupport::ScratchHome home;
    canvas::Page page = pageWithText("old");
    QByteArray pb = page.toBytes();
    // The old header is four bytes shorter. The page count is at 8 in both forms, but the coding
    // flag is at 21 instead of 25.
    QByteArray file(124, 0);
    qToLittleEndian<quint16>(3, file.data());
    qToLittleEndian<quint16>(40, file.data() + 2);
    qToLittleEndian<qint32>(1, file.data() + 8);
    file[21] = 0; // plain pages
    QByteArray rec(8, 0);
    qToLittleEndian<qint32>(1, rec.data());
    // Links in the old file count from its own start, so the first record is at 124 and not 128.
    // Reading the page shows that the loader allows for the difference.
    qToLittleEndian<qint32>(124 + 8 + pb.size() + 4, rec.data() + 4);
    QByteArray back(4, 0);
    qToLittleEndian<qint32>(124, back.data());
    file += rec + pb + back;
    QString path = home.file("old.RPF");
    writeFile(path, file);
    TRepPageList reader;
    reader.LoadFromFile(path);
    EXPECT_EQ(reader.PageCount(), 1);
    EXPECT_FALSE(reader.Compression());
    EXPECT_EQ(*reader.GetPage(1), page);
}

// Every damage gives the report error, never a crash, a hang or a read
// outside the file.
TEST(TRepPageList, DamagedFilesAreRefused)
{
    testsupport::ScratchHome home;
    std::vector<canvas::Page> pages = {pageWithText("p1", 2), pageWithText("p2", 3), pageWithText("p3", 4)};
    for (bool coded : {false, true}) {
        TRepPageList writer;
        fill(writer, pages, coded);
        QString goodPath = home.file("good.RPF");
        writer.SaveAs(goodPath);
        const QByteArray good = readFile(goodPath);
        // Record starts are found by following the forward links, since page lengths vary. The
        // back link of page 2 is thus the four bytes just before r3.
        const qint64 r1 = 128, r2 = i32(good, r1 + 4), r3 = i32(good, r2 + 4);
        auto patched = [&](qint64 at, qint32 v) {
            QByteArray b = good;
            qToLittleEndian<qint32>(v, b.data() + at);
            return b;
        };
        const struct {
            const char *name;
            QByteArray bytes;
        } cases[] = {
            {"shorter than a header", good.left(60)},
            {"cut in the last page", good.left(good.size() - 7)},
            {"page count beyond the file", patched(8, 100000)},
            {"negative page count", patched(8, -1)},
            {"last link outside", patched(good.size() - 4, 1 << 30)},
            {"last link into the header", patched(good.size() - 4, 4)},
            {"forward link outside", patched(r1 + 4, 1 << 30)},
            {"forward link back to itself", patched(r1 + 4, qint32(r1))},
            {"forward link loops to page 1", patched(r2 + 4, qint32(r1 + 12))},
            {"back link loops", patched(r3 - 4, qint32(r3))},
            {"wrong page number", patched(r2, 7)},
            {"page data garbage", patched(r1 + 8 + (coded ? 4 : 0), 0x7fffffff)},
        };
        for (const auto &c : cases) {
            QString path = home.file("bad.RPF");
            writeFile(path, c.bytes);
            TRepPageList reader;
            bool refused = false;
            // Loading and reading share one try block, as some damage may be noticed only when a
            // page is fetched. The order 3, 1, 2, 3 uses the links both ways. An exception of
            // another type is not caught here and fails the test.
            try {
                reader.LoadFromFile(path);
                for (int n : {3, 1, 2, 3}) reader.GetPage(n);
            } catch (const ERepError &e) {
                refused = true;
                EXPECT_FALSE(e.message().isEmpty());
            }
            EXPECT_TRUE(refused) << c.name << " coded " << coded;
        }
    }
}

// Pages appended by a worker while they are read here: every page read is
// whole and the right one.
TEST(TRepPageList, ReadsWhileAWorkerAppends)
{
    TRepPageList list;
    // The limit is low enough for the stream to move to its temporary file while pages are still
    // being added.
    list.SetStream(std::make_unique<TRepStream>(4000));
    list.SetCompression(true);
    const int total = 150;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 1; i <= total; ++i) list.AppendPage(pageWithText(QString("page %1").arg(i), i % 13));
        list.Finish();
    }));
    worker->start();
    int checked = 0;
    // Goes on after the worker has ended until at least 150 pages were checked, so a fast worker
    // cannot leave the test with little to compare.
    while (!worker->isFinished() || checked < total) {
        int count = list.PageCount();
        if (count == 0) continue;
        // Reads the newest page, the first and one in the middle, which moves the reading place
        // while the worker writes at the end.
        for (int n : {count, 1, (count + 1) / 2}) {
            auto p = list.GetPage(n);
            if (!p) continue; // counted before its record was complete
            ASSERT_EQ(p->commands.at(0).text, QString("page %1").arg(n));
            ++checked;
        }
    }
    // Joins the thread before the final count and before the QThread object is deleted.
    worker->wait();
    EXPECT_EQ(list.PageCount(), total);
}
