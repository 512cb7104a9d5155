// Every file format of the grid export read back by an independent
// reader: python's csv module, xmllint, LibreOffice (one call for all).
#include "ExportTestSupport.h"
#include "support/LibreOfficeCache.h"
#include "support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::runPython;

// The table as it must come back: captions, then the five rows.
QList<QStringList> expectedTable()
{
    MemoryRowSource s;
    fillTaxpayers(s);
    QList<QStringList> t{{"ROL", "Nume si prenume", "CNP", "SUMA"}};
    for (const QStringList &r : s.rows) t << r;
    return t;
}

// A table as text, one row a line, cells between bars.
std::string show(const QList<QStringList> &t)
{
    QString s;
    for (const QStringList &r : t) s += "|" + r.join("|").replace('\n', "\\n") + "|\n";
    return s.toStdString();
}

// Reads "cell<US>cell<RS>row..." as printed by the python readers.
QList<QStringList> parseTable(const QByteArray &utf8)
{
    QList<QStringList> t;
    for (const QString &row : QString::fromUtf8(utf8).split(QChar(0x1E), Qt::SkipEmptyParts))
        t << row.split(QChar(0x1F));
    return t;
}

const char *kPrintRows =
    "def emit(rows):\n"
    "    sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows).encode('utf-8'))\n";

// Cells of every table row of an HTML or XHTML file, via html.parser.
const char *kHtmlCells =
    "import sys, re, html.parser\n"
    "class P(html.parser.HTMLParser):\n"
    "    def __init__(s):\n"
    "        super().__init__(); s.rows=[]; s.cell=None\n"
    "    def handle_starttag(s, t, a):\n"
    "        if t=='tr': s.rows.append([])\n"
    "        elif t in ('td','th'): s.cell=''\n"
    "        elif t=='br' and s.cell is not None: s.cell+='\\n'\n"
    "    def handle_startendtag(s, t, a): s.handle_starttag(t, a)\n"
    "    def handle_endtag(s, t):\n"
    "        if t in ('td','th') and s.cell is not None:\n"
    "            c = re.sub(' *\\n *', '\\n', s.cell.replace('\\xa0', ' ')).strip(' ')\n"
    "            s.rows[-1].append(c); s.cell=None\n"
    "    def handle_data(s, d):\n"
    "        if s.cell is not None: s.cell += re.sub('[ \\t\\r\\n]+', ' ', d)\n"
    "p=P(); p.feed(open(sys.argv[1], encoding=sys.argv[2]).read())\n";

class ExportReadBack : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const TgxExportType types[] = {xtHTML, xtExcel, xtCSV, xtTAB, xtRTF, xtDIF, xtSYLK, xtTXT};
        for (TgxExportType t : types) {
            ExportRun run;
            run.exporter.Options &= ~(xoShowExportDate | xoHeaderLine | xoFooterLine);
            files[t] = run.writeFile(t, dir->path(), QStringLiteral("grid%1").arg(int(t)));
        }
        // One LibreOffice call turns the workbook, the RTF document, the
        // DIF and the SYLK files into HTML tables.
        const QStringList in{files[xtExcel], files[xtRTF], files[xtDIF], files[xtSYLK]};
        QDir(dir->path()).mkpath("lo");
        const QStringList out = testsupport::convertOnce(in, "html", dir->filePath("lo"));
        for (int i = 0; i < in.size(); ++i) converted[in[i]] = out[i];
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static QList<QStringList> htmlTable(const QString &file, const char *encoding)
    {
        const auto r =
            runPython(QString(kHtmlCells) + kPrintRows + "emit([r for r in p.rows if r])\n", {file, encoding});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return parseTable(r.out);
    }

    static QTemporaryDir *dir;
    static QMap<int, QString> files;
    static QMap<QString, QString> converted;
};
QTemporaryDir *ExportReadBack::dir = nullptr;
QMap<int, QString> ExportReadBack::files;
QMap<QString, QString> ExportReadBack::converted;

// A line break inside a cell, as readers that keep one row per line see it.
QList<QStringList> withBreaksAs(QList<QStringList> t, const QString &replacement)
{
    for (QStringList &r : t)
        for (QString &c : r) c.replace('\n', replacement);
    return t;
}

TEST_F(ExportReadBack, CsvWithPythonCsvModule)
{
    const auto r = runPython(QString("import sys, csv\n") + kPrintRows
                                 + "emit(list(csv.reader(open(sys.argv[1], encoding='utf-8', newline=''))))\n",
                             {files[xtCSV]});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(show(parseTable(r.out)), show(expectedTable()));
}

TEST_F(ExportReadBack, TabWithPythonCsvModule)
{
    const auto r = runPython(
        QString("import sys, csv\n") + kPrintRows
            + "emit(list(csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), delimiter='\\t', quoting=csv.QUOTE_NONE)))\n",
        {files[xtTAB]});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(show(parseTable(r.out)), show(withBreaksAs(expectedTable(), " ")));
}

TEST_F(ExportReadBack, HtmlWithXmllint)
{
    const QString xhtml = dir->filePath("grid.xhtml");
    const auto lint =
        testsupport::run("xmllint", {"--html", "--xmlout", "--encode", "utf-8", "--output", xhtml, files[xtHTML]});
    ASSERT_EQ(lint.exitCode, 0) << lint.err.constData();
    EXPECT_TRUE(lint.err.isEmpty()) << lint.err.constData();
    EXPECT_EQ(show(htmlTable(xhtml, "utf-8")), show(expectedTable()));
}

TEST_F(ExportReadBack, XlsWithLibreOffice)
{
    // The amount column holds numbers now: 1234.50 shows as 1234.5.
    QList<QStringList> expected = expectedTable();
    expected[1][3] = "1234.5";
    EXPECT_EQ(show(htmlTable(converted[files[xtExcel]], "utf-8")), show(expected));
}

TEST_F(ExportReadBack, RtfWithLibreOffice)
{
    EXPECT_EQ(show(htmlTable(converted[files[xtRTF]], "utf-8")), show(expectedTable()));
}

// DIF and SYLK carry no code page: a reader takes the 8-bit texts in its
// own locale, so the one cell with Romanian letters is left out here.
QList<QStringList> withoutRomanianCell(QList<QStringList> t)
{
    t[1][1].clear();
    return t;
}

TEST_F(ExportReadBack, DifWithLibreOffice)
{
    EXPECT_EQ(show(withoutRomanianCell(htmlTable(converted[files[xtDIF]], "utf-8"))),
              show(withoutRomanianCell(withBreaksAs(expectedTable(), " "))));
}

TEST_F(ExportReadBack, SylkWithLibreOffice)
{
    EXPECT_EQ(show(withoutRomanianCell(htmlTable(converted[files[xtSYLK]], "utf-8"))),
              show(withoutRomanianCell(expectedTable())));
}

} // namespace
