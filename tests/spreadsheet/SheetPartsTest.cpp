// Sheet names, page breaks, column entries and merged ranges of a worksheet.
#include "spreadsheet/book/SheetNameList.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/sheet/ColInfo.h"
#include "spreadsheet/sheet/PageBreaks.h"
#include "spreadsheet/sheet/Ranges.h"
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/book/Sheets.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/records/RecordStream.h"
#include <gtest/gtest.h>

using namespace xls;

// Checks the parts of a worksheet against exact bytes and values: sheet names, page breaks, column
// entries, merged ranges and whole worksheet sections. The list tests fill or load a list, write
// it through a TStreamWriter and compare the bytes, often with TotalSize as well. Two tests read
// the shared fixture instead, one through TXLSFile and one through TWorkbookImport. The section
// tests join records made by sheetRecord, and loadSheet wraps them in BOF and EOF; they need a
// TXLSFile with a new workbook first, because the sheet is loaded against that workbook's globals
// and string table.
TEST(SheetNames, UniqueNamesGetTheLowestFreeNumber)
{
    TSheetNameList names;
    EXPECT_EQ(names.AddUnique(QStringLiteral("Report")), QStringLiteral("Report"));
    EXPECT_EQ(names.AddUnique(QStringLiteral("Report")), QStringLiteral("Report1"));
    EXPECT_EQ(names.AddUnique(QStringLiteral("Report")), QStringLiteral("Report2"));
    TSheetNameList loaded;
    for (const char *n : {"Sheet", "Sheet1", "Sheet3"}) loaded.Add(QString::fromLatin1(n));
    // The gap is filled: 1 and 3 are taken, so the result is 2 and not 4.
    EXPECT_EQ(loaded.AddUnique(QStringLiteral("Sheet")), QStringLiteral("Sheet2"));
    TSheetNameList one;
    one.Add(QStringLiteral("Sheet1"));
    // The number goes after the whole requested name, so the 1 in Sheet1 is not counted up to
    // Sheet2.
    EXPECT_EQ(one.AddUnique(QStringLiteral("Sheet1")), QStringLiteral("Sheet11"));
    EXPECT_THROW(one.Add(QStringLiteral("Sheet1")), XlsError);
    EXPECT_NO_THROW(one.Add(QStringLiteral("SHEET1"))); // case matters
    // Sheet11 exists from the AddUnique call above, so it is the taken target name that makes this
    // throw.
    EXPECT_THROW(one.Rename(QStringLiteral("Sheet11"), QStringLiteral("Sheet1")), XlsError);
}

TEST(SheetNames, CleaningNames)
{
    EXPECT_EQ(TSheetNameList::CleanName("Q1/Q2: Totals"), QByteArray("Q1_Q2. Totals"));
    EXPECT_EQ(TSheetNameList::CleanName(QByteArray(40, 'a')).size(), 31);
    // Each forbidden character becomes one underscore, so neighbours such as ] and * give two and
    // the length stays the same.
    EXPECT_EQ(TSheetNameList::CleanName("a[b]*c?\\"), QByteArray("a_b__c__"));
}

TEST(PageBreaks, AddingAndWriting)
{
    TPageBreakList h(true);
    TStreamWriter empty;
    // An empty list writes no record at all, not a record with a count of zero.
    h.SaveToStream(empty);
    EXPECT_TRUE(empty.bytes().isEmpty());
    h.AddBreak(10);
    h.AddBreak(4);
    h.AddBreak(10);
    TStreamWriter w;
    h.SaveToStream(w);
    // The 14 bytes of data are a count of 2 and two entries of 6 bytes: row, first column 0, last
    // column 255. The second 10 was dropped, and row 4 comes first although it was added later.
    EXPECT_EQ(w.bytes(), QByteArray::fromHex("1B000E000200"
                                             "04000000FF00"
                                             "0A000000FF00"));
    EXPECT_EQ(h.TotalSize(), w.bytes().size());
    TPageBreakList many(true);
    for (int r = 0; r < 1026; ++r) many.AddBreak(r);
    // Row 5000 is not in the list yet, so the throw comes from the limit of 1026 entries and not
    // from a duplicate.
    EXPECT_THROW(many.AddBreak(5000), XlsError);
    // A record naming a row twice keeps the first entry.
    TPageBreakList loaded(false);
    // Both entries name position 3; the first ends at 0xFFFF and the second at 2, so Last tells
    // which one was kept.
    loaded.AddRecord(TBaseRecord(0x001A, QByteArray::fromHex("0200"
                                                             "03000000FFFF"
                                                             "030001000200")));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0].Last, 0xFFFF);
}

TEST(ColumnInfo, RunsAreJoinedAgain)
{
    TColInfoList cols;
    QByteArray d = QByteArray::fromHex(
        "0000FF00"
        "2009"
        "0F00"
        "0000"
        "0000");
    cols.AddRecord(TBaseRecord(0x007D, d));
    // One record for columns 0 to 255 is spread into one entry per column, so a single column can
    // be changed later.
    EXPECT_EQ(cols.Count(), 256);
    TStreamWriter w;
    cols.SaveToStream(w);
    EXPECT_EQ(w.bytes(), QByteArray::fromHex("7D000C00") + d);
    TColInfo wide = cols[cols.Find(3)];
    wide.Width = 5000;
    cols.Set(wide);
    TStreamWriter w3;
    cols.SaveToStream(w3);
    // Changing column 3 splits the run into 0 to 2, 3 alone and 4 to 255, each a 4-byte header and
    // 12 bytes of data.
    EXPECT_EQ(w3.bytes().size(), 3 * 16);
    EXPECT_EQ(cols.TotalSize(), 48);
}

TEST(MergedCells, WrittenInChunksOf1027)
{
    TMergedCells m;
    for (int i = 0; i < 1028; ++i) m.Ranges.AddRange({0, i, 1, i});
    TStreamWriter w;
    m.SaveToStream(w);
    // A full record holds the count and 1027 ranges of 8 bytes: 2 + 1027 * 8 = 8218.
    EXPECT_EQ(GetWord(w.bytes(), 2), 8218);
    // The second record starts after the first header and its data; the one range left over gives
    // 2 + 8 = 10 bytes.
    EXPECT_EQ(GetWord(w.bytes(), 4 + 8218 + 2), 10);
    EXPECT_EQ(m.TotalSize(), w.bytes().size());
    EXPECT_FALSE(m.Ranges.AddRange({3, 3, 3, 3})); // a single cell is not merged
}

TEST(MergedCells, BoundsOfACell)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, false);
    f.Connect();
    f.OpenFile(QStringLiteral(BIRLOVA_SOURCE_DIR "/tests/spreadsheet/fixtures/features.xls"));
    const TRangeList &ranges = f.Workbook()->GetWorkSheet(0)->Ranges;
    EXPECT_EQ(ranges.MergedCount(), 1);
    // The call takes its pair in the opposite order to the block: 5 matches the block's second and
    // fourth numbers, and 1 lies between 0 and 2.
    EXPECT_EQ(ranges.CellMergedBounds(5, 1), (TCellBlock{0, 5, 2, 5}));
    // A cell outside every merged range gets a block of just itself, so callers need no special
    // case.
    EXPECT_EQ(ranges.CellMergedBounds(1, 1), (TCellBlock{1, 1, 1, 1}));
}

TEST(PageBreaks, ThroughTheComponent)
{
    TXLSAdapter adapter;
    TWorkbookImport book;
    book.Adapter = &adapter;
    book.OpenFile(QStringLiteral(BIRLOVA_SOURCE_DIR "/tests/spreadsheet/fixtures/features.xls"));
    book.InsertHPageBreak(5);
    auto &file = static_cast<TXLSFile &>(book.File());
    EXPECT_TRUE(file.Workbook()->GetWorkSheet(0)->HPageBreaks.HasBreak(5));
    EXPECT_FALSE(file.Workbook()->GetWorkSheet(1)->HPageBreaks.HasBreak(5));
}

namespace {
QByteArray sheetRecord(quint16 id, const QByteArray &hex)
{
    const QByteArray data = QByteArray::fromHex(hex);
    TStreamWriter w;
    w.writeHeader(id, quint16(data.size()));
    w.write(data);
    return w.take();
}

// Loads a worksheet section from its records (BOF and EOF added).
std::unique_ptr<TWorkSheet> loadSheet(TWorkbookGlobals *globals, const QByteArray &records)
{
    TStreamReader s(sheetRecord(rid::Bof, "0006100000000000000000000000000000") + records + sheetRecord(rid::Eof, ""));
    RecordPtr bof = ReadNextRecord(s);
    auto sheet = std::make_unique<TWorkSheet>(globals);
    // Ownership of the BOF passes to the sheet. The unchecked cast holds only because loadSheet
    // puts a BOF record first in the stream.
    sheet->LoadFromStream(s, std::unique_ptr<TBOFRecord>(static_cast<TBOFRecord *>(bof.release())), &globals->SST());
    return sheet;
}
} // namespace

TEST(WorksheetSection, DefaultSizesComeFromTheRecords)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile();
    TWorkbookGlobals *g = &f.Workbook()->Globals();
    const QByteArray def8 = sheetRecord(rid::DefColWidth, "0800"), std = sheetRecord(rid::StandardWidth, "000a");
    // Widths count 293 per character: 12 gives 3516 and 10 gives 2930, which is also the width
    // without records. The standard width 0x0A00, 2560, wins over 8 characters but not over 12 or
    // a later 10. The height is the second word, 0x012C or 300.
    const struct {
        QByteArray records;
        int width, height;
    } cases[] = {
        {{}, 2930, 255},
        {def8 + std, 2560, 255},
        {def8 + std + sheetRecord(rid::DefColWidth, "0a00"), 2930, 255},
        {sheetRecord(rid::DefColWidth, "0c00") + std, 12 * 293, 255},
        {sheetRecord(rid::DefaultRowHeight, "00002c01"), 2930, 300},
    };
    for (const auto &c : cases) {
        auto sheet = loadSheet(g, c.records);
        EXPECT_EQ(sheet->DefaultColWidth, c.width) << c.records.toHex().toStdString();
        EXPECT_EQ(sheet->DefaultRowHeight, c.height) << c.records.toHex().toStdString();
    }
}

TEST(WorksheetSection, HeadAndTailKeepTheirOrderAndIndexesAreNotKept)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile();
    TWorkbookGlobals *g = &f.Workbook()->Globals();
    const QByteArray index = sheetRecord(rid::Index, "00000000000000000100000000000000");
    const QByteArray head =
        sheetRecord(rid::CalcMode, "0100") + sheetRecord(rid::CalcCount, "6400") + sheetRecord(rid::RefMode, "0100");
    const QByteArray merged = sheetRecord(rid::MergedCells, "0100000001000000 0100");
    const QByteArray window2 = sheetRecord(rid::Window2, "b606000000004000000000000000 0000");
    const QByteArray tail = window2 + sheetRecord(rid::Selection, "030000000000000100000000000000");
    const QByteArray cells = sheetRecord(rid::Row, "000000000100ff000000000000010f00")
                             + sheetRecord(rid::Number, "000000000f00000000000000f03f")
                             + sheetRecord(rid::DbCell, "1400000000");
    // Merged cells read before the cells are saved in their own place.
    auto sheet = loadSheet(g, index + head + merged + cells + tail);
    TStreamWriter w;
    sheet->SaveToStream(w);
    const QByteArray saved = w.take();
    EXPECT_EQ(saved.size(), sheet->TotalSize());
    // Finding the joined bytes shows the three records stayed adjacent and in order. The check
    // against 0 also matters below, since a missing head would give -1 and still pass as lower.
    EXPECT_GE(saved.indexOf(head), 0);
    EXPECT_GE(saved.indexOf(tail), 0);
    EXPECT_LT(saved.indexOf(head), saved.indexOf(tail));
    EXPECT_GT(saved.indexOf(merged), saved.indexOf(tail));
    // Index and DbCell records hold stream positions, which would no longer fit once the sheet is
    // written anew.
    EXPECT_EQ(saved.indexOf(index), -1);
    EXPECT_EQ(saved.indexOf(sheetRecord(rid::DbCell, "1400000000")), -1);
}
