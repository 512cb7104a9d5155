// The roll account sheet read from the tables and written as workbook rows:
// the file read back by xlrd (cells, fonts, borders) and by LibreOffice
// (CSV); the property summary's wrapping.
#include "../FormPreviewSeen.h"
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/print/RollSheetPrint.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace collections;

namespace {
class RollSheetPrintTest : public coltest::CollectionsFixture {};
}

// One receipt against a tax with arrears is read into a RollSheet, and that same sheet is checked
// in three outputs: the workbook through xlrd, the form through its PDF, and the workbook again as
// CSV.
TEST_F(RollSheetPrintTest, TheSheetAsWorkbookRows)
{
    const qint64 id = addTaxpayer(QString::fromUtf8("ŞTEFĂNESCU ŢICU"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 200, 200, 0, 100, 0, 0);
    addFee(id, QStringLiteral("Impozit pe cladiri"), QString(), 200, 0);
    {
        // The receipt is written in its own block, so the session is gone before the sheet is read
        // from the tables.
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        // The 150 covers increases of 3, then arrears of 100, and leaves 47 for the current tax.
        s.SetPaid(Grid::MainTaxes, 0, 150);
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        // The outcome is not looked at here; the row of Chit.58 expected below shows that the
        // document was written.
        op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("X")}, w);
    }
    const RollSheet sheet = ReadRollSheet(QStringLiteral("10"), QStringLiteral("BELCUTA"), id);
    EXPECT_EQ(sheet.summary, "Impozit pe cladiri = 1 buc; ");

    QTemporaryDir dir;
    TgxSheetWriter w;
    w.SetFileName(dir.filePath("rol"));
    // The fonts are added before the rows that use them. The ROL cell is later found with the bold
    // one of size 10, whose height reads 200 because the format counts twentieths of a point.
    for (auto [size, bold] : {std::pair{8, false}, std::pair{10, false}, std::pair{10, true}}) {
        TgxFont f;
        f.name = QStringLiteral("Arial");
        f.size = size;
        f.bold = bold;
        w.AddFont(&f);
    }
    // The writer counts rows from 1 and xlrd from 0, so row 3 is index 2 in the script, and its
    // cell (3, 9) is the "ROL: 10" of row 4.
    int row = 3;
    WriteRollSheetRows(w, sheet, row);
    w.Close();
    w.SaveToFile();
    // The writer adds the extension in capitals to the name "rol", which matters where file names
    // are case-sensitive.
    const QString file = dir.filePath("rol.XLS");

    // Rows 3..: header (3 rows), summary (1), captions (2), then the
    // non-blank display rows: L.R. / L.P. 100, the year's debit 200 (300),
    // the receipt of 150: increases 3 (3 months of 1 % of 100), arrears 100
    // and current 47, so credit 147, balance 153, increases 3.
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "def cell(r, c):\n"
        "    if r >= s.nrows or c >= s.ncols: return ''\n"
        "    v = s.cell_value(r, c)\n"
        "    return str(int(v)) if isinstance(v, float) else v\n"
        "for r in range(2, s.nrows):\n"
        "    print('|'.join(cell(r, c) for c in range(10)).rstrip('|'))\n"
        "xf = b.xf_list[s.cell_xf_index(3, 9)]\n"
        "print('rol bold', b.font_list[xf.font_index].bold, b.font_list[xf.font_index].height)\n"
        "xf = b.xf_list[s.cell_xf_index(7, 0)]\n"
        "print('caption borders', xf.border.top_line_style, xf.border.bottom_line_style)\n"
        "xf = b.xf_list[s.cell_xf_index(8, 0)]\n"
        "print('second caption borders', xf.border.top_line_style, xf.border.bottom_line_style)\n",
        {file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Blank rows vanish in this split, so the comparison of lines cannot show one; the cell
    // positions and the row numbers checked afterwards can.
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {"Localitatea :  BELCUTA|||||||||Nr.ROL",
                                  "|||||||||ROL: 10",
                                  QString::fromUtf8("|Contribuabil:||ŞTEFĂNESCU ŢICU        CNP/CUI: 1800101123456"),
                                  "|Adresa:||str.Morii nr. 5",
                                  "Impozit pe cladiri = 1 buc;",
                                  "TIP|||Documentul pe baza caruia",
                                  "IMPOZIT|||se face debitarea sau incasarea|||DEBIT|CREDIT|SOLD|MAJ.",
                                  "IMPOZIT PE CLADIRI|||L.R. / L.P.|||100||100",
                                  "|||Debit 2022|||200||300",
                                  "|||Chit.58/10.03.2022||||147|153|3",
                                  "AMENZI|||L.R. / L.P.",
                                  "rol bold 1 200",
                                  "caption borders 1 0",
                                  "second caption borders 0 1"};
    EXPECT_EQ(lines, expected) << lines.join("\n").toStdString();
    // The row is passed by reference and moves on: the last one written is 13, and 15 leaves row
    // 14 empty. RollSheetRowCount does not include that gap.
    EXPECT_EQ(row, 15);
    EXPECT_EQ(RollSheetRowCount(sheet), 11); // rows 3 to 13

    // The form ROLP of the same sheet, through its PDF.
    const QString pdf = dir.filePath("rol.pdf");
    {
        // The first call shows the preview, so the recorder lives around it alone; the second,
        // given a path, writes the PDF.
        coltest::FormPreviewSeen seen;
        ASSERT_TRUE(PrintRollSheetForm(sheet, true));
        EXPECT_TRUE(seen.asAForm()) << seen.opened << " " << seen.zoom << " " << seen.sideTabs << " " << seen.search;
    }
    ASSERT_TRUE(PrintRollSheetForm(sheet, true, pdf));
    const testsupport::ProcessResult p = testsupport::run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(p.exitCode, 0);
    const QStringList page = QString::fromUtf8(p.out).split('\n', Qt::SkipEmptyParts);
    // The patterns are tried on one text line at a time, so ^ and $ mean the ends of a printed
    // row. The gaps are matched with \s+ because -layout pads them by position.
    auto has = [&](const char *re) {
        const QRegularExpression e(QString::fromUtf8(re));
        return std::any_of(page.begin(), page.end(), [&](const QString &l) { return e.match(l).hasMatch(); });
    };
    // The form differs from the workbook: it prints 0 where the cells are blank, and a tax's name
    // stands on a line of its own instead of sharing the L.R. / L.P. row.
    for (const char *re :
         {"Localitatea :\\s+BELCUTA\\s+ANUL : 2022", "Contribuabil :\\s+ŞTEFĂNESCU ŢICU\\s+ROL: 10",
          "Adresa\\s+str.Morii nr. 5\\s+CNP/CUI: 1800101123456", "Impozit pe cladiri = 1 buc;",
          "TIP\\s+Documentul pe baza caruia", "DEBIT\\s+CREDIT\\s+SOLD\\s+MAJORARI", "^\\s*IMPOZIT PE CLADIRI\\s*$",
          "L.R. / L.P.\\s+100\\s+0\\s+100\\s+0\\s*$", "Debit 2022\\s+200\\s+0\\s+300\\s+0\\s*$",
          "Chit.58/10.03.2022\\s+0\\s+147\\s+153\\s+3\\s*$", "^\\s*AMENZI\\s*$"})
        EXPECT_TRUE(has(re)) << re << "\n" << p.out.toStdString();

    // A second reader besides xlrd has to accept the file. One CSV must come back before csv[0] is
    // used.
    const QStringList csv = testsupport::convertOnce({file}, "csv", dir.filePath("csv"));
    ASSERT_EQ(csv.size(), 1);
    const QString text = QString::fromUtf8(testsupport::readFile(csv[0]));
    for (const char *v : {"Localitatea :  BELCUTA", "ROL: 10", "Chit.58/10.03.2022", "IMPOZIT PE CLADIRI", "MAJ."})
        EXPECT_TRUE(text.contains(QLatin1String(v))) << v << "\n" << text.toStdString();
}

// Twelve pieces of 35 characters make a summary of 420, too long for one line of 673 pixels.
TEST_F(RollSheetPrintTest, TheSummaryWrapsAt673Pixels)
{
    QString summary;
    for (int i = 0; i < 12; ++i) summary += QStringLiteral("Teren arabil extravilan = 1.25 ha; ");
    const QStringList lines = WrapSummary(summary);
    // Without a second line the width check below would say nothing about wrapping.
    ASSERT_GT(lines.size(), 1);
    // The widths depend on the font, so the test measures with a named one at 8 points; Liberation
    // Sans has the same letter widths as Arial.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    const QFontMetrics m(f);
    for (const QString &l : lines) EXPECT_LE(m.horizontalAdvance(l), 673) << l.toStdString();
    // A break replaces one space and the summary's last space is dropped, so joining the lines
    // with spaces and adding one must give the text back with nothing lost or repeated.
    EXPECT_EQ(lines.join(' ') + ' ', summary);
}
