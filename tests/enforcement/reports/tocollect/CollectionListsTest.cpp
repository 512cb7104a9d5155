// The collection degree and the opening list of amounts to collect, worked
// by hand on a small town: every row and total read back by xlrd and by
// LibreOffice (the formula columns computed), the grouped statements
// checked against SQLite over the same table rows, a failing statement
// shown with the scratch table gone.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CollectionDegree.h"
#include "enforcement/reports/tocollect/YearStartList.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>

namespace {

using enftest::cells;

// Ids pass through here into the INSERT texts. QString::number(double) keeps six significant
// digits, so an id prints whole only below a million: 1000000 would come out as 1e+06.
QString n(double v) { return QString::number(v); }

// Both reports are tested on the same two taxpayers, one FIZICA and one JURIDICA, because both
// split their groups by person type. The helpers each write one row into a table the reports read,
// and a test calls them before it runs the report.
class CollectionLists : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0, firma = 0;
    void SetUp() override
    {
        // These texts come back in the year-start list: the town in its first row, the mayor's and
        // the user's names in its last.
        settings().setText("PrimariaLab", "Primaria Ciuperceni");
        settings().setText("PrimarLab", "Ion Popescu");
        core::setUserName("Maria");
        ana = addTaxpayer("Ana", "10", "Vale");
        firma = addTaxpayer("Firma", "9", "Vale", "JURIDICA");
    }
    // The sign of SUMAINI chooses the column: 30 is shown as a debit, -10 as a credit of 10, and 0
    // reaches neither column.
    void slip(qint64 id, const QString &group, double sumaini)
    {
        addDebit(id, group, {{"SUMAINI", sumaini}}, Write::NamedOnly);
    }
    // The degree report takes REDUCERE as the bonus and DEPOZIT + CURENT - REDUCERE as collected,
    // so 0, 150 and 15 give 135 collected and 15 bonus. This holds for the four property and
    // transport taxes; receipts for other groups are left out.
    void receipt(qint64 id, const QString &group, double depozit, double curent, double reducere)
    {
        addReceipt(id, group, {{"DEPOZIT", depozit}, {"CURENT", curent}, {"REDUCERE", reducere}}, Write::NamedOnly);
    }
    // The f code is used for FIZICA and the j code for other person types. The values are pasted
    // between double quotes, so none may contain one.
    void code(const QString &group, const QString &f, const QString &j)
    {
        exec("INSERT INTO " + path("CODCL.dbf") + " (GRUPA, CODCLF, CODCLJ) VALUES (\"" + group + "\", \"" + f
             + "\", \"" + j + "\")");
    }
    // The date decides where a line goes in the year-start list. On 1 January SUMA2 is the current
    // tax; before it RESTINI + SUMA2 are arrears; after it the line counts nowhere.
    void line(qint64 id, const QString &group, const QDate &from, double suma2, double restini = 0)
    {
        debtLine(id, "Vale", "", {{"GRUPA", group}, {"DINDATA", from}, {"SUMA2", suma2}, {"RESTINI", restini}});
    }
    // Lists by name so that a failed check can print what was left behind. Only plain files
    // directly in the temp folder are seen, not those in subfolders.
    QStringList scratchFiles(const QString &prefix)
    {
        return QDir(core::folders().temp).entryList({prefix + "*"}, QDir::Files);
    }
};

// ---- collection degree ----

TEST_F(CollectionLists, CollectionDegreePerGroupAndPersonType)
{
    // SUMA is the opening amount, shown as MAT0. Buildings are given to both taxpayers so that one
    // group must yield two rows, one per person type.
    addBalance(ana, "Impozit pe cladiri", {{"SUMA", 200}});
    addBalance(ana, "Taxa salubrizare", {{"SUMA", 50}});
    addBalance(firma, "Impozit pe cladiri", {{"SUMA", 1000}});
    addBalance(ana, "", {{"SUMA", 7}}); // no group: dropped
    slip(ana, "Impozit pe cladiri", 30);
    slip(ana, "Impozit pe cladiri", -10);
    slip(ana, "Impozit pe cladiri", 0);             // in neither slip column
    slip(firma, "Taxa firma", 40);                  // only a slip: MAT0 0
    receipt(ana, "Impozit pe cladiri", 0, 150, 15); // collected 135, bonus 15
    receipt(ana, "Taxa salubrizare", 0, 50, 0);     // a fee: not collected here
    // Both paid parts count: 100 + 400 - 0 = 500 collected, which leaves 500 of the 1000.
    receipt(firma, "Impozit pe cladiri", 100, 400, 0);

    ASSERT_TRUE(enforcement::reports::ReportCollectionDegree(enforcement::TFInstiintari::instance()));
    EXPECT_TRUE(boxes.calls().isEmpty());
    const enftest::SheetDump d = produced();
    // Five heading rows, four group rows at indexes 5 to 8, then the total at 9. The indexes used
    // below rest on this count.
    ASSERT_EQ(d.rows.size(), 10) << d.rows.join("\n").toStdString();
    EXPECT_EQ(d.rows[0], "GRADUL DE COLECTARE IMPOZITE");
    EXPECT_EQ(d.rows[1], "la data de 10.03.2022");
    EXPECT_EQ(d.rows[3], "Nr|Grupa|Tip|Matricola|Boderou|Borderou|Bonificatii|Incasari debite|Rest de incasat");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 10) << lo.join("\n").toStdString();
    // Rest = MAT0 + debits - credits - bonus - collected.
    EXPECT_EQ(lo[5], "1|Impozit pe cladiri|FIZICA|200|30|10|15|135|70");
    // Amounts of zero are blank in the group rows, unlike in the total row of an empty town, which
    // shows zeros.
    EXPECT_EQ(lo[6], "2|Impozit pe cladiri|JURIDICA|1000||||500|500");
    EXPECT_EQ(lo[7], "3|Taxa firma|JURIDICA||40||||40");
    // The receipt of 50 changes nothing here because the group is a fee, so the whole 50 stays to
    // be collected.
    EXPECT_EQ(lo[8], "4|Taxa salubrizare|FIZICA|50|||||50");
    // The balance holds on the totals too: 1250 + 70 - 10 - 15 - 635 = 660, which is also 70 + 500
    // + 40 + 50 down the last column.
    EXPECT_EQ(lo[9], "|TOTAL||1250|70|10|15|635|660");
    // The scratch table must go after a successful run as well, not just after a failing one.
    EXPECT_TRUE(scratchFiles("Grad").isEmpty()) << scratchFiles("Grad").join(",").toStdString();

    // The same grouping by SQLite over the rows of the tables.
    const auto r = testsupport::runPython(R"PY(
import sys, sqlite3, dbf
db = sqlite3.connect(":memory:")
db.execute("create table g (idgos, tip)")
db.execute("create table s (idgos, grupa, suma)")
db.execute("create table d (idgos, grupa, sumaini)")
db.execute("create table c (idgos, grupa, depozit, curent, reducere)")
n = lambda x: x or 0
t = lambda x: (x or "").strip()
for r in dbf.Table(sys.argv[1]).open(): db.execute("insert into g values (?,?)", (r.idgos, t(r.tip)))
for r in dbf.Table(sys.argv[2]).open(): db.execute("insert into s values (?,?,?)", (r.idgos, t(r.grupa), n(r.suma)))
for r in dbf.Table(sys.argv[3]).open(): db.execute("insert into d values (?,?,?)", (r.idgos, t(r.grupa), n(r.sumaini)))
for r in dbf.Table(sys.argv[4]).open(): db.execute("insert into c values (?,?,?,?,?)", (r.idgos, t(r.grupa), n(r.depozit), n(r.curent), n(r.reducere)))
q = """select grupa, tip, sum(m), sum(b), sum(sc), sum(bo), sum(inc) from (
 select s.grupa, g.tip, s.suma m, 0 b, 0 sc, 0 bo, 0 inc from s join g using (idgos)
 union all select d.grupa, g.tip, 0, sumaini, 0, 0, 0 from d join g using (idgos) where sumaini > 0
 union all select d.grupa, g.tip, 0, 0, -sumaini, 0, 0 from d join g using (idgos) where sumaini < 0
 union all select c.grupa, g.tip, 0, 0, 0, reducere, depozit + curent - reducere from c join g using (idgos)
   where c.grupa in ('Impozit pe teren extravilan', 'Impozit pe teren intravilan', 'Impozit pe cladiri', 'Impozit pe mijloace de transport'))
 where grupa <> '' group by grupa, tip order by grupa, tip"""
for row in db.execute(q):
    v = [str(x) if x else "" for x in row[2:]]
    rest = row[2] + row[3] - row[4] - row[5] - row[6]
    print("|".join([row[0], row[1]] + v + [str(rest) if rest else ""]))
)PY",
                                          {core::dataFile("Gospodar.dbf"), core::dataFile("SoldCalc.dbf"),
                                           core::dataFile("Debit.dbf"), core::dataFile("Chitante.dbf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList fromLo;
    // The running number is cut off because the query has none, and the total row at 9 is left
    // out. The query prints zeros as blanks and sorts by group and type, so the texts can be
    // compared directly, order included.
    for (int i = 5; i <= 8; ++i) fromLo << cells(lo[i]).mid(1).join("|");
    EXPECT_EQ(fromLo.join("\n"), QString::fromUtf8(r.out).trimmed());
}

TEST_F(CollectionLists, CollectionDegreeOfAnEmptyTownShowsTheHeadingAndZeroTotals)
{
    // Without taxpayers there is no person type to join to, so no group can form.
    exec("DELETE FROM " + path("Gospodar.dbf"));
    ASSERT_TRUE(enforcement::reports::ReportCollectionDegree(enforcement::TFInstiintari::instance()));
    const QStringList lo = producedByLibreOffice();
    // The total stands at index 6, not 5: one row stays between the heading and the total even
    // when no group fills it.
    ASSERT_EQ(lo.size(), 7) << lo.join("\n").toStdString();
    EXPECT_EQ(lo[1], "la data de 10.03.2022");
    EXPECT_EQ(lo[6], "|TOTAL||0|0|0|0|0|0");
}

TEST_F(CollectionLists, CollectionDegreeFailingStatementIsShownAndLeavesNoScratchTable)
{
    addBalance(ana, "Impozit pe cladiri", {{"SUMA", 200}});
    // With the receipts table gone, the statement that reads it cannot run. The balance added
    // above means the town still has something to report, so the failure is not mistaken for an
    // empty list.
    QFile::remove(core::dataFile("Chitante.dbf"));
    EXPECT_FALSE(enforcement::reports::ReportCollectionDegree(enforcement::TFInstiintari::instance()));
    // Exactly one message: the failure is reported once, under the report's own title.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Gradul de colectare impozite");
    // A failed run must not open a half-filled sheet.
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(scratchFiles("Grad").isEmpty()) << scratchFiles("Grad").join(",").toStdString();
}

// ---- amounts to collect at 1 January ----

TEST_F(CollectionLists, YearStartListPerGroupAndBudgetCode)
{
    // Buildings, land inside the town and transport have a code per person type and get a PF or PJ
    // suffix in the list. The two groups with the same code twice are listed without a suffix.
    code("Impozit pe cladiri", "07.02.01.01", "07.02.01.02");
    code("Impozit pe teren intravilan", "07.02.02.01", "07.02.02.02");
    code("Impozit pe teren extravilan", "07.02.03", "07.02.03");
    code("Impozit pe mijloace de transport", "16.02.02.01", "16.02.02.02");
    code("Taxa salubrizare", "36.02.50", "36.02.50");
    // Carried increases either side of a half leu of 1 %: 49 -> 0, 50 -> 1,
    // 149 -> 1, 150 -> 2.
    addBalance(ana, "Impozit pe cladiri", {{"DATORI", 100}, {"DEPOZI", 20}, {"MAJORI", 49}});
    addBalance(firma, "Impozit pe cladiri", {{"DATORI", 300}, {"MAJORI", 50}});
    addBalance(ana, "Impozit pe teren extravilan", {{"DATORI", 10}, {"MAJORI", 150}});
    addBalance(ana, "Taxa salubrizare", {{"DATORI", 5}, {"MAJORI", 149}});
    // The exemptions are added to the current tax by group: SCCLAD 20 to buildings, SCCC 3 + SCTI
    // 2 to land inside, SCTE 1 to land outside. SCAUTO is 0 yet still produces a transport row,
    // though nobody owes that tax.
    exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCCLAD, SCCC, SCTI, SCAUTO, SCTE) VALUES (" + n(ana)
         + ", 20, 3, 2, 0, 1)");
    // The two days on either side of the boundary between arrears and current tax.
    const QDate jan1(2022, 1, 1), dec31(2021, 12, 31);
    line(ana, "Impozit pe cladiri", jan1, 120);
    line(ana, "Impozit pe teren intravilan", jan1, 40);
    line(firma, "Impozit pe cladiri", jan1, 500);
    line(ana, "Taxa salubrizare", jan1, 100);  // the year's fee: current
    line(ana, "Taxa salubrizare", dec31, 100); // carried over: arrears
    // A group missing from the code table must keep its row and amount, with an empty code.
    line(ana, "Taxa X", jan1, 7);              // no budget code

    ASSERT_TRUE(enforcement::reports::ReportToCollectAtYearStart(enforcement::TFInstiintari::instance()))
        << boxes.last().text.toStdString();
    EXPECT_TRUE(boxes.calls().isEmpty());
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Lista de incasat");
    // Five heading rows, seven groups at 5 to 11, the total at 12, a row between, and the two
    // signature rows at 14 and 15.
    ASSERT_EQ(d.rows.size(), 16) << d.rows.join("\n").toStdString();
    EXPECT_EQ(d.rows[0], "Primaria Ciuperceni");
    EXPECT_EQ(d.rows[1], "LISTA DE INCASAT");
    EXPECT_EQ(d.rows[2], "la data de 01.01.2022");
    EXPECT_EQ(d.rows[4], QString::fromUtf8("Denumire indicator|Cod indicator|Rămășiță inițială|Majorări inițiale|"
                                           "Maj. răm. curente|Majorări curente|Total majorări|Impozit|Rămas de plată"));
    EXPECT_EQ(d.rows[14], "PRIMAR,||||||OPERATOR ROL,");
    EXPECT_EQ(d.rows[15], "Ion Popescu||||||Maria");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));

    const QStringList lo = producedByLibreOffice();
    ASSERT_GE(lo.size(), 13) << lo.join("\n").toStdString();
    // Group | code | arrears | increases | 1 % of them | 0 | total increases | tax | left to pay.
    const QStringList expected = {
        "Impozit pe cladiri PF|07.02.01.01|80|49||0|49|140|269", // tax 120 + exemption 20
        "Impozit pe cladiri PJ|07.02.01.02|300|50|1|0|51|500|851",
        "Impozit pe mijloace de transport PF|16.02.02.01||||0|0||0", // exemption 0
        "Impozit pe teren extravilan|07.02.03|10|150|2|0|152|1|163",
        "Impozit pe teren intravilan PF|07.02.02.01||||0|0|45|45", // 40 + 3 + 2
        "Taxa X|||||0|0|7|7",                                      // bytes: "X" before "s"
        "Taxa salubrizare|36.02.50|105|149|1|0|150|100|355",
    };
    // Groups starting with "Impozit" come first and the rest after them, each part in byte order.
    // The joined text checks that order along with the amounts.
    EXPECT_EQ(lo.mid(5, 7).join("\n"), expected.join("\n"));
    // Arrears 80 + 300 + 10 + 105 = 495, where 105 is the fee's 5 plus the 100 carried over. Left
    // to pay is 495 + 402 + 793 = 1690.
    EXPECT_EQ(lo[12], "TOTAL GENERAL :||495|398|4|0|402|793|1690");

    // The whole grouping again by SQLite over the same table rows.
    const auto r = testsupport::runPython(R"PY(
import sys, sqlite3, dbf
db = sqlite3.connect(":memory:")
n = lambda x: x or 0
t = lambda x: (x or "").strip()
db.execute("create table g (idgos, tip)")
db.execute("create table s (idgos, grupa, datori, depozi, majori)")
db.execute("create table v (idgos, clad, cc, ti, auto, te)")
db.execute("create table d (idgos, grupa, dindata, suma2, restini)")
db.execute("create table c (grupa, f, j)")
for r in dbf.Table(sys.argv[1]).open(): db.execute("insert into g values (?,?)", (r.idgos, t(r.tip)))
for r in dbf.Table(sys.argv[2]).open(): db.execute("insert into s values (?,?,?,?,?)", (r.idgos, t(r.grupa), n(r.datori), n(r.depozi), n(r.majori)))
for r in dbf.Table(sys.argv[3]).open(): db.execute("insert into v values (?,?,?,?,?,?)", (r.idgos, n(r.scclad), n(r.sccc), n(r.scti), n(r.scauto), n(r.scte)))
for r in dbf.Table(sys.argv[4]).open(): db.execute("insert into d values (?,?,?,?,?)", (r.idgos, t(r.grupa), r.dindata.isoformat(), n(r.suma2), n(r.restini)))
for r in dbf.Table(sys.argv[5]).open(): db.execute("insert into c values (?,?,?)", (t(r.grupa), t(r.codclf), t(r.codclj)))
db.execute("create table x (grupa, tip, lr, lrmaj, lrmajc, cur)")
db.execute("insert into x select grupa, tip, sum(datori - depozi), sum(majori), cast(sum(majori) * 0.01 + 0.5 as integer), 0 from s join g using (idgos) group by grupa, tip")
for name, expr in (("Impozit pe cladiri", "clad"), ("Impozit pe teren intravilan", "cc + ti"),
                   ("Impozit pe mijloace de transport", "auto"), ("Impozit pe teren extravilan", "te")):
    db.execute("insert into x select ?, tip, 0, 0, 0, sum(" + expr + ") from v join g using (idgos) group by tip", (name,))
db.execute("insert into x select grupa, tip, 0, 0, 0, sum(suma2) from d join g using (idgos) where dindata = '2022-01-01' group by grupa, tip")
db.execute("insert into x select grupa, tip, sum(restini + suma2), 0, 0, 0 from d join g using (idgos) where dindata < '2022-01-01' group by grupa, tip")
q = """select grupa || case when grupa in ('Impozit pe cladiri', 'Impozit pe teren intravilan', 'Impozit pe mijloace de transport')
              then case when tip = 'FIZICA' then ' PF' else ' PJ' end else '' end as gr,
       coalesce((select max(case when x.tip = 'FIZICA' then f else j end) from c where c.grupa = x.grupa), '') as code,
       case when grupa like 'Impozit%' then 'A' else 'B' end as ord, lr, lrmaj, lrmajc, cur from x"""
for row in db.execute("select gr, code, sum(lr), sum(lrmaj), sum(lrmajc), sum(cur) from (" + q + ") group by gr, code, ord order by ord, gr"):
    print("|".join([row[0], row[1]] + [str(v) for v in row[2:]]))
)PY",
                                          {core::dataFile("Gospodar.dbf"), core::dataFile("SoldCalc.dbf"),
                                           core::dataFile("ScVeterani.dbf"), core::dataFile("Datorii.dbf"),
                                           core::dataFile("CODCL.dbf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList fromLo;
    for (int i = 5; i <= 11; ++i) {
        const QStringList c = cells(lo[i]);
        QStringList row = {c[0], c[1]};
        // Arrears, increases, their 1 % and the tax are compared; the zero column and the two sums
        // derived on the sheet are not in the query. Blank cells become "0" because SQLite prints
        // its zeros.
        for (int k : {2, 3, 4, 7}) row << (c.value(k).isEmpty() ? "0" : c.value(k));
        fromLo << row.join("|");
    }
    EXPECT_EQ(fromLo.join("\n"), QString::fromUtf8(r.out).trimmed());
}

// Checks the totals without regard to groups, codes or suffixes, so an amount lost while grouping
// would show up as a difference.
TEST_F(CollectionLists, YearStartListTotalsAgreeWithSQLite)
{
    addBalance(ana, "Impozit pe cladiri", {{"DATORI", 100}, {"DEPOZI", 20}, {"MAJORI", 49}});
    addBalance(firma, "Taxa firma", {{"DATORI", 70}, {"DEPOZI", 5}, {"MAJORI", 250}});
    // All five exemptions differ from zero and belong to a taxpayer with no tax lines of its own.
    // They add 1 + 2 + 3 + 4 + 5 = 15 to the current tax: 120 + 15 = 135.
    exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCCLAD, SCCC, SCTI, SCAUTO, SCTE) VALUES (" + n(firma)
         + ", 1, 2, 3, 4, 5)");
    line(ana, "Impozit pe cladiri", QDate(2022, 1, 1), 120);
    // Both parts of an earlier line are arrears: 30 + 12 = 42, which with the balances 100 - 20
    // and 70 - 5 makes 187.
    line(firma, "Taxa firma", QDate(2021, 6, 1), 30, 12);
    line(firma, "Taxa firma", QDate(2022, 2, 1), 999); // in-year debit: neither

    ASSERT_TRUE(enforcement::reports::ReportToCollectAtYearStart(enforcement::TFInstiintari::instance()));
    const QStringList lo = producedByLibreOffice();
    // The total is found by its label since its row depends on how many groups appear. Staying at
    // -1 makes the assertion below stop the test before the list is indexed.
    int total = -1;
    for (int i = 0; i < lo.size(); ++i)
        if (lo[i].startsWith("TOTAL GENERAL")) total = i;
    ASSERT_GT(total, 0) << lo.join("\n").toStdString();
    const QStringList t = cells(lo[total]);
    const auto r = testsupport::runPython(R"PY(
import sys, sqlite3, dbf, datetime
db = sqlite3.connect(":memory:")
db.execute("create table g (idgos)")
db.execute("create table s (idgos, datori, depozi, majori)")
db.execute("create table v (idgos, total)")
db.execute("create table d (idgos, dindata, suma2, restini)")
n = lambda x: x or 0
for r in dbf.Table(sys.argv[1]).open(): db.execute("insert into g values (?)", (r.idgos,))
for r in dbf.Table(sys.argv[2]).open(): db.execute("insert into s values (?,?,?,?)", (r.idgos, n(r.datori), n(r.depozi), n(r.majori)))
for r in dbf.Table(sys.argv[3]).open(): db.execute("insert into v values (?,?)", (r.idgos, n(r.scclad) + n(r.sccc) + n(r.scti) + n(r.scauto) + n(r.scte)))
for r in dbf.Table(sys.argv[4]).open(): db.execute("insert into d values (?,?,?,?)", (r.idgos, r.dindata.isoformat(), n(r.suma2), n(r.restini)))
one = lambda q: db.execute(q).fetchone()[0] or 0
lr = one("select sum(datori - depozi) from s join g using (idgos)") + one("select sum(restini + suma2) from d join g using (idgos) where dindata < '2022-01-01'")
maj = one("select sum(majori) from s join g using (idgos)")
cur = one("select sum(total) from v join g using (idgos)") + one("select sum(suma2) from d join g using (idgos) where dindata = '2022-01-01'")
print("%d|%d|%d" % (lr, maj, cur))
)PY",
                                          {core::dataFile("Gospodar.dbf"), core::dataFile("SoldCalc.dbf"),
                                           core::dataFile("ScVeterani.dbf"), core::dataFile("Datorii.dbf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Cells 2, 3 and 7 are arrears, increases and current tax, here 187, 299 and 135. The script
    // prints with %d, which drops fractions, so the amounts in this test need to be whole.
    EXPECT_EQ(QStringList({t[2], t[3], t[7]}).join("|"), QString::fromUtf8(r.out).trimmed());
    // 1 % of 49 is 0, of 250 is 3 (2.5 rounded away from zero).
    EXPECT_EQ(t[4], "3");
}

} // namespace
