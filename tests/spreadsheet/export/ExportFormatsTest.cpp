// What each export format writes: the XLS records of the program's own
// settings, quoting and escaping, colours, RTF cell edges, DIF and SYLK
// layout, padding and truncation.
#include "ExportTestSupport.h"
#include "support/Files.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using testsupport::readFile;

namespace {

// Exports small in-memory tables and compares the output with exact expected text or bytes, format
// by format. A test fills the source's columns and rows, sets the exporter's options and handlers,
// then calls writeFile and reads the result back. Text formats are read through lines; for XLS the
// sheet writer's image is split by records into these id and body pairs, and bodyDouble picks
// numbers out of them. Quoting, padding and colour lookups are also called directly, without an
// export.
struct Record {
    quint16 id;
    QByteArray body;
};

QList<Record> records(const QByteArray &image)
{
    QList<Record> out;
    // A record is a two-byte id, a two-byte length and the body, both numbers little-endian. The
    // step of 4 + len lands on the next header, also for an empty body. An id of 0 does not end
    // the walk; only fewer than four remaining bytes do.
    for (qsizetype p = 0; p + 4 <= image.size();) {
        const quint16 id = qFromLittleEndian<quint16>(image.constData() + p);
        const quint16 len = qFromLittleEndian<quint16>(image.constData() + p + 2);
        out.append({id, image.mid(p + 4, len)});
        p += 4 + len;
    }
    return out;
}

double bodyDouble(const QByteArray &b, int at)
{
    double d;
    // Copied byte by byte because the number may start at an odd offset, such as 7 in a cell
    // record. The caller must make sure that eight bytes follow at.
    std::memcpy(&d, b.constData() + at, 8);
    return d;
}

// Latin-1 maps each byte to one character, so Windows-1250 bytes in the output can be compared by
// their codes, such as \xAA.
QString lines(const QString &path) { return QString::fromLatin1(readFile(path)); }

// The program's own settings: defaults with reSetMargins, reUseBorders,
// column width 20, footer "&P" and margins 0.3.
TEST(ExportFormats, XlsWithProgramSettings)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns = {numberColumn("A"), numberColumn("B"), numberColumn("C"), textColumn("D", 5)};
    // The texts probe the number detection: "1234.50" and "-2e3" become numbers, "$1F" is read as
    // hexadecimal 31, while "1,5" with its comma and "00123" with its leading zeros stay text.
    // "12" stays text because its column is a text column.
    run.source.rows = {{"1234.50", "1,5", "00123", "12"}, {"70000", "-2e3", "$1F", "x"}};
    run.writeFile(xtExcel, dir.path(), "r");
    ASSERT_TRUE(run.errors.isEmpty());
    const QList<Record> recs = records(run.exporter.SheetWriter().Image());

    QList<quint16> head;
    // The sheet writer's FORMAT, XF and IXFE records come with the cells.
    for (const Record &r : recs)
        if ((r.id < 0x0001 || r.id > 0x0005) && r.id != 0x001E && r.id != 0x0043 && r.id != 0x0044) head << r.id;
    // Order matters as well as presence: the footer comes first, then the four margins in the
    // sequence 26, 29, 28, 27, and 0x000A closes the sheet.
    const QList<quint16> expectedHead{0x0809, 0x0042, 0x0200, 0x0031, 0x0031, 0x0031,
                                      0x0015, 0x0026, 0x0029, 0x0028, 0x0027, 0x000A};
    EXPECT_EQ(head, expectedHead);
    for (const Record &r : recs) {
        if (r.id == 0x0015) {
            // The text is preceded by its length, 2. The size 3 covers that byte and the two
            // characters.
            EXPECT_EQ(r.body, QByteArray("\x02&P", 3));
        } else if (r.id >= 0x0026 && r.id <= 0x0029) {
            EXPECT_DOUBLE_EQ(bodyDouble(r.body, 0), 0.3);
        }
    }

    // Cells: (row, column, record id, font and border byte, value).
    struct Cell {
        int row, col;
        quint16 id;
        quint8 font;
        quint8 align;
        QVariant value;
    };
    // Row 0 holds the captions, so the first source row lands in row 1. Captions carry 0x40 and
    // data cells 0x80. The last byte joins 0x78, the same in every cell, with 3 for the number
    // columns or 1 for the text column; it follows the column, so "1,5" gets 3 although it is
    // stored as text.
    const Cell expected[] = {
        {0, 0, 0x0004, 0x40, 0x78 | 3, "A"},     {0, 1, 0x0004, 0x40, 0x78 | 3, "B"},
        {0, 2, 0x0004, 0x40, 0x78 | 3, "C"},     {0, 3, 0x0004, 0x40, 0x78 | 1, "D"},
        {1, 0, 0x0003, 0x80, 0x78 | 3, 1234.5},  {1, 1, 0x0004, 0x80, 0x78 | 3, "1,5"},
        {1, 2, 0x0004, 0x80, 0x78 | 3, "00123"}, {1, 3, 0x0004, 0x80, 0x78 | 1, "12"},
        {2, 0, 0x0003, 0x80, 0x78 | 3, 70000.0}, {2, 1, 0x0003, 0x80, 0x78 | 3, -2000.0},
        {2, 2, 0x0002, 0x80, 0x78 | 3, 31},      {2, 3, 0x0004, 0x80, 0x78 | 1, "x"},
    };
    QList<Record> cells;
    for (const Record &r : recs)
        if (r.id >= 0x0001 && r.id <= 0x0005) cells << r;
    // Has to stop the test on a mismatch, because the loop below indexes expected by the position
    // in cells.
    ASSERT_EQ(cells.size(), std::size(expected));
    for (int i = 0; i < cells.size(); ++i) {
        const Record &r = cells[i];
        const Cell &e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.id, e.id);
        // Cell bodies start with row and column, two bytes each; bytes 5 and 6 hold the attributes
        // and the value starts at 7.
        EXPECT_EQ(qFromLittleEndian<quint16>(r.body.constData()), e.row);
        EXPECT_EQ(qFromLittleEndian<quint16>(r.body.constData() + 2), e.col);
        EXPECT_EQ(quint8(r.body[5]), e.font);
        EXPECT_EQ(quint8(r.body[6]), e.align);
        if (r.id == 0x0003) {
            EXPECT_DOUBLE_EQ(bodyDouble(r.body, 7), e.value.toDouble());
        } else if (r.id == 0x0002) {
            EXPECT_EQ(qFromLittleEndian<quint16>(r.body.constData() + 7), e.value.toInt());
        } else if (r.id == 0x0004) {
            // Text begins at 8, one byte later than a number, since byte 7 holds its length.
            EXPECT_EQ(r.body.mid(8), e.value.toString().toLatin1());
        }
    }
}

// Header lines go down column 1 with a blank after them, captions follow,
// footer lines start two rows below the last data row; other options.
TEST(ExportFormats, XlsHeaderFooterAndOptions)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns = {textColumn("ROL", 6), numberColumn("SUMA")};
    run.source.rows = {{"1", "2.5"}, {"2", "3"}};
    // The line feed splits the header into two cells, one below the other.
    run.exporter.OnGetHeader = [](TgxCustomExport *, quint32, QString &h) { h = "H1\nH2"; };
    run.exporter.OnGetFooter = [](TgxCustomExport *, quint32, QString &f) { f = "F1"; };
    // Assigned, not added, so the default options are gone. With reCellsAsText the value 2.5 is
    // written as a text cell, id 4, even in a number column.
    run.exporter.EXCEL.Options = reCellsAsText | reSetColumnWidths;
    run.exporter.EXCEL.ExcelVersion = xls21;
    run.exporter.EXCEL.Protected = true;
    run.writeFile(xtExcel, dir.path(), "x");
    QStringList cells;
    QList<quint16> ids;
    for (const Record &r : records(run.exporter.SheetWriter().Image())) {
        // Ids are collected before the cell filter, so the checks on the first and last records
        // see the whole stream.
        ids << r.id;
        if (r.id < 0x0001 || r.id > 0x0005) continue;
        cells << QString("%1,%2:%3%4")
                     .arg(qFromLittleEndian<quint16>(r.body.constData()))
                     .arg(qFromLittleEndian<quint16>(r.body.constData() + 2))
                     .arg(r.id)
                     .arg(r.id == 4 ? "=" + QString::fromLatin1(r.body.mid(8)) : QString());
    }
    // The blank in row 2 is a cell record with id 1 and no text. Captions take row 3, data rows 4
    // and 5, and the footer 7, which leaves row 6 empty.
    EXPECT_EQ(cells, QStringList({"0,0:4=H1", "1,0:4=H2", "2,0:1", "3,0:4=ROL", "3,1:4=SUMA", "4,0:4=1", "4,1:4=2.5",
                                  "5,0:4=2", "5,1:4=3", "7,0:4=F1"}));
    EXPECT_EQ(ids.first(), 0x0009);                                       // BIFF2 BOF
    EXPECT_TRUE(ids.contains(0x0024));                                    // column widths
    EXPECT_EQ(ids.mid(ids.size() - 2), QList<quint16>({0x0012, 0x000A})); // protected, then EOF
}

TEST(ExportFormats, HiddenColumnsCaptionsAndWidths)
{
    QTemporaryDir dir;
    struct Case {
        bool invisibles;
        const char *firstLine;
    };
    // With xoExportInvisibles the hidden column keeps its place, seen as the empty text between
    // the two commas; without it the column is dropped.
    const Case cases[] = {{false, "R,SUMA"}, {true, "R,,SUMA"}}; // a hidden field has no caption;
    for (const Case &c : cases) {
        ExportRun run;
        run.source.columns = {textColumn("ROL", 6), textColumn("NUME", 20), numberColumn("SUMA")};
        run.source.columns[1].visible = false;
        run.source.rows = {{"1", "Ion", "2"}};
        // The list is shorter than the columns: the first caption is replaced and SUMA keeps its
        // own.
        run.exporter.Captions = QStringList{"R"};
        if (c.invisibles) run.exporter.Options |= xoExportInvisibles;
        EXPECT_EQ(lines(run.writeFile(xtCSV, dir.path(), "c")).section("\r\n", 0, 0), c.firstLine);
    }
    ExportRun run;
    // Widths go into the HTML as they are given; "x" is not checked for being a number.
    run.exporter.ColumnWidths = QStringList{"40", "x"};
    // With no caption row there is no bold text left in the page.
    run.exporter.Options &= ~xoShowHeader;
    const QString html = lines(run.writeFile(xtHTML, dir.path(), "w"));
    EXPECT_TRUE(html.contains("<TD WIDTH=\"40\" ALIGN=\"Left\" ><small>00123</small>"));
    EXPECT_TRUE(html.contains("<TD WIDTH=\"x\" ALIGN=\"Left\" ><small>"));
    EXPECT_FALSE(html.contains("<B>"));
}

TEST(ExportFormats, QuoteText)
{
    struct Case {
        const char *in;
        bool always;
        const char *out;
    };
    // A blank, comma, quote or line feed makes a text need quotes, and quotes inside are doubled:
    // x"y becomes "x""y". Plain text is quoted only on request, and an empty text stays empty.
    const Case cases[] = {
        {"abc", false, "abc"},         {"a b", false, "\"a b\""},
        {"a,b", false, "\"a,b\""},     {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"x\"y", false, "\"x\"\"y\""}, // a quote alone also needs the quotes
        {"a\nb", false, "\"a\nb\""},   {"", false, ""},
        {"abc", true, "\"abc\""},
    };
    for (const Case &c : cases) EXPECT_EQ(TgxCustomExport::ExportQuoteText(c.in, c.always), QString(c.out)) << c.in;
}

TEST(ExportFormats, HtmlColoursRowsAndEscaping)
{
    QTemporaryDir dir;
    ExportRun run;
    const QString html = lines(run.writeFile(xtHTML, dir.path(), "h"));
    EXPECT_TRUE(html.contains("BGCOLOR=\"#FFFFCF\">")) << "table";
    EXPECT_TRUE(html.contains("   <TR BGCOLOR=\"#336699\">")) << "caption row";
    // The pattern takes lines that start with exactly this indent and a TR tag: one caption row
    // and five data rows.
    const QStringList rows = html.split("\r\n").filter(QRegularExpression("^   <TR"));
    ASSERT_EQ(rows.size(), 6);
    // Colouring begins with the second data row, so rows 2 and 4 have a background and 1, 3 and 5
    // have none.
    EXPECT_EQ(rows.mid(1), QStringList({"   <TR>", "   <TR BGCOLOR=\"#FFFFFF\">", "   <TR>",
                                        "   <TR BGCOLOR=\"#FFFFFF\">", "   <TR>"}));
    // Markup characters are escaped, but the line feed in the value turns into a real BR tag.
    EXPECT_TRUE(html.contains("Ion &quot;Nelu&quot; Pop, &amp; fiii<BR>str. Mare &lt;1&gt;"));
    EXPECT_TRUE(html.contains("<TD ALIGN=\"Right\" ><small>1234.50</small>"));
    EXPECT_TRUE(html.contains("charset=windows-1250"));
}

TEST(ExportFormats, HtmlAndRtfColourTables)
{
    TgxDBGridExport e;
    struct Case {
        TgxHTMLColorTemplate t;
        int role;
        const char *colour;
    };
    const Case cases[] = {{ctStandard, 5, "#336699"},
                          {ctBW, 0, "#BBBBBB"},
                          {ctDark, 3, "#FFE760"},
                          {ctMSMoney, 9, "#000080"},
                          {ctOlive, 8, "#FFFFCF"}};
    for (const Case &c : cases) {
        e.HTML.Template = c.t;
        EXPECT_EQ(e.HTMLColor(c.role), c.colour) << c.t << "/" << c.role;
    }
    e.HTML.Template = ctCustom;
    // HTML custom colours are read with red in the high byte: 0x00ABCDEF gives #ABCDEF. The RTF
    // value below has blue there, so 0x800000 means blue 128. Swapping the two orders would
    // exchange red and blue.
    e.HTML.CustomColors.TableOddBackground = 0x00ABCDEF;
    EXPECT_EQ(e.HTMLColor(8), "#ABCDEF");
    EXPECT_EQ(TgxCustomExport::RTFColorEntry(0x800000), "\\red0\\green0\\blue128;");
    e.DOC_RTF.Template = rtGray;
    EXPECT_EQ(e.RTFColor(5), 0x80FF80u);
}

TEST(ExportFormats, RtfCellEdgesAndEscaping)
{
    QTemporaryDir dir;
    ExportRun run;
    // Column and row values are matched by position, so the last value of each row goes together
    // with the last column.
    run.source.columns.removeLast();
    for (QStringList &r : run.source.rows) r.removeLast();
    run.exporter.OnExport = [](TgxCustomExport *, quint32 current, quint32, TgxValues &v, bool) {
        // Braces and backslash are RTF syntax; put into one field, they show whether the text is
        // escaped.
        if (current == 2) v[1] = QStringLiteral("{a}\\b");
    };
    const QString rtf = lines(run.writeFile(xtRTF, dir.path(), "d"));
    // Each edge is rounded from the running total, not added up from rounded widths: a step of
    // about 1458.33 gives 1458, 2917 and 4375, where 1458 twice would give 2916. A fourth column
    // would end at 5833, which must not appear.
    EXPECT_TRUE(rtf.contains("\\cellx1458") && rtf.contains("\\cellx2917") && rtf.contains("\\cellx4375"));
    EXPECT_FALSE(rtf.contains("\\cellx5833"));
    EXPECT_TRUE(rtf.contains("Pop, & fiii\\line str. Mare <1>"));
    EXPECT_TRUE(rtf.contains("\\{a\\}\\\\b\\cell"));
    EXPECT_TRUE(rtf.contains("\\'aatefan \\'dear\\'e3")); // Ştefan Ţară in Windows-1250
    // Group braces have to balance. The raw counts include the escaped ones, so those are taken
    // out on both sides.
    EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));
}

TEST(ExportFormats, DifHeaderCounts)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns.resize(2);
    const QStringList l = lines(run.writeFile(xtDIF, dir.path(), "f")).split("\r\n");
    // VECTORS gives the two columns and TUPLES the five source rows.
    EXPECT_EQ(l.mid(0, 12), QStringList({"TABLE", "0,1", "\"TGXDBGRIDEXPORT\"", "VECTORS", "0,2", "\"\"", "TUPLES",
                                         "0,5", "\"\"", "DATA", "0,0", "\"\""}));
    // A row opens with the pair -1,0 and BOT; a text cell is 1,0 followed by the quoted text on
    // its own line.
    EXPECT_EQ(l.mid(12, 6), QStringList({"-1,0", "BOT", "1,0", "\"ROL\"", "1,0", "\"Nume si prenume\""}));
    // The empty last entry comes from splitting after the final line end.
    EXPECT_EQ(l.mid(l.size() - 3), QStringList({"-1,0", "EOD", ""}));
}

TEST(ExportFormats, SylkRowsAndRowNumbers)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns.resize(2);
    run.exporter.Options |= xoRowNumbers;
    const QStringList l = lines(run.writeFile(xtSYLK, dir.path(), "s")).split("\r\n");
    // Row numbers take X1, so the fields move to X2 and X3; captions are in Y1 and the data starts
    // at Y2. The literal is broken after \xDE because the following "a" would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(l.mid(0, 6), QStringList({"ID;PTGXDBGRIDEXPORT", "C;X2;Y1;K\"ROL\"", "C;X3;Y1;K\"Nume si prenume\"",
                                        "C;X1;Y2;K\"1\"", "C;X2;Y2;K\"00123\"",
                                        QString::fromLatin1("C;X3;Y2;K\"\xAAtefan \xDE"
                                                            "ar\xE3\"")}));
    // One ID line, two captions and three cells per row put the last field of the second data row
    // at index 8. Quotes inside are not doubled here, and the line feed becomes an escape
    // character, a blank and a colon.
    EXPECT_EQ(l[8], "C;X3;Y3;K\"Ion \"Nelu\" Pop, & fiii\x1b :str. Mare <1>\"");
    EXPECT_EQ(l[l.size() - 2], "E");
}

TEST(ExportFormats, FixedWidthTextWithRowNumbersHeaderAndFooter)
{
    QTemporaryDir dir;
    ExportRun run;
    run.source.columns = {textColumn("ROL", 6), numberColumn("SUMA"), textColumn("X", 3, alCenter)};
    run.source.columns[1].titleCaption = "Suma";
    run.source.rows = {{"00123", "12.5", "a"}, {"7", "3", "b\nc"}};
    run.exporter.Options |= xoRowNumbers;
    run.exporter.OnGetHeader = [](TgxCustomExport *, quint32 n, QString &h) {
        // The second argument is the number of rows, so the header reads "2 randuri".
        h = QString("Lista\n%1 randuri").arg(n);
    };
    run.exporter.OnGetFooter = [](TgxCustomExport *, quint32, QString &f) { f = "Sfarsit"; };
    const QStringList l = lines(run.writeFile(xtTXT, dir.path(), "t")).split("\r\n");
    // Widths 6, 15 and 3, one separator per column and one row-number digit.
    const QString dashes(6 + 15 + 3 + 3 + 1, '-');
    // Between ROL and Suma are 15 blanks: three fill up the width of 6, one separates and eleven
    // push Suma to the right edge of 15. The line feed in "b\nc" becomes a blank, so the value
    // fills its width of 3.
    EXPECT_EQ(l, QStringList({"Lista", "2 randuri", "  ROL" + QString(15, ' ') + "Suma  X ", dashes,
                              "1 00123" + QString(13, ' ') + "12.5  a ", "2 7" + QString(20, ' ') + "3 b c", dashes,
                              "Sfarsit", "Creat la 31.03.2022 10:20:30", ""}));
}

TEST(ExportFormats, PaddingAndTruncation)
{
    // Of the seven blanks, four go left and three right: the odd one goes to the left.
    EXPECT_EQ(TgxCustomExport::ExportPadCenter("abc", 10), "    abc   ");
    EXPECT_EQ(TgxCustomExport::ExportPadLeft("abc", 5), "  abc");
    // Padding does not shorten a text that is too long; cutting is left to xoTruncate.
    EXPECT_EQ(TgxCustomExport::ExportPadRight("abcdef", 3), "abcdef");
    TgxDBGridExport e;
    e.Options |= xoTruncate;
    // The three dots count towards the width: seven characters remain of ten.
    EXPECT_EQ(e.ValueText(QString("abcdefghijklmn"), 10), "abcdefg...");
    // A width smaller than the dots still gives all three of them.
    EXPECT_EQ(e.ValueText(QString("abcdefghijklmn"), 2), "...");
    EXPECT_EQ(e.ValueText(QString("abc"), 10), "abc");
    EXPECT_EQ(e.ValueText(QVariant(), 10), "** NUL **");
    EXPECT_TRUE(TgxCustomExport::IsLinkText("see https://x.ro"));
    // The search is case-sensitive and finds a link in the middle of a text, as the line above
    // shows.
    EXPECT_FALSE(TgxCustomExport::IsLinkText("HTTP://x.ro"));
}

} // namespace

TEST(ExportFormats, HtmlAndRtfSwitches)
{
    QTemporaryDir dir;
    struct Html {
        TgxExportHTMLOptionSet options;
        QStringList present, absent;
    };
    // The first case turns the options on and expects their marks; the second turns everything off
    // and expects the same marks to be gone, with the address left as plain text.
    const Html html[] = {
        {hoShowGridLines | hoBoldHeaders | hoAutoLink | hoOddRowColoring | hoDisplayTitle,
         {"BORDER=\"1\"", "<B><FONT", "<A HREF=\"http://birlova.ro\">http://birlova.ro</A>", "<TITLE>Lista</TITLE>",
          "   <TR BGCOLOR=\"#FFFFFF\">"},
         {}},
        {0,
         {"<small>http://birlova.ro</small>"},
         {"BORDER=\"1\"", "<B>", "<A HREF", "<TITLE>", "   <TR BGCOLOR=\"#FFFFFF\">"}},
    };
    for (const Html &c : html) {
        ExportRun run;
        run.source.rows[2][1] = "http://birlova.ro";
        run.exporter.HTML.Options = c.options;
        run.exporter.HTML.Title = "Lista";
        // The file name below has no extension; exHTM makes the export append .HTM.
        run.exporter.HTML.Extension = exHTM;
        run.exporter.SetExportType(xtHTML);
        run.exporter.ExportStyle = xsFile;
        run.exporter.FileName = dir.filePath("o");
        run.exporter.Export();
        const QString text = lines(dir.filePath("o.HTM"));
        for (const QString &p : c.present) EXPECT_TRUE(text.contains(p)) << c.options << p.toStdString();
        for (const QString &a : c.absent) EXPECT_FALSE(text.contains(a)) << c.options << a.toStdString();
    }
    for (bool on : {true, false}) {
        ExportRun run;
        run.exporter.DOC_RTF.Options = on ? (roShowGridLines | roOddRowColoring) : TgxExportRTFOptionSet(0);
        const QString rtf = lines(run.writeFile(xtRTF, dir.path(), "r"));
        EXPECT_EQ(rtf.contains("\\clbrdrt\\brdrs\\brdrw10"), on);
        EXPECT_EQ(rtf.contains(" \\clcbpat5"), on);
        // The fill 4 does not depend on the options; only fill 5 comes and goes with the row
        // colouring.
        EXPECT_TRUE(rtf.contains(" \\clcbpat4"));
    }
}
