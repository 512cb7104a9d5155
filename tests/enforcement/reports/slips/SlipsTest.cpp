// The slips worked by hand: the chooser's slips and its message when there
// is none, the slip list (one row per taxpayer, a cell summing the lines
// that fall into it), the summary (a line without a group skipped, the rest
// read on), the cumulated slips (group pairs in descending order, an edited
// template used as it is, an empty period without a marker); the slip
// workbook's fonts, borders, alignments and widths read by xlrd.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/slips/SlipReports.h"
#include "enforcement/reports/slips/SlipsCumulated.h"
#include "enforcement/reports/slips/TBordSelect.h"
#include "enforcement/ReportGuard.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QFile>

namespace {

// Checks the slip reports on one small set of amounts that can be added up by hand. SetUp fills
// two sources, debt lines through manual() and debits through debit(), and the reports merge them
// into slips by number. Slip 5 holds debits of two taxpayers on two dates, slip 6 holds
// reductions, and one line has no slip number. Tests run a report for a slip or a period and
// compare the sheet, so changing one amount in SetUp shifts the expected figures in several of
// them.
class Slips : public enftest::EnforcementFixture {
protected:
    // In the slips expected below, RESTINI and SUMA2 count as debits and REDUC as a reduction. The
    // number is a QVariant so that a line can be stored without one.
    void manual(qint64 id, const QString &rol, const QVariant &nr, const QDate &d, const QString &group, double restini,
                double suma2, double reduc)
    {
        debtLine(id, "Vale", rol,
                 {{"TIP", "M"},
                  {"NR", nr},
                  {"DINDATA", d},
                  {"GRUPA", group},
                  {"RESTINI", restini},
                  {"SUMA2", suma2},
                  {"REDUC", reduc}});
    }
    // The sign of sumaini decides the kind of slip: 40 joins debit slip 5, -10 joins credit slip
    // 6. m_deb gives the rows distinct keys within a test.
    void debit(qint64 id, int nr, const QDate &d, const QString &group, const QString &categ, double sumaini)
    {
        addDebit(id, group,
                 {{"IDDEB", m_deb++}, {"NR", nr}, {"DINDATA", d}, {"CATEG", categ}, {"SUMAINI", sumaini}, {"SUMAC", 0}},
                 Write::NamedOnly);
    }
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Comuna Vale");
        ana = addTaxpayer("Ana", "1", "Vale");
        exec("UPDATE " + path("Gospodar.dbf")
             + " SET STRADA=\"Morii\", ADRESA=\"nr. 5\" WHERE IDGOS=" + QString::number(ana));
        bogdan = addTaxpayer("Bogdan", "2", "Vale");
        const QDate d10(2022, 2, 10), d11(2022, 2, 11), d12(2022, 2, 12);
        manual(ana, "1", 5, d10, "Iluminat", 0, 100, 0);
        // Same slip, taxpayer and group as the line before but a day later and in RESTINI. Reports
        // that split by date show it apart; the slip list adds it to the 100.
        manual(ana, "1", 5, d11, "Iluminat", 20, 0, 0);
        manual(ana, "1", 5, d10, "Concesionari", 0, 50, 0);
        manual(bogdan, "2", 5, d10, "Iluminat", 0, 30, 0);
        manual(ana, "1", 6, d12, "Iluminat", 0, 0, 30);
        // Dated in March, so the February reports leave it out, while the chooser, which has no
        // period, still lists it.
        manual(ana, "1", QVariant(), QDate(2022, 3, 1), "Iluminat", 0, 15, 0); // without a slip number
        debit(ana, 6, d12, "Iluminat", "Reducere", -10);
        debit(bogdan, 5, d10, "Concesionari", "Majorare", 40);
    }
    // A wrong sheet name is reported without ending the test, so the row comparisons that follow
    // still run.
    QStringList rowsOf(const QString &sheet)
    {
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, sheet) << d.name.toStdString();
        return d.rows;
    }
    enforcement::TFInstiintari &w = enforcement::TFInstiintari::instance();
    qint64 ana = 0, bogdan = 0, m_deb = 1;
};

TEST_F(Slips, TheChooserListsTheSlipsWithTheirTotals)
{
    enforcement::TBordSelect chooser;
    QStringList slips;
    EXPECT_TRUE(enforcement::RunReport(w, "Alegere Borderou", [&](enforcement::ReportGuard &g) {
        // A failed ASSERT here leaves just the lambda. The list of slips then stays empty and the
        // comparison after the report fails too.
        ASSERT_TRUE(chooser.openSlips(g));
        for (chooser.Bx.First(); !chooser.Bx.Eof(); chooser.Bx.Next())
            slips << chooser.Bx.FieldByName("TIP").AsString() + " " + chooser.Bx.FieldByName("NR").AsString() + " "
                         + chooser.Bx.FieldByName("TSUMA").AsString();
        chooser.closeSlips();
    }));
    // BD 5: 100 + 20 + 50 + 30 + 40; BS 6: 30 + 10.
    EXPECT_EQ(slips, (QStringList{"BD  15", "BD 5 240", "BS 6 40"}));
}

TEST_F(Slips, TheChooserSaysSoWhenThereIsNoSlipAtAll)
{
    {
        // The inner block ends this scope before the chooser runs, so it covers the two deletes
        // alone.
        const testsupport::MoneyFixtureScope fixture;
        // Slips come from both tables, so both have to be emptied to reach the message.
        exec("DELETE FROM " + path("Datorii.dbf"));
        exec("DELETE FROM " + path("Debit.dbf"));
    }
    enforcement::TBordSelect chooser;
    EXPECT_FALSE(chooser.Execute());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Alegere Borderou");
    EXPECT_EQ(boxes.last().text, "Nu aveti nici un Borderou introdus!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
}

TEST_F(Slips, TheSlipListHasOneRowPerTaxpayerAndSumsTheLinesOfACell)
{
    // The arguments are the kind of slip, its number and the two ends of the period.
    ASSERT_TRUE(enforcement::reports::ReportSlipList(w, {"BD", "5", QDate(2022, 1, 1), QDate(2022, 12, 31)}));
    const QStringList rows = rowsOf("Sheet 1");
    // Seven heading rows, two taxpayers and the total. The groups become columns in alphabetical
    // order, followed by the row sum.
    ASSERT_EQ(rows.size(), 10) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], "Primaria Comuna Vale");
    EXPECT_EQ(rows[2], "|BORDEROU DE DEBITE");
    EXPECT_EQ(rows[3], "|Nr.5");
    EXPECT_EQ(rows[5], "NR| |DATA| |S U M A|TOTAL");
    EXPECT_EQ(rows[6], "ROL|NUMELE SI PRENUMELE| |Concesionari|Iluminat| ");
    // Ana's Iluminat lines of two dates: 100 + 20 in one cell.
    EXPECT_TRUE(rows[7] == "1|Ana|10.02.2022|50|120|170" || rows[7] == "1|Ana|11.02.2022|50|120|170")
        << rows[7].toStdString();
    // Bogdan's 40 comes from the debits and his 30 from the debt lines, so this row shows both
    // sources joined.
    EXPECT_EQ(rows[8], "2|Bogdan|10.02.2022|40|30|70");
    // 50 + 40 = 90 and 120 + 30 = 150. Their sum, 240, is the total the chooser gives for the same
    // slip.
    EXPECT_EQ(rows[9], "|TOTAL||90|150|240");
}

TEST_F(Slips, ACreditSlipShowsItsReductionsAsPositiveAmounts)
{
    ASSERT_TRUE(enforcement::reports::ReportSlipList(w, {"BS", "6", QDate(2022, 1, 1), QDate(2022, 12, 31)}));
    const QStringList rows = rowsOf("Sheet 1");
    ASSERT_EQ(rows.size(), 9) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[2], "|BORDEROU DE SCADERI");
    EXPECT_EQ(rows[5], "NR| |DATA|S U M A|TOTAL"); // one group: "S U M A" over it
    // REDUC 30 and the debit of -10 both count as reductions: 30 + 10 = 40, without a minus sign.
    EXPECT_EQ(rows[7], "1|Ana|12.02.2022|40|40");
    EXPECT_EQ(rows[8], "|TOTAL||40|40");
}

TEST_F(Slips, TheSummaryReadsOnPastALineWithoutAGroup)
{
    // Its date is before those of the other February lines and its amount is large. Stopping at
    // this line would lose rows that should follow, and counting it would add 999 to a total of
    // 230.
    manual(ana, "1", 7, QDate(2022, 2, 9), "", 0, 999, 0);
    ASSERT_TRUE(enforcement::reports::ReportSlipSummary(w, QDate(2022, 2, 1), QDate(2022, 2, 28)));
    const QStringList rows = rowsOf("Sheet 1");
    ASSERT_EQ(rows.size(), 11) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[2], "|BORDEROU CENTRALIZATOR 01.02.2022 - 28.02.2022");
    EXPECT_EQ(rows[5], "Nr.| | |S U M A|TOTAL");
    EXPECT_EQ(rows[6], "crt.|Borderou|Concesionari|Iluminat| ");
    // 50 + 40 Concesionari on slip 5 of 10 February; 100 + 30 Iluminat.
    EXPECT_EQ(rows[7], "1|5 / 10.02.2022|90|130|220");
    // The summary has a row per number and date, so slip 5 appears twice here, unlike in the
    // chooser.
    EXPECT_EQ(rows[8], "2|5 / 11.02.2022||20|20");
    // Just the debit of -10 enters here; the REDUC of 30 on the same slip does not. The Iluminat
    // total is thus 130 + 20 - 10 = 140.
    EXPECT_EQ(rows[9], "3|6 / 12.02.2022||-10|-10");
    EXPECT_EQ(rows[10], "|TOTAL|90|140|230");
}

TEST_F(Slips, TheSlipWorkbooksFontsBordersAlignmentsAndWidths)
{
    ASSERT_TRUE(enforcement::reports::ReportSlipList(w, {"BD", "5", QDate(2022, 1, 1), QDate(2022, 12, 31)}));
    ASSERT_EQ(opened.opened().size(), 1);
    // The script prints two lines: the format of chosen cells, then the column widths. Row and
    // column indexes start at 0, font heights are in twentieths of a point and widths in 256ths of
    // a character, hence the divisions.
    const auto r = testsupport::runPython(R"PY(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
def fmt(r, c):
    x = b.xf_list[s.cell_xf_index(r, c)]
    f = b.font_list[x.font_index]
    bd = x.border
    borders = "".join(k for k, v in (("T", bd.top_line_style), ("B", bd.bottom_line_style), ("L", bd.left_line_style), ("R", bd.right_line_style)) if v)
    return "%s %d%s %s a%d" % (f.name, f.height // 20, "b" if f.bold else "", borders or "-", x.alignment.hor_align)
cells = [(0, 0), (2, 1), (5, 0), (5, 3), (5, 4), (5, 5), (6, 3), (7, 0), (7, 1), (7, 2), (7, 4), (7, 5), (9, 1), (9, 5)]
print("|".join(fmt(r, c) for r, c in cells))
print("|".join(str(s.colinfo_map[c].width // 256) if c in s.colinfo_map else "-" for c in range(6)))
)PY",
                                          {opened.opened().first()});
    // A Python error, for example a missing module, ends the test here with its message instead of
    // failing later on absent lines.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Alignments: 1 left, 2 centre, 3 right.
    EXPECT_EQ(lines[0].split('|'), (QStringList{"Arial 9 - a1",     // town hall, font 0
                                                "Arial 12b - a1",   // title, font 2
                                                "Arial 9b TLR a2",  // "NR"
                                                "Arial 9b TL a2",   // first group column
                                                "Arial 9b T a2",    // "S U M A"
                                                "Arial 9b TLR a2",  // "TOTAL"
                                                "Arial 9 TBLR a2",  // group name
                                                "Arial 9 B a3",     // roll number
                                                "Arial 9 B a1",     // name
                                                "Arial 9 B a2",     // date
                                                "Arial 9 B a3",     // amount
                                                "Arial 9b B a3",    // row sum
                                                "Arial 9b B a1",    // "TOTAL"
                                                "Arial 9b B a3"})); // grand total
    // The sixth column has no width record of its own, which the script prints as a dash.
    EXPECT_EQ(lines[1], "7|26|12|9|9|-");
}

// Adds nothing to the fixture; it gives the cumulated slips their own suite name over the same
// records.
class Cumulated : public Slips {};

TEST_F(Cumulated, GroupPairsInDescendingOrderAndARowPerSlipDateAndTaxpayer)
{
    ASSERT_TRUE(enforcement::reports::ReportSlipsCumulated(w, QDate(2022, 2, 1), QDate(2022, 2, 28)));
    // The report works from a template in the data folder, which must be there once it has run.
    EXPECT_TRUE(QFile::exists(core::dataFile("BDBS.xls")));
    const QStringList rows = rowsOf("BDBS");
    ASSERT_EQ(rows.size(), 12) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], "Primaria|Comuna Vale");
    EXPECT_EQ(rows[3], "|perioada 01.02.2022 - 28.02.2022");
    // Iluminat stands before Concesionari, the reverse of the other slip reports, and each group
    // takes two columns, for debits and reductions.
    EXPECT_EQ(rows[5], "NR|Nume si prenume|Adresa|Borderou BD/BS||Iluminat||Concesionari||TOTAL");
    EXPECT_EQ(rows[6], "ROL|||Nr.|Data|Debitat|Scazut|Debitat|Scazut");
    EXPECT_EQ(rows[7], "1|Ana|str.Morii nr. 5|5|10.02.2022|100||50||150");
    // Bogdan has no street or address, and the cell stays empty without a lone "str." prefix.
    EXPECT_EQ(rows[8], "2|Bogdan||5|10.02.2022|30||40||70");
    EXPECT_EQ(rows[9], "1|Ana|str.Morii nr. 5|5|11.02.2022|20||||20");
    // Here the REDUC of 30 does count, together with the 10 from the debit, and the row total is
    // negative.
    EXPECT_EQ(rows[10], "1|Ana|str.Morii nr. 5|6|12.02.2022||40|||-40");
    EXPECT_TRUE(enftest::noMarkerLeft(rows));
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 12);
    // The total row is computed by formulas, so it is read through LibreOffice. The columns give
    // 150 - 40 + 90 - 0 = 200.
    EXPECT_EQ(lo[11], "TOTAL|||||150|40|90|0|200");
}

TEST_F(Cumulated, AnEmptyPeriodLeavesNoMarkerAndAnEditedTemplateIsUsedAsItIs)
{
    ASSERT_TRUE(enforcement::reports::ReportSlipsCumulated(w, QDate(2021, 1, 1), QDate(2021, 12, 31)));
    const QStringList rows = rowsOf("BDBS");
    EXPECT_TRUE(enftest::noMarkerLeft(rows)) << rows.join("\n").toStdString();
    const QStringList lo = producedByLibreOffice();
    ASSERT_FALSE(lo.isEmpty());
    // With no group in the period a single pair of columns remains, followed by the total: three
    // zeros instead of five.
    EXPECT_EQ(lo.last(), "TOTAL|||||0|0|0");

    // An edited copy in the data folder (here another sheet) stays as it is.
    QFile::remove(core::dataFile("BDBS.xls"));
    QFile::copy(testsupport::templatePath("AMENZI1.xls"), core::folders().data + "/BDBS.xls");
    opened.clear();
    ASSERT_TRUE(enforcement::reports::ReportSlipsCumulated(w, QDate(2022, 2, 1), QDate(2022, 2, 28)));
    // "Lista1" differs from the usual sheet name "BDBS", which shows that the report kept the
    // edited file and did not put its own template back.
    EXPECT_EQ(produced().name, "Lista1");
}

} // namespace

#include "core/MainActions.h"
#include "core/ui/TFAlegePerioada.h"
#include "enforcement/reports/EnforcementActions.h"
#include <QPushButton>

namespace {

TEST_F(Cumulated, RunsFromTheMenuAfterThePeriodDialog)
{
    core::MainActions table;
    // Fills the table with the enforcement handlers; run() below finds the report by the handler
    // name in the context.
    enforcement::installEnforcementActions(table);
    core::TFAlegePerioada &period = core::TFAlegePerioada::instance();
    period.setPeriod(QDate(2022, 2, 1), QDate(2022, 2, 28));
    // The click has to be arranged before run(), because the dialog opens inside that call and
    // waits for an answer.
    enftest::whenShown(period, [&] { period.MBut1->click(); });
    core::MainActionContext c;
    c.handler = "Listacompleta1Click";
    table.run(c);
    // The same number of rows as the direct call for February gives, so the period set in the
    // dialog reached the report.
    EXPECT_EQ(produced().rows.size(), 12);
}

} // namespace

namespace {

TEST_F(Cumulated, NamesAndAddressesWithQuotesAndApostrophes)
{
    const qint64 id = addTaxpayer("O'Brien \"Bubu\"", "9", "Vale");
    // Inside the SQL text a double quote is written twice, so the stored street is Unirii "Mari".
    // The apostrophe needs no such care between double quotes.
    exec("UPDATE " + path("Gospodar.dbf")
         + " SET STRADA=\"Unirii \"\"Mari\"\"\", ADRESA=\"nr. 1'A\" WHERE IDGOS=" + QString::number(id));
    // Dated after the other February lines, so its row comes last, at index 11 just above the
    // total, and the sheet grows from 12 to 13 rows.
    manual(id, "9", 8, QDate(2022, 2, 20), "Iluminat", 0, 25, 0);
    ASSERT_TRUE(enforcement::reports::ReportSlipsCumulated(w, QDate(2022, 2, 1), QDate(2022, 2, 28)));
    const QStringList rows = rowsOf("BDBS");
    ASSERT_EQ(rows.size(), 13) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[11], "9|O'Brien \"Bubu\"|str.Unirii \"Mari\" nr. 1'A|8|20.02.2022|25||||25");
}

} // namespace
