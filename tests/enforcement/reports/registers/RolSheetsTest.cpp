// The ROL account sheets in bulk: the selection, the workbook of three
// sheets read by xlrd, print mode one job per sheet with the question naming
// the count, and the sheet-limit stop.
#include "../../EnforcementFixture.h"
#include "collections/print/RollSheetPrint.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/reports/registers/RolSheets.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>

using enforcement::RolChoice;
using enforcement::TFInstiintari;
using namespace enforcement::reports;

namespace {

// Every test adds its taxpayers through the fixture, calls the selection or the run directly or
// through the menu, and then checks the returned count. The recorded message boxes and the
// recorded opened files show what the user would have met.
class RolSheets : public enftest::EnforcementFixture {
protected:
    // A default choice sets no village, no person type and no interval, so the runs below take in
    // each taxpayer a test has added.
    RolChoice every() const { return {}; }
    // Joins village and roll as "Lunca:3", so one list comparison checks both which rows were
    // selected and their order.
    static QStringList rolsOf(const QVector<RolSheetRow> &rows)
    {
        QStringList out;
        for (const RolSheetRow &r : rows) out << r.satul + ":" + r.rol;
        return out;
    }
    // Looks in the temp folder, where a finished workbook is saved, so an empty list shows that a
    // refused or printed run left no file behind.
    QStringList workbooks() const { return QDir(core::folders().temp).entryList({"ROL*.xls", "ROL*.XLS"}); }
};

TEST_F(RolSheets, TheSelectionByIntervalVillageAndPersonType)
{
    // X1 is the roll that is not a number. 3 and 101 lie just outside the interval 5..100 used
    // below, while 5 and 100 sit on its ends and must be kept.
    for (const char *rol : {"3", "5", "10", "49", "100", "101", "X1"}) addTaxpayer("P", rol, "Lunca");
    addTaxpayer("J", "50", "Lunca", "JURIDICA");
    addTaxpayer("V", "7", "Vale", "JURIDICA");
    struct Case {
        const char *name;
        int village;
        const char *villageText;
        int person;
        qint64 rol0, rol1;
        QStringList expected;
    };
    // Rolls sort by value and not as text, otherwise 10 and 100 would come before 3. X1, having no
    // number, comes ahead of them all, and Vale follows Lunca although its roll is 7.
    const QStringList lunca = {"Lunca:X1", "Lunca:3",  "Lunca:5",   "Lunca:10",
                               "Lunca:49", "Lunca:50", "Lunca:100", "Lunca:101"};
    // clang-format off
    const QList<Case> cases = {
        {"0/0: everybody, by village then roll number", 0, "", 0, 0, 0, lunca + QStringList{"Vale:7"}},
        {"5/100 as numbers, the roll that is no number kept", 0, "", 0, 5, 100,
         {"Lunca:X1", "Lunca:5", "Lunca:10", "Lunca:49", "Lunca:50", "Lunca:100", "Vale:7"}},
        {"an end below 1 sets no interval", 0, "", 0, 5, 0, lunca + QStringList{"Vale:7"}},
        {"one village", 2, "Vale", 0, 0, 0, {"Vale:7"}},
        {"companies", 0, "", 2, 0, 0, {"Lunca:50", "Vale:7"}},
        {"village, natural persons and interval", 1, "Lunca", 1, 5, 100,
         {"Lunca:X1", "Lunca:5", "Lunca:10", "Lunca:49", "Lunca:100"}},
    };
    // clang-format on
    for (const Case &k : cases) {
        // The cases share one expectation, so the trace is what names the failing one.
        SCOPED_TRACE(k.name);
        RolChoice c;
        c.villageIndex = k.village;
        c.village = k.villageText;
        c.personIndex = k.person;
        c.rol0 = k.rol0;
        c.rol1 = k.rol1;
        EXPECT_EQ(rolsOf(SelectRolSheets(TFInstiintari::instance(), c)), k.expected);
    }
}

// The one taxpayer has roll 3, outside 10..20. The run must return 0 after a single message, with
// no workbook opened or left in the temp folder.
TEST_F(RolSheets, AnEmptySelectionSaysSoAndMakesNothing)
{
    addTaxpayer("P", "3", "Lunca");
    RolChoice c;
    c.rol0 = 10;
    c.rol1 = 20;
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), c, false), 0);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Selectare ROL-uri");
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL in intervalul specificat!");
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(workbooks().isEmpty());
}

TEST_F(RolSheets, ThreeSheetsInOneWorkbookTwoEmptyRowsApart)
{
    const qint64 a = addTaxpayer("ANA", "1", "Lunca");
    // Only the first taxpayer gets a debt. The other two produce the shortest possible sheet,
    // which makes their height countable further down.
    debtLine(a, "Lunca", "1",
             {{"GRUPA", "Impozit pe cladiri"}, {"SUMA2", 200}, {"CANT", 1}, {"DENUM", "Cladire"}, {"UM", "buc"}});
    addTaxpayer("BOGDAN", "2", "Lunca");
    addTaxpayer("CORINA", "3", "Lunca");
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), false), 3);
    EXPECT_TRUE(boxes.calls().isEmpty());
    ASSERT_EQ(opened.opened().size(), 1);
    const QString file = opened.opened().last();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("ROL")) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(core::folders().temp).absoluteFilePath());

    // The script prints the first ten columns of each row joined by "|", with trailing bars
    // stripped so that an empty row becomes an empty line. Three lines follow: fonts, widths in
    // whole characters, and margins. The margins are picked out of the raw records by walking id
    // and length pairs, and -1 would stand for a record that is absent.
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "s = b.sheet_by_index(0)\n"
        "def cell(r, c):\n"
        "    if r >= s.nrows or c >= s.ncols: return ''\n"
        "    v = s.cell_value(r, c)\n"
        "    return str(int(v)) if isinstance(v, float) else v\n"
        "for r in range(s.nrows):\n"
        "    print('|'.join(cell(r, c) for c in range(10)).rstrip('|'))\n"
        "def font(r, c):\n"
        "    f = b.font_list[b.xf_list[s.cell_xf_index(r, c)].font_index]\n"
        "    return '%s %d %d' % (f.name, f.height // 20, f.bold)\n"
        "print('fonts', font(0, 0), '/', font(1, 9), '/', font(4, 0))\n"
        "print('widths', ' '.join(str(s.colinfo_map[c].width // 256) if c in s.colinfo_map else '-' for c in range(10)))\n"
        "import struct\n"
        "data = open(sys.argv[1], 'rb').read(); i = 0; m = {}\n"
        "while i + 4 <= len(data):\n"
        "    rid, n = struct.unpack_from('<HH', data, i)\n"
        "    if rid in (0x26, 0x27, 0x28, 0x29): m[rid] = struct.unpack_from('<d', data, i + 4)[0]\n"
        "    i += 4 + n\n"
        "print('margins', ' '.join('%g' % m.get(k, -1) for k in (0x26, 0x27, 0x28, 0x29)))\n",
        {file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QStringList lines = QString::fromUtf8(r.out).split('\n');
    // The output ends in a newline, so the split leaves one empty string at the end. It must go
    // before the three summary lines are taken off the back.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    ASSERT_GE(lines.size(), 3);
    // Taken from the end, so in the reverse of the printed order. What remains in lines is the
    // sheet alone, and an index into it equals the row index in the workbook.
    const QString margins = lines.takeLast(), widths = lines.takeLast(), fonts = lines.takeLast();
    EXPECT_EQ(margins, "margins 0.6 0.4 0.3 0.4");
    EXPECT_EQ(widths, "widths 12 12 13 11 12 13 10 10 10 10");
    EXPECT_EQ(fonts, "fonts Arial 10 0 / Arial 10 1 / Arial 8 0");

    // Each sheet begins with its locality line; two empty rows stand
    // between the last row of one sheet and the first of the next.
    QVector<int> starts;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("Localitatea :  Lunca")) starts << i;
    ASSERT_EQ(starts.size(), 3) << lines.join("\n").toStdString();
    EXPECT_EQ(starts[0], 0);
    // Two empty rows and then a filled one above each later sheet: the gap is exactly two rows,
    // not at least two.
    for (int k = 1; k < 3; ++k) {
        EXPECT_TRUE(lines[starts[k] - 1].isEmpty());
        EXPECT_TRUE(lines[starts[k] - 2].isEmpty());
        EXPECT_FALSE(lines[starts[k] - 3].isEmpty());
    }
    // The roll number stands in the tenth column of the row just below the locality line, so these
    // three checks also prove the order of the sheets.
    EXPECT_EQ(enftest::cells(lines[1]).value(9), "ROL: 1");
    EXPECT_EQ(enftest::cells(lines[starts[1] + 1]).value(9), "ROL: 2");
    EXPECT_EQ(enftest::cells(lines[starts[2] + 1]).value(9), "ROL: 3");
    // Row 4 is the first after the four header rows. Its text is put together from DENUM, CANT and
    // UM of the debt line, and the group name appears in capitals as a caption.
    EXPECT_TRUE(lines[4].startsWith("Cladire = 1 buc;")) << lines[4].toStdString();
    EXPECT_TRUE(lines.join("\n").contains("IMPOZIT PE CLADIRI"));
    // A sheet without debts: four header rows, two captions, the fines line.
    EXPECT_EQ(starts[2] - starts[1], 7 + 2);
    // The gap belongs between sheets, so no empty rows may trail the last one.
    EXPECT_FALSE(lines.last().isEmpty());
}

TEST_F(RolSheets, PrintingAsksNamingTheCountAndPrintsOneJobPerSheet)
{
    for (const char *rol : {"1", "2", "3"}) addTaxpayer(QString("T") + rol, rol, "Lunca");
    QTemporaryDir dir;
    QStringList jobs;
    // Stands in for the printer: each call writes one sheet to its own file. The name is built
    // before the path is appended, so the first job is job1.pdf and jobs.last() is the file being
    // written.
    const RolSheetPrinter toPdf = [&](const collections::RollSheet &s) {
        jobs << dir.filePath(QString("job%1.pdf").arg(jobs.size() + 1));
        return collections::PrintRollSheetForm(s, false, jobs.last());
    };

    // Answering No must return 0 without a single call to the printer function.
    boxes.setAnswers({mrNu});
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), true, toPdf), 0);
    EXPECT_TRUE(jobs.isEmpty());

    boxes.setAnswers({mrDa});
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), true, toPdf), 3);
    // Two boxes in all, one question from each run: the confirmed run adds no further message.
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.last().heading, "Listare ROL-uri");
    EXPECT_EQ(boxes.last().text, "Am pregatit pentru listare 3 ROL-uri.\rDoriti sa le trimit la imprimanta ?");
    EXPECT_EQ(boxes.last().buttons, MsgButton::Da | MsgButton::Nu);
    ASSERT_EQ(jobs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const testsupport::ProcessResult info = testsupport::run("pdfinfo", {jobs[i]});
        // The line end in the pattern matters: without it "Pages: 1" would also match 10 or more
        // pages.
        EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = QString::fromUtf8(testsupport::run("pdftotext", {jobs[i], "-"}).out);
        EXPECT_TRUE(text.contains(QString("ROL: %1").arg(i + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString("T%1").arg(i + 1)));
    }
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(workbooks().isEmpty());
}

// The limit applies to the workbook as a whole. The run returns 0 even though the first sheet
// would fit by itself, so no partial workbook is left.
TEST_F(RolSheets, ASheetPastTheLastRowStopsTheRunAndSavesNothing)
{
    // The first sheet fits; the second would end past row 65,536.
    const qint64 big = addTaxpayer("MULTE", "1", "Lunca");
    addTaxpayer("MIC", "2", "Lunca");
    QVector<QVector<db::Value>> rows;
    for (int i = 0; i < 65522; ++i)
        rows.append({db::Value::fromNumber(double(big)), db::Value::fromText("Impozit pe cladiri"),
                     db::Value::fromText("BD"), db::Value::fromNumber(i + 1), db::Value::fromDate(QDate(2022, 2, 1)),
                     db::Value::fromNumber(1)});
    {
        // The scope covers just the bulk append and closes before the sheets are read back.
        const testsupport::MoneyFixtureScope fixture;
        db::Engine::global().appendRows(core::dataFile("Debit.dbf"),
                                        {"IDGOS", "GRUPA", "DOCJUS", "NR", "DINDATA", "SUMAINI"}, rows);
    }
    // The real heights are measured first, so the test stops here if the layout changes. With a
    // second sheet of 7 rows, the first must have 65,528 to 65,536 rows: 65,528 + 2 + 7 = 65,537,
    // one too many. The id big + 1 relies on the two taxpayers having consecutive ids.
    const int first = collections::RollSheetRowCount(collections::ReadRollSheet("1", "Lunca", big));
    const int second = collections::RollSheetRowCount(collections::ReadRollSheet("2", "Lunca", big + 1));
    ASSERT_LE(first, enforcement::SheetRowLimit);
    ASSERT_GT(first + 2 + second, enforcement::SheetRowLimit);

    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), false), 0);
    ASSERT_EQ(boxes.calls().size(), 1);
    // The message is given the height the whole workbook would need, including the two empty rows
    // between the sheets.
    EXPECT_EQ(boxes.last().text, enforcement::SheetLimitText(first + 2 + second));
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(workbooks().isEmpty());
}

} // namespace

#include "platform/print/PrinterAccess.h"

namespace {

// No printer function is passed here, so the run goes through its default printing path, directed
// to a PDF file.
TEST_F(RolSheets, ThePdfPrinterGetsOneJobPerSheet)
{
    for (const char *rol : {"1", "2", "3"}) addTaxpayer(QString("T") + rol, rol, "Lunca");
    QTemporaryDir dir;
    const QString printed = dir.filePath("printed.pdf");
    print::PrinterAccess::setPdfOutput(printed);
    // The PDF output is a static setting that would leak into later tests. The destructor clears
    // it even when a failed ASSERT leaves the test early.
    struct Reset {
        ~Reset() { print::PrinterAccess::setPdfOutput(QString()); }
    } reset;
    boxes.setAnswers({mrDa});
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), true), 3);
    ASSERT_EQ(boxes.calls().size(), 1);
    // Each job rewrites the printer's file: the last holds the last sheet alone.
    const QString info = QString::fromUtf8(testsupport::run("pdfinfo", {printed}).out);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    const QString text = QString::fromUtf8(testsupport::run("pdftotext", {printed, "-"}).out);
    EXPECT_TRUE(text.contains("ROL: 3")) << text.toStdString();
    EXPECT_FALSE(text.contains("ROL: 1"));
}

TEST_F(RolSheets, WithoutAPrinterTheRunStopsAtTheFirstSheet)
{
    if (print::PrinterAccess::hasPrinters()) GTEST_SKIP() << "a printer is installed";
    for (const char *rol : {"1", "2", "3"}) addTaxpayer(QString("T") + rol, rol, "Lunca");
    // The first answer confirms the question and the second closes the error box. Three sheets are
    // waiting, yet only two boxes may appear: the run gives up after the first failure and does
    // not repeat the error for each sheet.
    boxes.setAnswers({mrDa, mrOk});
    EXPECT_EQ(PrintRolSheets(TFInstiintari::instance(), every(), true), 0);
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.last().text, "Imprimanta nu este pregatita sau nu este instalata!");
}

} // namespace

#include "core/MainActions.h"
#include "enforcement/reports/ListActions.h"
#include "enforcement/reports/TFAlegeROL.h"
#include "widgets/NumericEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(RolSheets, BothMenuEntriesRunAfterTheDialog)
{
    for (const char *rol : {"1", "2"}) addTaxpayer(QString("T") + rol, rol, "Lunca");
    core::MainActions table;
    enforcement::installListActions(table);
    enforcement::TFAlegeROL &d = enforcement::TFAlegeROL::instance();
    // The defaults are the opposite of what is expected below, so a dialog that was not shown
    // makes the checks fail.
    struct Seen {
        QString heading;
        bool siZero = true, tipPers = false;
    };
    auto run = [&](const QString &argument) {
        Seen seen;
        // The callback is registered before table.run because the dialog opens inside that call.
        // Visibility has to be read while the dialog is up, and the fields are set each time
        // because both runs share one dialog instance.
        enftest::whenShown(d, [&] {
            seen = {d.Label2->text(), d.SiZero->isVisible(), d.TipPers->isVisible()};
            d.SatulX->setCurrentIndex(0);
            d.TipPers->setCurrentIndex(0);
            d.ROL0->setText("0");
            d.ROL1->setText("0");
            d.MemoBut->click();
        });
        core::MainActionContext c;
        c.handler = "Ramasite1Click";
        // Both entries use the same handler; the argument alone decides between workbook and
        // printing.
        c.argument = argument;
        table.run(c);
        return seen;
    };
    const Seen excel = run("Export in Excel");
    EXPECT_EQ(excel.heading, "Registrul de ROL");
    EXPECT_FALSE(excel.siZero);
    EXPECT_TRUE(excel.tipPers);
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(boxes.calls().isEmpty());

    boxes.setAnswers({mrNu});
    run("Listare directa");
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "Am pregatit pentru listare 2 ROL-uri.\rDoriti sa le trimit la imprimanta ?");
    // Still the one file from the Excel run: printing opened none.
    EXPECT_EQ(opened.opened().size(), 1);
}

} // namespace
