// The editable workbook templates: each .xls opens in LibreOffice and with
// xlrd, on the sheet its report names, with its marker cells where the
// filling code looks for them.
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::templatePath;

namespace {

// Checks the six templates in two independent ways. One test has LibreOffice convert them to CSV
// and looks for a marker in the output. The other reads them with xlrd in a Python process, whose
// tab-separated output readBooks gathers into one Book per file name, and then looks for cells by
// position and exact text and counts the keys inside longer texts. Both take their files from this
// list, and the CSV test also names a failing file by its index here, so the conversion results
// must keep this order.
const QStringList Workbooks{"NotaPlata.xls",   "Formular1.xls", "BordInstiintari.xls",
                            "BordSomatii.xls", "ListPlat.xls",  "RegCasa.xls"};

struct Cell {
    int row, col;
    QString text;
};
// One template as xlrd sees it: rows is the sheet's row count, and texts holds its non-empty
// string cells only, so a number or a blank cell never appears there.
struct Book {
    QString sheet;
    int rows = 0;
    QList<Cell> texts;
};

// Every text cell of every template, read by xlrd (1-based rows and columns).
QMap<QString, Book> readBooks()
{
    QStringList paths;
    for (const QString &f : Workbooks) paths << templatePath(f);
    // Each workbook prints one SHEET line (file, SHEET, sheet name, number of sheets, rows), then
    // a line for each text cell (file, row, column, text). The script adds 1 to xlrd's zero-based
    // indexes.
    const auto r = testsupport::runPython(
        "import sys, os, xlrd\n"
        "for p in sys.argv[1:]:\n"
        "    b = xlrd.open_workbook(p, formatting_info=True)\n"
        "    s = b.sheet_by_index(0)\n"
        "    n = os.path.basename(p)\n"
        "    print('%s\\tSHEET\\t%s\\t%d\\t%d' % (n, s.name, b.nsheets, s.nrows))\n"
        "    for r in range(s.nrows):\n"
        "        for c in range(s.ncols):\n"
        "            v = s.cell_value(r, c)\n"
        "            if isinstance(v, str) and v:\n"
        "                print('%s\\t%d\\t%d\\t%s' % (n, r + 1, c + 1, v))\n",
        paths);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    QMap<QString, Book> books;
    for (const QString &line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        // The second field tells the lines apart: in a cell's line it is the row number.
        if (f[1] == "SHEET") {
            EXPECT_EQ(f[3], "1") << qPrintable(f[0]) << ": one sheet";
            books[f[0]].sheet = f[2];
            books[f[0]].rows = f[4].toInt();
        } else {
            // A text may contain tabs, which the split above cut apart; joining the fields from
            // the fourth on restores it.
            books[f[0]].texts << Cell{f[1].toInt(), f[2].toInt(), f.mid(3).join('\t')};
        }
    }
    return books;
}

TEST(TemplateWorkbooks, OpenInLibreOffice)
{
    QTemporaryDir out;
    QStringList paths;
    for (const QString &f : Workbooks) paths << templatePath(f);
    const QStringList csv = testsupport::libreOfficeConvert(paths, "csv", out.path());
    for (int i = 0; i < csv.size(); ++i) {
        QFile f(csv[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(Workbooks[i]) << " did not open";
        const QString text = QString::fromUtf8(f.readAll());
        // One marker is enough, as not all templates share one: RegCasa.xls is expected to have
        // #SOLDINI, the other five #DBF.
        EXPECT_TRUE(text.contains("#DBF") || text.contains("#SOLDINI")) << qPrintable(Workbooks[i]);
    }
}

TEST(TemplateWorkbooks, MarkerCellsWhereTheReportsLook)
{
    const QMap<QString, Book> books = readBooks();
    struct Expect {
        QString file, sheet;
        QList<Cell> cells;
    };
    // The cells common to both dispatch lists. The two sheets differ at row 4, column 5, which
    // each adds for itself below.
    const QList<Cell> dispatch{{1, 1, "[UAT]"},
                               {4, 1, "Nr. crt."},
                               {4, 2, "Nume si prenume"},
                               {4, 3, "ROL"},
                               {4, 4, "Adresa"},
                               {4, 7, "Greutate"},
                               {4, 8, "Taxa"},
                               {4, 9, "Nr.de prezentare"},
                               {5, 5, "Numar"},
                               {5, 6, "Data"},
                               {6, 1, "%NRCRT"},
                               {6, 2, "#NUMEP"},
                               {6, 3, "#ROL"},
                               {6, 4, "#ADRESA"},
                               {6, 5, "#NR"},
                               {6, 6, "#DINDATA"},
                               {6, 10, "#DBF"}};
    // clang-format off
    const QList<Expect> expected = {
        {"ListPlat.xls", "Lista_Plati",
         {{4, 2, "#PERIOADA"}, {8, 2, "#NRCRT"}, {8, 3, "#DATAI"}, {8, 4, "#DOCJUS"}, {8, 5, "#PLATIT"},
          {8, 6, "#DBF"}}},
        {"RegCasa.xls", "RegCasa",
         {{1, 1, "#PRIMARIA"}, {3, 6, "#ZZ"}, {3, 7, "#LL"}, {3, 8, "#AA"}, {5, 8, "#SOLDINI"}, {10, 2, "#Casier"},
          {10, 5, "#Contabil"}}},
        {"BordInstiintari.xls", "Borderou", dispatch + QList<Cell>{{4, 5, "Note de plata"}}},
        {"BordSomatii.xls", "Borderou", dispatch + QList<Cell>{{4, 5, "Somatii si Titluri"}}},
        {"NotaPlata.xls", "Nota de plata",
         {{13, 1, "#DENUM"}, {13, 2, "#CONT"}, {13, 3, "#REST"}, {13, 4, "#CURENT"}, {13, 5, "#PENAL"},
          {13, 7, "#DBF"}}},
        {"Formular1.xls", "Formular1",
         {{16, 1, "%NRCRT"}, {16, 2, "#DENUM"}, {16, 3, "#CONT"}, {16, 4, "#DEBIT"}, {16, 6, "#PENAL"},
          {16, 7, "#DBF"}}},
    };
    // clang-format on
    for (const Expect &e : expected) {
        SCOPED_TRACE(qPrintable(e.file));
        // A file missing from the map gives an empty Book, so its checks fail one by one instead
        // of stopping the test.
        const Book book = books.value(e.file);
        EXPECT_EQ(book.sheet, e.sheet);
        for (const Cell &c : e.cells) {
            bool found = false;
            // Row, column and whole text must all agree: a marker moved by one cell, or with a
            // blank added, is not found.
            for (const Cell &t : book.texts) found = found || (t.row == c.row && t.col == c.col && t.text == c.text);
            EXPECT_TRUE(found) << c.row << "," << c.col << " " << qPrintable(c.text);
        }
    }
    // A payment-note block is 20 rows: the sheet's used rows.
    EXPECT_EQ(books.value("NotaPlata.xls").rows, 20);
    // Header keys of the two payment documents, matched inside longer texts.
    const QMap<QString, QStringList> keys{
        {"NotaPlata.xls",
         {"[PRIMARIA]", "[NRDATA]", "[CUI]", "[ADRESAPRIM]", "[ROL]", "[NUMEP]", "[ADRESA]", "[USER]"}},
        {"Formular1.xls",
         {"[PRIMARIA]", "[NRDATA]", "[CUI]", "[ADRESAPRIM]", "[NUMEP]", "[JUD]", "[ADRESA]", "[USER]", "[ROL]"}},
    };
    for (auto it = keys.begin(); it != keys.end(); ++it)
        for (const QString &k : it.value()) {
            int count = 0;
            // Adds up the occurrences over all cells of the sheet, in any case of letters, so a
            // key repeated within one cell counts twice.
            for (const Cell &t : books.value(it.key()).texts) count += int(t.text.count(k, Qt::CaseInsensitive));
            // Each key occurs exactly once, except [NRDATA], which the payment note has twice. A
            // lost key and an extra copy both fail.
            EXPECT_EQ(count, k == "[NRDATA]" && it.key() == "NotaPlata.xls" ? 2 : 1) << qPrintable(it.key() + " " + k);
        }
}

} // namespace
