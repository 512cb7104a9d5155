// The fire-protection and guard register worked by hand: lines of the year
// and carried lines, "Paza" in any case but only "PSI" exactly, zero lines
// ignored without the box, roll numbers in text order, lines matched to
// taxpayers by village and roll number and counted once when two taxpayers
// share them, each interval bound applied by itself.
#include "../../EnforcementFixture.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/FireGuardRegister.h"

namespace {

class FireGuard : public enftest::EnforcementFixture {
protected:
    void fee(const QString &rol, const QString &group, const QDate &date, double suma2, double restini,
             const QString &village = "Vale")
    {
        debtLine(0, village, rol, {{"GRUPA", group}, {"DINDATA", date}, {"SUMA2", suma2}, {"RESTINI", restini}});
    }
    void SetUp() override
    {
        addTaxpayer("Ana", "10", "Vale");
        addTaxpayer("Ana fiica", "10", "Vale"); // shares the village and roll number
        addTaxpayer("Bogdan", "9", "Vale", "JURIDICA");
        addTaxpayer("Dan", "", "Vale");
        const QDate year(2022, 1, 1), before(2021, 6, 1);
        fee("10", "PSI", year, 20, 5);
        fee("10", "PSI", before, 10, 0);
        fee("10", "Paza", year, 30, 0);
        fee("10", "paza", before, 7, 3);
        fee("10", "Psi", year, 99, 0); // not fire protection
        fee("9", "PSI", year, 12, 0);
        fee("9", "PAZA", year, 0, 0);  // nothing to show
        fee("11", "PSI", year, 50, 0); // no taxpayer with roll number 11
        fee("", "PSI", year, 8, 0);    // Dan's: no roll number
    }
    QStringList run(const enforcement::RolChoice &c)
    {
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportFireGuardRegister(enforcement::TFInstiintari::instance(), c));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "PSI Paza");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return d.rows;
    }
};

TEST_F(FireGuard, EachFeeLineCountsOncePerVillageAndRollNumber)
{
    const QStringList rows = run({});
    ASSERT_EQ(rows.size(), 9) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[0])[1], "MATRICOLA PSI / Paza");
    EXPECT_EQ(enftest::cells(rows[1])[1], "la 01.ianuarie");
    // Guard before fire protection: 30 | 7 + 3 | 20 | 5 + 10 + 0.
    // Roll numbers in text order: "", "10", "9"; the line of roll number 11
    // matches no taxpayer.
    EXPECT_EQ(rows[5], "1|Vale||||8");
    EXPECT_EQ(rows[6], "2|Vale|10|30|10|20|15");
    EXPECT_EQ(rows[7], "3|Vale|9|||12");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 9);
    EXPECT_EQ(lo[8], "|TOTAL||30|10|40|15");
}

TEST_F(FireGuard, BoundsApplyEachByItselfAndThePersonTypeNamesTheTitle)
{
    enforcement::RolChoice c;
    c.rol1 = 9;
    c.personIndex = 2;
    c.siZero = true;
    const QStringList rows = run(c);
    ASSERT_EQ(rows.size(), 7) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[0])[1], "MATRICOLA PSI / Paza, persoana juridica");
    EXPECT_EQ(rows[5], "1|Vale|9|||12");
}

TEST_F(FireGuard, AVillageWithAnApostropheWorks)
{
    addTaxpayer("Ilie", "3", "Sat d'Olt \"Nou\"");
    fee("3", "PSI", QDate(2022, 1, 1), 4, 1, "Sat d'Olt \"Nou\"");
    enforcement::RolChoice c;
    c.villageIndex = 1;
    c.village = "Sat d'Olt \"Nou\"";
    const QStringList rows = run(c);
    ASSERT_EQ(rows.size(), 7) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[5], "1|Sat d'Olt \"Nou\"|3|||4|1");
}

} // namespace

#include "core/MainActions.h"
#include "enforcement/reports/EnforcementActions.h"
#include "enforcement/reports/TFAlegeROL.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(FireGuard, RunsFromTheMenuAfterTheDialog)
{
    core::MainActions table;
    enforcement::installEnforcementActions(table);
    enforcement::TFAlegeROL &d = enforcement::TFAlegeROL::instance();
    QString heading, caption;
    enftest::whenShown(d, [&] {
        heading = d.Label2->text();
        caption = d.SiZero->text();
        d.MemoBut->click();
    });
    core::MainActionContext c;
    c.handler = "PSIPaza1Click";
    table.run(c);
    EXPECT_EQ(heading, "Matricola PSI/Paza");
    EXPECT_EQ(caption, "Inclusiv gospodariile fara datorii");
    EXPECT_EQ(opened.opened().size(), 1);
}

} // namespace
