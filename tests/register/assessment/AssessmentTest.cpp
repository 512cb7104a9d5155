// The yearly assessment of whole taxpayers worked out by hand: a natural
// person with land outside and inside, residential and non-residential
// buildings, a car, a fee with arrears and opening balances; a company with non-residential
// and residential buildings, a building of kind "M", trucks, unregistered
// vehicles, exemptions and the company bonus. Each checks every line and
// balance, then a second run, a collection, and the mends.
#include "../RegisterFixture.h"
#include "core/ui/Errori.h"
#include "core/Settings.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "support/records/MoneyFixturePass.h"
#include <gtest/gtest.h>

using namespace reg;
using regtest::RegisterFixture;

namespace {

const char *LineColumns = "GRUPA, DENUM, TIP, DINDATA, SUMA, SUMA2, REST, RESTINI, REDUC, REDUCP, SCUTIT, UM, CANT";
const char *BalanceColumns = "GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP";

QString line(const QString &grupa, const QString &denum, const QString &date, int suma, int suma2, int rest,
             int restini, int reduc, int reducp, const QString &um, const QString &cant)
{
    return QStringLiteral(
               "GRUPA=%1|DENUM=%2|TIP=A|DINDATA=%3|SUMA=%4|SUMA2=%5|REST=%6|RESTINI=%7|REDUC=%8|"
               "REDUCP=%9|SCUTIT=0|UM=%10|CANT=%11")
        .arg(grupa, denum, date)
        .arg(suma)
        .arg(suma2)
        .arg(rest)
        .arg(restini)
        .arg(reduc)
        .arg(reducp)
        .arg(um, cant);
}

QString balance(const QString &grupa, QVector<int> v)
{
    return QStringLiteral(
               "GRUPA=%1|SUMA=%2|REST=%3|REDUC=%4|SCUTIRE=%5|DATOR=%6|DEPOZ=%7|MAJOR=%8|DATORI=%9|"
               "DEPOZI=%10|MAJORI=%11|TIP=M")
        .arg(grupa)
        .arg(v[0])
        .arg(v[1])
        .arg(v[2])
        .arg(v[3])
        .arg(v[4])
        .arg(v[5])
        .arg(v[6])
        .arg(v[7])
        .arg(v[8])
        .arg(v[9]);
}

const QString Cl = "Impozit pe cladiri", In = "Impozit pe teren intravilan", Ex = "Impozit pe teren extravilan",
              Mt = "Impozit pe mijloace de transport";

class Assessment : public RegisterFixture {
protected:
    QStringList lines(qint64 id)
    {
        return dump("Datorii.dbf", LineColumns, "IDGOS=" + QString::number(id), "GRUPA, DENUM");
    }
    QStringList balances(qint64 id)
    {
        return dump("SoldCalc.dbf", BalanceColumns, "IDGOS=" + QString::number(id), "GRUPA");
    }
    AssessOutcome assess(qint64 id) { return TaxpayerAssessment().AssessTaxpayer(id); }
};

} // namespace

TEST_F(Assessment, NaturalPersonWholeCase)
{
    settings().setText("ICCA", "0.35");
    settings().setText("IA11", "850");
    settings().setText("AUTO2", "75");
    settings().setText("Alte3", "12.5");
    const qint64 id = addTaxpayer("POPESCU ION", "101", "BIRLOVA");
    setPage("Pag1.dbf", id, {{"L1A", 0.5}, {"L1B", 0.25}, {"L2A", 1.2345}});
    setPage("Pag4.dbf", id, {{"CCA", 500}, {"AL1A", 0.1}});
    setPage("Pag5.dbf", id, {{"AUTO2", 1}});
    setPage("Pag7.dbf", id, {{"LIN3", 3}});
    setPage("Pag8.dbf", id, {{"LIN9", 40}, {"LIN6", 15}, {"LIN2", 100}, {"PEN2", 12}, {"SOLD4", 20}});
    addBuilding(id, {{"SUPRAFD", db::Value::fromNumber(100)}}); // 216 lei
    addBuilding(id, {{"TIPC", db::Value::fromText("N")},
                     {"VALOAREN", db::Value::fromNumber(80000)},
                     {"DATAEVAL", db::Value::fromDate(QDate(2019, 1, 1))}}); // 0.4 %: 320 lei

    ASSERT_TRUE(assess(id).assessed());
    const QString y = "01.01.2022";
    const QStringList expected = {
        line(Cl, "Cladiri", y, 536, 536, 0, 0, 53, 10, "buc", "2"),
        line(Mt, "Autoturisme cap.cil. 1401 - 1600 cmc", y, 75, 75, 0, 0, 7, 10, "buc", "1"),
        line(Ex, "Pasuni - fanete", y, 27, 27, 0, 0, 2, 10, "ha", "1.2345"),
        line(Ex, "Teren arabil", y, 29, 29, 0, 0, 2, 10, "ha", "0.75"),
        line(In, "Curti cu constructii", y, 175, 175, 0, 0, 17, 10, "mp", "500"),
        line(In, "Teren arabil", y, 85, 85, 0, 0, 8, 10, "ha", "0.1"),
        // The year's fee line keeps its unit and quantity when the arrear lands on it.
        line("Salubritate", "Salubritate", y, 38, 38, 40, 40, 0, 0, "buc", "3"),
        line("Taxa pe pasune", "Taxa pe pasune", "31.12.2021", 0, 0, 15, 15, 0, 0, " -", "1"),
    };
    EXPECT_EQ(lines(id), expected);
    const QStringList expectedBalances = {
        balance(Cl, {536, 536, 53, 0, 100, 0, 12, 100, 0, 12}),
        balance(Mt, {75, 75, 7, 0, 0, 20, 0, 0, 20, 0}),
        balance(Ex, {56, 56, 5, 0, 0, 0, 0, 0, 0, 0}),
        balance(In, {260, 260, 26, 0, 0, 0, 0, 0, 0, 0}),
    };
    EXPECT_EQ(balances(id), expectedBalances);
    EXPECT_EQ(count("ScVeterani.dbf"), 0);
    EXPECT_EQ(dump("Datorii.dbf", "IDDAT, SATUL, ROL", "DENUM=\"Cladiri\"", ""),
              QStringList{"IDDAT=3|SATUL=BIRLOVA|ROL=101"});
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "9");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "5");

    // A second run gives the same rows and takes no id.
    const QStringList allLines = dump("Datorii.dbf", "*", {}, "IDDAT");
    const QStringList allBalances = dump("SoldCalc.dbf", "*", {}, "IDRES");
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(dump("Datorii.dbf", "*", {}, "IDDAT"), allLines);
    EXPECT_EQ(dump("SoldCalc.dbf", "*", {}, "IDRES"), allBalances);
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "9");

    // A collection: 100 on the building tax, 30 on its arrears, 5 on their
    // increases; 20 of the fee and 10 of its arrears. Its lines, and the
    // rows as it leaves them, which the new assessment keeps.
    addReceipt(id, "Impozit pe cladiri",
               {{"IDCHIT", 1},
                {"DENUM", "Cladiri"},
                {"RESTANTA", 30},
                {"MAJOREST", 5},
                {"DEPOZIT", 0},
                {"CURENT", 100},
                {"MAJOR", 0},
                {"REDUCERE", 0},
                {"TOTAL", 135},
                {"TIP", "C"}},
               Write::NamedOnly);
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("UPDATE " + path("Datorii.dbf") + " SET SUMA=18, REST=30 WHERE GRUPA=\"Salubritate\"");
        exec("UPDATE " + path("SoldCalc.dbf") + " SET REST=436, DATOR=70, MAJOR=7 WHERE GRUPA=\"Impozit pe cladiri\"");
    }
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(balances(id)[0], balance(Cl, {536, 436, 53, 0, 70, 0, 7, 100, 0, 12}));
    EXPECT_EQ(lines(id)[6], line("Salubritate", "Salubritate", y, 18, 38, 30, 40, 0, 0, "buc", "3"));

    // The fee, its arrear and the car go. The collected fee line stays with
    // what was collected on it; the car's line goes.
    setPage("Pag7.dbf", id, {{"LIN3", 0}});
    setPage("Pag8.dbf", id, {{"LIN9", 0}});
    setPage("Pag5.dbf", id, {{"AUTO2", 0}});
    ASSERT_TRUE(assess(id).assessed());
    const QStringList after = lines(id);
    ASSERT_EQ(after.size(), 7);
    EXPECT_EQ(after[5], line("Salubritate", "Salubritate", y, -20, 0, -10, 0, 0, 0, "buc", "0"));
    EXPECT_FALSE(after.join("\n").contains("Autoturisme"));
    EXPECT_EQ(balances(id)[1], balance(Mt, {0, 0, 0, 0, 0, 20, 0, 0, 20, 0}));
    // Stable: a further run keeps it as it is.
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(lines(id), after);
}

TEST_F(Assessment, CompanyWholeCase)
{
    settings().setText("G1A", "150");
    settings().setText("VN1", "3");
    settings().setText("ICCB", "0.2");
    settings().setText("MajHCL", "20");
    settings().setChecked("BonifPJ", false);
    const qint64 id = addTaxpayer("SC ALFA SRL", "7", "BIRLOVA", "JURIDICA", {{"SCAUTO", 50}, {"SCCC", 100}});
    setPage("Pag4.dbf", id, {{"CCB", 1000}});
    setPage("Pag5.dbf", id, {{"G1A", 2}});
    setPage("Pag6.dbf", id, {{"VN1", 4000}, {"VN2", 0}});
    addBuilding(id, {{"TIPC", db::Value::fromText("N")},
                     {"VALOAREN", db::Value::fromNumber(100000)},
                     {"DATAEVAL", db::Value::fromDate(QDate(2020, 6, 15))}});
    addBuilding(id,
                {{"VALOAREJR", db::Value::fromNumber(50000)}, {"DATAEVAL", db::Value::fromDate(QDate(2018, 12, 31))}});
    addBuilding(id, {{"TIPC", db::Value::fromText("M")}, {"SUPRAFD", db::Value::fromNumber(80)}});

    const AssessOutcome o = assess(id);
    ASSERT_TRUE(o.assessed());
    ASSERT_EQ(o.buildingIssues.size(), 1);
    EXPECT_EQ(o.buildingIssues[0].issue, taxes::BuildingTaxIssue::UnknownKind);
    const QString y = "01.01.2022";
    EXPECT_EQ(lines(id), (QStringList{
                             line(Cl, "Cladiri", y, 2980, 2980, 0, 0, 0, 0, "buc", "3"),
                             line(Mt, "Vehicule 2 axe,12-13t,susp.pneum.", y, 150, 150, 0, 0, 0, 0, "buc", "2"),
                             line(Mt, "Vehicule neinmatriculate pana la 4800 cmc", y, 30, 30, 0, 0, 0, 0, "buc", "1"),
                         }));
    // The company rule is the lines' and the payment window's: the group bonus stays.
    EXPECT_EQ(balances(id), (QStringList{
                                balance(Cl, {2980, 2980, 298, 0, 0, 0, 0, 0, 0, 0}),
                                balance(Mt, {180, 180, 18, 0, 0, 0, 0, 0, 0, 0}),
                                balance(Ex, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                balance(In, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                            }));
    EXPECT_EQ(dump("ScVeterani.dbf", "*", {}, {}),
              QStringList{"IDSCUT=1|IDGOS=1|SCCLAD=0|SCCC=200|SCTI=0|SCAUTO=180|SCTE=0"});

    // The company bonus switched on.
    settings().setChecked("BonifPJ", true);
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(lines(id), (QStringList{
                             line(Cl, "Cladiri", y, 2980, 2980, 0, 0, 298, 10, "buc", "3"),
                             line(Mt, "Vehicule 2 axe,12-13t,susp.pneum.", y, 150, 150, 0, 0, 15, 10, "buc", "2"),
                             line(Mt, "Vehicule neinmatriculate pana la 4800 cmc", y, 30, 30, 0, 0, 3, 10, "buc", "1"),
                         }));
    EXPECT_EQ(dump("ScVeterani.dbf", "IDSCUT", {}, {}), QStringList{"IDSCUT=1"}); // unchanged, kept

    // Without exemptions the yard is taxed and the exemption row is gone.
    exec("UPDATE " + path("Gospodar.dbf") + " SET SCCC=0, SCAUTO=0");
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(count("ScVeterani.dbf"), 0);
    EXPECT_EQ(dump("Datorii.dbf", "SUMA, REDUC, UM, CANT", "DENUM=\"Curti cu constructii\"", {}),
              QStringList{"SUMA=200|REDUC=20|UM=mp|CANT=1000"});
}

TEST_F(Assessment, EdgeCasesOfTheSteps)
{
    settings().setText("EC1ZA", "30");
    settings().setText("AUTO10", "30");
    settings().setText("AUTO13", "20");
    settings().setText("APA10", "100");
    settings().setText("Alte1", "10");
    const qint64 id = addTaxpayer("ION", "5", "BIRLOVA", "FIZICA", {{"SCTE", 50}});
    setPage("Pag1.dbf", id, {{"L1A", 0.5}, {"L4A", 0.2}}); // 15 lei; category 4 at 0 lei/ha
    setPage("Pag5.dbf", id,
            {{"P30001", 3001},
             {"P30002", 3201},
             {"TRAC1", -50},
             {"TBUC1", 3},
             {"TRAC2", 1},
             {"TBUC2", 2},
             {"APA10", 1001}});
    setPage("Pag7.dbf", id, {{"LIN1", 2}});
    setPage("Pag8.dbf", id, {{"LIN7", -30}});
    ASSERT_TRUE(assess(id).assessed());
    auto get = [&](const QString &denum, const QString &cols) {
        return dump("Datorii.dbf", cols, "DENUM=\"" + denum + "\"", {});
    };
    // 15 lei, 50 % exempted: 7 exempted, 8 left; bonus 0.8 rounds to 1, above 0.8: 0.
    EXPECT_EQ(get("Teren arabil", "SUMA, REDUC"), QStringList{"SUMA=8|REDUC=0"});
    EXPECT_TRUE(get("Vie pana la intrarea pe rod", "SUMA").isEmpty());
    EXPECT_EQ(dump("ScVeterani.dbf", "SCTE", {}, {}), QStringList{"SCTE=7"});
    EXPECT_EQ(get("Autoturisme cap.cil.peste 3000cmc (1)", "SUMA, UM, CANT"),
              QStringList{"SUMA=480|UM=200cmc|CANT=16"});
    EXPECT_EQ(get("Autoturisme cap.cil.peste 3000cmc (2)", "SUMA, CANT"), QStringList{"SUMA=510|CANT=17"});
    EXPECT_TRUE(get("Tractoare inmatriculate 1", "SUMA").isEmpty()); // negative capacity counts as 0
    EXPECT_EQ(get("Tractoare inmatriculate 2", "SUMA, UM, CANT"), QStringList{"SUMA=40|UM=cmc|CANT=2"});
    EXPECT_EQ(get("Vapoare", "SUMA, UM, CANT"), QStringList{"SUMA=200|UM=tdw|CANT=1001"});
    // Fee and a negative opening arrear on the same line: kept, unit and quantity of the fee.
    EXPECT_EQ(get("Concesionari", "SUMA, SUMA2, REST, RESTINI, UM, CANT, DINDATA"),
              QStringList{"SUMA=20|SUMA2=20|REST=-30|RESTINI=-30|UM=buc|CANT=2|DINDATA=01.01.2022"});

    // Without the fee the arrears line takes the arrears unit.
    setPage("Pag7.dbf", id, {{"LIN1", 0}});
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(get("Concesionari", "SUMA, SUMA2, REST, RESTINI, UM, CANT"),
              QStringList{"SUMA=0|SUMA2=0|REST=-30|RESTINI=-30|UM= -|CANT=0"});
}

TEST_F(Assessment, ASecondRunKeepsTheDateOfFeeArrears)
{
    // Arrears of every fee of page 10; "Iluminat" also has a fee of the
    // year (2 x 10 lei), the others none.
    settings().setText("Alte2", "10");
    const qint64 id = addTaxpayer("ION", "5", "BIRLOVA");
    setPage("Pag7.dbf", id, {{"LIN2", 2}});
    QMap<QString, double> arrears;
    for (int c = 5; c <= 11; ++c) arrears.insert(QStringLiteral("LIN%1").arg(c), 10 * c);
    setPage("Pag8.dbf", id, arrears);
    ASSERT_TRUE(assess(id).assessed());
    const QStringList first = lines(id);
    // Arrears dated 31 December of the previous year, with the arrears unit;
    // the line holding the year's fee keeps 1 January and the fee's unit.
    const QStringList expected = {
        line("Concesionari", "Concesionari", "31.12.2021", 0, 0, 70, 70, 0, 0, " -", "1"),
        line("Iluminat", "Iluminat", "01.01.2022", 20, 20, 80, 80, 0, 0, "buc", "2"),
        line("PSI", "PSI", "31.12.2021", 0, 0, 100, 100, 0, 0, " -", "1"),
        line("Paza", "Paza", "31.12.2021", 0, 0, 110, 110, 0, 0, " -", "1"),
        line("Salubritate", "Salubritate", "31.12.2021", 0, 0, 90, 90, 0, 0, " -", "1"),
        line("Taxa pe pasune", "Taxa pe pasune", "31.12.2021", 0, 0, 60, 60, 0, 0, " -", "1"),
        line("Vehicule lente", "Vehicule lente", "31.12.2021", 0, 0, 50, 50, 0, 0, " -", "1"),
    };
    EXPECT_EQ(first, expected);
    // Nothing changed: the second and a third run write the same rows.
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(lines(id), expected);
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(lines(id), expected);
}

TEST_F(Assessment, OpeningBalancesAndTheNoIncreaseFlag)
{
    const qint64 id = addTaxpayer("ION", "5", "BIRLOVA", "FIZICA", {{"NOTAX", 1}});
    setPage("Pag8.dbf", id, {{"LIN1", 11}, {"SOLD1", 3}, {"PEN1", 4}});
    settings().NoLateIncreases = true;
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(dump("SoldCalc.dbf", "DATORI, DEPOZI, MAJORI, DATOR, DEPOZ, MAJOR", "GRUPA=\"" + Ex + "\"", {}),
              QStringList{"DATORI=11|DEPOZI=3|MAJORI=0|DATOR=11|DEPOZ=3|MAJOR=0"});
    settings().NoLateIncreases = false;
    ASSERT_TRUE(assess(id).assessed());
    EXPECT_EQ(count("SoldCalc.dbf"), 4); // created once
    EXPECT_EQ(dump("SoldCalc.dbf", "MAJORI, MAJOR", "GRUPA=\"" + Ex + "\"", {}), QStringList{"MAJORI=4|MAJOR=4"});
}

TEST_F(Assessment, TaxpayerWithoutRolIsRefusedAndNothingIsWritten)
{
    const qint64 id = addTaxpayer("FARA ROL", "", "BIRLOVA");
    setPage("Pag7.dbf", id, {{"LIN1", 2}});
    settings().setText("Alte1", "10");
    MessageBoxRecorder boxes;
    EXPECT_EQ(assess(id).status, AssessStatus::RefusedNoRol);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Adaugare la plata");
    EXPECT_EQ(boxes.last().text, "FARA ROL nu are trecut ROL-ul si a fost respins.");
    EXPECT_EQ(boxes.last().kind, MsgKind::Warning);
    EXPECT_EQ(boxes.last().buttons, MsgButtons(MsgButton::OK));
    EXPECT_EQ(count("Datorii.dbf") + count("SoldCalc.dbf"), 0);
}
