// Saved workbooks read back by independent readers: LibreOffice (CSV, one
// conversion for the whole suite), python3's xlrd (values, merged cells,
// formats) and olefile (the container and the streams kept unchanged).
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/book/Workbook.h"
#include "support/TestSupport.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::convertOnce;
using testsupport::readFile;

namespace {
// Checks saved workbooks by letting other programs read them. The suite setup writes a filled
// fixture, a new book and one filled copy of each template into a shared temporary directory, then
// converts them to CSV in a single LibreOffice run. The tests only read those results: csv() picks
// a converted text by its place in the input list, and python() runs a script on a saved file and
// returns what it prints. The static members carry the directory, the CSV paths and the template
// rows from setup to the tests, so nothing here works before setup has run.
class IndependentReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        TXLSAdapter adapter;
        {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(fixture("features.xls"));
            f.SetActiveSheet(1);
            f.SelectSheet(1);
            f.SetCellValue(3, 2, 99.25);
            // Row 8 is written 1-based here; the xlrd script reads the same cells as row 7,
            // columns 0 to 2.
            f.SetCellValue(8, 1, QString::fromUtf8("Adăugat în șablon"));
            f.SetCellValue(8, 2, 1234567);
            f.SetCellValue(8, 3, true);
            f.SetCellValue(8, 4, QDate(2022, 3, 31));
            f.Save(path("features-filled.xls"));
        }
        {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.NewFile();
            f.SetActiveSheet(1);
            for (int r = 1; r <= 40; ++r) {
                f.SetCellValue(r, 1, QStringLiteral("Rand %1").arg(r));
                // Row r holds r * 1.5, so the CSV must show 1.5 for the first row and 60 for row
                // 40.
                f.SetCellValue(r, 2, r * 1.5);
            }
            f.Save(path("new.xls"));
        }
        // The program's own templates, each with a line written below its last row.
        QStringList inputs{path("features-filled.xls"), path("new.xls")};
        const QDir templates(testsupport::sourcePath(QStringLiteral("resources/templates")));
        for (const QString &name : templates.entryList({QStringLiteral("*.xls")}, QDir::Files)) {
            TXLSFile f(&adapter, true);
            f.Connect();
            f.OpenFile(templates.filePath(name));
            f.SetActiveSheet(1);
            f.SelectSheet(1);
            // Taken before anything is written, because the new line itself moves MaxRow. The + 2
            // leaves one blank row under the template's own content.
            const int row = f.MaxRow() + 2;
            f.SetCellValue(row, 1, QStringLiteral("Verificare ") + name);
            f.SetCellValue(row, 2, 4321.5);
            f.Save(path(QStringLiteral("tpl-") + name));
            // The names, the rows and the inputs grow together, so template i has its row at
            // s_templateRows[i] and its CSV at i + 2, after the two books above.
            s_templates << QStringLiteral("tpl-") + name;
            s_templateRows << row;
            inputs << path(QStringLiteral("tpl-") + name);
        }
        // The result is used by position, so it has to keep the order of inputs. csv() decodes the
        // files as UTF-8, which the character set in the filter options must match.
        s_csv = new QStringList(
            convertOnce(inputs, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), s_dir->filePath("csv")));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the workbooks and the CSV files in it.
        delete s_csv;
        delete s_dir;
    }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    static QString csv(int i) { return QString::fromUtf8(readFile(s_csv->at(i))); }
    static QTemporaryDir *s_dir;
    static QStringList *s_csv;
    static QStringList s_templates;
    static QList<int> s_templateRows;
};
QTemporaryDir *IndependentReaders::s_dir = nullptr;
QStringList *IndependentReaders::s_csv = nullptr;
QStringList IndependentReaders::s_templates;
QList<int> IndependentReaders::s_templateRows;

// A failed script is reported with its error output, but the function still returns what was
// printed: the fatal ASSERT macros can't be used in a function that returns a value. Trimming
// drops the line end of the last print.
QString python(const QString &script, const QStringList &args)
{
    const auto r = testsupport::runPython(script, args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed();
}
} // namespace

TEST_F(IndependentReaders, LibreOfficeReadsTheWrittenValues)
{
    const QString filled = csv(0);
    EXPECT_TRUE(filled.contains(QString::fromUtf8("Ionescu Ștefan"))) << filled.toStdString();
    // LibreOffice recalculates: the formula beside the written amount follows it.
    EXPECT_TRUE(filled.contains(QStringLiteral("Popescu Ana,99.25,198.5,0,"))) << filled.toStdString();
    // The boolean arrives as 1 and the QDate as day, month and year, so the date cell must have
    // been given a date format when it was written.
    EXPECT_TRUE(filled.contains(QString::fromUtf8("Adăugat în șablon,1234567,1,31.03.2022"))) << filled.toStdString();
    const QString fresh = csv(1);
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("Rand 1,1.5\n"))) << fresh.toStdString();
    EXPECT_TRUE(fresh.contains(QStringLiteral("Rand 40,60"))) << fresh.toStdString();
}

TEST_F(IndependentReaders, XlrdReadsValuesMergedCellsAndFormats)
{
    // xlrd counts rows and columns from 0, so cell_value(2, 1) is the 99.25 written at row 3,
    // column 2. Merged ranges and cell formats are loaded only with formatting_info=True.
    const QString out = python(QStringLiteral(R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
print([x.name for x in b.sheets()])
print(s.merged_cells)
print(repr(s.cell_value(2, 1)), repr(s.cell_value(7, 0)), repr(s.cell_value(7, 1)), repr(s.cell_value(7, 2)))
xf = b.xf_list[s.cell_xf_index(1, 1)]
print(b.format_map[xf.format_key].format_str, xf.border.bottom_line_style, b.font_list[b.xf_list[s.cell_xf_index(0, 0)].font_index].weight)
)"),
                               {path("features-filled.xls")});
    const QStringList lines = out.split('\n');
    // Fatal, because the four lines are indexed below.
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("['Date', 'Grafic', 'Total']"));
    // xlrd's upper bounds are exclusive: rows 5 to 6 and columns 0 to 3 mean A6:C6.
    EXPECT_EQ(lines[1], QStringLiteral("[(5, 6, 0, 3)]"));
    // xlrd returns numbers as floats, hence 1234567.0 for the integer written, and a boolean as 1.
    EXPECT_EQ(lines[2], QString::fromUtf8("99.25 'Adăugat în șablon' 1234567.0 1"));
    // The number format and the bottom border come from B2, the font weight from A1.
    EXPECT_EQ(lines[3], QStringLiteral("0.00 7 700"));
}

TEST_F(IndependentReaders, OlefileSeesTheKeptStreamsUnchanged)
{
    // The stream lists are compared sorted, then the bytes of each stream except Workbook, which
    // holds the edited cells and so must differ.
    const QString out = python(QStringLiteral(R"(
import sys, olefile
a = olefile.OleFileIO(sys.argv[1]); b = olefile.OleFileIO(sys.argv[2])
print(sorted('/'.join(p) for p in b.listdir()) == sorted('/'.join(p) for p in a.listdir()))
for p in a.listdir():
    if p != ['Workbook']:
        print('/'.join(p).encode('unicode_escape').decode(), a.openstream(p).read() == b.openstream(p).read())
)"),
                               {fixture("features.xls"), path("features-filled.xls")});
    // The script escapes the control character that starts these names, so the expected text holds
    // a literal backslash, as in \x01.
    EXPECT_EQ(out, QStringLiteral("True\n\\x01CompObj True\n\\x01Ole True\n"
                                  "\\x05DocumentSummaryInformation True\n\\x05SummaryInformation True"));
}

// The program's templates, filled and saved by us, read by LibreOffice and xlrd.
TEST_F(IndependentReaders, FilledTemplatesReadBack)
{
    // Without this an empty template directory would let the loop pass with nothing checked.
    ASSERT_GE(s_templates.size(), 5);
    for (int i = 0; i < s_templates.size(); ++i) {
        // Cuts off the four characters of "tpl-" to get back the name that setup wrote into the
        // cell.
        const QString name = s_templates[i].mid(4);
        EXPECT_TRUE(csv(2 + i).contains(QStringLiteral("Verificare %1,4321.5").arg(name))) << name.toStdString();
        const QString out = python(QStringLiteral(R"(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
r = int(sys.argv[2]) - 1
print(s.cell_value(r, 0), s.cell_value(r, 1))
)"),
                                   {path(s_templates[i]), QString::number(s_templateRows[i])});
        // print puts one space between the two cell values, where the CSV has a comma.
        EXPECT_EQ(out, QStringLiteral("Verificare %1 4321.5").arg(name));
    }
}
