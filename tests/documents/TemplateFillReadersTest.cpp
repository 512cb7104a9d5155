// Filled templates read back by independent readers: LibreOffice (CSV of
// every sheet and PDF, one conversion for the whole binary), python3's xlrd
// (merged cells, formats, rows, page breaks), olefile (streams kept) and
// poppler's pdfimages (the picture survives).
#include "XlsTemplateTestSupport.h"
#include "documents/ExpXLSOLE.h"
#include "documents/ExportXLSModel.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace xlstpl;
using testsupport::MemDataSet;
using testsupport::readFile;

namespace {

using Rows = QList<QStringList>;

// Splits LibreOffice's CSV: a quote switches quoting on or off and is itself dropped, and a comma
// inside quotes belongs to the cell, so "a,b",c gives the cells a,b and c. Blank lines are
// skipped, while a row of bare commas stays as empty cells. Row and cell indexes count from 0, one
// less than in the sheet.
Rows csvRows(const QString &path)
{
    Rows rows;
    const QString text = QString::fromUtf8(readFile(path));
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (QChar ch : line) {
            if (ch == '"') quoted = !quoted;
            else if (ch == ',' && !quoted) {
                cells << cell;
                cell.clear();
            } else if (ch != '\r') cell += ch;
        }
        rows << (cells << cell);
    }
    return rows;
}

// How each program template is filled: the engine its report uses.
struct ProgramTemplate {
    QString file;
    bool multiBlock;      // filled by TExpXLSOLE
    QList<int> totalCols; // 1-based columns of the total row below the detail row
};
// An empty column list means there are no totals to check; EveryProgramTemplateGrowsItsTotals then
// wants the grand sum to be 0.
const QList<ProgramTemplate> programTemplates{
    {"ListPlat.xls", false, {5}},          {"BordInstiintari.xls", false, {}}, {"BordSomatii.xls", false, {}},
    {"NotaPlata.xls", true, {3, 4, 5, 6}}, {"Formular1.xls", true, {4, 5, 6}},
};

// The marker row of a template and a dataset for its field markers: field
// i of record k holds k * 10 + i.
struct Detail {
    int row = 0;
    std::unique_ptr<MemDataSet> data;
};
// Reads the template through a workbook of its own, apart from the engine that fills it later. The
// search ends with the first row that holds the marker; row 0 in the result means none was found.
Detail detailFor(const QString &path, int records)
{
    xls::TXLSAdapter adapter;
    xls::TWorkbookImport book;
    book.Adapter = &adapter;
    book.OpenFile(path);
    Detail d;
    for (int r = 1; r <= book.MaxRow() && !d.row; ++r)
        for (int c = 1; c <= book.MaxCol(); ++c)
            if (book.GetCellValue(r, c).toString().trimmed().toUpper() == "#DBF") d.row = r;
    QVector<db::FieldDef> defs;
    for (int c = 1; c <= book.MaxCol(); ++c) {
        const QString t = book.GetCellValue(d.row, c).toString().trimmed().toUpper();
        // #DBF only marks the row and #NRCRT is the running number the engine makes itself, so
        // neither becomes a field. Other texts that start with a hash give a numeric field named
        // without it.
        if (t.startsWith('#') && t != "#DBF" && t != "#NRCRT") defs.append({t.mid(1), 'N', 12, 2});
    }
    std::vector<std::vector<db::Value>> rows;
    for (int k = 1; k <= records; ++k) {
        std::vector<db::Value> row;
        // Record 2 holds 22 in its third field (i = 2). The values start at 10, since a 0 would
        // leave its cell empty, and they all differ while there are at most ten fields.
        for (int i = 0; i < defs.size(); ++i) row.push_back(db::Value::fromNumber(k * 10 + i));
        rows.push_back(row);
    }
    d.data = std::make_unique<MemDataSet>(defs, rows);
    return d;
}

class TemplateFillReaders : public ::testing::Test {
protected:
    // Fills everything once, copies each result under its own name and converts the lot in one
    // run; the tests only read. A failed ASSERT returns from here before convertOnce(), so no CSV
    // or PDF is made.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        testsupport::ScratchHome home;
        platform::OpenRecorder shell;
        QStringList inputs;
        for (int records : {3, 0}) {
            TExportXLSModel model;
            ASSERT_TRUE(model.OpenTemplate(fixture("Lista.xls")));
            model.SetKeyText("#PRIMARIA", "Primaria Birlova");
            model.SetKeyText("#PERIOADA", "01.03.2022 - 31.03.2022");
            model.SetKeyText("#USER", "Operator");
            std::unique_ptr<MemDataSet> data(payments(records));
            model.FillDetailRows(*data);
            model.SaveAndOpen();
            inputs << path(QStringLiteral("model%1.xls").arg(records));
            // Copied at once, because the next SaveAndOpen() may take the same report name again
            // when no program holds it.
            QFile::copy(model.ReportFileName, inputs.last());

            TExpXLSOLE ole;
            ASSERT_TRUE(ole.OpenTemplate(fixture("Lista.xls"), true));
            ole.ReplaceAll("#PRIMARIA", "Primaria Birlova");
            ole.ReplaceAll("#PERIOADA", "01.03.2022 - 31.03.2022");
            ole.ReplaceAll("#USER", "Operator");
            std::unique_ptr<MemDataSet> data2(payments(records));
            ole.FillFromDataSet(*data2);
            // With 3 records the total stands in row 7. With 0 this engine keeps one row in place
            // of the detail row, so the total is in row 5, not in row 4 as with TExportXLSModel.
            ole.AddPageBreak(4 + qMax(records, 1)); // above the total
            ole.Finish(true);
            inputs << path(QStringLiteral("ole%1.xls").arg(records));
            QFile::copy(ole.WorkFileName, inputs.last());
        }
        for (const ProgramTemplate &t : programTemplates) {
            const QString source = testsupport::sourcePath("resources/templates/" + t.file);
            Detail d = detailFor(source, 3);
            inputs << path("tpl-" + t.file);
            if (t.multiBlock) {
                TExpXLSOLE ole;
                ASSERT_TRUE(ole.OpenTemplate(source, true));
                ole.FillFromDataSet(*d.data);
                ole.Finish(false);
                QFile::copy(ole.WorkFileName, inputs.last());
            } else {
                TExportXLSModel model;
                ASSERT_TRUE(model.OpenTemplate(source));
                model.FillDetailRows(*d.data);
                model.SaveAndOpen();
                QFile::copy(model.ReportFileName, inputs.last());
            }
            s_detailRows[t.file] = d.row;
        }
        {
            // The cash register's page: header keys and the opening balance only.
            TExportXLSModel model;
            ASSERT_TRUE(model.OpenTemplate(testsupport::sourcePath("resources/templates/RegCasa.xls")));
            // key + 1 steps over the hash, so #CASIER gets the text VCASIER, which can be told
            // apart from a marker left in place.
            for (const char *key : {"#PRIMARIA", "#ZZ", "#LL", "#AA", "#CASIER", "#CONTABIL"})
                model.SetKeyText(key, QStringLiteral("V") + QString::fromLatin1(key + 1));
            model.SetKeyAmount("#SOLDINI", Currency::fromRaw(12345678));
            model.SaveAndOpen();
            inputs << path("tpl-RegCasa.xls");
            QFile::copy(model.ReportFileName, inputs.last());
        }
        convertOnce(inputs, path("out"));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    // The conversion leaves one CSV per sheet, named after the workbook and the sheet, such as
    // out/model3-Rezumat.csv.
    static Rows csv(const QString &base, const QString &sheet)
    {
        return csvRows(path("out/" + base + "-" + sheet + ".csv"));
    }
    static QTemporaryDir *s_dir;
    static QMap<QString, int> s_detailRows;
};
QTemporaryDir *TemplateFillReaders::s_dir = nullptr;
QMap<QString, int> TemplateFillReaders::s_detailRows;

TEST_F(TemplateFillReaders, LibreOfficeSeesValuesTotalsAndNoMarkers)
{
    for (const QString &engine : {QStringLiteral("model"), QStringLiteral("ole")})
        for (int records : {3, 0}) {
            const QString base = engine + QString::number(records);
            SCOPED_TRACE(qPrintable(base));
            const Rows rows = csv(base, "Lista");
            // Five rows stand beside the detail rows: 3 records give 8 rows with both engines,
            // while none gives 5 with model and 6 with ole.
            ASSERT_EQ(rows.size(), 5 + qMax(records, engine == "ole" ? 1 : 0));
            EXPECT_EQ(rows[0][0], "Primaria Birlova");
            EXPECT_EQ(rows[1][2], "01.03.2022 - 31.03.2022");
            double sum = 0;
            for (int k = 1; k <= records; ++k) {
                const QStringList &r = rows[2 + k];
                EXPECT_EQ(r[0], QString::number(k));
                // Dates in LibreOffice's own short form.
                EXPECT_EQ(r[1], QDate(2022, 3, k).toString("MM/dd/yyyy"));
                EXPECT_EQ(r[2], QStringLiteral("Platitor %1").arg(k));
                EXPECT_DOUBLE_EQ(r[3].toDouble(), k * 10.25);
                sum += r[3].toDouble();
            }
            const QStringList &total = rows[rows.size() - 2];
            EXPECT_EQ(total[2], "Total");
            EXPECT_DOUBLE_EQ(total[3].toDouble(), sum);
            EXPECT_DOUBLE_EQ(sum, records == 3 ? 61.5 : 0);
            EXPECT_EQ(rows.last()[1], "Operator");
            for (const QStringList &r : rows)
                for (const QString &c : r) EXPECT_FALSE(c.contains('#') || c.contains('%')) << qPrintable(c);
            // The second sheet follows the total to its new row.
            const Rows summary = csv(base, "Rezumat");
            ASSERT_EQ(summary.size(), 1);
            EXPECT_DOUBLE_EQ(summary[0][1].toDouble(), sum);
        }
}

TEST_F(TemplateFillReaders, EveryProgramTemplateGrowsItsTotals)
{
    for (const ProgramTemplate &t : programTemplates) {
        SCOPED_TRACE(qPrintable(t.file));
        const QString base = "tpl-" + t.file.chopped(4);
        const QDir out(path("out"));
        // The sheet name is not known here, so the file is found by pattern; a template must yield
        // exactly one sheet.
        const QStringList sheets = out.entryList({base + "-*.csv"});
        ASSERT_EQ(sheets.size(), 1);
        const Rows rows = csvRows(out.filePath(sheets[0]));
        const int first = s_detailRows.value(t.file) - 1; // 0-based first filled row
        ASSERT_GT(first, 0);
        ASSERT_GT(rows.size(), first + 3);
        for (const QStringList &r : rows)
            for (const QString &c : r) EXPECT_NE(c.trimmed().toUpper(), "#DBF");
        for (int k = 0; k < 3; ++k)
            for (const QString &c : rows[first + k])
                EXPECT_FALSE(c.trimmed().startsWith('#') || c.trimmed().startsWith('%')) << qPrintable(c);
        double all = 0;
        for (int col : t.totalCols) {
            double sum = 0;
            // value() gives an empty text for a cell past the end of a short row, which counts as
            // 0. Over the three records the third field, for example, adds up to 12 + 22 + 32 =
            // 66.
            for (int k = 0; k < 3; ++k) sum += rows[first + k].value(col - 1).toDouble();
            EXPECT_DOUBLE_EQ(rows[first + 3].value(col - 1).toDouble(), sum) << "column " << col;
            all += sum;
        }
        // Two empty cells would also compare equal as 0, so the grand sum must be above 0 when
        // there are total columns, and 0 when there are none.
        EXPECT_EQ(all > 0, !t.totalCols.isEmpty());
    }
}

TEST_F(TemplateFillReaders, CashRegisterKeysAllReplaced)
{
    const Rows rows = csv("tpl-RegCasa", "RegCasa");
    QStringList cells;
    for (const QStringList &r : rows) cells += r;
    for (const QString &c : cells) EXPECT_FALSE(c.contains('#')) << qPrintable(c);
    EXPECT_TRUE(cells.contains("1234.5678")) << qPrintable(cells.join('|'));
    EXPECT_TRUE(cells.contains("VCASIER"));
}

TEST_F(TemplateFillReaders, XlrdSeesMergedCellsFormatsRowsAndBreaks)
{
    const QStringList files{path("model3.xls"), path("model0.xls"), path("ole3.xls"), path("ole0.xls")};
    // The script prints one line per file: name, row count, merged ranges, page breaks, then
    // row:column:format:bottom border for columns 2 and 4 of every row. xlrd counts from 0; only
    // the row and column in these last entries are raised by 1. The formats, merged ranges and
    // breaks need formatting_info=True.
    const auto r = testsupport::runPython(
        "import sys, os, xlrd\n"
        "for p in sys.argv[1:]:\n"
        "    b = xlrd.open_workbook(p, formatting_info=True)\n"
        "    s = b.sheet_by_index(0)\n"
        "    fm = []\n"
        "    for row in range(s.nrows):\n"
        "        for c in (1, 3):\n"
        "            xf = b.xf_list[s.cell_xf_index(row, c)]\n"
        "            fm.append('%d:%d:%s:%d' % (row + 1, c + 1, b.format_map[xf.format_key].format_str,\n"
        "                                     xf.border.bottom_line_style))\n"
        "    print(os.path.basename(p), s.nrows, s.merged_cells, [x[0] for x in s.horizontal_page_breaks], ' '.join(fm))\n",
        files);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    struct Expect {
        QString file;
        int rows;
        QString breaks;
    };
    // AddPageBreak() was given rows 7 and 5 for the ole files, which xlrd shows from 0 as 6 and 4.
    // The model files had no break set.
    const QList<Expect> expected{
        {"model3.xls", 8, "[]"}, {"model0.xls", 5, "[]"}, {"ole3.xls", 8, "[6]"}, {"ole0.xls", 6, "[4]"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(qPrintable(expected[i].file));
        const QString &l = lines[i];
        // The ends in (0, 1, 0, 4) are exclusive: row 0, columns 0 to 3, so A1:D1 has stayed
        // merged.
        EXPECT_TRUE(l.startsWith(expected[i].file + " " + QString::number(expected[i].rows) + " [(0, 1, 0, 4)] "
                                 + expected[i].breaks + " "))
            << qPrintable(l);
        // Gives 3, 0, 3 and 1: in ole0.xls the single row left without records must have kept the
        // detail format too.
        const int detail = expected[i].rows - 5;
        for (int k = 0; k < detail; ++k) {
            EXPECT_TRUE(l.contains(QStringLiteral("%1:2:dd\\.mm\\.yyyy:7").arg(4 + k))) << k;
            EXPECT_TRUE(l.contains(QStringLiteral("%1:4:0.00:7").arg(4 + k))) << k;
        }
        // The total keeps its own format, without a border.
        EXPECT_TRUE(l.contains(QStringLiteral("%1:4:0.00:0").arg(expected[i].rows - 1))) << qPrintable(l);
    }
}

TEST_F(TemplateFillReaders, OlefileSeesTheTemplatesStreamsKept)
{
    // Prints each stream of the compound file as its path and the first 12 hex digits of its
    // SHA-1. The Workbook stream changes with the fill, so it is shown as a mere W; equal lines
    // then mean the same set of streams, with the contents of the others unchanged.
    const auto r = testsupport::runPython(
        "import sys, olefile, hashlib\n"
        "for p in sys.argv[1:]:\n"
        "    o = olefile.OleFileIO(p)\n"
        "    print(' '.join('%s=%s' % ('/'.join(e), hashlib.sha1(o.openstream(e).read()).hexdigest()[:12]\n"
        "                   if e != ['Workbook'] else 'W') for e in sorted(o.listdir())))\n",
        {fixture("Lista.xls"), path("model3.xls"), path("model0.xls"), path("ole3.xls"), path("ole0.xls")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    // Without a stream besides Workbook the comparison below would hold for W alone and prove
    // nothing.
    EXPECT_TRUE(lines[0].contains("SummaryInformation")) << qPrintable(lines[0]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(lines[i], lines[0]);
}

TEST_F(TemplateFillReaders, PictureSurvivesIntoThePdf)
{
    for (const char *base : {"model3", "model0", "ole3", "ole0"}) {
        // The PDF is made by LibreOffice from the filled workbook, so an image listed here got
        // through both the engine's save and LibreOffice's reading.
        const auto r = testsupport::run("pdfimages", {"-list", path(QStringLiteral("out/") + base + ".pdf")});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // Two heading lines, then one line per image.
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        EXPECT_GE(lines.size(), 3) << qPrintable(base) << r.out.constData();
    }
}

} // namespace
