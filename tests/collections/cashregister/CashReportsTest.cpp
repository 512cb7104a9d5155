// Every cash-register report over the worked days of CashFolder, read back
// by LibreOffice (CSV of every sheet, formulas recalculated) and xlrd, the
// sums worked by hand:
//   period 01.03 - 03.03.2022, receipts and payment orders: ANA's receipt
//   BRL 101 (415: building 100 + 10 + 200 - 20, land 55, sanitation 70),
//   her payment order - 5 (1015: legal person's building 1000 + 15), her
//   receipt BRL 102 (37: lighting 25, Taxa "POD" D'AVAL 12, an account in
//   no list), her transfer BRL 103 (300, only with transfers); ION O'NEIL's
//   receipt BRL 201 (98: vehicles 80 + 8, building 10). Together 1565.
//   Accounting notes: NC 7 (building 44 and 10 under an old account) and
//   NC 8 (legal person's building 100 and land 22).
#include "../CashFixture.h"
#include "collections/cashregister/CashReports.h"
#include "collections/cashregister/CashSheetReports.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "platform/ShellOpen.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

using namespace collections;

namespace {

using Rows = QList<QStringList>;

// Turns a CSV export into rows of cells, with row 0 being the sheet's first row. A blank sheet row
// still carries its commas and keeps its place; only zero-length lines are dropped. Lines are cut
// before quotes are looked at, so cells must not contain line breaks.
Rows csvRows(const QString &path)
{
    Rows rows;
    for (const QString &line : QString::fromUtf8(testsupport::readFile(path)).split('\n', Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (int i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            // Inside quotes a doubled quote stands for one literal quote, and the extra step skips
            // its twin. This test has to precede the plain toggle: "Taxa ""POD"" D'AVAL" then
            // reads as Taxa "POD" D'AVAL, in one cell.
            if (ch == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (ch == '"') quoted = !quoted;
            else if (ch == ',' && !quoted) {
                cells << cell;
                cell.clear();
            } else if (ch != '\r') cell += ch;
        }
        // No comma follows the last cell of a line, so it is added here.
        rows << (cells << cell);
    }
    return rows;
}

// With no collector set, the period covers everybody. The transfer BRL 103 of 300 stays out, which
// leaves 415 + 1015 + 37 + 98 = 1565 as the grand total that several tests check.
const CashPeriod March{QDate(2022, 3, 1), QDate(2022, 3, 3), {}, false};

// Works on a copy, so the shared period keeps its empty collector.
CashPeriod withCollector(const QString &c)
{
    CashPeriod p = March;
    p.collector = c;
    return p;
}

// The reports are produced and converted once for the whole suite, as starting LibreOffice is
// slow; the tests then only read the results in s_dir. None of them may change those files,
// because they can run in any order.
class CashReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // The folder lives only as long as this method, so whatever the tests need later has to be
        // copied into s_dir before it returns.
        cashtest::CashFolder folder;
        folder.workedDays();
        // Must exist before the first report runs, since keep checks that each finished file was
        // also handed over for opening.
        platform::OpenRecorder opened;
        // Checks that a report was written and opened, then stores it under a name of its own. Two
        // reports run twice with different collectors, and the names keep the runs apart. A failed
        // assertion leaves only this lambda, so the setup goes on with the next report.
        const auto keep = [&](const QString &name, const QString &file) {
            ASSERT_TRUE(QFile::exists(file)) << name.toStdString();
            ASSERT_TRUE(opened.opened().contains(file)) << name.toStdString();
            QFile::copy(file, path(name + ".xls"));
            s_inputs << path(name + ".xls");
        };
        keep("nrcont", DocumentsByAccount(March));
        keep("listac", ReceiptsIssued(March));
        keep("comp", Compensations(March));
        keep("bord3", CollectionsByAccountName(March));
        // The apostrophe in the name also tries out the collector filter's quoting.
        keep("bord0", CollectionsByAccountName(withCollector("ION O'NEIL")));
        keep("cci", AccountsByCollector(withCollector("ANA")));
        ASSERT_TRUE(QFile::exists(core::dataFile("CCI.xls"))); // written from the resource
        keep("contot", AccountTotals(March));
        keep("ram", ArrearsCollections(March));
        keep("nota", ServiceNote(withCollector("ANA")));
        // VASILE issued no receipts, which gives the empty form of the note.
        keep("notagol", ServiceNote(withCollector("VASILE")));
        keep("listp", ListPayments(March));
        // The printout is made from a day already worked out by the register, so the register
        // needs to be open while that day is read.
        CashRegister reg;
        reg.Open();
        keep("regday", PrintRegisterDay(reg.day(QDate(2022, 3, 1), AllCollectors), QDate(2022, 3, 1), AllCollectors));
        reg.Close();
        // The SQLite test reads these tables, so they must hold the same data from which the
        // reports were made.
        for (const char *table : {"Chitante.dbf", "RegCasa.dbf"}) QFile::copy(core::dataFile(table), path(table));
        // All workbooks go through one conversion, each sheet into a CSV file of its own. csvRows
        // relies on the comma and double quote set by this filter.
        testsupport::convertOnce(
            s_inputs, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
            path("out"));
        // The tests below don't read the PDFs; they are there for the kept output.
        testsupport::convertOnce(s_inputs, QStringLiteral("pdf"), path("out"));
        // Kept for a look by eye when asked.
        if (qEnvironmentVariableIsSet("CASH_REPORTS_KEEP")) {
            // QFile::copy doesn't overwrite, so give a new or emptied folder to see the files of
            // the current run.
            const QString keepDir = qEnvironmentVariable("CASH_REPORTS_KEEP");
            QDir().mkpath(keepDir);
            for (const QString &f : QDir(path("out")).entryList(QDir::Files))
                QFile::copy(path("out/" + f), keepDir + '/' + f);
            for (const QString &f : s_inputs) QFile::copy(f, keepDir + '/' + QFileInfo(f).fileName());
        }
    }
    // Deleting the QTemporaryDir also deletes the folder with the copied reports and their
    // conversions.
    static void TearDownTestSuite() { delete s_dir; }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    // The base is the name given to keep and the sheet is the tab's name, so ("ram", "NCRam")
    // reads out/ram-NCRam.csv.
    static Rows csv(const QString &base, const QString &sheet)
    {
        return csvRows(path("out/" + base + "-" + sheet + ".csv"));
    }
    // The row whose cell in the column (from 1) is the text.
    static int rowWith(const Rows &rows, int col, const QString &text)
    {
        // The column counts from 1 but the returned row from 0. A row too short for the column
        // reads as empty text, and -1 means that no row matched.
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].value(col - 1) == text) return r;
        return -1;
    }
    // Both ends are included and count from 1, so (row, 4, 8) returns row[3] to row[7]. Direct
    // indexing in the tests counts from 0 instead. Cells beyond the end come back empty.
    static QStringList cells(const QStringList &row, int from, int to)
    {
        QStringList out;
        for (int c = from; c <= to; ++c) out << row.value(c - 1);
        return out;
    }
    // Looks for template placeholders that the report failed to replace. A leading # also catches
    // spreadsheet errors such as #REF!, so a broken formula fails here too.
    static void noMarkers(const Rows &rows)
    {
        for (const QStringList &r : rows)
            for (const QString &c : r) {
                const QString t = c.trimmed();
                EXPECT_FALSE(t.startsWith('#') || t.startsWith('%') || t.startsWith("[C")) << qPrintable(t);
            }
    }

    static QTemporaryDir *s_dir;
    static QStringList s_inputs;
};
// Static members need a definition outside the class; the pointer stays null until the suite's
// setup runs.
QTemporaryDir *CashReports::s_dir = nullptr;
QStringList CashReports::s_inputs;

TEST_F(CashReports, DocumentsByAccountHaveABlockPerAccount)
{
    const Rows rows = csv("nrcont", "nrcont");
    // Row 12 is the highest index used below, and indexing past the end of a QList isn't allowed,
    // so a shorter sheet has to stop the test here.
    ASSERT_GE(rows.size(), 13);
    EXPECT_EQ(rows[0][0], "PRIMARIA COMUNA BIRLOVA");
    EXPECT_EQ(rows[2][1], "01.03.2022 - 03.03.2022");
    // Blocks: the account in no list first (col 4), then 07.01.01.01 (5-10),
    // 07.01.01.02 (11-16), 07.01.02.01 (17-22), 16.01.02.01 (23-28),
    // 36.01.50 (29), 36.02.05 (30); the total in 31.
    EXPECT_EQ(rows[6][3], "36.99");
    // The account stands in the fourth column of its six-column block: the block starts at column
    // 5, so the heading is in column 8, index 7.
    EXPECT_EQ(rows[6][7], "07.01.01.01");
    EXPECT_EQ(rows[6][13], "07.01.01.02");
    EXPECT_EQ(rows[6][28], "36.01.50");
    EXPECT_EQ(rows[6][30], "TOTAL");
    EXPECT_EQ(cells(rows[7], 5, 10), QStringList({"Curent", "Bonif.", "Major.", "Ram.", "Major.", "Total."}));
    // Ordered by series and number: the payment order first.
    EXPECT_EQ(cells(rows[8], 1, 3), QStringList({"20", "SC ALFA SRL", "O.P. - 5 /01.03.2022"}));
    // 1000 current and 15 increase make 1015. Amounts of zero are left blank in the document rows.
    EXPECT_EQ(cells(rows[8], 11, 16), QStringList({"1000", "", "15", "", "", "1015"}));
    EXPECT_EQ(rows[8][30], "1015");
    EXPECT_EQ(cells(rows[9], 1, 3), QStringList({"12", "POPESCU ION", "BRL 101 /01.03.2022"}));
    // The bonus is shown positive but subtracted: 200 - 20 + 100 + 10 = 290.
    EXPECT_EQ(cells(rows[9], 5, 10), QStringList({"200", "20", "", "100", "10", "290"}));
    EXPECT_EQ(rows[9][21], "55");
    EXPECT_EQ(rows[9][28], "70");
    // The row total gathers the blocks: 290 for the building, 55 for land and 70 for sanitation.
    EXPECT_EQ(rows[9][30], "415");
    EXPECT_EQ(rows[10][3], "12");
    // One receipt spread over two one-column blocks, 12 + 25 = 37.
    EXPECT_EQ(rows[10][29], "25");
    EXPECT_EQ(rows[10][30], "37");
    EXPECT_EQ(cells(rows[11], 5, 10), QStringList({"10", "", "", "", "", "10"}));
    EXPECT_EQ(cells(rows[11], 26, 28), QStringList({"80", "8", "88"}));
    EXPECT_EQ(rows[11][30], "98");
    EXPECT_EQ(rows[12][1], "Totaluri :");
    // Column sums over the four documents, for example 200 + 10 current and 290 + 10 total. Unlike
    // the rows above, this one writes 0 where a column has nothing.
    EXPECT_EQ(cells(rows[12], 4, 10), QStringList({"12", "210", "20", "0", "100", "10", "300"}));
    EXPECT_EQ(rows[12][30], "1565");
}

TEST_F(CashReports, ReceiptsIssuedListEachDocumentOnce)
{
    const Rows rows = csv("listac", "listac");
    EXPECT_EQ(rows[4][2], "LISTA CHITANTELOR ELIBERATE");
    EXPECT_EQ(rows[6], QStringList({"Nr.Crt.", "Seria", "Numar", "Data", "Incasator", "Total"}));
    // The payment order is listed with the receipts, and its series "-" sorts before "BRL".
    EXPECT_EQ(rows[7], QStringList({"1", "-", "5", "01.03.2022", "ANA", "1015"}));
    EXPECT_EQ(rows[8], QStringList({"2", "BRL", "101", "01.03.2022", "ANA", "415"}));
    EXPECT_EQ(rows[9], QStringList({"3", "BRL", "102", "02.03.2022", "ANA", "37"}));
    EXPECT_EQ(rows[10], QStringList({"4", "BRL", "201", "02.03.2022", "ION O'NEIL", "98"}));
    const int total = rowWith(rows, 5, "TOTAL");
    // The last document is at index 10 and one row separates it from the total.
    EXPECT_EQ(total, 12);
    // If the total wasn't found, value(-1) gives an empty row, so the check fails without indexing
    // out of range.
    EXPECT_EQ(rows.value(total).value(5), "1565");
    EXPECT_FALSE(QFile::exists(QDir(core::folders().program).filePath("Chit.dbf")));
    // The collector's column holds a whole name of 32 characters.
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
        "print(s.colinfo_map[4].width)\n",
        {path("listac.xls")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Column widths in an xls file are in 1/256 of a character, so 32 characters need at least
    // 8192.
    EXPECT_GE(QString::fromUtf8(r.out).trimmed().toInt(), 32 * 256);
}

TEST_F(CashReports, CompensationsKeepEachAccountAndPersonTypeInItsOwnBlock)
{
    const Rows rows = csv("comp", "comp");
    // Blocks of five: building F 07.01.01.01 (4-8), building F 07.01.01.99
    // (9-13), building J 07.01.01.02 (14-18), land J 07.01.02.02 (19-23).
    EXPECT_EQ(rows[6][5], "Impozit pe cladiri");
    // Headings stand in the third column of each five-column block, so the blocks starting at 4,
    // 9, 14 and 19 have theirs at indexes 5, 10, 15 and 20.
    EXPECT_EQ(rows[7][5], "persoane fizice");
    EXPECT_EQ(rows[8][5], "07.01.01.01");
    EXPECT_EQ(rows[8][10], "07.01.01.99");
    EXPECT_EQ(rows[7][15], "persoane juridice");
    EXPECT_EQ(rows[8][15], "07.01.01.02");
    EXPECT_EQ(rows[6][20], "Impozit pe teren intravilan");
    EXPECT_EQ(cells(rows[9], 4, 8), QStringList({"Curent", "Bonif.", "Ram.", "Major.", "Total"}));
    EXPECT_EQ(cells(rows[10], 1, 3), QStringList({"12", "POPESCU ION", "NC 7 /03.03.2022"}));
    // NC 7 paid one tax under two accounts: 40 + 4 goes to the first block and 10 to the second,
    // both in the same row. This report writes its zeros.
    EXPECT_EQ(cells(rows[10], 4, 23).join(' '), "0 0 40 4 44 0 0 10 0 10 0 0 0 0 0 0 0 0 0 0");
    // The legal person's building tax under its own block, not five columns on.
    EXPECT_EQ(cells(rows[11], 4, 23).join(' '), "0 0 0 0 0 0 0 0 0 0 100 0 0 0 100 0 0 20 2 22");
    EXPECT_EQ(rows[12][1], "Totaluri :");
    // The sum of the two notes, column by column.
    EXPECT_EQ(cells(rows[12], 4, 23).join(' '), "0 0 40 4 44 0 0 10 0 10 100 0 0 0 100 0 0 20 2 22");
}

TEST_F(CashReports, CollectionsByAccountNameWithThreeOtherGroups)
{
    const Rows rows = csv("bord3", "Bord0");
    noMarkers(rows);
    EXPECT_EQ(rows[0][0], "UAT COMUNA BIRLOVA");
    EXPECT_EQ(rows[4][7], "in perioada 01.03.2022 - 03.03.2022");
    // Other groups in ascending order, each with its account ("-" without one).
    EXPECT_EQ(cells(rows[6], 56, 56), QStringList({"Iluminat"}));
    // Every other group takes three columns, so the names stand at columns 56, 59 and 62 and the
    // grand total moves to 65.
    EXPECT_EQ(rows[6][58], "Salubritate");
    EXPECT_EQ(rows[6][61], "Taxa \"POD\" D'AVAL");
    EXPECT_EQ(rows[8][55], "36.02.05");
    EXPECT_EQ(rows[8][58], "36.01.50");
    EXPECT_EQ(rows[8][61], "-");
    EXPECT_EQ(rows[8][7], "07.01.01.01");
    EXPECT_EQ(rows[8][13], "07.01.01.02");
    EXPECT_EQ(rows[6][64], "TOTAL GENERAL");
    // One row per document, by IDCHIT: 11, 12, 13, 21.
    EXPECT_EQ(cells(rows[11], 1, 7), QStringList({"1", "12", "POPESCU ION", "C", "BRL", "101", "03/01/2022"}));
    // Arrears come first here, unlike in the report by account number. As the bonus is negative,
    // the block simply adds up: 100 + 10 + 200 - 20 = 290.
    EXPECT_EQ(cells(rows[11], 8, 13), QStringList({"100", "10", "200", "-20", "", "290"})); // the bonus negative
    EXPECT_EQ(cells(rows[11], 20, 25), QStringList({"", "", "55", "", "", "55"}));
    // Arrears 30, current 40 and their total, the three columns of an other group.
    EXPECT_EQ(cells(rows[11], 59, 61), QStringList({"30", "40", "70"}));
    EXPECT_EQ(rows[11][64], "415");
    EXPECT_EQ(cells(rows[12], 14, 19), QStringList({"", "", "1000", "", "15", "1015"})); // legal person
    EXPECT_EQ(rows[12][3], "O");
    // Lighting fills the first other block and the tax in no list the third; sanitation between
    // them stays blank. Together they make the 37 of BRL 102.
    EXPECT_EQ(cells(rows[13], 56, 64), QStringList({"", "25", "25", "", "", "", "", "12", "12"}));
    EXPECT_EQ(cells(rows[14], 8, 13), QStringList({"", "", "10", "", "", "10"}));
    // Vehicles 80 + 8 = 88, which with the 10 for the building gives ION's 98.
    EXPECT_EQ(cells(rows[14], 44, 49), QStringList({"80", "8", "", "", "", "88"}));
    // The totals row, recalculated, equals the sums of the rows.
    const QStringList &total = rows[15];
    // Covers all amount columns, from 8 up to the grand total in 65. Empty cells convert to 0, so
    // blanks need no special case.
    for (int c = 8; c <= 65; ++c) {
        double sum = 0;
        for (int r = 11; r <= 14; ++r) sum += rows[r].value(c - 1).toDouble();
        EXPECT_DOUBLE_EQ(total.value(c - 1).toDouble(), sum) << "column " << c;
    }
    // A known figure is needed as well, because the loop alone would also pass if the rows and the
    // totals were wrong in the same way.
    EXPECT_EQ(total[64], "1565");
}

TEST_F(CashReports, CollectionsByAccountNameWithoutOtherGroupsKeepsTheEmptyBlock)
{
    const Rows rows = csv("bord0", "Bord0");
    noMarkers(rows);
    EXPECT_EQ(rows[1][0], "ION O'NEIL");
    // ION collected only for building and vehicles, so the block at columns 56-58 has no name and
    // no account, yet keeps its three headings.
    EXPECT_EQ(rows[6][55], "");
    EXPECT_EQ(rows[8][55], "");
    EXPECT_EQ(cells(rows[9], 56, 58), QStringList({"Restante", "Curent", "Total"}));
    // With the single empty block in place, the grand total sits in column 59, right after it.
    EXPECT_EQ(rows[6][58], "TOTAL GENERAL");
    EXPECT_EQ(rows[11][58], "98");
    EXPECT_EQ(rows[12][58], "98");
}

TEST_F(CashReports, AccountsByCollectorCoverEveryCollector)
{
    // The report was asked for with ANA as collector, yet the rows below also include ION O'NEIL:
    // the filter has no effect on this report.
    const Rows rows = csv("cci", "Centr.Cont.Incas.");
    noMarkers(rows);
    QStringList details, totals;
    for (const QStringList &r : rows) {
        if (r.value(4) == "TOTAL") totals << r.value(5);
        else if (r.value(0).toInt() > 0 && !r.value(5).isEmpty())
            details << QStringList{r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)}.join('|');
    }
    EXPECT_EQ(details, QStringList({"Iluminat|36.02.05|F|ANA|25", "Impozit pe cladiri|07.01.01.01|F|ANA|290",
                                    "Impozit pe cladiri|07.01.01.01|F|ION O'NEIL|10",
                                    "Impozit pe cladiri|07.01.01.02|J|ANA|1015",
                                    "Impozit pe mijloace de transport|16.01.02.01|F|ION O'NEIL|88",
                                    "Impozit pe teren intravilan|07.01.02.01|F|ANA|55", "Salubritate|36.01.50|F|ANA|70",
                                    "Taxa \"POD\" D'AVAL|36.99|F|ANA|12"}));
    // One subtotal per account, so eight detail rows give seven: 300 joins ANA's 290 and ION's 10
    // on the same account.
    EXPECT_EQ(totals, QStringList({"25", "300", "1015", "88", "55", "70", "12"}));
    const int grand = rowWith(rows, 4, "TOTAL GENERAL");
    // rowWith returns -1 when nothing matches, which must not be used as an index.
    ASSERT_GE(grand, 0);
    EXPECT_EQ(rows[grand][5], "1565");
}

TEST_F(CashReports, AccountTotalsShowTheBonusPositive)
{
    const Rows rows = csv("contot", "ModConTot");
    noMarkers(rows);
    EXPECT_EQ(rows[3][0], "perioada 01.03.2022 - 03.03.2022");
    // The columns are account, current, bonus, increase, arrears, increase of arrears and total.
    // The bonus is subtracted though shown positive: 210 - 20 + 100 + 10 = 300.
    EXPECT_EQ(rows[7].mid(0, 7), QStringList({"07.01.01.01", "210", "20", "", "100", "10", "300"}));
    EXPECT_EQ(rows[8].mid(0, 7), QStringList({"07.01.01.02", "1000", "", "15", "", "", "1015"}));
    EXPECT_EQ(rows[9].mid(0, 7), QStringList({"07.01.02.01", "55", "", "", "", "", "55"}));
    EXPECT_EQ(rows[10].mid(0, 7), QStringList({"16.01.02.01", "", "", "", "80", "8", "88"}));
    EXPECT_EQ(rows[11].mid(0, 7), QStringList({"36.01.50", "40", "", "", "30", "", "70"}));
    EXPECT_EQ(rows[12].mid(0, 7), QStringList({"36.02.05", "25", "", "", "", "", "25"}));
    EXPECT_EQ(rows[13].mid(0, 7), QStringList({"36.99", "12", "", "", "", "", "12"}));
    // The same rule holds for the sums: 1342 - 20 + 15 + 210 + 18 = 1565.
    EXPECT_EQ(rows[14].mid(0, 7), QStringList({"TOTAL", "1342", "20", "15", "210", "18", "1565"}));
}

TEST_F(CashReports, ArrearsCollectionsPutAccountingNotesOnTheSecondSheet)
{
    const Rows first = csv("ram", "IncRam"), second = csv("ram", "NCRam");
    noMarkers(first);
    noMarkers(second);
    EXPECT_EQ(first[7].mid(0, 10),
              QStringList({"1", "SAT", "F", "12", "Chitanta", "101", "03/01/2022", "Impozit pe cladiri", "100", "10"}));
    // Rows are ordered by tax and not by document, so BRL 201 comes between the two lines of BRL
    // 101. ION's building tax had no arrears and isn't listed.
    EXPECT_EQ(first[8].mid(0, 10), QStringList({"2", "SAT", "F", "40", "Chitanta", "201", "03/02/2022",
                                                "Impozit pe mijloace de transport", "80", "8"}));
    EXPECT_EQ(first[9].mid(0, 10),
              QStringList({"3", "SAT", "F", "12", "Chitanta", "101", "03/01/2022", "Salubritate", "30", ""}));
    // 100 + 80 + 30 arrears and 10 + 8 increases.
    EXPECT_EQ(first[10].mid(7, 3), QStringList({"TOTAL", "210", "18"}));
    // NC 7's building lines of 40 and 10 lie under different accounts but join into one row of 50,
    // since this list goes by tax.
    EXPECT_EQ(second[7].mid(0, 10),
              QStringList({"1", "SAT", "F", "12", "Nota contab.", "7", "03/03/2022", "Impozit pe cladiri", "50", "4"}));
    EXPECT_EQ(second[8].mid(0, 10), QStringList({"2", "CENTRU", "J", "20", "Nota contab.", "8", "03/03/2022",
                                                 "Impozit pe teren intravilan", "20", "2"}));
    // Only arrears count: the 100 that NC 8 settled on the building was current, so the sums are
    // 50 + 20 and 4 + 2.
    EXPECT_EQ(second[9].mid(7, 3), QStringList({"TOTAL", "70", "6"}));
}

TEST_F(CashReports, ServiceNoteWritesItsSumsAsNumbers)
{
    const Rows rows = csv("nota", "NotaServ");
    noMarkers(rows);
    EXPECT_EQ(rows[2][0], "ANA");
    EXPECT_EQ(rows[6][0], "01.03.2022 - 03.03.2022");
    // Receipts only: BRL 101 and BRL 102; current 180 + 55 + 40 + 25 + 12.
    EXPECT_EQ(rows[13].mid(0, 5), QStringList({"2", "452", "312", "130", "10"}));
    EXPECT_EQ(rows[16][3], "ANA");
    // A collector without receipts: empty sums, no receipt.
    const Rows none = csv("notagol", "NotaServ");
    noMarkers(none);
    // The count and the total still show 0, while the three parts are blank.
    EXPECT_EQ(none[13].mid(0, 5), QStringList({"0", "0", "", "", ""}));
}

TEST_F(CashReports, ListOfPaymentsHasOnlyManualPayments)
{
    const Rows rows = csv("listp", "Lista_Plati");
    noMarkers(rows);
    EXPECT_EQ(rows[3][1], "01.03.2022 - 03.03.2022");
    // Only payments entered by hand appear; ANA's payment order of 1015 on the same day doesn't.
    // The date is written month first, so 03/01/2022 is 1 March.
    EXPECT_EQ(rows[7].mid(1, 4), QStringList({"1", "03/01/2022", "DEPUNERE BANCA", "150"}));
    EXPECT_EQ(rows[8].mid(1, 4), QStringList({"2", "03/03/2022", "ACHIZITIE \"BIROU\"", "70"}));
    // 150 + 70.
    EXPECT_EQ(rows[9].mid(3, 2), QStringList({"TOTAL", "220"}));
}

TEST_F(CashReports, RegisterPrintoutOfADay)
{
    // 01.03, every collector: brought forward 999 (28.02); ANA's documents
    // 415 + 1015 in, her bank deposit 150 out.
    const Rows rows = csv("regday", "RegCasa");
    noMarkers(rows);
    EXPECT_EQ(rows[0][0], "U.A.T. COMUNA BIRLOVA");
    // Day, month and year are separate cells of the form.
    EXPECT_EQ(cells(rows[2], 6, 8), QStringList({"1", "3", "2022"}));
    EXPECT_EQ(rows[4][7], "999");
    // ANA's two documents are joined into one row of 1430. The last column is a running balance:
    // 999 + 1430 = 2429.
    EXPECT_EQ(cells(rows[5], 1, 8), QStringList({"1", "-", "", "Centralizator zilnic", "1430", "0", "", "2429"}));
    // The balance continues from the row above, 2429 - 150 = 2279, and ends as the day's carry.
    EXPECT_EQ(cells(rows[6], 1, 8), QStringList({"2", "3", "", "DEPUNERE BANCA", "0", "150", "", "2279"}));
    EXPECT_EQ(cells(rows[7], 4, 6), QStringList({"TOTAL", "1430", "150"}));
    EXPECT_EQ(rows[8][7], "2279");
}

TEST_F(CashReports, XlrdSeesNumbersFontsBordersAndWidths)
{
    // Checks what a CSV can't show: fonts, widths, borders and whether an amount is stored as a
    // number. xlrd counts rows and columns from 0, so (9, 4) is BRL 101's current amount of 200.
    // It loads styles and column widths only with formatting_info.
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "def sheet(p):\n"
        "    b = xlrd.open_workbook(p, formatting_info=True)\n"
        "    return b, b.sheet_by_index(0)\n"
        "b, s = sheet(sys.argv[1])\n" // Chitante - Numar Cont
        "fonts = [(f.name, f.height // 20, f.bold) for f in b.font_list]\n"
        "print('fonts', ('Arial', 10, 0) in fonts, ('Arial Black', 12, 1) in fonts, ('Arial', 10, 1) in fonts)\n"
        "print('widths', s.colinfo_map[0].width // 256, s.colinfo_map[1].width // 256, s.colinfo_map[2].width // 256,"
        " s.colinfo_map[4].width // 256, s.colinfo_map[30].width // 256)\n"
        "x = b.xf_list[s.cell_xf_index(9, 4)]\n"
        "print('border', x.border.top_line_style > 0, x.border.bottom_line_style > 0, x.border.left_line_style > 0,"
        " x.border.right_line_style > 0)\n"
        "print('kinds', s.cell_type(9, 4), s.cell_type(9, 6), s.cell_type(12, 30))\n"
        "print('bold', b.font_list[b.xf_list[s.cell_xf_index(9, 1)].font_index].bold)\n"
        "for p in sys.argv[2:]:\n"
        "    b, s = sheet(p)\n"
        "    print('number', s.name, s.cell_type(11, 9), s.cell_value(11, 9))\n",
        {path("nrcont.xls"), path("bord3.xls")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    // Of the cell kinds, 2 is a number and 6 a cell that has formatting but no value, as with the
    // increase that BRL 101 lacks. Font heights are stored in twentieths of a point and widths in
    // 1/256 of a character, which is why the script divides them.
    EXPECT_EQ(lines, QStringList({"fonts True True True", "widths 8 20 28 6 7", "border True True True True",
                                  "kinds 2 6 2", "bold 1", "number Bord0 2 200.0"}));
}

// Sums the raw tables by a second route that shares no code with the reports, so a mistake in the
// figures worked by hand would show up as well.
TEST_F(CashReports, AmountsAgreeWithSqliteOverADbfDump)
{
    // Both tables read by python3's dbf into sqlite3, summed there.
    const auto r = testsupport::runPython(
        "import sys, dbf, sqlite3\n"
        "db = sqlite3.connect(':memory:')\n"
        "for name, path in (('chit', sys.argv[1]), ('reg', sys.argv[2])):\n"
        "    t = dbf.Table(path); t.open()\n"
        "    cols = list(t.field_names)\n"
        "    db.execute('create table %s (%s)' % (name, ','.join(cols)))\n"
        "    for row in t:\n"
        "        vals = [str(v).strip() if isinstance(v, str) else (v.isoformat() if hasattr(v, 'isoformat') else v) for v in row]\n"
        "        db.execute('insert into %s values (%s)' % (name, ','.join('?' * len(cols))), vals)\n"
        "P = \"datai between '2022-03-01' and '2022-03-03'\"\n"
        "for row in db.execute(\"select codclas, sum(curent)+sum(depozit), sum(reducere), sum(major), sum(restanta),\"\n"
        "                      \" sum(majorest), sum(total) from chit where tip in ('C','O') and \" + P +\n"
        "                      \" group by codclas order by codclas\"):\n"
        "    print('contot|' + '|'.join(str(int(v)) if not isinstance(v, str) else v for v in row))\n"
        "for row in db.execute(\"select seria, nr, sum(total) from chit where tip in ('C','O') and \" + P +\n"
        "                      \" group by seria, nr, datai, incanume order by seria, nr\"):\n"
        "    print('listac|%s|%d|%d' % row)\n"
        "prev = db.execute(\"select sum(total) from chit where tip in ('C','O') and datai < '2022-03-01'\").fetchone()[0]\n"
        "prev += db.execute(\"select coalesce(sum(incasat) - sum(platit), 0) from reg where datai < '2022-03-01'\").fetchone()[0]\n"
        "din = db.execute(\"select sum(total) from chit where tip in ('C','O') and datai = '2022-03-01'\").fetchone()[0]\n"
        "din += db.execute(\"select sum(incasat) from reg where datai = '2022-03-01'\").fetchone()[0]\n"
        "dout = db.execute(\"select sum(platit) from reg where datai = '2022-03-01'\").fetchone()[0]\n"
        "print('regday|%d|%d|%d|%d' % (prev, din, dout, prev + din - dout))\n"
        "print('listp|%d' % db.execute('select sum(platit) from reg where platit > 0 and ' + P).fetchone()[0])\n"
        "n = db.execute(\"select count(distinct idchit) from chit where tip = 'C' and incanume = 'ANA' and \" + P).fetchone()[0]\n"
        "c, a, p = db.execute(\"select sum(depozit + curent - reducere), sum(restanta), sum(majorest + major) from chit\"\n"
        "                     \" where tip = 'C' and incanume = 'ANA' and \" + P).fetchone()\n"
        "print('nota|%d|%d|%d|%d|%d' % (n, c + a + p, c, a, p))\n",
        {path("Chitante.dbf"), path("RegCasa.dbf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList fromSqlite = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);

    // The reports leave zero amounts blank while the script prints 0, so blanks are turned into 0
    // before comparing.
    const auto n = [](const QString &cell) { return cell.isEmpty() ? QStringLiteral("0") : cell; };
    // The lists are compared in order, so the reports must be added in the sequence in which the
    // script prints: contot, listac, regday, listp, nota.
    QStringList fromReports;
    const Rows contot = csv("contot", "ModConTot");
    for (int i = 7; i < contot.size() && contot[i].value(0) != "TOTAL"; ++i) {
        // Template columns: account, current, bonus, increase, arrears, increase of arrears, total.
        QStringList line{"contot", contot[i][0]};
        for (int c = 1; c <= 6; ++c) line << n(contot[i].value(c));
        fromReports << line.join('|');
    }
    const Rows listac = csv("listac", "listac");
    // The list ends at the first row without a running number, so the TOTAL row further down isn't
    // taken for a document.
    for (int i = 7; i < listac.size() && !listac[i].value(0).isEmpty(); ++i)
        fromReports << QStringList{"listac", listac[i][1], listac[i][2], listac[i][5]}.join('|');
    const Rows regday = csv("regday", "RegCasa");
    // Brought forward, in, out and carry come from three different rows of the form: 999, 1430,
    // 150 and 2279.
    fromReports << QStringList{"regday", regday[4][7], regday[7][4], regday[7][5], regday[8][7]}.join('|');
    fromReports << "listp|" + csv("listp", "Lista_Plati")[9][4];
    // Taken without the blank-to-zero step, which works because none of ANA's five figures is
    // empty.
    fromReports << "nota|" + csv("nota", "NotaServ")[13].mid(0, 5).join('|');
    EXPECT_EQ(fromReports, fromSqlite);
}

} // namespace
