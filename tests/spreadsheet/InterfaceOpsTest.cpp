// The workbook interface beyond the template road: delimited text out and
// in, typed text entry, merged cells, fonts, page setup and hyperlinks.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/text/TextDelim.h"
#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/drawing/EscherRecord.h"
#include "support/Files.h"
#include <set>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::readFile;

namespace {
// Drives the workbook interface directly and checks what it reports, usually again after a save to
// bytes that a second TXLSFile opens. NewBook gives a test an empty workbook with its first sheet
// active; the others open the features.xls fixture, whose one picture, one link, one merged range
// and one comment give the starting counts. Each file object is connected, then loaded or created,
// and then given an active sheet before cells are touched. Sheets, rows and columns are 1-based in
// this interface, while pictures and merged ranges are indexed from 0.
struct NewBook {
    TXLSAdapter adapter;
    // Declared after the adapter because it is built with its address; members are destroyed in
    // reverse order, so the adapter also outlives the file.
    TXLSFile f{&adapter, true};
    NewBook()
    {
        f.Connect();
        f.NewFile();
        f.SetActiveSheet(1);
    }
};
} // namespace

TEST(DelimitedText, Writing)
{
    NewBook b;
    // A sheet without cells gives no bytes at all, not even a line end.
    EXPECT_EQ(SaveAsTextDelim(b.f, ','), QByteArray());
    TWbFormat twoDecimals = b.f.CellFormat(15);
    twoDecimals.NumberFormat = QStringLiteral("0.00");
    b.f.SetCellValue(1, 1, QStringLiteral("a,b"));
    b.f.SetCellValue(1, 2, QStringLiteral("say \"hi\""));
    // The number is stored with the added format's index, and the text output goes through that
    // format: 1234.5 is written as 1234.50.
    b.f.SetCellValueX(1, 3, TXlsCellValue{1234.5, b.f.AddFormat(twoDecimals), false});
    b.f.SetCellValue(3, 3, QString::fromUtf8("Țară"));
    // Each row is padded to the last used column, so the empty row 2 is still written as two
    // separators. Text leaves in a single-byte encoding, Ț as 0xDE and ă as 0xE3. The literal is
    // split after \xDE because the following "a" would be read as another hex digit.
    EXPECT_EQ(SaveAsTextDelim(b.f, ','), QByteArray("\"a,b\",\"say \"\"hi\"\"\",1234.50\r\n,,\r\n,,\xDE"
                                                    "ar\xE3\r\n"));
    // Quoting depends on the delimiter: "a,b" needs none with a semicolon, while a field
    // containing quotes is still quoted and has them doubled.
    EXPECT_EQ(SaveAsTextDelim(b.f, ';'), QByteArray("a,b;\"say \"\"hi\"\"\";1234.50\r\n;;\r\n;;\xDE"
                                                    "ar\xE3\r\n"));
    // The range is inverted, its ends (1 and 2) lying before its starts (2 and 3), and gives an
    // empty result instead of an error.
    EXPECT_EQ(SaveRangeAsTextDelim(b.f, '\t', {2, 3, 1, 2}), QByteArray());

    // The adapter's text formats are written by Save.
    QTemporaryDir dir;
    // The format is taken from the adapter when Save runs, so the same call that writes a workbook
    // elsewhere writes text here.
    b.adapter.SaveFormat = {TExcelSaveFormatNative::snTabDelimited};
    b.f.Save(dir.filePath("out.txt"));
    // Ten bytes reach just past the first quote of the doubled pair. With a tab as delimiter the
    // comma in the first field needs no quotes.
    EXPECT_EQ(readFile(dir.filePath("out.txt")).left(10), QByteArray("a,b\t\"say \""));
}

TEST(DelimitedText, Reading)
{
    NewBook b;
    // Loading starts at row 2, column 2, and the list gives the column types by position, 1
    // marking the second as text. Columns past the list are still interpreted, as the date in the
    // third shows. The input mixes \r\n and \n, has a line break and doubled quotes inside a
    // quoted field, and ends without a line end.
    LoadFromTextDelim("a;b\r\n1.5;TRUE\r\n\"x\r\n\"\"y\"\"\";;z\n;;31.03.2022\r\n;k", b.f, ';', 2, 2, {0, 1});
    EXPECT_EQ(b.f.GetCellValue(2, 2), QVariant(QStringLiteral("a")));
    EXPECT_EQ(b.f.GetCellValue(2, 3), QVariant(QStringLiteral("b")));
    EXPECT_EQ(b.f.GetCellValue(3, 2), QVariant(1.5));
    EXPECT_EQ(b.f.GetCellValue(3, 3), QVariant(QStringLiteral("TRUE"))); // a text column
    EXPECT_EQ(b.f.GetCellValue(4, 2), QVariant(QStringLiteral("x\r\n\"y\"")));
    // An empty field leaves no value, even in the text column; it does not become an empty string.
    EXPECT_FALSE(b.f.GetCellValue(4, 3).isValid());
    EXPECT_EQ(b.f.GetCellValue(4, 4), QVariant(QStringLiteral("z")));
    // Dates are stored as day serials: 1 January 2022 is 44562, and 31 March comes 89 days later,
    // at 44651.
    EXPECT_EQ(b.f.GetCellValue(5, 4), QVariant(44651.0));
    EXPECT_EQ(b.f.FormatList(b.f.CellFormat(5, 4)).NumberFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(b.f.GetCellValue(6, 3), QVariant(QStringLiteral("k"))); // one character at the very end
}

TEST(TypedText, NumbersBooleansDatesAndTimes)
{
    NewBook b;
    struct Case {
        const char *text;
        QVariant value;
        // Left null where the number format is not checked.
        const char *format = nullptr;
    };
    // Commas are accepted as thousands separators when they stand at groups of three. A time
    // becomes a fraction of a day: 12:30 is 12.5 / 24 = 0.52083.
    const Case cases[] = {
        {"1,234.5", 1234.5},
        {"1,234,567", 1234567.0},
        {"12,34", QStringLiteral("12,34")}, // a separator out of place keeps the text
        {"true", true},
        {"FALSE", false},
        {"12:30", 0.5208333333333334, "hh:mm"},
        {"text", QStringLiteral("text")},
    };
    int row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        b.f.SetCellString(row, 1, QString::fromLatin1(c.text), {}, {});
        const QVariant v = b.f.GetCellValue(row, 1);
        if (c.value.typeId() == QMetaType::Double) {
            EXPECT_NEAR(v.toDouble(), c.value.toDouble(), 1e-9);
        } else {
            EXPECT_EQ(v, c.value);
        }
        if (c.format) {
            EXPECT_EQ(b.f.FormatList(b.f.CellFormat(row, 1)).NumberFormat, QString::fromLatin1(c.format));
        }
        ++row;
    }
}

TEST(InterfaceOps, MergedCellsFontsSetupAndLinks)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    // Merged cells: A6:C6 in the fixture; a range touching two others joins them.
    EXPECT_EQ(f.MergedCellCount(), 1);
    // TCellBlock is filled as left, top, right, bottom, so {1, 6, 3, 6} is A6:C6. MergeCells and
    // the cell calls take the row first.
    EXPECT_EQ(f.MergedCell(0), (TCellBlock{1, 6, 3, 6}));
    // An index past the end gives the single cell A1, not an error.
    EXPECT_EQ(f.MergedCell(5), (TCellBlock{1, 1, 1, 1}));
    EXPECT_EQ(f.CellMergedBounds(6, 2), (TCellBlock{1, 6, 3, 6}));
    f.MergeCells(8, 1, 8, 2);
    // C6:C8 overlaps A6:C6, which grows the range to A6:C8; that now covers A8:B8 as well, so one
    // range is left of three.
    f.MergeCells(6, 3, 8, 3);
    EXPECT_EQ(f.MergedCellCount(), 1);
    EXPECT_EQ(f.MergedCell(0), (TCellBlock{1, 6, 3, 8}));
    // The block only has to cover the merged range, not match it.
    f.UnMergeCells(1, 1, 10, 10);
    EXPECT_EQ(f.MergedCellCount(), 0);

    // Font index 4 does not exist: 5 is the fifth stored font.
    TWbFont big = f.FontList(0);
    big.Size20 = 480;
    const int added = f.AddFont(big);
    // The index can't be 4, which the numbering skips.
    EXPECT_GT(added, 4);
    EXPECT_EQ(f.FontList(added), big);
    // Adding an equal font returns the index of the one already stored, so the table does not
    // grow.
    EXPECT_EQ(f.AddFont(big), added);
    // The count is the highest index plus one, so the skipped index 4 is counted too; loops up to
    // FontCount have to allow for it.
    EXPECT_EQ(f.FontCount(), added + 1);

    // Printer values set are read back; out of range is refused.
    f.SetPrintScale(80);
    EXPECT_EQ(f.PrintScale(), 80);
    f.SetPrintCopies(2);
    EXPECT_EQ(f.PrintCopies(), 2);
    f.SetPrintYResolution(300);
    EXPECT_EQ(f.PrintYResolution(), 300);
    // 70000 is beyond the 65535 that a 16-bit field can hold.
    EXPECT_THROW(f.SetPrintPaperSize(70000), XlsError);
    f.SetSheetZoom(1000);
    // Unlike the paper size, a zoom that is too large is cut to the limit of 400 instead of
    // refused.
    EXPECT_EQ(f.SheetZoom(), 400);
    TSheetMargins m = f.Margins();
    // The current margins are read first and one is changed, so that setting them back keeps the
    // others.
    m.Left = 1.5;
    f.SetMargins(m);
    EXPECT_DOUBLE_EQ(f.Margins().Left, 1.5);

    // Hyperlinks are 1-based.
    ASSERT_EQ(f.HyperLinkCount(), 1);
    EXPECT_EQ(f.GetHyperLinkCellRange(1), (TCellBlock{5, 2, 5, 2}));
    // Index 0 is refused instead of being taken as the first link.
    EXPECT_THROW(f.GetHyperLinkCellRange(0), XlsError);
    f.DeleteHyperLink(1);
    EXPECT_EQ(f.HyperLinkCount(), 0);

    // The saved file reads back with what was set.
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    EXPECT_EQ(again.PrintScale(), 80);
    EXPECT_EQ(again.SheetZoom(), 400);
    EXPECT_DOUBLE_EQ(again.Margins().Left, 1.5);
    // The font keeps its index through the save, which matters because cell formats and text runs
    // refer to fonts by index.
    EXPECT_EQ(again.FontList(added), big);
}

TEST(InterfaceOps, RowsColumnsAndLabelledRows)
{
    NewBook b;
    TXLSFile &f = b.f;
    f.SetColumnWidth(3, 5000);
    f.SetColumnHidden(4, true);
    f.SetRowHeight(2, 600);
    f.SetRowHidden(3, true);
    f.SetRowOutlineLevel(5, 6, 2);
    EXPECT_EQ(f.ColumnWidth(3), 5000);
    EXPECT_TRUE(f.ColumnHidden(4));
    EXPECT_EQ(f.RowHeight(2), 600);
    // Setting a height explicitly turns off automatic height for that row.
    EXPECT_FALSE(f.AutoRowHeight(2));
    EXPECT_TRUE(f.RowHidden(3));
    EXPECT_EQ(f.RowOutlineLevel(6), 2);
    // Labels stand in rows 2, 4 and 7; row 5 gets values in columns 1 and 4 only, to tell column
    // numbers from positions among the used cells.
    for (int row : {2, 4, 7}) f.SetCellValue(row, 1, QStringLiteral("SALT"));
    f.SetCellValue(5, 1, QStringLiteral("keep"));
    f.SetCellValue(5, 4, 1);
    EXPECT_EQ(f.ColIndexCount(5), 2);
    // From position to column: the second used cell of row 5 is in column 4.
    EXPECT_EQ(f.ColByIndex(5, 2), 4);
    // From column to position: column 3 is empty, so the answer is the position of the next used
    // cell, column 4, which is the second.
    EXPECT_EQ(f.ColIndex(5, 3), 2);
    // Row 6 has an outline level but no cells, and still counts as empty.
    EXPECT_TRUE(f.IsEmptyRow(6));
    // Each label checked here puts a break at the row above it, row 2 at 1 and row 7 at 6, and the
    // label text is then cleared.
    f.MakePageBreaks(QStringLiteral("SALT"));
    EXPECT_TRUE(f.HasHPageBreak(1));
    EXPECT_TRUE(f.HasHPageBreak(6));
    EXPECT_FALSE(f.GetCellValue(7, 1).isValid());
    // The earlier call removed the labels, so one is written again. It is the one row deleted
    // below: "keep" stays in row 5, and "after" moves from row 8 to 7.
    f.SetCellValue(7, 1, QStringLiteral("SALT"));
    f.SetCellValue(8, 1, QStringLiteral("after"));
    f.DeleteLabelledRows(QStringLiteral("SALT"));
    EXPECT_EQ(f.GetCellValue(5, 1), QVariant(QStringLiteral("keep")));
    EXPECT_EQ(f.GetCellValue(7, 1), QVariant(QStringLiteral("after"))); // moved up by one
    EXPECT_EQ(f.MaxRow(), 7);
    f.SetActiveSheetName(QStringLiteral("Rol/2022"));
    // A slash is not allowed in an Excel sheet name; it is replaced instead of raising an error.
    EXPECT_EQ(f.ActiveSheetName(), QStringLiteral("Rol_2022"));
    f.ClearSheet();
    EXPECT_EQ(f.MaxRow(), 0);
}

TEST(InterfaceOps, DefinedNamesFollowRowEdits)
{
    NewBook b;
    TXLSFile &f = b.f;
    f.AddRange({QStringLiteral("Detalii"), QStringLiteral("=A2:C4"), 0, 1});
    // A name that reads as a cell reference is refused, and the count of 1 below shows that
    // nothing was added.
    EXPECT_THROW(f.AddRange({QStringLiteral("A1"), QStringLiteral("=A1"), 0, 1}), XlsError);
    ASSERT_EQ(f.NamedRangeCount(), 1);
    EXPECT_EQ(f.NamedRangeName(1), QStringLiteral("Detalii"));
    EXPECT_EQ(f.NamedRangeSheet(1), 1);
    // Two copies of row 3 are inserted inside rows 2 to 4, so the start stays at 2 and the end
    // moves from 4 to 6.
    f.InsertAndCopyRows(3, 3, 3, 2, false); // grows over the copies
    EXPECT_EQ(f.NamedRangeFirstRow(1), 2);
    EXPECT_EQ(f.NamedRangeLastRow(1), 6);
    // Deleting a row above the range moves both ends up by one, from 2 to 6 to 1 to 5.
    f.DeleteRows(1, 1);
    EXPECT_EQ(f.NamedRangeFirstRow(1), 1);
    EXPECT_EQ(f.NamedRangeLastRow(1), 5);
    // One column inserted in front moves columns 1 to 3 to 2 to 4.
    f.InsertAndCopyCols(1, 1, 1, 1, false);
    EXPECT_EQ(f.NamedRangeFirstCol(1), 2);
    EXPECT_EQ(f.NamedRangeLastCol(1), 4);
    // The same name again replaces it.
    f.AddRange({QStringLiteral("detalii"), QStringLiteral("=B1"), 0, 1});
    // Names are matched without regard to case, so "detalii" takes the place of "Detalii".
    EXPECT_EQ(f.NamedRangeCount(), 1);
    EXPECT_EQ(f.NamedRangeLastCol(1), 2);
}

TEST(InterfaceOps, PanesAndNewFiles)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile(3);
    EXPECT_EQ(f.SheetCount(), 3);
    f.SetActiveSheet(1);
    f.FreezePanes(3, 2);
    int row = 0, col = 0;
    f.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
    f.GetSplitWindow(row, col);
    // Frozen panes are not reported as a split, although both calls describe the panes of the same
    // window.
    EXPECT_EQ(row, 0);
    // Kept through a save.
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    EXPECT_EQ(again.SheetCount(), 3);
    again.SetActiveSheet(1);
    again.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 2);
    // Splitting replaces the freeze, and GetFrozenPanes then answers row 1, meaning that no rows
    // are held.
    again.SplitWindow(1200, 800);
    again.GetSplitWindow(row, col);
    EXPECT_EQ(row, 1200);
    EXPECT_EQ(col, 800);
    again.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 1);
}

TEST(InterfaceOps, RichTextRuns)
{
    NewBook b;
    const TRTFRunList runs{{1, 0}, {5, 5}};
    b.f.SetCellValueAndRuns(2, 2, runs, TXlsCellValue{QStringLiteral("Taxa locala"), -1, false});
    TXLSFile again(&b.adapter, true);
    again.Connect();
    again.OpenStream(b.f.SaveToBytes());
    again.SetActiveSheet(1);
    TRTFRunList read;
    EXPECT_EQ(again.GetCellValueAndRuns(2, 2, read).Value, QVariant(QStringLiteral("Taxa locala")));
    EXPECT_EQ(read, runs);
    // Reading an empty cell also empties the run list passed in, so runs from the previous read
    // don't linger in it.
    EXPECT_EQ(again.GetCellValueAndRuns(1, 1, read).Value, QVariant());
    EXPECT_TRUE(read.isEmpty());
}

TEST(InterfaceOps, HyperLinksOfEveryKind)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    const THyperLink loaded = f.GetHyperLink(1);
    EXPECT_EQ(loaded.Kind, 0);
    EXPECT_EQ(loaded.Text, QStringLiteral("https://www.example.ro/taxe"));
    // The kinds are, in order, a web address, two local paths (one relative, one with a drive), a
    // network share and a place in this workbook. The relative path contains ș, which checks that
    // file names survive beyond Latin-1.
    const THyperLink links[] = {
        {0, QStringLiteral("Primaria"), {}, {}, QStringLiteral("https://www.example.ro/"), QStringLiteral("Deschide")},
        {1, {}, {}, QStringLiteral("Foaie"), QStringLiteral("..\\..\\Rapoarte\\Rol\u0219.xls"), {}},
        {1, {}, QStringLiteral("_blank"), {}, QStringLiteral("C:\\Date\\rol.xls"), {}},
        {2, {}, {}, {}, QStringLiteral("\\\\server\\taxe\\rol.xls"), {}},
        {3, QStringLiteral("Total"), {}, QStringLiteral("Total!A1"), {}, {}},
    };
    int row = 10;
    // Each link covers columns 1 and 2 of two rows, and row moves on by 2 in the same statement,
    // giving rows 10 to 11, 12 to 13 and so on up to 18 to 19.
    for (const THyperLink &l : links) f.AddHyperLink({1, row, 2, row + 1}, l), row += 2;
    f.SetHyperLink(1, links[4]);
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    // The fixture's one link and the five added.
    ASSERT_EQ(again.HyperLinkCount(), 6);
    EXPECT_EQ(again.GetHyperLink(1), links[4]); // the fixture's, replaced
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The added links follow the fixture's at index 1, so links[i] is found at i + 2.
        EXPECT_EQ(again.GetHyperLink(i + 2), links[i]);
        EXPECT_EQ(again.GetHyperLinkCellRange(i + 2), (TCellBlock{1, 10 + 2 * i, 2, 11 + 2 * i}));
    }
}

TEST(InterfaceOps, DeletingPictures)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    // Row 0 stands for the whole sheet, so pictures can be counted without building the row index
    // first.
    ASSERT_EQ(f.PicturesCount(0), 1);
    EXPECT_THROW(f.DeleteImage(1), XlsError);
    // Both cells are joined so that the comparison holds whichever of them has the comment.
    // Comment boxes are shapes in the same drawing as the picture, so deleting one must not
    // disturb the other.
    const QString comment = f.GetCellComment(2, 1) + f.GetCellComment(1, 1);
    f.DeleteImage(0);
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    EXPECT_EQ(again.PicturesCount(0), 0);
    EXPECT_EQ(again.GetCellComment(2, 1) + again.GetCellComment(1, 1), comment); // the comment stays
}

TEST(InterfaceOps, ReadingPictures)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    int type = -1;
    TCellBlock anchor;
    // With row 0 the second argument counts through all pictures of the sheet. The type and the
    // anchor are returned through the last two arguments.
    const QByteArray png = f.GetPicture(0, 0, type, anchor);
    EXPECT_EQ(type, 3);
    EXPECT_TRUE(png.startsWith("\x89PNG")) << png.left(8).toHex().toStdString();
    EXPECT_EQ(anchor.Top, 1);
    // Looking a picture up by a real row, as PictureName does below, needs this index.
    f.ParsePictures();
    EXPECT_EQ(f.PictureName(1, 0), QStringLiteral("Sigla"));
    EXPECT_EQ(f.PictureName(2, 0), QString()); // none anchored at row 2
    EXPECT_THROW(f.GetPicture(0, 1, type, anchor), XlsError);
}

TEST(InterfaceOps, ReplacingPictures)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    const QByteArray png = readFile(fixture("pic.png"));
    f.ParsePictures();
    // Row 1 is a real row, so this goes through the index built just before.
    f.AssignPicture(1, 0, png, 3);
    // The picture type is checked as well as the target: GIF data passed as type 1 is refused.
    EXPECT_THROW(f.AssignPicture(0, 0, "GIF89a", 1), XlsError);
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    int type = -1;
    TCellBlock anchor;
    // The bytes are stored as given, not encoded again, so they compare equal to the source file.
    EXPECT_EQ(again.GetPicture(0, 0, type, anchor), png);
    EXPECT_EQ(type, 3);
    again.ClearImage(0);
    // Clearing keeps the picture and its place but swaps the data for a 44-byte placeholder of
    // type 4; DeleteImage would remove the shape itself.
    EXPECT_EQ(again.GetPicture(0, 0, type, anchor).size(), 44);
    EXPECT_EQ(type, 4);
    EXPECT_THROW(again.ClearImage(1), XlsError);
}

TEST(InterfaceOps, AddingPictures)
{
    // On a sheet with a drawing and on new workbooks' sheets without one:
    // every shape and drawing of the file gets an id of its own.
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    const QByteArray png = readFile(fixture("pic.png"));
    f.SetActiveSheet(1);
    // An anchor lists column, offset, row, offset for the top left corner and then the same for
    // the bottom right. This one runs from column 2, row 9 to column 3, row 10, which is the block
    // read back below.
    f.AddImage(png, 3, {2, 0, 9, 0, 3, 512, 10, 128, {}}, 1);
    f.SetActiveSheet(3); // "Total", without a drawing
    f.AddImage(png, 3, {1, 0, 3, 0, 2, 0, 5, 0, {}}, 0);
    f.AddImage(png, 3, {3, 0, 3, 0, 4, 0, 5, 0, {}}, 2);
    // Type 0 is not accepted for a new picture.
    EXPECT_THROW(f.AddImage(png, 0, {}, 0), XlsError);
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    ASSERT_EQ(again.PicturesCount(0), 2);
    int type = -1;
    TCellBlock anchor;
    again.ParsePictures();
    EXPECT_EQ(again.GetPicture(9, 0, type, anchor), png);
    EXPECT_EQ(anchor, (TCellBlock{2, 9, 3, 10}));
    again.SetActiveSheet(3);
    EXPECT_EQ(again.PicturesCount(0), 2);
    const auto [shapes, drawings] = drawingIdsOf(again);
    // A set drops duplicates, so equal sizes mean that no id is used twice.
    EXPECT_EQ(std::set<quint32>(shapes.begin(), shapes.end()).size(), shapes.size());
    EXPECT_EQ(std::set<int>(drawings.begin(), drawings.end()).size(), drawings.size());
    // Both pictures added to "Total" share one new drawing, so it adds one to the count and not
    // two.
    EXPECT_EQ(drawings.size(), 3u);
}

TEST(InterfaceOps, WritingComments)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    ASSERT_EQ(f.Workbook()->GetWorkSheet(0)->Notes.Count(), 1);
    const TNoteRecord *loaded = f.Workbook()->GetWorkSheet(0)->Notes[0];
    // The record counts rows and columns from 0 and SetComment from 1.
    const int row = loaded->GetRow() + 1, col = loaded->GetColumn() + 1;
    // The cell already has a comment, so this changes its text in place, with an empty anchor, and
    // adds no second note.
    f.SetComment(row, col, {}, QStringLiteral("Verificat de casier"));
    f.SetComment(9, 2, {3, 0, 8, 0, 5, 0, 12, 0, {}}, QString::fromUtf8("Plată întârziată"));
    f.SetComment(10, 2, {3, 0, 9, 0, 5, 0, 13, 0, {}}, QStringLiteral("de sters"));
    // An empty text removes the comment. The 0 is its position among the comments of row 10, not a
    // column.
    f.SetCommentText(10, 0, QString());
    f.SetActiveSheet(3); // without a drawing
    f.SetComment(2, 1, {2, 0, 1, 0, 4, 0, 4, 0, {}}, QStringLiteral("Total"));
    TXLSFile again(&adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    again.SetActiveSheet(1);
    EXPECT_EQ(again.GetCellComment(row, col), QStringLiteral("Verificat de casier"));
    EXPECT_EQ(again.GetCellComment(9, 2), QString::fromUtf8("Plată întârziată"));
    EXPECT_EQ(again.CommentsCount(10), 0);
    // The changed comment and the one in row 9 are left; the one in row 10 was added and removed
    // again.
    EXPECT_EQ(again.Workbook()->GetWorkSheet(0)->Notes.Count(), 2);
    again.SetActiveSheet(3);
    // GetComment takes a position within the row, GetCellComment a column; CommentColumn leads
    // from the first to the second.
    EXPECT_EQ(again.GetComment(2, 0), QStringLiteral("Total"));
    EXPECT_EQ(again.CommentColumn(2, 0), 1);
}

TEST(InterfaceOps, MovingPictures)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    f.AssignPictureProperties(0, 0, {7, 10, 4, 20, 8, 30, 6, 40, {}}, 0);
    int type = -1;
    TCellBlock anchor;
    f.ParsePictures(); // the index is built on request, not kept up by the move
    f.GetPicture(4, 0, type, anchor);
    // Columns 7 to 8 and rows 4 to 6 of the new anchor; the offsets inside the cells are not part
    // of the block.
    EXPECT_EQ(anchor, (TCellBlock{7, 4, 8, 6}));
    EXPECT_EQ(f.Workbook()->GetWorkSheet(0)->Drawing.Pictures()[0].Anchor.Kind(), 0);
    // Row 4 has one picture, so position 1 is refused.
    EXPECT_THROW(f.AssignPictureProperties(4, 1, {}, 0), XlsError);
}

TEST(InterfaceOps, BoundsOfAOneCellName)
{
    NewBook b;
    TXLSFile &f = b.f;
    f.AddRange({QStringLiteral("Cota"), QStringLiteral("=$B$3"), 0, 1});
    // The name refers to a single cell, so setting a last row has to turn the reference into an
    // area: $B$3 becomes B3:B10, and the next call widens it to column D.
    f.SetNamedRangeLastRow(1, 10);
    f.SetNamedRangeLastCol(1, 4);
    EXPECT_EQ(f.NamedRangeFirstRow(1), 3);
    EXPECT_EQ(f.NamedRangeLastRow(1), 10);
    EXPECT_EQ(f.NamedRangeFirstCol(1), 2);
    EXPECT_EQ(f.NamedRangeLastCol(1), 4);
    EXPECT_TRUE(f.GetCellValue(3, 2).toString().isEmpty()); // the cell itself is not written
    TXLSFile again(&b.adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    EXPECT_EQ(again.NamedRangeLastRow(1), 10);
    EXPECT_EQ(again.NamedRangeSheet(1), 1);
}

TEST(InterfaceOps, SavingToStreamsAndCallbacks)
{
    using F = TExcelSaveFormatNative;
    NewBook b;
    b.adapter.SaveFormat = {F::snXLS, F::snCSVSemiColon};
    b.f.SetCellValue(1, 1, QStringLiteral("Taxa"));
    b.f.SetCellValue(1, 2, 12.5);
    const QByteArray xls = b.f.SaveToBytes();
    const QByteArray csv = "Taxa;12.5";
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.xls"));

    // A data stream takes every format, one after the other; no file is made.
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    b.f.Save(false, name, {}, {}, &data);
    // The order of SaveFormat decides the order in the stream: the workbook comes first, and the
    // text starts exactly at its size.
    EXPECT_TRUE(data.data().startsWith(xls));
    EXPECT_TRUE(data.data().mid(xls.size()).startsWith(csv));
    EXPECT_FALSE(QFileInfo::exists(name));

    // The stream callback gives a device per format.
    std::map<F, QBuffer> devices;
    b.f.Save(
        false, name, {},
        [&](TExcelFile *sender, F format, QIODevice *&stream) {
            EXPECT_EQ(sender, &b.f);
            // The map creates the buffer on first use and never moves its entries, so the pointer
            // handed out stays valid while the second format is added.
            devices[format].open(QIODevice::WriteOnly);
            stream = &devices[format];
        },
        nullptr);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[F::snXLS].data(), xls);
    EXPECT_TRUE(devices[F::snCSVSemiColon].data().startsWith(csv));
    EXPECT_FALSE(QFileInfo::exists(name));

    // The name callback names a file per format; without overwriting, a
    // file already there stops the save.
    auto named = [&](TExcelFile *, F format, QString &file) {
        // The workbook keeps the name passed to Save; only the text output is redirected.
        if (format != F::snXLS) file = dir.filePath(QStringLiteral("out.csv"));
    };
    // The second argument decides whether existing files may be overwritten. The saves above went
    // to devices and left no file, so the first strict save succeeds and the second finds its
    // files in the way.
    TXLSFile strict(&b.adapter, false);
    strict.Connect();
    strict.OpenStream(xls);
    strict.Save(false, name, named, {}, nullptr);
    // Opening the bytes and saving them unchanged gives the same bytes again.
    EXPECT_EQ(readFile(name), xls);
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("out.csv"))).startsWith(csv));
    EXPECT_THROW(strict.Save(false, name, named, {}, nullptr), XlsError);
}

TEST(InterfaceOps, PictureReferenceCounts)
{
    NewBook b;
    TXLSFile &f = b.f;
    f.AddImage(readFile(fixture("pic.png")), 3, {2, 0, 2, 0, 3, 0, 3, 0, {}},
               0); // B2:C3, moves and sizes with its cells
    // A reference to the live table, so each step below sees the counts after its edit.
    const TDrawingGroup &group = f.Workbook()->Globals().DrawingGroup();
    // The steps build on each other and can't be reordered. One picture becomes two with the
    // copied rows and four with the copied sheet. Deleting one leaves 3; clearing another moves it
    // to a new placeholder entry, giving 2 and 1. Deleting rows 2 and 3 of the second sheet leaves
    // 1, and deleting that sheet leaves 0.
    const struct {
        const char *step;
        std::function<void()> edit;
        int first, second; // counts of the two store entries (-1: none)
    } steps[] = {
        {"added", [] {}, 1, -1},
        {"rows copied", [&] { f.InsertAndCopyRows(2, 3, 6, 1, false); }, 2, -1},
        {"sheet copied", [&] { f.InsertAndCopySheets(1, 2, 1); }, 4, -1},
        {"deleted", [&] { f.DeleteImage(0); }, 3, -1},
        {"replaced", [&] { f.ClearImage(0); }, 2, 1},
        {"rows deleted",
         [&] {
             f.SetActiveSheet(2);
             f.DeleteRows(2, 2);
         },
         1, 1},
        {"sheet deleted", [&] { f.DeleteSheet(1); }, 0, 1},
    };
    for (const auto &s : steps) {
        s.edit();
        // Store entries are numbered from 1, and an entry that does not exist gives -1, which
        // differs from 0 for one that exists but is unused.
        EXPECT_EQ(group.BlipReferences(1), s.first) << s.step;
        EXPECT_EQ(group.BlipReferences(2), s.second) << s.step;
    }
    TXLSFile again(&b.adapter, true);
    again.Connect();
    again.OpenStream(f.SaveToBytes());
    // The unused first entry is gone; the pictures left point at the one after it.
    const TDrawingGroup &saved = again.Workbook()->Globals().DrawingGroup();
    // Entries without references are dropped on saving, which shifts the numbers of those behind
    // them.
    EXPECT_EQ(saved.BlipCount(), 1);
    EXPECT_EQ(saved.BlipReferences(1), 1);
    int pictures = 0, kind = -1;
    for (int i = 0; i < again.Workbook()->SheetCount(); ++i)
        for (const auto &p : again.Workbook()->GetWorkSheet(i)->Drawing.Pictures()) {
            // The placeholder was entry 2 before the save, so the picture's own reference had to
            // be lowered to 1 with it.
            EXPECT_EQ(p.Pib, 1);
            ++pictures;
        }
    EXPECT_EQ(pictures, 1);
    EXPECT_FALSE(saved.BlipData(1, kind).isEmpty());
    EXPECT_EQ(kind, 4); // the placeholder bitmap
}

TEST(InterfaceOps, PictureIndexIsBuiltOnRequest)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    EXPECT_EQ(f.PicturesCount(1), 0); // no index yet
    f.ParsePictures();
    ASSERT_EQ(f.PicturesCount(1), 1);
    // The picture is addressed by its old row and moved to row 4, which leaves the index as it
    // was.
    f.AssignPictureProperties(1, 0, {7, 10, 4, 20, 8, 30, 6, 40, {}}, 0);
    // The index still lists the picture at its old row and reaches it there.
    EXPECT_EQ(f.PicturesCount(4), 0);
    int type = -1;
    TCellBlock anchor;
    f.GetPicture(1, 0, type, anchor);
    // The lookup uses the old row, but the anchor comes from the picture itself and shows the new
    // one.
    EXPECT_EQ(anchor.Top, 4);
    f.ParsePictures();
    EXPECT_EQ(f.PicturesCount(1), 0);
    EXPECT_EQ(f.PictureName(4, 0), QStringLiteral("Sigla"));
    f.DeleteImage(0);
    EXPECT_EQ(f.PictureName(4, 0), QString()); // a stale entry reaches nothing
    // For a stale entry PictureName answers with an empty string, while GetPicture, which has no
    // data to return, throws.
    EXPECT_THROW(f.GetPicture(4, 0, type, anchor), XlsError);
}
