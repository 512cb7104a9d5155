// The cumulative register worked by hand on a small town: buildings counted
// by kind (one bought in the working year left out), taxes with their
// exemptions, land surfaces by category, numeric roll order, the empty roll
// number left out, the person type applied also to the exemptions.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/CumulativeRegister.h"
#include "core/AppState.h"
#include "support/TestSupport.h"

namespace {

// Fills the tables with a small town in SetUp, produces the register through run() and compares
// the sheet with rows worked out by hand. The sheet has five heading rows, then the taxpayers from
// rows[5], then the TOTAL row. The detail rows are read with xlrd, the totals with LibreOffice,
// and the tax totals are computed once more in SQLite from the same dbf files. A change to the
// data in SetUp therefore changes the expected rows, but not the SQLite script.
class Cumulative : public enftest::EnforcementFixture {
protected:
    // Adds a debt line with the same amount in SUMA and SUMA2. The default TIP "A" is the kind the
    // register counts; "M" lines stay out of the sums.
    void debt(qint64 id, const QString &rol, const QString &group, double suma2, const QString &tip = "A")
    {
        addDebt(id, group, {{"SATUL", "Vale"}, {"ROL", rol}, {"TIP", tip}, {"SUMA2", suma2}, {"SUMA", suma2}},
                Write::NamedOnly);
    }
    // Writes one row of exemptions, which the register adds back to the taxes: clad to the
    // building tax, cc and ti together to the tax on land inside the town, te to the tax on land
    // outside it, autos to the vehicle tax.
    void exemption(qint64 id, int clad, int cc, int ti, int te, int autos)
    {
        exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCCLAD, SCCC, SCTI, SCTE, SCAUTO) VALUES ("
             + QStringList{QString::number(id), QString::number(clad), QString::number(cc), QString::number(ti),
                           QString::number(te), QString::number(autos)}
                   .join(", ")
             + ")");
    }
    void SetUp() override
    {
        settings().setText("LocalitateaLab", "Ciuperceni");
        const qint64 ana = addTaxpayer("Ana", "10", "Vale");
        // The pair of TIPC and DESTINATIE picks the column: Ana's R/1, R/2 and N/2 are counted in
        // A1, A3 and A7, and Firma's N/1 in A5.
        addBuilding(ana, {{"TIPC", db::Value::fromText("R")}, {"DESTINATIE", db::Value::fromNumber(1)}});
        addBuilding(ana, {{"TIPC", db::Value::fromText("R")}, {"DESTINATIE", db::Value::fromNumber(2)}});
        addBuilding(ana, {{"TIPC", db::Value::fromText("N")}, {"DESTINATIE", db::Value::fromNumber(2)}});
        // Bought on 1 January of the working year: not counted.
        addBuilding(ana, {{"TIPC", db::Value::fromText("R")},
                          {"DESTINATIE", db::Value::fromNumber(1)},
                          {"DATAIN", db::Value::fromDate(QDate(2022, 1, 1))}});
        debt(ana, "10", "Impozit pe cladiri", 120);
        debt(ana, "10", "Impozit pe cladiri", 999, "M"); // entered by hand: not assessed
        debt(ana, "10", "Impozit pe teren intravilan", 30);
        debt(ana, "10", "Impozit pe teren extravilan", 15);
        // Two lines of one group for one taxpayer must be summed, not replaced: 150 + 300.
        debt(ana, "10", "Impozit pe mijloace de transport", 150);
        debt(ana, "10", "Impozit pe mijloace de transport", 300);
        exemption(ana, 20, 5, 3, 2, 50);
        // Zones are added up within a category: CCA 300 + CCB 200 = 500 and AL1A 0.5 + AL1F 0.25 =
        // 0.75. AL2A 0.1 and AL3B 0.2 share one column, which gives 0.3.
        setPage("Pag4.dbf", ana,
                {{"CCA", 300}, {"CCB", 200}, {"AL1A", 0.5}, {"AL1F", 0.25}, {"AL2A", 0.1}, {"AL3B", 0.2}});
        setPage("Pag1.dbf", ana, {{"L1A", 1.5}, {"L2E", 2}, {"L4A", 7}}); // category 4 has no column

        // Firma is added after Ana and has roll number 9 against 10. Text order would put "10"
        // first, so Firma's place on the first line shows that the order is numeric.
        const qint64 firma = addTaxpayer("Firma", "9", "Vale", "JURIDICA");
        addBuilding(firma, {{"TIPC", db::Value::fromText("N")}, {"DESTINATIE", db::Value::fromNumber(1)}});
        // The zero debt still gives a line with tax 80, all of it from the exemption below.
        debt(firma, "9", "Impozit pe cladiri", 0); // fully exempt
        exemption(firma, 80, 0, 0, 0, 0);

        addTaxpayer("Fara rol", "", "Vale");
    }
    // Produces the register for one choice and returns its rows. Clearing `opened` first makes the
    // count of one hold for this run alone. If no file was opened the result is an empty list, so
    // the caller's check of the row count fails instead of first() being called on an empty list.
    QStringList run(const enforcement::RolChoice &c)
    {
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportCumulativeRegister(enforcement::TFInstiintari::instance(), c));
        EXPECT_EQ(opened.opened().size(), 1);
        if (opened.opened().isEmpty()) return {};
        const enftest::SheetDump d = enftest::readWithXlrd(opened.opened().first());
        EXPECT_EQ(d.name, "Matricola");
        return d.rows;
    }
};

TEST_F(Cumulative, OneLinePerRollNumberInNumericOrderWithTotals)
{
    // The default choice sets no village, person type or interval, so both taxpayers with a roll
    // number are listed.
    const QStringList rows = run({});
    ASSERT_EQ(rows.size(), 8) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0], "Localitatea:||Ciuperceni");
    EXPECT_TRUE(rows[1].endsWith("|2022"));
    // Nr, ROL, name, code, A1 A3 A5 A7 A9, A10 .. A16, A28, A17, A18 .. A25, A26, A27, total.
    // Firma: one non-residential dwelling; building tax 0 + exemption 80.
    EXPECT_EQ(rows[5], "1|9|Firma|1234567890123|||1||80||||||||||||||||||||80");
    // Ana: 140 = 120 + 20; 38 = 30 + 5 + 3; 17 = 15 + 2; 500 = 150 + 300 + 50; 695 in all.
    EXPECT_EQ(rows[6], "2|10|Ana|1234567890123|1|1||1|140|500|0.75|0.3||||||38|1.5|2|||||||17|500|695");
    // Only the label is checked in this reading; the figures of the TOTAL row are compared in the
    // LibreOffice reading below.
    EXPECT_TRUE(rows[7].startsWith("|TOTAL"));
    EXPECT_TRUE(enftest::noMarkerLeft(rows));
    const QStringList lo = enftest::readWithLibreOffice(opened.opened().first(), home.file("lo"));
    ASSERT_GE(lo.size(), 8);
    // The totals sum the detail rows: 80 + 140, ..., 80 + 695.
    EXPECT_EQ(lo[7], "|TOTAL|||1|1|1|1|220|500|0.75|0.3|0|0|0|0|0|38|1.5|2|0|0|0|0|0|0|17|500|775");

    // The tax totals against SQLite over the same rows of the tables.
    const auto sums = testsupport::runPython(
        R"PY(
import sys, sqlite3, dbf
db = sqlite3.connect(":memory:")
db.execute("create table g (idgos, rol)")
db.execute("create table d (idgos, grupa, tip, suma2)")
db.execute("create table v (idgos, clad, cc, ti, te, auto)")
n = lambda x: x or 0
for r in dbf.Table(sys.argv[1]).open(): db.execute("insert into g values (?,?)", (r.idgos, (r.rol or "").strip()))
for r in dbf.Table(sys.argv[2]).open(): db.execute("insert into d values (?,?,?,?)", (r.idgos, (r.grupa or "").strip(), (r.tip or "").strip(), n(r.suma2)))
for r in dbf.Table(sys.argv[3]).open(): db.execute("insert into v values (?,?,?,?,?,?)", (r.idgos, n(r.scclad), n(r.sccc), n(r.scti), n(r.scte), n(r.scauto)))
def tax(group, extra=""):
    return db.execute("select coalesce(sum(suma2),0) from d join g using (idgos) where g.rol<>'' and tip='A' and grupa=? " + extra, (group,)).fetchone()[0]
def ex(expr):
    return db.execute("select coalesce(sum(" + expr + "),0) from v join g using (idgos) where g.rol<>''").fetchone()[0]
i = tax("Impozit pe cladiri", "and suma2>0") + ex("clad")
r = tax("Impozit pe teren intravilan") + ex("cc+ti")
aa = tax("Impozit pe teren extravilan") + ex("te")
ab = tax("Impozit pe mijloace de transport") + ex("auto")
print("%d|%d|%d|%d|%d" % (i, r, aa, ab, i + r + aa + ab))
)PY",
        {core::dataFile("Gospodar.dbf"), core::dataFile("Datorii.dbf"), core::dataFile("ScVeterani.dbf")});
    // The script's error output is shown when it fails, for instance when a table lacks a column
    // it reads.
    ASSERT_EQ(sums.exitCode, 0) << sums.err.toStdString();
    const QStringList total = enftest::cells(lo[7]);
    // The cells are picked in the order in which the script prints its sums: buildings, land
    // inside the town, land outside it, vehicles, all together. That is 220|38|17|500|775, where
    // 220 + 38 + 17 + 500 = 775. The comparison is on text, so both sides must keep this order.
    EXPECT_EQ(QStringList({total[8], total[17], total[26], total[27], total[28]}).join("|"),
              QString::fromUtf8(sums.out).trimmed());
}

TEST_F(Cumulative, ThePersonTypeHoldsAlsoForTheExemptions)
{
    enforcement::RolChoice c;
    c.personIndex = 1; // FIZICA
    const QStringList rows = run(c);
    // Five heading rows, Ana and TOTAL. If the person type filtered only the debts, Firma's
    // exemption of 80 would still bring in a line for roll number 9.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows[5].startsWith("1|10|Ana|"));
    EXPECT_TRUE(rows[6].startsWith("|TOTAL"));
}

} // namespace
