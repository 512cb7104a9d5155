// The detailed list of amounts to collect at 10.03.2022: the cell updates
// of a block (written, added, an earlier debit in the arrears column), the
// kept rows with inclusive limits, the arrears sheet's zero columns, and a
// whole list worked by hand on a small town read back by xlrd and
// LibreOffice.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "support/TestSupport.h"
#include "widgets/StepProgressBar.h"

namespace {

std::string t(const QString &s) { return s.toStdString(); }
QString n(qint64 v) { return QString::number(v); }

using enforcement::reports::CollectionListParams;
using enforcement::reports::DetailedToCollectSheet;

TEST(DetailedToCollectSheet, BlocksFoundAddedAndFilled)
{
    DetailedToCollectSheet s;
    const QDate y0(2022, 1, 1);
    s.beginRow("1", "Ana", "", "");
    // Written: increases on arrears only when there are increases at all.
    s.setMainTax("Impozit pe cladiri", 100, 5, 8, 180, 288);
    s.setMainTax("impozit pe teren intravilan ", 7, 4, 0, 0, 7);
    s.addDebit("Impozit pe cladiri", QDate(2022, 2, 1), y0, -130, 0, -130); // current
    s.addDebit("Impozit pe cladiri", QDate(2021, 12, 1), y0, 20, 2, 22);    // earlier: arrears
    s.addDebit("Impozit pe cladiri", QDate(2022, 2, 1), y0, 0, 0, 0);       // owes nothing: skipped
    s.addDebit("Taxa paza", QDate(2021, 12, 31), y0, 30, 0, 30);            // earlier: arrears
    s.addDebit("Taxa paza", y0, y0, 12, 1, 13);                             // 1 January: current
    s.addFee("Taxa salubrizare", 10, 55);
    s.addFee("  ", 10, 55);       // no group: nothing
    s.addFee("TAXA PAZA", 0, -2); // same block
    ASSERT_EQ(s.rows().size(), 1);
    EXPECT_EQ(s.otherGroups(), QStringList({"Taxa paza", "Taxa salubrizare"}));
    // Later groups stand before earlier ones; the total follows them.
    EXPECT_EQ(s.otherBlock("Taxa salubrizare"), 26);
    EXPECT_EQ(s.otherBlock("taxa paza"), 30);
    EXPECT_EQ(s.lastCol(), 34);
    const QMap<int, qint64> c = s.sheetCells(s.rows()[0]);
    const QMap<int, qint64> expected = {
        {6, 120}, {7, 5},   {8, 50},  {9, 5},  // 100+20, 5, 180-130, 8-5+2
        {11, 7},  {12, 0},  {13, 0},  {14, 0}, // MAJOR1 0: no increase shown
        {26, 10}, {27, 55}, {30, 30}, {31, 10}, {32, 1}, {34, 288 + 7 - 130 + 22 + 30 + 13 + 65 - 2}};
    EXPECT_EQ(c, expected);

    qint64 total = 0;
    const QMap<int, qint64> a = s.arrearsCells(s.rows()[0], total);
    // Main taxes at 6, 9, 12, 15 with their sums; further groups from 18,
    // the sheet's order; a credit in the current part lowers the arrears.
    const QMap<int, qint64> arrears = {{6, 120}, {7, 5},  {8, 125}, {9, 7},   {10, 0},  {11, 7},
                                       {14, 0},  {17, 0}, {18, 10}, {19, 30}, {20, 172}};
    EXPECT_EQ(a, arrears);
    EXPECT_EQ(total, 172);
    EXPECT_EQ(s.arrearsLastCol(), 20);
}

TEST(DetailedToCollectSheet, ACreditInTheCurrentPartLowersTheArrears)
{
    DetailedToCollectSheet s;
    s.beginRow("1", "Ana", "", "");
    s.addFee("Taxa apa", 50, -20);
    s.beginRow("2", "Bogdan", "", "");
    s.addFee("Taxa apa", 0, -20); // no arrears: the credit stands alone
    qint64 total = 0;
    EXPECT_EQ(s.arrearsCells(s.rows()[0], total).value(18), 30);
    EXPECT_EQ(total, 30);
    EXPECT_EQ(s.arrearsCells(s.rows()[1], total).value(18), -20);
    EXPECT_EQ(total, -20);
}

TEST(DetailedToCollectSheet, KeptRowsWithInclusiveLimits)
{
    CollectionListParams limits;
    limits.sumLimits = true;
    limits.sumMin = 100;
    limits.sumMax = 500;
    CollectionListParams credits;
    credits.withCredits = true;
    CollectionListParams zero;
    zero.siZero = true;
    struct Case {
        const CollectionListParams *p;
        qint64 total;
        bool kept;
    };
    const CollectionListParams plain;
    const Case cases[] = {{&limits, 99, false},  {&limits, 100, true}, {&limits, 500, true},
                          {&limits, 501, false}, {&plain, -1, false},  {&credits, -1, true},
                          {&plain, 0, false},    {&zero, 0, true},     {&plain, 1, true}};
    for (const Case &c : cases) EXPECT_EQ(DetailedToCollectSheet::kept(true, c.total, *c.p), c.kept) << c.total;
}

TEST(DetailedToCollectSheet, AdjacentZeroArrearsColumnsAllGo)
{
    // Columns 18..21 of further groups, 22 the total.
    const QMap<int, qint64> sums = {{17, 0}, {18, 5}, {19, 0}, {20, 0}, {21, 3}, {22, 8}};
    EXPECT_EQ(enforcement::reports::ZeroArrearsColumns(sums, 18, 22), QList<int>({20, 19}));
    EXPECT_EQ(enforcement::reports::ZeroArrearsColumns({{18, 0}, {19, 0}, {20, 0}}, 18, 20), QList<int>({19, 18}));
}

class DetailedToCollect : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        const qint64 ana = addTaxpayer("Ana", "1", "Vale");
        const qint64 firma = addTaxpayer("Firma", "2", "Deal", "JURIDICA");
        exec("UPDATE " + path("Gospodar.dbf") + " SET NOTAX=\"DA\" WHERE IDGOS=" + n(firma));
        // Firma (village "Deal", first): a current credit of 40 on buildings,
        // land outside owing nothing, a fee credit of 15: total -55.
        addBalance(firma, "Impozit pe cladiri", {{"REST", -40}});
        addBalance(firma, "Impozit pe teren extravilan", {});
        feeLine(firma, "Taxa salubrizare", -15, 0, 0);
        // Ana, buildings: arrears 100, 3 % over three months (3) and 5
        // established, the year's 200 less the bonus 20: 100 | 5 | 180 | 3.
        addBalance(ana, "Impozit pe cladiri",
                   {{"SUMA", 200}, {"REST", 200}, {"REDUC", 20}, {"DATOR", 100}, {"MAJOR", 5}});
        // An in-year reduction of 130 in the current column: 50.
        inYearDebit(ana, "Impozit pe cladiri", "Scadere", -130, QDate(2022, 2, 1));
        // A plot bought this year: 40 current, no increase on 0.40.
        inYearDebit(ana, "Impozit pe teren intravilan", "Cumparare", 40, QDate(2022, 2, 1));
        // Debits dated last year go to the arrears columns.
        inYearDebit(ana, "Taxa paza", "Taxa", 30, QDate(2021, 12, 31));
        inYearDebit(ana, "Impozit pe mijloace de transport", "Taxa", 70, QDate(2021, 12, 20));
        // Fee: arrears 10, 60 less the bonus 5.
        feeLine(ana, "Taxa salubrizare", 60, 10, 5);
    }
    // Both sheets: xlrd's first, LibreOffice's first, xlrd's second.
    void run(const CollectionListParams &p, enftest::SheetDump &first, QStringList &lo, enftest::SheetDump &second)
    {
        opened.clear();
        ASSERT_TRUE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
        EXPECT_TRUE(boxes.calls().isEmpty());
        first = produced();
        ASSERT_FALSE(opened.opened().isEmpty());
        second = enftest::readWithXlrd(opened.opened().last(), 1);
        lo = producedByLibreOffice();
        EXPECT_TRUE(enftest::noMarkerLeft(first.rows));
        EXPECT_TRUE(enftest::noMarkerLeft(second.rows));
    }
};

// From column 6 on.
QString amounts(const QString &row) { return enftest::cells(row).mid(5).join("|"); }

TEST_F(DetailedToCollect, WholeListWithItsArrearsSheet)
{
    CollectionListParams p;
    p.date = QDate(2022, 3, 10);
    enftest::SheetDump first, second;
    QStringList lo;
    run(p, first, lo, second);
    EXPECT_EQ(first.name, "General");
    ASSERT_GE(lo.size(), 14) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[0]), "U.A.T. Ciuperceni");
    EXPECT_EQ(t(lo[2]), "Ind.Op. * TOATE *");
    EXPECT_EQ(t(lo[3]), "|||LISTA DE INCASAT");
    EXPECT_EQ(t(lo[4]), "|||la data de 10.03.2022");
    // Taxa salubrizare appeared first (Firma), Taxa paza later: before it.
    const QStringList h = enftest::cells(lo[6]);
    ASSERT_GE(h.size(), 34) << t(lo[6]);
    EXPECT_EQ(t(h[25]), "Taxa paza");
    EXPECT_EQ(t(h[29]), "Taxa salubrizare");
    EXPECT_EQ(t(h[33]), "TOTAL");
    EXPECT_EQ(t(enftest::cells(lo[8]).mid(25).join("|")), "L.R.|Curent|Maj.|Total|L.R.|Curent|Maj.|Total");
    // Firma's total -55 is a credit: dropped. Ana: 288 - 130 + 40 + 30 + 70 + 65.
    const QStringList ana = enftest::cells(lo[9]);
    EXPECT_EQ(t(ana.mid(0, 3).join("|")), "1|1|Ana");
    EXPECT_EQ(t(amounts(lo[9])), "100|5|50|3|158|||40||40|||||0|70||||70|30|||30|10|55||65|363");
    EXPECT_EQ(t(amounts(lo[10])), "100|5|50|3|158|0|0|40|0|40|0|0|0|0|0|70|0|0|0|70|30|0|0|30|10|55|0|65|363");
    EXPECT_EQ(t(enftest::cells(lo[10]).mid(0, 3).join("|")), "||TOTAL");
    ASSERT_GE(first.rows.size(), 14);
    EXPECT_EQ(t(first.rows[12]), "||Intocmit,");
    EXPECT_FALSE(first.rows[13].contains("[User]"));
    EXPECT_FALSE(first.rows[1].contains("[Localitatea]"));

    // The arrears sheet: main taxes kept with their arrears sum, further
    // groups with their arrears, the row total and the column sums.
    ASSERT_GE(second.rows.size(), 11) << t(second.rows.join("\n"));
    EXPECT_EQ(t(second.rows[3]), "|||Lista de incasat - Ramasite");
    EXPECT_EQ(t(enftest::cells(second.rows[6]).mid(17).join("|")), "Taxa paza|Taxa salubrizare|TOTAL");
    EXPECT_EQ(t(amounts(second.rows[9])), "100|5|105|||0|||0|70||70|30|10|215");
    EXPECT_EQ(t(amounts(second.rows[10])), "100|5|105|0|0|0|0|0|0|70|0|70|30|10|215");
}

TEST_F(DetailedToCollect, CreditsKeptAndTheirArrearsSheet)
{
    CollectionListParams p;
    p.date = QDate(2022, 3, 10);
    p.withCredits = true;
    enftest::SheetDump first, second;
    QStringList lo;
    run(p, first, lo, second);
    ASSERT_GE(lo.size(), 15) << t(lo.join("\n"));
    EXPECT_EQ(t(enftest::cells(lo[9]).mid(0, 3).join("|")), "1|2|Firma");
    // No increases with NOTAX: 0 | 0 | -40 | 0; land outside written 0.
    EXPECT_EQ(t(amounts(lo[9])), "0|0|-40|0|-40|||||0|0|0|0|0|0|||||0||||0||-15||-15|-55");
    EXPECT_EQ(t(enftest::cells(lo[10]).mid(0, 3).join("|")), "2|1|Ana");
    EXPECT_EQ(t(amounts(lo[11])), "100|5|10|3|118|0|0|40|0|40|0|0|0|0|0|70|0|0|0|70|30|0|0|30|10|40|0|50|308");
    ASSERT_GE(second.rows.size(), 12) << t(second.rows.join("\n"));
    // Firma's fee credit lowers its (empty) arrears.
    EXPECT_EQ(t(amounts(second.rows[9])), "0|0|0|||0|0|0|0|||0||-15|-15");
    EXPECT_EQ(t(amounts(second.rows[11])), "100|5|105|0|0|0|0|0|0|70|0|70|30|-5|200");
}

TEST_F(DetailedToCollect, TheHeadingShowsTodayWhileTheAmountsAreAtTheDate)
{
    CollectionListParams p;
    p.date = QDate(2022, 6, 15); // after the first due date: no bonus, the current 200 - 130
    enftest::SheetDump first, second;
    QStringList lo;
    run(p, first, lo, second);
    ASSERT_GE(lo.size(), 10) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[4]), "|||la data de 10.03.2022");
    EXPECT_EQ(t(enftest::cells(lo[9])[7]), "70");
}

TEST_F(DetailedToCollect, LimitsKeepTheirBoundsAndAnEmptyListIsTold)
{
    CollectionListParams p;
    p.date = QDate(2022, 3, 10);
    p.sumLimits = true;
    p.sumMin = 363;
    p.sumMax = 363;
    enftest::SheetDump first, second;
    QStringList lo;
    run(p, first, lo, second);
    EXPECT_EQ(t(enftest::cells(lo[9]).mid(0, 3).join("|")), "1|1|Ana");
    p.sumMin = 364;
    p.sumMax = 400;
    run(p, first, lo, second);
    ASSERT_GE(lo.size(), 10) << t(lo.join("\n"));
    EXPECT_EQ(t(enftest::cells(lo[9]).mid(0, 3).join("|")), "||TOTAL");
    EXPECT_EQ(t(enftest::cells(second.rows[9]).mid(0, 3).join("|")), "||TOTAL");

    opened.clear();
    p = {};
    p.villageIndex = 1;
    p.village = "Munte";
    ASSERT_TRUE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Lista de incasat");
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL in Munte!");
    EXPECT_TRUE(opened.opened().isEmpty());
}

// With no limit, credits and zeros kept, every taxpayer takes a row: a list
// longer than a sheet is refused before any amount is computed (the
// progress never moves).
TEST_F(DetailedToCollect, AListLongerThanASheetIsRefusedBeforeItsAmounts)
{
    QVector<records::TaxpayerRecord> many;
    for (int i = 0; i < 65530; ++i) {
        records::TaxpayerRecord p;
        p.idgos = 1000 + i;
        p.satul = "Vale";
        p.rol = QString::number(1000 + i);
        p.numep = "T";
        many << p;
    }
    records::append(core::dataFile<records::TaxpayerRecord>(), many);
    CollectionListParams p;
    p.siZero = true;
    p.withCredits = true;
    EXPECT_FALSE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, enforcement::SheetLimitText(2 + 65530));
    EXPECT_EQ(TContor::instance().Bar->position(), 0);
    EXPECT_TRUE(opened.opened().isEmpty());
}

// Increases paid beyond what was recorded (MAJOR -20) are a credit the
// window has already taken off the arrears 100: at 15.11.2022 the arrears
// 80 bear 80 x 11 % = 8.8 -> 9, the instalments 150 x 8 % = 12 and
// 150 x 2 % = 3; 404 owed with no recorded increase: 80 | 0 | 300 | 24,
// and on the arrears sheet 80 | 0 | 80.
class DetailedToCollectCredit : public enftest::EnforcementFixture {};

TEST_F(DetailedToCollectCredit, IncreasesPaidBeyondAreNotCountedTwice)
{
    settings().setText("PrimariaLab", "Ciuperceni");
    const qint64 ion = addTaxpayer("Ion", "1", "Vale");
    addBalance(ion, "Impozit pe cladiri", {{"SUMA", 300}, {"REST", 300}, {"DATOR", 100}, {"MAJOR", -20}});
    opened.clear();
    CollectionListParams p;
    p.date = QDate(2022, 11, 15);
    ASSERT_TRUE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
    const QStringList lo = producedByLibreOffice();
    ASSERT_GE(lo.size(), 10) << t(lo.join("\n"));
    EXPECT_EQ(t(enftest::cells(lo[9]).mid(0, 3).join("|")), "1|1|Ion");
    EXPECT_EQ(t(enftest::cells(lo[9]).mid(5, 5).join("|")), "80|0|300|24|404");
    ASSERT_FALSE(opened.opened().isEmpty());
    const enftest::SheetDump second = enftest::readWithXlrd(opened.opened().last(), 1);
    ASSERT_GE(second.rows.size(), 10) << t(second.rows.join("\n"));
    EXPECT_EQ(t(enftest::cells(second.rows[9]).mid(5, 3).join("|")), "80|0|80");
}

} // namespace
