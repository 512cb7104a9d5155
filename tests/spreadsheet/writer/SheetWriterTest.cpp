// The simple sheet writer: record bytes, cursor moves, attribute bytes,
// limits, the XF records behind the attributes, and a file read back by
// xlrd and by LibreOffice.
#include "spreadsheet/writer/TgxSheetWriter.h"
#include "support/LibreOfficeCache.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QDate>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Drives the sheet writer through its public calls and compares the image it builds, byte for
// byte, with records spelled out in hex. Calls count rows and columns from 1, while the records
// store them from 0. Most cases use a fresh writer and look only at what follows the fixed file
// start, which body() cuts off. The later tests save a closed image to a temporary folder and have
// xlrd and LibreOffice report the values, fonts and borders they find.
QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Copies the double as it lies in memory, so the expected bytes follow the byte order of the
// machine that runs the test.
QByteArray doubleBytes(double v)
{
    QByteArray b(8, 0);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// Each record is a two-byte id, a two-byte body length, both low byte first, and the body: here id
// 0x0809 with 6 bytes.
const QByteArray kBof5 = hex("09 08 06 00 00 02 10 00 00 00");
// E2 04 is 0x04E2, which is 1250, the Windows code page of the 8-bit texts.
const QByteArray kCodePage = hex("42 00 02 00 E2 04");
// The used range is fixed at the whole sheet, rows 0 to 65535 and 256 columns (00 01), whatever
// cells follow.
const QByteArray kDim5 = hex("00 02 0A 00 00 00 FF FF 00 00 00 01 00 00");
const QByteArray kEof = hex("0A 00 00 00");
// FORMAT 0 "General" and XF 0: font 0, locked, general alignment.
const QByteArray kDefaults = hex("1E 00 08 00 07 47 65 6E 65 72 61 6C  43 00 04 00 00 00 40 00");
// body() skips exactly this many bytes, so it fits only images in the default version; the other
// versions have a start of another length.
const QByteArray kStart5 = kBof5 + kCodePage + kDim5 + kDefaults;

// The bytes written after the file start.
QByteArray body(const TgxSheetWriter &w) { return w.Image().mid(kStart5.size()); }

TEST(SheetWriter, EmptyFileOfEachVersion)
{
    TgxSheetWriter w;
    w.Close();
    EXPECT_EQ(w.Image(), kStart5 + kEof);

    struct Case {
        TgxBIFFVersion v;
        const char *start;
    };
    const Case cases[] = {
        {bvBIFF2, "09 00 04 00 00 02 10 00  42 00 02 00 E2 04  00 00 08 00 00 00 FF FF 00 00 00 01"},
        {bvBIFF3, "09 02 06 00 00 02 10 00 00 00  42 00 02 00 E2 04  00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
        {bvBIFF4, "09 04 06 00 00 02 10 00 00 00  42 00 02 00 E2 04  00 02 0A 00 00 00 FF FF 00 00 00 01 00 00"},
    };
    // These writers are not closed, so their images end after the defaults, without the end record
    // that Close() adds above.
    for (const Case &c : cases) {
        TgxSheetWriter v;
        v.SetBIFF(c.v);
        EXPECT_EQ(v.Image(), hex(c.start) + kDefaults) << c.v;
    }
}

TEST(SheetWriter, CellRecordBytes)
{
    struct Case {
        const char *name;
        std::function<void(TgxSheetWriter &)> write;
        QByteArray bytes;
    };
    // A cell body is row, column, three attribute bytes and the value, so a number takes 2 + 2 + 3
    // + 8 = 15 (0F) bytes. The 40 in the first attribute byte is the default locked flag. In the
    // width case, columns 1 to 256 become 00 to FF, and 20 is stored in 1/256ths: 5120, or 0x1400.
    const Case cases[] = {
        {"number 1.5 at row 3 column 2", [](TgxSheetWriter &w) { w.WriteNumber(3, 2, 1.5); },
         hex("03 00 0F 00 02 00 01 00 40 00 00") + doubleBytes(1.5)},
        {"small integer", [](TgxSheetWriter &w) { w.WriteIntegerAtCursor(65535); },
         hex("02 00 09 00 00 00 00 00 40 00 00 FF FF")},
        // Whole numbers outside 0..65535 keep their value as a NUMBER.
        {"integer 70000", [](TgxSheetWriter &w) { w.WriteIntegerAtCursor(70000); },
         hex("03 00 0F 00 00 00 00 00 40 00 00") + doubleBytes(70000)},
        {"integer -1", [](TgxSheetWriter &w) { w.WriteIntegerAtCursor(-1); },
         hex("03 00 0F 00 00 00 00 00 40 00 00") + doubleBytes(-1)},
        {"blank", [](TgxSheetWriter &w) { w.WriteBlankAtCursor(); }, hex("01 00 07 00 00 00 00 00 40 00 00")},
        {"label in Windows-1250", [](TgxSheetWriter &w) { w.WriteText(1, 1, QString::fromUtf8("aăşţ")); },
         hex("04 00 0C 00 00 00 00 00 40 00 00 04 61 E3 BA FE")},
        {"true", [](TgxSheetWriter &w) { w.WriteBooleanAtCursor(true); },
         hex("05 00 09 00 00 00 00 00 40 00 00 01 00")},
        {"#N/A", [](TgxSheetWriter &w) { w.WriteBoolErrAtCursor(beNA); },
         hex("05 00 09 00 00 00 00 00 40 00 00 2A 01")},
        {"#DIV/0!", [](TgxSheetWriter &w) { w.WriteBoolErrAtCursor(beDiv0); },
         hex("05 00 09 00 00 00 00 00 40 00 00 07 01")},
        {"attributes",
         [](TgxSheetWriter &w) {
             // Hidden gives 80 and unlocked leaves out 40; with XF index 1 the cell's first byte
             // is 81. The third byte adds shading 80, bottom 40, left 08 and right alignment 3,
             // making CB.
             w.Hidden = true;
             w.Locked = false;
             w.Shading = true;
             w.Alignment = eaRight;
             w.Borders = ebLeft | ebBottom;
             w.WriteBlankAtCursor();
         },
         hex("43 00 04 00 00 00 80 CB  01 00 07 00 00 00 00 00 81 00 CB")},
        {"font",
         [](TgxSheetWriter &w) {
             // The size is stored in twentieths of a point, 10 * 20 = 200 (C8). The style word 05
             // is bold 1 plus underline 4, and the last 05 is the length of the name.
             TgxFont f;
             f.name = "Arial";
             f.size = 10;
             f.bold = true;
             f.underline = true;
             w.AddFont(&f);
         },
         hex("31 00 0A 00 C8 00 05 00 05") + QByteArray("Arial")},
        {"column width", [](TgxSheetWriter &w) { w.SetColumnRangeWidth(1, 256, 20); }, hex("24 00 04 00 00 FF 00 14")},
        {"footer", [](TgxSheetWriter &w) { w.SetFooterText("&P"); }, hex("15 00 03 00 02 26 50")},
        {"left margin", [](TgxSheetWriter &w) { w.SetLeftMargin(0.3); }, hex("26 00 08 00") + doubleBytes(0.3)},
        {"protection", [](TgxSheetWriter &w) { w.SetProtection(true); }, hex("12 00 02 00 01 00")},
    };
    for (const Case &c : cases) {
        TgxSheetWriter w;
        c.write(w);
        EXPECT_EQ(body(w).toHex(' '), c.bytes.toHex(' ')) << c.name;
    }
}

TEST(SheetWriter, AlignmentCodes)
{
    const std::pair<TgxExcelAlignment, int> cases[] = {{eaGeneral, 0}, {eaLeft, 1}, {eaRight, 3},
                                                       {eaCenter, 2},  {eaFill, 4}, {eaMultiPlan, 7}};
    for (auto [a, code] : cases) {
        TgxSheetWriter w;
        w.Alignment = a;
        w.WriteBlankAtCursor();
        // The image ends with the blank cell's third attribute byte; with no borders or shading
        // set, that byte is the alignment code alone.
        EXPECT_EQ(quint8(w.Image().back()), code) << a;
    }
}

TEST(SheetWriter, CursorMoves)
{
    struct Case {
        TgxMoveAfterEnter move;
        int row, col;
        int nextRow, nextCol;
    };
    // A move past an edge carries into the neighbouring row or column: right from (4, 256) goes to
    // (5, 1), down from (65535, 7) to (1, 8). At the sheet's first or last cell there is nowhere
    // to carry to, so the cursor stays.
    const Case cases[] = {
        {maRight, 3, 2, 3, 3}, {maRight, 4, 256, 5, 1},  {maRight, 65535, 256, 65535, 256}, {maLeft, 4, 1, 3, 256},
        {maLeft, 1, 1, 1, 1},  {maDown, 65535, 7, 1, 8}, {maDown, 65535, 256, 65535, 256},  {maUp, 1, 7, 65535, 6},
        {maUp, 1, 1, 1, 1},    {maNone, 9, 9, 9, 9},
    };
    for (const Case &c : cases) {
        TgxSheetWriter w;
        w.MoveAfterEnter = c.move;
        w.WriteBlank(c.row, c.col);
        EXPECT_EQ(w.Row(), c.nextRow) << c.move << " " << c.row << "," << c.col;
        EXPECT_EQ(w.Column(), c.nextCol) << c.move << " " << c.row << "," << c.col;
    }
}

TEST(SheetWriter, OutOfRangeRowColumnAndFontAreIgnored)
{
    TgxSheetWriter w;
    w.MoveAfterEnter = maNone;
    w.SetRow(7);
    w.WriteBlank(0, 5); // keeps row 7
    // The out-of-range row is dropped but column 5 is taken, so the record holds row 6 and column
    // 4, counted from 0.
    EXPECT_EQ(body(w).mid(4, 4), hex("06 00 04 00"));
    w.SetColumn(257);
    w.SetRow(65536);
    EXPECT_EQ(w.Row(), 7);
    EXPECT_EQ(w.Column(), 5);

    // No font has been added yet, so index 2 is refused and 0 stays active.
    w.SetActiveFont(2);
    EXPECT_EQ(w.ActiveFont(), 0);
    TgxFont f;
    for (int i = 0; i < 3; ++i) w.AddFont(&f);
    w.SetActiveFont(2);
    w.WriteBlankAtCursor();
    // The second attribute byte carries the font index in its top two bits: 2 << 6 is 0x80. Two
    // bits can name only indexes 0 to 3, hence four fonts at most.
    EXPECT_EQ(quint8(w.Image().at(w.Image().size() - 2)), 0x80);

    w.AddFont(&f);
    const qsizetype four = w.Image().size();
    w.AddFont(&f); // a fifth font writes nothing
    w.AddFont(static_cast<const TgxFont *>(nullptr));
    // One size check covers both calls: neither the fifth font nor the null pointer may add a
    // byte.
    EXPECT_EQ(w.Image().size(), four);
}

TEST(SheetWriter, AWriteBelowTheLastRowRaisesInsteadOfLandingOnTheCursorRow)
{
    TgxSheetWriter w;
    // With the cursor held on row 65535, a row that was merely ignored would write over that last
    // row, which is the case ruled out here.
    w.MoveAfterEnter = maNone;
    w.WriteBlank(65535, 1);
    const qsizetype size = w.Image().size();
    EXPECT_THROW(w.WriteBlank(65536, 1), std::out_of_range);
    EXPECT_THROW(w.WriteNumber(70000, 2, 1.5), std::out_of_range);
    EXPECT_THROW(w.WriteText(65537, 3, "x"), std::out_of_range);
    EXPECT_THROW(w.WriteLabel(100000, 1, "x"), std::out_of_range);
    EXPECT_EQ(w.Image().size(), size); // nothing written
}

TEST(SheetWriter, LongTextIsCutTo255Bytes)
{
    TgxSheetWriter w;
    w.WriteTextAtCursor(QString(300, 'x'));
    const QByteArray b = body(w);
    // 0x0107 is 263: 7 bytes of position and attributes, 1 length byte and 255 characters.
    EXPECT_EQ(b.mid(0, 4), hex("04 00 07 01")); // body length 263
    EXPECT_EQ(quint8(b.at(11)), 255);
    EXPECT_EQ(b.size(), 4 + 263);
}

TEST(SheetWriter, VariantDispatch)
{
    struct Case {
        QVariant v;
        // Holds only the record id and body length, enough to tell which kind of record was
        // chosen. A text's length is 8 plus its characters, so the ten of the date give 18 (0x12).
        QByteArray tail;
    };
    const Case cases[] = {
        {QVariant(), hex("01 00 07 00")},
        {QVariant::fromValue(nullptr), hex("05 00 09 00")},
        {QVariant(12), hex("02 00 09 00")},
        {QVariant(qint64(5000000000LL)), hex("03 00 0F 00")},
        {QVariant(2.5), hex("03 00 0F 00")},
        {QVariant(QString("abc")), hex("04 00 0B 00")},
        {QVariant(QDate(2022, 3, 31)), hex("04 00 12 00")}, // "31.03.2022"
        {QVariant(true), hex("05 00 09 00")},
    };
    for (const Case &c : cases) {
        TgxSheetWriter w;
        w.WriteValue(c.v);
        EXPECT_EQ(body(w).left(4).toHex(' '), c.tail.toHex(' ')) << c.v.typeName();
    }
    TgxSheetWriter w;
    // A list has no cell form: nothing is written and the cursor does not move on.
    w.WriteValue(QVariant(QVariantList{1, 2}));
    EXPECT_TRUE(body(w).isEmpty());
    EXPECT_EQ(w.Column(), 1);
}

TEST(SheetWriter, LifecycleAndProperties)
{
    TgxSheetWriter w;
    w.WriteNumber(1, 1, 1);
    w.SetBIFF(bvBIFF5); // same value keeps the image
    EXPECT_FALSE(body(w).isEmpty());
    w.SetBIFF(bvBIFF2);
    // Changing the version drops the number cell and starts over: an 8-byte BOF, 6 bytes of code
    // page, 12 of dimensions and the defaults.
    EXPECT_EQ(w.Image().size(), 8 + 6 + 12 + kDefaults.size());

    TgxSheetWriter c;
    c.WriteNumber(1, 1, 1);
    c.Close();
    c.WriteBlank(2, 2); // after Close: a fresh image
    EXPECT_EQ(body(c), hex("01 00 07 00 01 00 01 00 40 00 00"));

    // Another extension is replaced and a missing one added, while "xls" in any letter case is
    // kept as given.
    const std::pair<const char *, const char *> names[] = {
        {"Rap", "Rap.XLS"}, {"a/b.txt", "a/b.XLS"}, {"c.xls", "c.xls"}, {"d.Xls", "d.Xls"}};
    for (auto [in, out] : names) {
        TgxSheetWriter n;
        n.SetFileName(in);
        EXPECT_EQ(n.FileName(), out);
    }
    EXPECT_EQ(w.Version(), "1.24");
}

TEST(SheetWriter, SaveFailsOnBadName)
{
    TgxSheetWriter w;
    w.Close();
    EXPECT_THROW(w.SaveToFile(), std::exception);
    w.SetFileName("/nonexistent-folder/x");
    EXPECT_THROW(w.SaveToFile(), std::exception);
}

// An independent reader takes the cells, their values and the code page.
TEST(SheetWriter, FileReadsBackWithXlrd)
{
    QTemporaryDir dir;
    TgxSheetWriter w;
    w.SetFileName(dir.filePath("r"));
    TgxFont f;
    w.AddFont(&f);
    w.SetFooterText("&P");
    w.WriteText(1, 1, QString::fromUtf8("Ştefan Ţară"));
    w.WriteNumber(1, 2, 1234.5);
    // Goes to column 3, because the write before it left the cursor one to the right; 42 then
    // lands in column 4.
    w.WriteIntegerAtCursor(70000);
    w.WriteIntegerAtCursor(42);
    w.WriteText(2, 1, "00123");
    w.Close();
    w.SaveToFile();
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1])\n"
        "s = b.sheet_by_index(0)\n"
        "out = [repr(s.cell_value(0, c)) for c in range(4)] + [repr(s.cell_value(1, 0))]\n"
        "sys.stdout.buffer.write(('|'.join(out)).encode('utf-8'))\n",
        {dir.filePath("r.XLS")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // xlrd returns numbers as floats, so the NUMBER 70000 and the short integer 42 look alike
    // here. '00123' keeps its zeros because it was written as text.
    EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8("'Ştefan Ţară'|1234.5|70000.0|42.0|'00123'"));
}

// Each distinct set of attributes gets one XF, written before its first
// cell and named by the cells that use it; past index 62 the cell says 63
// and an IXFE record just before it gives the index.
TEST(SheetWriter, CellsNameTheXfOfTheirAttributes)
{
    TgxSheetWriter w;
    w.WriteBlankAtCursor(); // XF 0
    w.Borders = ebTop;
    w.WriteBlankAtCursor(); // XF 1, new
    w.Borders = 0;
    w.WriteBlankAtCursor(); // XF 0 again
    w.Borders = ebTop;
    w.WriteBlankAtCursor(); // XF 1 again
    // The low six bits of the first attribute byte name the XF: 40 is locked with XF 0, 41 is
    // locked with XF 1. The top border shows as 20 in the third byte.
    EXPECT_EQ(body(w).toHex(' '), hex("01 00 07 00 00 00 00 00 40 00 00"
                                      "43 00 04 00 00 00 40 20  01 00 07 00 00 00 01 00 41 00 20"
                                      "01 00 07 00 00 00 02 00 40 00 00"
                                      "01 00 07 00 00 00 03 00 41 00 20")
                                      .toHex(' '));

    TgxSheetWriter many;
    // Keeps each cell at row 1, column 1, so the position bytes in the expected record are zero.
    many.MoveAfterEnter = maNone;
    const TgxExcelAlignment aligns[] = {eaGeneral, eaLeft, eaRight, eaCenter};
    for (int i = 1; i < 64; ++i) { // 63 combinations beside the default
        // The low four bits of i pick one of 16 border sets and the next two one of 4 alignments.
        // Only i = 0 would repeat the default, so i runs in step with the XF index. The last, 63,
        // has all borders (78) and centre (2), giving 7A.
        many.Borders = TgxExcelBorderSet(i & 15);
        many.Alignment = aligns[i >> 4];
        many.WriteBlankAtCursor();
    }
    // The last one is XF 63: IXFE 63, then the cell with slot 63.
    EXPECT_EQ(many.Image().right(6 + 11).toHex(' '),
              hex("44 00 02 00 3F 00  01 00 07 00 00 00 00 00 7F 00 7A").toHex(' '));
}

// The roll sheets and registers open in LibreOffice with the fonts and
// borders that xlrd reads: a bold bordered cell, a plain one, a number.
TEST(SheetWriter, FontsAndBordersSurviveXlrdAndLibreOffice)
{
    QTemporaryDir dir;
    TgxSheetWriter w;
    w.SetFileName(dir.filePath("f"));
    TgxFont plain;
    plain.name = "Arial";
    plain.size = 10;
    TgxFont bold;
    bold.name = "Arial";
    bold.size = 12;
    bold.bold = true;
    // The order of these calls sets the indexes: plain is font 0, active from the start, and bold
    // is font 1.
    w.AddFont(&plain);
    w.AddFont(&bold);
    w.WriteText(1, 1, "simplu");
    w.SetActiveFont(1);
    // Font and borders stay in force for later writes, so both cells of row 2 get them.
    w.Borders = ebLeft | ebRight | ebTop | ebBottom;
    w.WriteText(2, 1, "TITLU");
    w.WriteNumber(2, 2, 7);
    w.Close();
    w.SaveToFile();
    const QString file = dir.filePath("f.XLS");

    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "out = []\n"
        "for r, c in ((0, 0), (1, 0), (1, 1)):\n"
        "    xf = b.xf_list[s.cell_xf_index(r, c)]\n"
        "    f = b.font_list[xf.font_index]\n"
        "    out.append('%s:%d:%d:%d:%d' % (s.cell_value(r, c), f.bold, f.height,\n"
        "               xf.border.top_line_style, xf.border.left_line_style))\n"
        "print('|'.join(out))\n",
        {file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Heights are in twentieths of a point: 10 gives 200 and 12 gives 240. The trim drops the
    // newline added by print.
    EXPECT_EQ(r.out.trimmed(), "simplu:0:200:0:0|TITLU:1:240:1:1|7.0:1:240:1:1");

    const QStringList html = testsupport::convertOnce({file}, "html", dir.filePath("lo"));
    ASSERT_EQ(html.size(), 1);
    QFile f(html.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    QStringList cells;
    // The piece before the first "<td" is not a cell, so mid(1) drops it.
    for (const QString &td : page.split("<td").mid(1)) cells << td.left(td.indexOf("</td>"));
    ASSERT_GE(cells.size(), 3) << page.toStdString();
    EXPECT_FALSE(cells[0].contains("<b>"));
    EXPECT_FALSE(cells[0].contains("border-top"));
    EXPECT_TRUE(cells[0].contains("simplu"));
    // Counted from the end, since row 1 may put an empty cell for column 2 between "simplu" and
    // "TITLU".
    for (int i : {cells.size() - 2, cells.size() - 1}) {
        EXPECT_TRUE(cells[i].contains("<b>")) << cells[i].toStdString();
        EXPECT_TRUE(cells[i].contains("border-top: 1px solid")) << cells[i].toStdString();
        EXPECT_TRUE(cells[i].contains("border-left: 1px solid")) << cells[i].toStdString();
    }
    // LibreOffice puts a cell's numeric value in sdval, so this shows that 7 arrived as a number
    // and not as text.
    EXPECT_TRUE(cells.last().contains("sdval=\"7\""));
}

} // namespace
