// The shared string table: de-duplication, reference counts, and how the
// writer splits strings over SST and CONTINUE records.
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/SST.h"
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/XlsError.h"
#include <gtest/gtest.h>

using namespace xls;

namespace {
struct Rec {
    quint16 id;
    QByteArray data;
};
// Walks the stream by record header, id word then length word, so 0x003C continuations stay
// separate entries and tests can see where the writer broke a string. Stops once fewer than four
// bytes are left.
QVector<Rec> split(const QByteArray &b)
{
    QVector<Rec> out;
    for (qint64 p = 0; p + 4 <= b.size();) {
        const int size = GetWord(b, p + 2);
        out.push_back({GetWord(b, p), b.mid(p + 4, size)});
        p += 4 + size;
    }
    return out;
}
QVector<Rec> save(TSST &sst)
{
    TStreamWriter w;
    sst.SaveToStream(w);
    // Checked on each save here, so the size worked out beforehand must match the bytes written
    // for every table shape tested.
    EXPECT_EQ(sst.TotalSize(), w.bytes().size());
    return split(w.bytes());
}
} // namespace

TEST(SST, EmptyTable)
{
    TSST sst;
    const auto r = save(sst);
    ASSERT_EQ(r.size(), 2);
    // Two 32-bit counts, total uses and distinct strings, both zero.
    EXPECT_EQ(r[0].data, QByteArray(8, '\0'));
    EXPECT_EQ(r[1].id, 0x00FF);
    EXPECT_EQ(r[1].data, QByteArray::fromHex("0800"));
}

TEST(SST, ExtSstBuckets)
{
    // The bucket size doubles as the table grows: 1000 / 8 and 2000 / 16 both give 125 buckets of
    // 8 bytes, after a 2-byte bucket size.
    for (auto [count, perBucket, buckets] : {std::tuple{1000, 8, 125}, std::tuple{2000, 16, 125}}) {
        TSST sst;
        for (int i = 0; i < count; ++i) sst.AddString(QString::number(i));
        const auto r = save(sst);
        EXPECT_EQ(GetWord(r.back().data, 0), perBucket);
        EXPECT_EQ(r.back().data.size(), 2 + 8 * buckets);
    }
}

TEST(SST, LongStringContinuesWithItsOptionByte)
{
    // A first string that leaves 100 bytes free, then 5000 8-bit characters.
    TSST sst;
    // 8224 data bytes less the 8 of counts, 3 of string header and 100 kept free. The second
    // string spends 3 of those 100 on its own header, so 97 characters fit and 4903 go on.
    sst.AddString(QString(8224 - 8 - 100 - 3, QLatin1Char('x')));
    sst.AddString(QString(5000, QLatin1Char('y')));
    const auto r = save(sst);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].data.size(), 8224);
    EXPECT_EQ(r[0].data.right(97), QByteArray(97, 'y'));
    EXPECT_EQ(r[1].id, 0x003C);
    EXPECT_EQ(quint8(r[1].data[0]), 0);
    EXPECT_EQ(r[1].data.size(), 1 + 4903);
}

TEST(SST, WideStringSwitchesWidthAtTheRecordEnd)
{
    // A full first record has room for (8224 - 11) / 2 = 4106 wide characters. That reaches past
    // 4000 narrow ones, so the string starts wide; it falls short of 5000, so the narrow part is
    // written first and the record ends early.
    for (auto [latin, firstWide] : {std::pair{5000, false}, std::pair{4000, true}}) {
        TSST sst;
        QString s(latin, QLatin1Char('a'));
        s += QString(3000, QChar(0x0416));
        sst.AddString(s);
        const auto r = save(sst);
        ASSERT_GE(r.size(), 3);
        // Offset 10 is the string's option byte, after 8 bytes of counts and the 2-byte length.
        EXPECT_EQ(quint8(r[0].data[10]) & 1, firstWide ? 1 : 0);
        if (!firstWide) {
            EXPECT_EQ(r[0].data.size(), 8 + 3 + 5000);
            EXPECT_EQ(quint8(r[1].data[0]), 1);
        }
    }
}

TEST(SST, ReferenceCountsAndDeduplication)
{
    TSST sst;
    auto a = TLabelSSTRecord::CreateForCell(0, 0, 15, &sst);
    auto b = TLabelSSTRecord::CreateForCell(1, 0, 15, &sst);
    a->SetText(QStringLiteral("abc"));
    b->SetText(QStringLiteral("abc"));
    EXPECT_EQ(a->Entry(), b->Entry());
    EXPECT_EQ(a->Entry()->Refs, 2u);
    b->SetText(QStringLiteral("abd"));
    EXPECT_EQ(a->Entry()->Refs, 1u);
    // Destroying the cell gives up the last use of "abc"; the entry itself goes with
    // DeleteUnreferenced.
    a.reset();
    sst.DeleteUnreferenced();
    EXPECT_EQ(sst.Count(), 1);
    EXPECT_EQ(sst[0]->Text(), QStringLiteral("abd"));
}

// Counts are 32-bit: a string used by more than 65535 cells is never
// counted down to zero and dropped, and the header's total is the real sum.
TEST(SST, MoreThan65535UsesOfOneString)
{
    TSST sst;
    std::vector<std::unique_ptr<TLabelSSTRecord>> cells;
    for (int i = 0; i < 70000; ++i) {
        // Rows 0 to 65535 of column 0, then 0 to 4463 of column 1.
        cells.push_back(TLabelSSTRecord::CreateForCell(i % 65536, i / 65536, 15, &sst));
        cells.back()->SetText(QStringLiteral("Total"));
    }
    auto other = TLabelSSTRecord::CreateForCell(0, 9, 15, &sst);
    other->SetText(QStringLiteral("Nume"));
    // One cell is destroyed, leaving 69999 uses of "Total" and one of "Nume": 70000 uses, 2
    // strings.
    cells.resize(69999);
    sst.DeleteUnreferenced();
    ASSERT_EQ(sst.Count(), 2);
    const auto r = save(sst);
    EXPECT_EQ(GetCardinal(r[0].data, 0), 70000u);
    EXPECT_EQ(GetCardinal(r[0].data, 4), 2u);
}

TEST(SST, TextLimits)
{
    TSST sst;
    EXPECT_NO_THROW(sst.AddString(QString(65535, QLatin1Char('a'))));
    EXPECT_THROW(sst.AddString(QString(65536, QLatin1Char('a'))), XlsError);
}

TEST(SST, LabelIndexMustExist)
{
    TSST sst;
    sst.AddString(QStringLiteral("a"));
    // The cell asks for index 1, while the table holds index 0 alone.
    TLabelSSTRecord cell(0x00FD, QByteArray::fromHex("00000000 0F00 01000000").replace(' ', ""));
    EXPECT_THROW(cell.AttachToSST(&sst), XlsError);
}
