// The lists over the amounts owed today (10.03.2022, before the first due
// date): the summary per group and person type, worked by hand from the
// balance rows, fee lines and in-year debits of a small town and read back
// by LibreOffice, and the credits per account written cell by cell, read
// by xlrd. Arrears plus current equal what each line owes; a main tax known
// only from a debit line counts it; a group named with quotes is matched.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QFile>

namespace {

std::string t(const QString &s) { return s.toStdString(); }
QString n(qint64 v) { return QString::number(v); }

class AmountsLists : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0, firma = 0;
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        ana = addTaxpayer("Ana", "1", "Vale");
        firma = addTaxpayer("Firma", "2", "Deal", "JURIDICA");
        exec("UPDATE " + path("Gospodar.dbf") + " SET NOTAX=\"DA\" WHERE IDGOS=" + n(firma));
        // Arrears 100 with 3 % over three months (3) and 5 recorded; the
        // year's 200 less the bonus 20: owes 100 + 180 + 8 = 288.
        addBalance(ana, "Impozit pe cladiri",
                   {{"SUMA", 200}, {"REST", 200}, {"REDUC", 20}, {"DATOR", 100}, {"MAJOR", 5}});
        // A reduction of 130 swallows the arrears 100; 30 lowers the current.
        inYearDebit(ana, "Impozit pe cladiri", "Scadere", -130);
        // A plot bought this year: no balance row for the tax, one month on
        // 40 is 0.40, no increase.
        inYearDebit(ana, "Impozit pe teren intravilan", "Cumparare", 40);
        // Fee: 60 less the bonus 5, arrears 10: owes 65.
        feeLine(ana, "Taxa salubrizare", 60, 10, 5);
        // Credit of 40 on the current part.
        addBalance(firma, "Impozit pe cladiri", {{"REST", -40}});
        addBalance(firma, "Impozit pe teren extravilan", {}); // owes nothing: no line
        feeLine(firma, "Taxa salubrizare", -15, 0, 0);
    }
};

TEST_F(AmountsLists, SummaryPerGroupAndPersonType)
{
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), {}));
    EXPECT_TRUE(boxes.calls().isEmpty());
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Raport");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 11) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[0]), "CENTRALIZATOR DEBITE RESTANTE");
    EXPECT_EQ(t(lo[1]), "la data de 10.03.2022");
    EXPECT_EQ(t(lo[3]), "Nr|Grupa|Tip|Ramasita|Curent|Plusuri|Majorari");
    // Nr | group | type | arrears | current | advance | increases.
    EXPECT_EQ(t(lo[5]), "1|Impozit pe cladiri|FIZICA||150||8");
    EXPECT_EQ(t(lo[6]), "2|Impozit pe cladiri|JURIDICA|||40");
    EXPECT_EQ(t(lo[7]), "3|Impozit pe teren intravilan|FIZICA||40");
    EXPECT_EQ(t(lo[8]), "4|Taxa salubrizare|FIZICA|10|55");
    EXPECT_EQ(t(lo[9]), "5|Taxa salubrizare|JURIDICA|||15");
    EXPECT_EQ(t(lo[10]), "|TOTAL||10|245|55|8");
}

TEST_F(AmountsLists, SummaryOfOnePersonTypeAndVillage)
{
    enforcement::reports::CollectionListParams p;
    p.personIndex = 2;
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), p));
    QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 8) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[7]), "|TOTAL||0|0|55|0");
    opened.clear();
    p = {};
    p.villageIndex = 1;
    p.village = "Vale";
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), p));
    lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 9) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[8]), "|TOTAL||10|245|0|8");
}

// A row of cells 1..last as xlrd shows it, the given columns filled.
QString cellsRow(const QMap<int, QString> &values, int last)
{
    QStringList c;
    for (int i = 1; i <= last; ++i) c << values.value(i);
    QString row = c.join("|");
    while (row.endsWith('|')) row.chop(1);
    return row;
}

TEST(CreditsSheet, TheAccountListGrowsPastSixtyGroups)
{
    enforcement::reports::CreditsSheet s;
    for (int i = 0; i < 70; ++i) EXPECT_EQ(s.entry(QString("Taxa %1").arg(i)), 4 + i);
    EXPECT_EQ(s.entry("Impozit pe cladiri"), 0);
    EXPECT_EQ(s.entry("Taxa 3"), 7);
    EXPECT_EQ(s.mainCount(), 4);
    EXPECT_EQ(s.totalColumn(4), 4 + 12 + 2 * 70);
    EXPECT_EQ(s.columns(4)[5], 4 + 12 + 2);
}

class Credits : public AmountsLists {
protected:
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        ana = addTaxpayer("Ana", "1", "Vale");
        const qint64 bogdan = addTaxpayer("Bogdan", "2", "Vale");
        const qint64 cristi = addTaxpayer("Cristi", "3", "Vale");
        firma = addTaxpayer("Firma", "2", "Deal", "JURIDICA");
        exec("UPDATE " + path("Gospodar.dbf") + " SET NOTAX=\"DA\" WHERE IDGOS=" + n(firma));
        addBalance(ana, "Impozit pe cladiri", {{"REST", -40}});                   // credit of 40
        feeLine(ana, "Taxa salubrizare", -15, 0, 0);                              // credit of 15
        addBalance(bogdan, "Impozit pe cladiri", {{"REST", -30}, {"DATOR", 10}}); // arrears 10, current credit 30
        // A reduction on a tax with no balance row.
        inYearDebit(bogdan, "Impozit pe teren intravilan", "Scadere", -25);
        addBalance(cristi, "Impozit pe cladiri", {{"SUMA", 100}, {"REST", 100}}); // owes: not listed
        // Credit 100 less a fee debit of 50 from 01.02.2022: one month, 1 % of
        // 50 is 0.50, rounded away from zero to 1.
        addBalance(firma, "Impozit pe mijloace de transport", {{"REST", -100}});
        inYearDebit(firma, "Impozit pe mijloace de transport", "Taxa", 50);
        feeLine(firma, QString::fromUtf8("Taxa d'apa \"Izvor\""), -7, 0, 0);
    }
};

TEST_F(Credits, EveryTaxpayerWithACreditWithItsGroups)
{
    ASSERT_TRUE(enforcement::reports::ReportCreditsPerAccount(enforcement::TFInstiintari::instance()));
    EXPECT_TRUE(boxes.calls().isEmpty());
    const enftest::SheetDump d = produced();
    ASSERT_EQ(d.rows.size(), 12) << t(d.rows.join("\n"));
    EXPECT_EQ(t(d.rows[0]), "Primaria Ciuperceni");
    EXPECT_EQ(t(d.rows[3]), "||LISTA DE PLUSURI PE CONTURI");
    EXPECT_EQ(t(d.rows[4]), "||la data de 10.03.2022");
    // Entries: the four taxes (three columns each from 4), then the fees in
    // the order their credit appeared (Firma in "Deal" is read first); T = 20.
    EXPECT_EQ(t(d.rows[6]), t(cellsRow({{1, "ROL"},
                                        {2, "TITULAR"},
                                        {3, "CNP"},
                                        {5, "Impozit pe cladiri"},
                                        {8, "Impozit pe teren intravilan"},
                                        {11, "Impozit pe teren extravilan"},
                                        {14, "Impozit pe mijloace de transport"},
                                        {16, QString::fromUtf8("Taxa d'apa \"Izvor\"")},
                                        {18, "Taxa salubrizare"},
                                        {20, "TOTAL"}},
                                       20)));
    QMap<int, QString> sub = {{20, " "}};
    for (int c = 4; c <= 15; ++c) sub[c] = QStringList{"Ramas.", "Curent", "Major."}[(c - 4) % 3];
    for (int c = 16; c <= 19; ++c) sub[c] = QStringList{"Ramas.", "Curent"}[(c - 16) % 2];
    EXPECT_EQ(t(d.rows[7]), t(cellsRow(sub, 20)));
    const QString cnp = "1234567890123";
    // Firma: current -100 + 50 = -50, increase 1; its fee -7: total -56.
    EXPECT_EQ(t(d.rows[8]),
              t(cellsRow({{1, "2"}, {2, "Firma"}, {3, cnp}, {14, "-50"}, {15, "1"}, {17, "-7"}, {20, "-56"}}, 20)));
    EXPECT_EQ(t(d.rows[9]), t(cellsRow({{1, "1"}, {2, "Ana"}, {3, cnp}, {5, "-40"}, {19, "-15"}, {20, "-55"}}, 20)));
    // Bogdan: 10 and -30 on the building tax, -25 on the land: -45.
    EXPECT_EQ(t(d.rows[10]),
              t(cellsRow({{1, "2"}, {2, "Bogdan"}, {3, cnp}, {4, "10"}, {5, "-30"}, {8, "-25"}, {20, "-45"}}, 20)));
    QMap<int, QString> total = {{2, "TOTAL"}};
    for (int c = 4; c <= 19; ++c) total[c] = "0";
    total[4] = "10";
    total[5] = "-70";
    total[8] = "-25";
    total[14] = "-50";
    total[15] = "1";
    total[17] = "-7";
    total[19] = "-15";
    total[20] = "-156";
    EXPECT_EQ(t(d.rows[11]), t(cellsRow(total, 20)));
}

TEST_F(Credits, WithNoCreditTheTaxesHaveTwoColumnsAndTotalStandsInColumnTwelve)
{
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("DELETE FROM " + path("SoldCalc.dbf") + " WHERE REST<0");
        exec("DELETE FROM " + path("Datorii.dbf"));
        exec("DELETE FROM " + path("Debit.dbf"));
    }
    ASSERT_TRUE(enforcement::reports::ReportCreditsPerAccount(enforcement::TFInstiintari::instance()));
    const enftest::SheetDump d = produced();
    ASSERT_EQ(d.rows.size(), 9) << t(d.rows.join("\n"));
    EXPECT_EQ(t(d.rows[6]), "ROL|TITULAR|CNP|||||||||TOTAL");
    EXPECT_EQ(t(d.rows[7]), "||||||||||| ");
    QMap<int, QString> total = {{2, "TOTAL"}};
    for (int c = 4; c <= 12; ++c) total[c] = "0";
    EXPECT_EQ(t(d.rows[8]), t(cellsRow(total, 12)));
}

TEST_F(Credits, FontsBordersAlignmentsAndWidths)
{
    ASSERT_TRUE(enforcement::reports::ReportCreditsPerAccount(enforcement::TFInstiintari::instance()));
    ASSERT_EQ(opened.opened().size(), 1);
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
cells = [(0, 0), (3, 2), (4, 2), (6, 0), (7, 0), (6, 3), (6, 4), (6, 5), (7, 3), (6, 15), (6, 16), (7, 15), (6, 19), (7, 19),
         (8, 0), (8, 1), (8, 2), (8, 13), (8, 19), (11, 1), (11, 3)]
print("|".join(fmt(r, c) for r, c in cells))
print("|".join(str(s.colinfo_map[c].width // 256) if c in s.colinfo_map else "-" for c in range(21)))
)PY",
                                          {opened.opened().first()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Fonts 0 Arial 9, 1 Arial 9 bold, 2 Arial 12 bold; alignments 0 general,
    // 1 left, 2 centre, 3 right.
    EXPECT_EQ(t(lines[0].split('|').join("\n")),
              t(QStringList{"Arial 9b - a1",  // town hall
                            "Arial 12b - a0", // title
                            "Arial 9b - a0",  // date
                            "Arial 9 TLR a7", // "ROL", multiplan (as the writer stores it)
                            "Arial 9 BLR a7", // under it
                            "Arial 9 TBL a2", // a tax's heading: first, name, last cell
                            "Arial 9 TB a2",   "Arial 9 TBR a2",
                            "Arial 9 BLR a2", // "Ramas."
                            "Arial 9 TBL a1", // a fee's heading
                            "Arial 9 TBR a1",
                            "Arial 9 TBLR a2", // its "Ramas."
                            "Arial 9b TLR a2", // "TOTAL"
                            "Arial 9b BLR a2",
                            "Arial 9 - a3",  // roll number
                            "Arial 9 - a1",  // name
                            "Arial 9 - a3",  // code
                            "Arial 9 - a3",  // amount
                            "Arial 9b - a3", // row total
                            "Arial 9b - a2", // "TOTAL"
                            "Arial 9b - a3"}
                    .join("\n"))); // column total
    EXPECT_EQ(t(lines[1]), "8|24|14|7|7|7|7|7|7|7|7|7|7|7|7|7|7|7|7|8|-");
}

TEST_F(Credits, NoTaxpayerIsTold)
{
    exec("DELETE FROM " + path("Gospodar.dbf"));
    EXPECT_TRUE(enforcement::reports::ReportCreditsPerAccount(enforcement::TFInstiintari::instance()));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL cu plusuri!");
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_FALSE(QFile::exists(core::programFile("total.bin")));
}

} // namespace
