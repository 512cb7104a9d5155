// The building register worked by hand: a person's residential building
// with its data, non-residential and company buildings with the 60- and
// 36-month evaluation boundaries, roll number, name and code on a taxpayer's
// first building only, buildings bought in the working year left out, a
// building without a taxpayer, the company taxes at 0.1 %, 0.4 % and the
// 5 % of an expired evaluation.
#include "../../EnforcementFixture.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/BuildingRegister.h"

namespace {

using db::Value;

TEST(BuildingRegisterRules, EvaluationBoundaries)
{
    using enforcement::reports::EvaluatedRecently;
    struct Case {
        QDate evaluated;
        bool person;
        bool recent;
    };
    const Case cases[] = {
        {QDate(2019, 1, 1), false, true},                                     // 36 months later is 1 January 2022
        {QDate(2018, 12, 31), false, false}, {QDate(2017, 1, 1), true, true}, // 60 months later is 1 January 2022
        {QDate(2016, 12, 31), true, false},  {QDate(), true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EvaluatedRecently(c.evaluated, c.person, 2022), c.recent) << c.evaluated.toString().toStdString();
}

class Buildings : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        settings().setText("LocalitateaLab", "Ciuperceni");
        for (auto [name, value] :
             {std::pair{"CotaCRPJ", "0.1"}, {"CotaCNPJ", "0.4"}, {"EvalPJAni", "3"}, {"MajHCL", "0"}})
            settings().setText(name, value);
        const qint64 ana = addTaxpayer("Ana", "4", "Vale");
        addBuilding(ana, {{"TIPC", Value::fromText("R")},
                          {"DESTINATIE", Value::fromNumber(1)},
                          {"CODMAT", Value::fromNumber(0)},
                          {"SUPRAFD", Value::fromNumber(120)},
                          {"ANUL", Value::fromNumber(1980)},
                          {"CUUTIL", Value::fromText("DA")},
                          {"ZONA", Value::fromText("A")},
                          {"RANG", Value::fromNumber(2)},
                          {"ADRESA", Value::fromText("Str. Morii 1")}});
        addBuilding(ana, {{"TIPC", Value::fromText("N")},
                          {"DESTINATIE", Value::fromNumber(2)},
                          {"DATAEVAL", Value::fromDate(QDate(2017, 1, 1))},
                          {"VALOAREN", Value::fromNumber(10000)},
                          {"ACTAGR", Value::fromText("DA")},
                          {"ADRESA", Value::fromText("Str. Morii 2")}});
        addBuilding(ana, {{"TIPC", Value::fromText("N")},
                          {"DESTINATIE", Value::fromNumber(2)},
                          {"DATAEVAL", Value::fromDate(QDate(2016, 12, 31))},
                          {"VALOAREN", Value::fromNumber(8000)},
                          {"DATAIN", Value::fromDate(QDate(2021, 12, 31))},
                          {"ADRESA", Value::fromText("Str. Morii 3")}});
        addBuilding(ana, {{"DATAIN", Value::fromDate(QDate(2022, 1, 1))}, {"ADRESA", Value::fromText("Cumparata")}});
        const qint64 firma = addTaxpayer("Firma", "5", "Vale", "JURIDICA");
        addBuilding(firma, {{"TIPC", Value::fromText("N")},
                            {"DESTINATIE", Value::fromNumber(1)},
                            {"DATAEVAL", Value::fromDate(QDate(2019, 1, 1))},
                            {"VALOAREN", Value::fromNumber(50000)},
                            {"ADRESA", Value::fromText("Hala 1")}});
        addBuilding(firma, {{"TIPC", Value::fromText("N")},
                            {"DESTINATIE", Value::fromNumber(1)},
                            {"DATAEVAL", Value::fromDate(QDate(2018, 12, 31))},
                            {"VALOAREN", Value::fromNumber(50000)},
                            {"ADRESA", Value::fromText("Hala 2")}});
        addBuilding(firma, {{"TIPC", Value::fromText("R")},
                            {"DESTINATIE", Value::fromNumber(1)},
                            {"DATAEVAL", Value::fromDate(QDate(2019, 1, 1))},
                            {"VALOAREJR", Value::fromNumber(30000)},
                            {"ADRESA", Value::fromText("Sediu")}});
        addBuilding(999, {{"ADRESA", Value::fromText("Fara proprietar")}});
    }
};

TEST_F(Buildings, OneLinePerBuildingWrittenCellByCell)
{
    EXPECT_TRUE(enforcement::reports::ReportBuildingRegister(enforcement::TFInstiintari::instance(), {}));
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Matricola Cladiri");
    const QStringList rows = d.rows;
    ASSERT_EQ(rows.size(), 15) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], "Localitatea:|Ciuperceni");
    EXPECT_TRUE(rows[2].endsWith("Anul|2022"));
    // The building without a taxpayer: roll 0, no name, a company's columns, tax 0.
    EXPECT_EQ(rows[7], "0||||locuinta||||||||||0||0|Fara proprietar");
    // Ana's residential building: its data, its tax (the register's building tax).
    const QStringList first = enftest::cells(rows[8]);
    EXPECT_EQ(first.mid(0, 11),
              (QStringList{"4", "Ana", "1234567890123", "", "locuinta", "beton", "120", "1980", "X", "A", "2"}));
    EXPECT_EQ(first[13], "");
    EXPECT_FALSE(first[16].isEmpty());
    EXPECT_EQ(first[17], "Str. Morii 1");
    // A person's non-residential building evaluated 60 months before 1 January,
    // agricultural: 10000 at 0.4 % = 40.
    EXPECT_EQ(rows[9], "||||anexa|||||||||X|10000|X|40|Str. Morii 2");
    // Evaluated a day earlier: no "X"; bought on 31 December is listed.
    // (its tax goes by area when the evaluation is older: no area, 0).
    EXPECT_EQ(rows[10], "||||anexa||||||||||8000||0|Str. Morii 3");
    // The company: 50000 at 0.4 % = 200; expired evaluation at 5 % = 2500; residential 30000 at 0.1 % = 30.
    EXPECT_EQ(rows[11], "5|Firma|1234567890123||locuinta|||||||||X|50000||200|Hala 1");
    EXPECT_EQ(rows[12], "||||locuinta||||||||||50000||2500|Hala 2");
    EXPECT_EQ(rows[13], "||||locuinta|||||||||X|30000||30|Sediu");
    EXPECT_EQ(enftest::cells(rows[14])[1], "TOTAL");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 15);
    const QStringList total = enftest::cells(lo[14]);
    EXPECT_EQ(total[6], "120");
    EXPECT_EQ(total[14], "148000"); // 10000 + 8000 + 50000 + 50000 + 30000
}

TEST_F(Buildings, TheEmptyResultGivesTheMessage)
{
    enforcement::RolChoice c;
    c.rol0 = 100;
    c.rol1 = 200;
    c.villageIndex = 1;
    c.village = "Vale";
    EXPECT_TRUE(enforcement::reports::ReportBuildingRegister(enforcement::TFInstiintari::instance(), c));
    EXPECT_TRUE(opened.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Listare Matricola");
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL in intervalul specificat!");
}

} // namespace
