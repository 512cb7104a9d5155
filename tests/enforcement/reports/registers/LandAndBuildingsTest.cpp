// The land movements of a period (purchases positive, sales negative, in the
// column of their category; other categories, other debits and other days
// left out; the last day of the period in) and the unvalued buildings of
// persons and companies (the limits from the working year and the
// revaluation period, residential and this year's buildings out, the name on
// a taxpayer's first row only, a roll number that is no number as its text).
#include "../../EnforcementFixture.h"
#include "core/AdminSettings.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/LandMovements.h"
#include "enforcement/reports/registers/UnvaluedBuildings.h"

namespace {

using db::Value;
using enftest::cells;
namespace rep = enforcement::reports;

// Checks two reports on one set of taxpayers: the land movements, built from debits, and the
// unvalued buildings, built from building records. SetUp adds only the taxpayers and keeps their
// ids; each test then writes the records it needs, runs the report on the shared window `w` and
// compares the sheet's rows. Bob lives in Deal and has the roll number "12A", which serves both
// the order by village and the roll number that is not a number. Records that must be left out are
// written next to those that must appear, so the row count proves the filters.
class LandAndBuildings : public enftest::EnforcementFixture {
protected:
    // Bound when the test object is constructed, after the fixture base and before SetUp runs. It
    // refers to the one shared instance and owns nothing.
    enforcement::TFInstiintari &w = enforcement::TFInstiintari::instance();
    qint64 ana = 0, bob = 0, firma = 0;
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Primaria Birlova");
        ana = addTaxpayer("Ana", "4", "Vale");
        bob = addTaxpayer("Bob", "12A", "Deal");
        firma = addTaxpayer("Firma", "7", "Vale", "JURIDICA");
    }
    // Writes one debit as the land report reads it: CATEG says whether land was bought or sold,
    // DENUM holds the land category, VAL1 the surface and DINDATA the day. The surface is passed
    // as text, so a test can also give one that is not a number.
    void debit(qint64 idgos, const QString &group, const QString &categ, const QString &denum, const QString &val1,
               const QDate &day, int nr)
    {
        // Being static, the counter runs on across calls and tests, so no two debits made here
        // share an IDDEB.
        static int id = 1;
        addDebit(idgos, group,
                 {{"IDDEB", id++},
                  {"DOCJUS", "Contract"},
                  {"NR", nr},
                  {"CATEG", categ},
                  {"DENUM", denum},
                  {"DINDATA", day},
                  {"VAL1", val1}},
                 Write::NamedOnly);
    }
};

// The whole text decides the column, and 0 means that the category has none. Outer spaces are
// ignored (" Vie " gives 2), but case matters: "Teren arabil" gives 1 and "teren arabil" gives 0.
TEST(LandCategory, TheColumnOfEachCategoryText)
{
    // clang-format off
    const std::pair<const char *, int> cases[] = {
        {"Teren arabil", 1}, {" Vie ", 2}, {"Vie pe rod", 2}, {"Vie pana la intrarea pe rod", 2}, {"Pasune", 3},
        {"Faneata", 3}, {"Pasuni - fanete", 3}, {"Padure", 4}, {"Fond forestier sau alt teren", 4}, {"Livada", 5},
        {"Livada pe rod", 5}, {"Livada pana la intrarea pe rod", 5}, {"Curti-constructii", 0}, {"Neproductiv", 0},
        {"Teren cu ape", 0}, {"Teren de constructii", 0}, {"Teren neproductiv", 0},
        {"Teren cu apa, fara amenajari piscicole", 0}, {"Teren cu amenajari piscicole", 0}, {"teren arabil", 0}};
    // clang-format on
    for (const auto &[text, column] : cases) EXPECT_EQ(rep::LandCategoryColumn(text), column) << text;
}

TEST_F(LandAndBuildings, LandMovementsOfThePeriod)
{
    const QString in = "Impozit pe teren intravilan", ex = "Impozit pe teren extravilan";
    // This debit and the next fall on the first and the last day of the period, and come from the
    // two different land groups.
    debit(ana, in, "Cumparare", "Teren arabil", "0.5", QDate(2022, 3, 1), 11);
    debit(bob, ex, "Vanzare", "Vie pe rod", "1.2", QDate(2022, 3, 31), 12);
    // "abc" cannot be read as a surface. The movement is still listed, with its surface cells
    // empty, and adds nothing to the totals.
    debit(firma, ex, "Cumparare", "Pasuni - fanete", "abc", QDate(2022, 3, 15), 13);
    // This debit and the three after it each miss a single condition: a category without a column,
    // a CATEG that is neither purchase nor sale, a day after the end of the period, and a group
    // that is not land.
    debit(ana, in, "Cumparare", "Curti-constructii", "0.1", QDate(2022, 3, 2), 14);
    debit(ana, in, "Reducere", "Teren arabil", "0.3", QDate(2022, 3, 3), 15);
    debit(ana, in, "Cumparare", "Teren arabil", "0.7", QDate(2022, 4, 1), 16);
    debit(ana, "Impozit pe cladiri", "Cumparare", "Teren arabil", "0.9", QDate(2022, 3, 4), 17);
    ASSERT_TRUE(rep::ReportLandMovements(w, QDate(2022, 3, 1), QDate(2022, 3, 31)));
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Detalii");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    // Seven heading rows, three movements and TOTAL.
    ASSERT_EQ(d.rows.size(), 11) << d.rows.join("\n").toStdString();
    EXPECT_EQ(cells(d.rows[0])[0], "U.A.T. Primaria Birlova");
    EXPECT_EQ(cells(d.rows[3])[6], "perioada 01.03.2022 - 31.03.2022");
    // Ordered by category text: pasture, arable, vineyard.
    EXPECT_EQ(d.rows[7], "1|Vale|7|Contract|13|15.03.2022");
    EXPECT_EQ(d.rows[8], "2|Vale|4|Contract|11|01.03.2022|0.5");
    // A sale of 1.2 is written as -1.2, so the totals give the net change in surface.
    EXPECT_EQ(d.rows[9], "3|Deal|12A|Contract|12|31.03.2022||||-1.2");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 11);
    const QStringList total = cells(lo[10]);
    EXPECT_EQ(total[5], "TOTAL");
    EXPECT_DOUBLE_EQ(total[6].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(total[9].toDouble(), -1.2);
    for (int c : {7, 8, 10, 11, 12, 13, 14, 15}) EXPECT_DOUBLE_EQ(total[c].toDouble(), 0) << c;
}

TEST_F(LandAndBuildings, UnvaluedBuildingsOfPersons)
{
    // Builds a non-residential building (TIPC "N"). The defaults make it an annex bought long ago
    // and not agricultural, so each call names only what it varies.
    auto nonResidential = [](const QDate &evaluated, double value, int destination = 2,
                             const QDate &bought = QDate(2010, 5, 1), const char *agr = "NU") {
        return QMap<QString, Value>{
            {"TIPC", Value::fromText("N")},         {"DATAEVAL", Value::fromDate(evaluated)},
            {"VALOAREN", Value::fromNumber(value)}, {"DESTINATIE", Value::fromNumber(destination)},
            {"DATAIN", Value::fromDate(bought)},    {"ACTAGR", Value::fromText(agr)}};
    };
    // For persons in 2022 the limit is 1 January 2017. This evaluation is one day older and is
    // listed; the next one falls on the limit and is left out. "DA" in ACTAGR gives the "X" in the
    // row.
    addBuilding(ana, nonResidential(QDate(2016, 12, 31), 1000, 2, QDate(2010, 5, 1), "DA"));
    addBuilding(ana, nonResidential(QDate(2017, 1, 1), 2000));
    // Destination 9 has no text in the register, so the cell stays empty, but the building is
    // still listed.
    addBuilding(ana, nonResidential(QDate(2015, 6, 1), 3000, 9));
    addBuilding(ana, nonResidential(QDate(2014, 6, 1), 4000, 3));
    addBuilding(ana, nonResidential(QDate(2014, 6, 1), 5000, 2, QDate(2022, 2, 1))); // bought this year
    addBuilding(ana, {{"DATAEVAL", Value::fromDate(QDate(2000, 1, 1))}});            // residential
    addBuilding(bob, nonResidential(QDate(2010, 1, 1), 6000, 1));
    // A company's building with an old evaluation, left out because the report is run for persons.
    addBuilding(firma, nonResidential(QDate(2010, 1, 1), 7000, 1));
    ASSERT_TRUE(rep::ReportUnvaluedBuildings(w, true));
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Cladiri Neeval.");
    // Five heading rows, one building of Bob's, three of Ana's and TOTAL.
    ASSERT_EQ(d.rows.size(), 10) << d.rows.join("\n").toStdString();
    // Deal before Vale; no area given, so the tax of an old valuation is 0.
    EXPECT_EQ(d.rows[5], "12A|Bob|1234567890123||locuinta|||||||01.01.2010|6000||0");
    EXPECT_EQ(d.rows[6], "4|Ana|1234567890123||anexa|||||||31.12.2016|1000|X|0");
    EXPECT_EQ(d.rows[7], "|||||||||||01.06.2015|3000||0");
    EXPECT_EQ(d.rows[8], "||||mansrd.loc.|||||||01.06.2014|4000||0");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 10);
    EXPECT_EQ(cells(lo[9])[2], "TOTAL");
    // 6000 + 1000 + 3000 + 4000; the values of the buildings left out are not in it.
    EXPECT_EQ(cells(lo[9])[12], "14000");
}

TEST_F(LandAndBuildings, UnvaluedBuildingsOfCompaniesByTheRevaluationPeriod)
{
    settings().setText("EvalPJAni", "3");
    settings().setText("MajHCL", "0");
    settings().setChecked("RataInfPJ", false);
    // The limit is 1 January of the working year less the period: 2022 - 3 = 2019 for companies.
    // For persons the period passed in has no effect and five years apply, which gives 2017.
    EXPECT_EQ(rep::UnvaluedLimit(false, 2022, 3), QDate(2019, 1, 1));
    EXPECT_EQ(rep::UnvaluedLimit(true, 2022, 3), QDate(2017, 1, 1));
    auto building = [](const QDate &evaluated, double value) {
        return QMap<QString, Value>{{"TIPC", Value::fromText("N")},
                                    {"DATAEVAL", Value::fromDate(evaluated)},
                                    {"VALOAREN", Value::fromNumber(value)}};
    };
    // One day before the company limit, so it is listed. The next building, evaluated on the limit
    // itself, is not, and Ana's belongs to a person.
    addBuilding(firma, building(QDate(2018, 12, 31), 10010));
    addBuilding(firma, building(QDate(2019, 1, 1), 20000));
    addBuilding(ana, building(QDate(2010, 1, 1), 30000));
    ASSERT_TRUE(rep::ReportUnvaluedBuildings(w, false));
    const enftest::SheetDump d = produced();
    ASSERT_EQ(d.rows.size(), 7) << d.rows.join("\n").toStdString();
    // 5 % of 10,010 lei = 500.5, rounded half away from zero.
    EXPECT_EQ(d.rows[5], "7|Firma|1234567890123||locuinta|||||||31.12.2018|10010||501");
}

TEST_F(LandAndBuildings, NoBuildingKeepsTheEmptyRow)
{
    // The result is kept in a variable so that a failure can show the text of the last message
    // box, if there was one.
    const bool ok = rep::ReportUnvaluedBuildings(w, true);
    ASSERT_TRUE(ok) << (boxes.calls().isEmpty() ? std::string() : boxes.last().text.toStdString());
    const enftest::SheetDump d = produced();
    // Five heading rows, one empty row where the buildings would stand, and TOTAL. Having no
    // building is not a failure: the report returns true and still produces the sheet.
    ASSERT_EQ(d.rows.size(), 7) << d.rows.join("\n").toStdString();
    EXPECT_EQ(cells(d.rows[6])[2], "TOTAL");
}

} // namespace
