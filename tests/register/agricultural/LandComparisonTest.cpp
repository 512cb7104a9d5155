// The land comparison: a .pz3 imported into an empty register and compared
// with the register's live folder (worked by hand), then changed, listed
// and compared again; and the grouping of a larger random register against
// a python3 recomputation in SQLite.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include "platform/db/Quote.h"
#include "register/agricultural/AgriculturalImport.h"
#include "register/assessment/BulkAssessment.h"
#include "register/agricultural/LandComparison.h"
#include "register/agricultural/TDifTRA.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include "widgets/NumericEdit.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

using namespace regtest;
using reg::LandComparison;
using reg::LandDifference;

namespace {

// Joining into one std::string lets EXPECT_EQ print readable text and, for several lines, a
// line-by-line diff.
std::string lines(const QStringList &l) { return l.join('\n').toStdString(); }

// Renders a difference as eight fields joined by "|", with the three areas at four decimals. The
// tests compare this text directly with what land_compare.py prints, so field order, separator and
// decimals must change in both places together.
QStringList show(const QVector<LandDifference> &rows)
{
    QStringList out;
    for (const LandDifference &d : rows)
        out << QStringList{d.rol,
                           d.tip,
                           d.categ,
                           QString::number(d.idgos),
                           QString::number(d.nrlin),
                           d.tsup.toString4(),
                           d.rsup.toString4(),
                           d.dif.toString4()}
                   .join('|');
    return out;
}

// Fixture for the comparison tests: a generated sample archive and live register folder, plus two
// ways to get the differences, comparison() from the code under test and python() from a separate
// script. Both read the same data folder and the same live folder, so their results can be
// compared row by row.
class LandComparisonTest : public RegisterFixture {
protected:
    QString samples = home.file("samples");
    // Built from samples, so it has to stay declared after it: members are initialised in
    // declaration order.
    QString live = samples + "/live";
    void SetUp() override
    {
        QDir().mkpath(samples);
        // The script fills the samples folder with sample.pz3 and the live folder. A failure here
        // is fatal in SetUp, so the test body does not run on missing data.
        const auto r = testsupport::run(testsupport::python3(),
                                        {testsupport::sourcePath("tests/register/data/make_ra.py"), "sample", samples});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Deleni gets zone B here while Valea has no row. The debit lists below show the effect:
        // areas of roll 12 in Deleni go to columns such as L4B, the area of roll 16 in Valea to
        // L1A.
        exec("INSERT INTO " + path("DefZone.dbf")
             + " (ID, LOCALIT, ZONA, RANG) VALUES (1, \"Deleni\", \"B\", \"III\")");
    }
    // Builds a new comparison on every call, so a test can write to the tables and compare again.
    // The year 2022 must match the one python() passes to the script.
    LandComparison comparison(const QString &folder) const
    {
        return LandComparison({core::folders().data, folder, 2022, "A"});
    }
    QStringList python() const
    {
        const auto r =
            testsupport::run(testsupport::python3(), {testsupport::sourcePath("tests/register/data/land_compare.py"),
                                                      core::folders().data, live, "2022"});
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a function that returns a list.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Dropping empty parts removes the one after the final newline, which would otherwise
        // count as a difference.
        return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(LandComparisonTest, FolderChecks)
{
    EXPECT_EQ(comparison("-").checkFolder(), "\rAlegeti de la Adminitrare Cale Data Reg.Agr.!");
    // The folder exists but is not an agricultural register, which gives a different message from
    // the unset path "-". An empty string means the folder is accepted.
    EXPECT_EQ(comparison(home.path()).checkFolder(),
              "\rCalea Data Reg.Agr. " + home.path()
                  + " nu este corecta!\rVerificati in Administrare Cale Data Reg.Agr.");
    EXPECT_EQ(comparison(live).checkFolder(), "");
}

TEST_F(LandComparisonTest, ImportedThenComparedThenListed)
{
    reg::AgriculturalImport imp({core::folders().data, core::folders().program, 2022, "A", 4});
    // unpack returns an empty string on success; prune and transfer then work on what it unpacked,
    // so the three calls keep this order.
    ASSERT_EQ(imp.unpack(samples + "/sample.pz3"), "");
    imp.prune();
    imp.transfer(true, true);
    // Assessed: the land tax of the imported pages is written; the pages stay.
    reg::BulkAssessment().run({"Deleni", "Valea"});
    EXPECT_GT(count("Datorii.dbf", "IDGOS=1 AND GRUPA=\"Impozit pe teren extravilan\""), 0);

    // The comparison's own mapping: category 4 is E4 - E5 (0.3, the import
    // also took E6 off: 0.2), E16 counts under category 10, not 11; E1 of
    // 12345.5 m2 was rounded to 1.2346 ha by the import, cut to 1.2345 here.
    QVector<LandDifference> rows = comparison(live).differences();
    // The last number is the taxpayer's area minus the register's: 0.2000 - 0.3000 = -0.1000 for
    // category 4. The sign later decides the list: negative rows become debits, positive ones
    // deductions.
    EXPECT_EQ(lines(show(rows)),
              lines({"12|extravilan|Vie pana la intrarea pe rod|1|4|0.2000|0.3000|-0.1000",
                     "12|extravilan|Teren cu apa, fara amenajari piscicole|1|10|0.0000|0.3000|-0.3000",
                     "12|extravilan|Teren cu amenajari piscicole|1|11|0.3000|0.0000|0.3000",
                     "16|extravilan|Teren arabil|4|1|1.2346|1.2345|0.0001"}));
    EXPECT_EQ(lines(show(rows)), lines(python()));

    // One difference more: a roll only the register holds.
    exec("INSERT INTO " + db::quote(live + "/Identificare.dbf") + " (IDID, IDVOL, ROL) VALUES (40, 1, \"77\")");
    // 5000 m2 in EXTRA1 becomes 0.5000 ha of category 1. No taxpayer has roll 77, so the row
    // carries -1 as its taxpayer id and cannot be listed.
    exec("INSERT INTO " + db::quote(live + "/Cap2a.dbf") + " (IDID, ANUL, EXTRA1) VALUES (40, 2022, 5000)");
    rows = comparison(live).differences();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(show({rows.last()}).first(), "77|extravilan|Teren arabil|-1|1|0.0000|0.5000|-0.5000");
    EXPECT_EQ(rows.last().zona, "A");
    EXPECT_FALSE(rows.last().listable());
    EXPECT_EQ(lines(show(rows)), lines(python()));

    // The debit list: the two missing areas of roll 12, not roll 77.
    core::Settings::SetCounterValue("Server", "IDDEB", "300");
    // writeList returns the number of rows written and removes them from rows, so the same vector
    // is passed on to the next calls. The counter set to 300 gives the ids 300 and 301, and VAL1
    // holds the difference without its sign, so -0.1000 is stored as 0.1.
    EXPECT_EQ(comparison(live).writeList(rows, LandComparison::List::Debits, 5, QDate(2022, 3, 10)), 2);
    EXPECT_EQ(
        lines(dump("Debit.dbf",
                   "IDDEB,IDGOS,GRUPA,FISIER,DOCJUS,NR,CATEG,DENUM,DINDATA,PENDATA,CAMP1,VAL1,CAMP2,SUMAINI,SUMAC", "",
                   "IDDEB")),
        lines({"IDDEB=300|IDGOS=1|GRUPA=Impozit pe teren extravilan|FISIER=PAG1|DOCJUS=BD|NR=5|CATEG=Cumparare|"
               "DENUM=Vie pana la intrarea pe rod|DINDATA=10.03.2022|PENDATA=10.04.2022|CAMP1=L4B|VAL1=0.1|CAMP2=|"
               "SUMAINI=0|SUMAC=0",
               "IDDEB=301|IDGOS=1|GRUPA=Impozit pe teren extravilan|FISIER=PAG1|DOCJUS=BD|NR=5|CATEG=Cumparare|"
               "DENUM=Teren cu apa, fara amenajari piscicole|DINDATA=10.03.2022|PENDATA=10.04.2022|CAMP1=L10B|"
               "VAL1=0.3|CAMP2=|SUMAINI=0|SUMAC=0"}));
    // Exactly the written rows left the list; a second debit list has nothing.
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(comparison(live).writeList(rows, LandComparison::List::Debits, 6, QDate(2022, 3, 10)), 0);
    // The two positive rows, 0.3000 on roll 12 and 0.0001 on roll 16, go out as deductions, marked
    // BS and Vanzare instead of BD and Cumparare. Only roll 77 is left in rows.
    EXPECT_EQ(comparison(live).writeList(rows, LandComparison::List::Deductions, 7, QDate(2022, 3, 10)), 2);
    EXPECT_EQ(lines(dump("Debit.dbf", "CATEG,DOCJUS,NR,CAMP1,VAL1", "DOCJUS=\"BS\"", "IDDEB")),
              lines({"CATEG=Vanzare|DOCJUS=BS|NR=7|CAMP1=L11B|VAL1=0.3",
                     "CATEG=Vanzare|DOCJUS=BS|NR=7|CAMP1=L1A|VAL1=0.0001"}));
    EXPECT_EQ(rows.size(), 1);
    // Compared again, the lists cancel their differences.
    EXPECT_EQ(lines(show(comparison(live).differences())),
              lines({"77|extravilan|Teren arabil|-1|1|0.0000|0.5000|-0.5000"}));
    EXPECT_EQ(lines(show(comparison(live).differences())), lines(python()));
}

// When two taxpayers share a roll, a difference on it cannot be assigned to one of them. It is
// still reported, but neither list may write it.
TEST_F(LandComparisonTest, RollOfTwoTaxpayersGetsNoDebit)
{
    const qint64 a = addTaxpayer("UNU", "12", "Deleni");
    addTaxpayer("DOI", "12", "Valea");
    setPage("Pag1.dbf", a, {{"L1B", 1}});
    QVector<LandDifference> rows = comparison(live).differences();
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(rows.isEmpty());
    for (const LandDifference &d : rows) EXPECT_FALSE(d.listable()) << d.categ.toStdString();
    EXPECT_EQ(comparison(live).writeList(rows, LandComparison::List::Deductions, 1, QDate(2022, 3, 10)), 0);
    EXPECT_EQ(comparison(live).writeList(rows, LandComparison::List::Debits, 1, QDate(2022, 3, 10)), 0);
    EXPECT_EQ(count("Debit.dbf"), 0);
}

TEST_F(LandComparisonTest, GroupingAgainstSqlite)
{
    // The fixed seed makes the random register the same on each run, so a mismatch can be
    // reproduced.
    QRandomGenerator rnd(29);
    const QStringList cats = {"Teren arabil",  "Pasuni - fanete",   "Vie pe rod",
                              "Livada pe rod", "Curti-constructii", "Pasune"};
    auto value = [&]() { return QString::number(rnd.bounded(0, 30000) / 10000.0, 'f', 4); };
    for (int i = 1; i <= 40; ++i) {
        // Two special rolls: taxpayer 7 gets the non-numeric R9, and taxpayer 8 shares roll 5 with
        // taxpayer 5. That leaves rolls 7 and 8 of the live folder without a taxpayer.
        const QString rol = i == 7 ? "R9" : QString::number(i == 8 ? 5 : i);
        const qint64 id = addTaxpayer("CONTRIBUABIL " + QString::number(i), rol, i % 2 ? "Deleni" : "Valea");
        QMap<QString, double> pag1, pag4;
        for (int k = 0; k < 4; ++k) {
            // Inserting a column name twice overwrites the earlier value, so a taxpayer may end up
            // with fewer than four areas per page.
            pag1.insert(QString("L%1%2").arg(rnd.bounded(1, 12)).arg(QChar('A' + rnd.bounded(0, 5))),
                        value().toDouble());
            pag4.insert(QString("AL%1%2").arg(rnd.bounded(1, 9)).arg(QChar('A' + rnd.bounded(0, 6))),
                        value().toDouble());
        }
        pag4.insert(QString("CC%1").arg(QChar('A' + rnd.bounded(0, 6))), rnd.bounded(0, 900));
        setPage("Pag1.dbf", id, pag1);
        setPage("Pag4.dbf", id, pag4);
        // Every fifth taxpayer also gets a line in the debit table: a purchase for 5, 15, 25 and
        // 35, a sale for 10, 20, 30 and 40. Both sides must take these into account in the same
        // way.
        if (i % 5 == 0) {
            const QString denum = cats[rnd.bounded(0, 4)];
            addDebit(id, {},
                     {{"IDDEB", i},
                      {"CATEG", i % 10 ? "Cumparare" : "Vanzare"},
                      {"FISIER", i % 3 ? "PAG1" : "PAG4"},
                      {"DENUM", denum},
                      {"VAL1", value()}});
        }
    }
    const QString ident = db::quote(live + "/Identificare.dbf"), cap = db::quote(live + "/Cap2a.dbf");
    // The sample's own rows are removed so that the live folder holds just the random rolls.
    exec("DELETE FROM " + ident + " WHERE 1=1");
    exec("DELETE FROM " + cap + " WHERE 1=1");
    for (int i = 1; i <= 45; ++i) {
        // Numbers 41 to 45 become rolls 941 to 945, which no taxpayer has.
        const QString rol = i > 40 ? "9" + QString::number(i) : QString::number(i);
        exec(QString("INSERT INTO %1 (IDID, IDVOL, ROL, ANULAT) VALUES (%2, 1, \"%3\", \"%4\")")
                 .arg(ident)
                 .arg(i)
                 .arg(rol)
                 .arg(i == 3 ? "DA" : ""));
        // Roll 4 has land only for 2021, and roll 3 above is marked ANULAT; both are cases the
        // code and the script must treat alike.
        QStringList cols{"IDID", "ANUL"}, vals{QString::number(i), i == 4 ? "2021" : "2022"};
        for (int k = 0; k < 6; ++k) {
            cols << QString("%1%2").arg(rnd.bounded(0, 2) ? "EXTRA" : "INTRA").arg(rnd.bounded(1, 17));
            // Areas in steps of half a square metre, finer than four decimals of a hectare, so the
            // cutting of the register's areas is exercised too.
            vals << QString::number(rnd.bounded(0, 400000) / 2.0, 'f', 1);
        }
        // An INSERT may name a column only once. IDID and ANUL come first and are distinct, so
        // shortening vals to the same length keeps them aligned; which random area is dropped does
        // not matter.
        cols.removeDuplicates();
        vals = vals.mid(0, cols.size());
        exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(cap, cols.join(", "), vals.join(", ")));
    }
    const QStringList ours = show(comparison(live).differences());
    // Guards against both sides agreeing on an empty or nearly empty result.
    EXPECT_GT(ours.size(), 100);
    EXPECT_EQ(lines(ours), lines(python()));
}

} // namespace

// The window over the differences: the list buttons and the export read by
// xlrd and LibreOffice.

namespace {

TEST_F(LandComparisonTest, WindowListsAndExports)
{
    reg::AgriculturalImport imp({core::folders().data, core::folders().program, 2022, "A", 4});
    ASSERT_EQ(imp.unpack(samples + "/sample.pz3"), "");
    imp.prune();
    imp.transfer(true, true);
    core::Settings::WriteSetting("Server", "BDDifNr", "4");
    reg::TDifTRA window(comparison(live));
    MessageBoxRecorder boxes({mrOk, mrDa, mrOk});
    ProblemRecorder problems;
    platform::OpenRecorder opened;
    QVector<LandDifference> rows = comparison(live).differences();
    // The window shows modally; its buttons are driven directly here.
    window.ShowDifferences({});
    EXPECT_EQ(boxes.last().text, "\rNu exista nicio diferenta!");
    reg::TDifTRA shown(comparison(live));
    // Queued before ShowDifferences blocks below, so it runs inside the window's modal loop. The
    // close() at its end is what lets that call return.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(shown.BDBut->isEnabled());
        EXPECT_TRUE(shown.BSBut->isEnabled());
        EXPECT_EQ(shown.BDNr->text(), "4");
        // A number of 0 counts as missing: the problem is reported and nothing is written, so the
        // next click with 5 still finds both debit rows.
        shown.BDNr->SetInitial("0");
        shown.BDButClick();
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls().first().text, "Lipsa Numar borderou!");
        shown.BDNr->SetInitial("5");
        shown.BDButClick();
        EXPECT_EQ(boxes.last().text, "\rBorderoul 5 a fost operat!");
        // Both negative rows are written, so there is nothing left to debit; the two positive rows
        // keep the deduction button enabled.
        EXPECT_FALSE(shown.BDBut->isEnabled());
        EXPECT_TRUE(shown.BSBut->isEnabled());
        EXPECT_EQ(shown.rows().size(), 2);
        shown.Button2Click();
        shown.close();
    });
    shown.ShowDifferences(rows);
    // The number used is saved, replacing the 4 stored before the window was made.
    EXPECT_EQ(core::Settings::ReadSetting("Server", "BDDifNr"), "5");
    EXPECT_EQ(count("Debit.dbf", "DOCJUS=\"BD\""), 2);
    ASSERT_EQ(opened.opened().size(), 1);
    const QString xls = opened.opened().first();
    EXPECT_EQ(shown.exported(), xls);

    // Prints the non-blank cells of each non-blank row. xlrd returns numbers as floats, so the row
    // number appears as 1.0, and the register's zero area is missing between the two values 0.3.
    const auto py = testsupport::runPython(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "for r in range(s.nrows):\n"
        "    v = [str(c.value) for c in s.row(r) if str(c.value).strip()]\n"
        "    if v: print('|'.join(v))\n",
        {xls});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    const QStringList out = QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(out.contains("Diferente Birlova - Registru Agricol"));
    EXPECT_TRUE(out.contains("la data de 10.03.2022"));
    // What the debit list left; a zero area is an empty cell.
    EXPECT_TRUE(out.contains("1.0|POPESCU ION|Deleni|12|extravilan|Teren cu amenajari piscicole|0.3|0.3"))
        << py.out.toStdString();
    EXPECT_TRUE(out.contains("2.0|VASILE DAN|Valea|16|extravilan|Teren arabil|1.2346|1.2345|0.0001"))
        << py.out.toStdString();
    // Counts all non-blank rows, so a debit row still in the export after being written would show
    // up here.
    EXPECT_EQ(out.size(), 6);

    // A second reader, LibreOffice, converts the same workbook, so the check does not rest on xlrd
    // alone.
    const QStringList csv = testsupport::convertOnce({xls}, "csv", home.file("csv"));
    ASSERT_EQ(csv.size(), 1);
    const QString text = QString::fromUtf8(testsupport::readFile(csv.first()));
    EXPECT_TRUE(text.contains("VASILE DAN")) << text.toStdString();
    EXPECT_TRUE(text.contains("Registrul Agricol"));
}

} // namespace

namespace {

TEST_F(LandComparisonTest, MenuItemOnTheSettingsFolder)
{
    MessageBoxRecorder boxes;
    // The menu action takes the folder from this setting when it is called, so the test changes it
    // between the two calls.
    settings().setTypedText("CaleRA", "-");
    reg::CompareLandWithRegister(nullptr);
    EXPECT_EQ(boxes.last().heading, "Compara terenuri");
    EXPECT_EQ(boxes.last().text, "\rAlegeti de la Adminitrare Cale Data Reg.Agr.!");
    // The live folder holds no land of the register's taxpayers here: only
    // the register's own rolls differ; with an empty register folder none.
    const QString empty = home.file("gol");
    QDir().mkpath(empty);
    // The three tables with a few columns and no rows are enough for the folder to pass the check,
    // so the second call reaches the comparison.
    exec("CREATE TABLE " + db::quote(empty + "/Cap2b.dbf") + " (IDID DECIMAL(10,0))");
    exec("CREATE TABLE " + db::quote(empty + "/Identificare.dbf")
         + " (IDID DECIMAL(10,0), ROL CHAR(9), ANULAT CHAR(2))");
    exec("CREATE TABLE " + db::quote(empty + "/Cap2a.dbf") + " (IDID DECIMAL(10,0), ANUL DECIMAL(4,0))");
    settings().setTypedText("CaleRA", empty);
    reg::CompareLandWithRegister(nullptr);
    EXPECT_EQ(boxes.last().text, "\rNu exista nicio diferenta!");
}

} // namespace
