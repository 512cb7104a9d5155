// The calculation sheets read by tools nobody here wrote: LibreOffice
// computes each category's rounded tax from the quantities and tariffs the
// sheet carries, and it equals the SUMA2 the assessment writes; the vehicle
// sheet lists the files in the register at 1 January and the vehicle lines
// with their total; xlrd finds no marker left and the sheets' names.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "platform/ShellOpen.h"
#include "register/assessment/CalculationSheets.h"
#include "register/taxpayers/CalculationSheetInputs.h"
#include "register/taxpayers/TGospodarii.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QListWidget>
#include <QTemporaryDir>

using namespace reg;

namespace {

// Each test builds a small taxpayer, produces one spreadsheet, and compares the recomputed cells
// with hand-worked figures. Most tests also compare them with the tax lines already stored in
// Datorii.dbf. The fixture stores tariffs, then page quantities, then runs the assessment, so
// tariffs and quantities must be in place before the stored amounts exist to compare with.
// Generated sheets are turned into rows of text for checking, and separately opened by a Python
// reader that looks at the raw cells. The window is prepared last and finished after each test.
class CalculationSheetsTest : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        settings().setText("ICCA", "0.5");
        settings().setText("ICCB", "0.4");
        settings().setText("IA11", "30");
        settings().setText("IA12", "24");
        settings().setText("EC1ZA", "40");
        settings().setText("EC1ZB", "37");
        settings().setText("EC2ZA", "28");
        settings().setText("AUTO2", "75");
        settings().setText("AUTO1", "60");
        id = addTaxpayer("POPESCU ION", "101", "BIRLOVA");
        setPage("Pag4.dbf", id, {{"CCA", 500}, {"CCB", 125}, {"AL1A", 0.15}, {"AL1B", 0.25}});
        setPage("Pag1.dbf", id, {{"L1A", 0.5}, {"L1B", 0.25}, {"L2A", 1.2345}});
        setPage("Pag5.dbf", id, {{"AUTO2", 1}, {"AUTO1", 2}});
        // This fills the Datorii.dbf lines that suma2 reads later. A tariff or page set after this
        // point would change the sheet's side of a comparison without changing the stored side.
        EXPECT_TRUE(TaxpayerAssessment().AssessTaxpayer(id).assessed());
        window.setLocalities({"BIRLOVA"});
        window.Prepare();
    }
    void TearDown() override { window.Finish(); }
    // The sheet as LibreOffice computes it: rows of cells.
    QList<QStringList> csv(const QString &xls)
    {
        // The filter options ask for comma separators, double quotes as text delimiter, UTF-8, and
        // numbers written as the cells show them, which is why the tests can compare cells as
        // plain text such as 0.5 or 1.2345.
        const QStringList out = testsupport::convertOnce(
            {xls}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", dir.filePath("csv"));
        QList<QStringList> rows;
        // The split knows nothing of quoting, so a comma inside a cell would shift every column
        // after it. Fixture names, localities and settings that reach a sheet must therefore
        // contain no comma.
        for (const QString &line : QString::fromUtf8(testsupport::readFile(out.value(0))).split('\n'))
            rows << line.split(',');
        return rows;
    }
    qint64 suma2(const QString &group, const QString &denum)
    {
        // A dumped row starts with the column name and one more character, six in all for SUMA2,
        // and mid(6) leaves the amount. With no matching line the result is -1, which cannot be
        // mistaken for a tax of 0.
        const QStringList r =
            dump("Datorii.dbf", "SUMA2",
                 "IDGOS=" + QString::number(id) + " AND GRUPA=\"" + group + "\" AND DENUM=\"" + denum + "\"", "");
        return r.isEmpty() ? -1 : r[0].mid(6).toLongLong();
    }
    QString xlrd(const QString &xls)
    {
        // Prints the first sheet's name, a bar, then the text cells that start with # or % or
        // contain an opening square bracket. A sheet with nothing left over therefore gives its
        // name and a bare bar, as in "Intravilan|".
        const auto r = testsupport::runPython(
            "import sys, xlrd\n"
            "b = xlrd.open_workbook(sys.argv[1])\n"
            "s = b.sheet_by_index(0)\n"
            "left = [v for r in range(s.nrows) for v in s.row_values(r) if isinstance(v, str) and "
            "(v.startswith('#') or v.startswith('%') or '[' in v)]\n"
            "print(s.name + '|' + ','.join(left))\n",
            {xls});
        return r.out.trimmed();
    }
    TGospodarii window;
    QTemporaryDir dir;
    qint64 id = 0;
};

} // namespace

TEST_F(CalculationSheetsTest, LandInside)
{
    window.ListView1->setCurrentRow(4);
    // The recorder has to exist before the sheet is made, as it notes the files opened from then
    // on.
    platform::OpenRecorder opened;
    const QString xls = CalculationSheets::LandInside(LandInsideSheetInput(window));
    ASSERT_EQ(opened.opened(), QStringList{xls});
    const QList<QStringList> rows = csv(xls);
    // Row 17, the total, is indexed below, so at least 18 rows must exist; the assertion stops the
    // test before an out-of-range access.
    ASSERT_GE(rows.size(), 18);
    EXPECT_EQ(rows[0][0], "CALCUL TEREN INTRAVILAN");
    EXPECT_EQ(rows[1][1], "101");
    EXPECT_EQ(rows[3][1], "POPESCU ION");
    // Yards: 500 m2 x 0.5 + 125 m2 x 0.4 = 300.
    EXPECT_EQ(rows[8].mid(1, 4), QStringList({"500", "0.5", "125", "0.4"}));
    EXPECT_EQ(rows[8][14], "300");
    EXPECT_EQ(rows[8][14].toLongLong(), suma2("Impozit pe teren intravilan", "Curti cu constructii"));
    // Arable: 0.15 ha x 30 + 0.25 ha x 24 = 10.5, rounded 11.
    EXPECT_EQ(rows[9].mid(1, 4), QStringList({"0.15", "30", "0.25", "24"}));
    EXPECT_EQ(rows[9][13], "10.5");
    EXPECT_EQ(rows[9][14], "11");
    EXPECT_EQ(rows[9][14].toLongLong(), suma2("Impozit pe teren intravilan", "Teren arabil"));
    EXPECT_EQ(rows[17][0], "TOTAL");
    // The total adds the rounded category taxes: 300 + 11 = 311.
    EXPECT_EQ(rows[17][14], "311");
    EXPECT_EQ(xlrd(xls), "Intravilan|");
}

TEST_F(CalculationSheetsTest, LandOutsideOnItsOwnNamedSheet)
{
    window.ListView1->setCurrentRow(2);
    platform::OpenRecorder opened;
    const QString xls = CalculationSheets::LandOutside(LandOutsideSheetInput(window));
    const QList<QStringList> rows = csv(xls);
    ASSERT_GE(rows.size(), 20);
    EXPECT_EQ(rows[0][0], "CALCUL TEREN EXTRAVILAN");
    // Arable: 0.5 x 40 + 0.25 x 37 = 29.25 -> 29; pasture: 1.2345 x 28 = 34.566 -> 35.
    EXPECT_EQ(rows[8].mid(1, 4), QStringList({"0.5", "40", "0.25", "37"}));
    EXPECT_EQ(rows[8][12], "29");
    EXPECT_EQ(rows[8][12].toLongLong(), suma2("Impozit pe teren extravilan", "Teren arabil"));
    // All four decimals of the area must survive, since the tax is worked out from them.
    EXPECT_EQ(rows[9][1], "1.2345");
    EXPECT_EQ(rows[9][12], "35");
    EXPECT_EQ(rows[9][12].toLongLong(), suma2("Impozit pe teren extravilan", "Pasuni - fanete"));
    EXPECT_EQ(rows[19][0], "TOTAL");
    EXPECT_EQ(rows[19][12], "64");
    EXPECT_EQ(xlrd(xls), "Extravilan|");
}

// The sheet needs only the values it shows: no register window is read.
TEST_F(CalculationSheetsTest, LandOutsideFromValuesAlone)
{
    // The input carries areas but no tariffs; the 40, 37 and 28 expected below are the ones SetUp
    // stored in the settings.
    LandSheetInput in;
    in.rol = "7";
    in.locality = "DEALU";
    in.name = "IONESCU ANA";
    in.zones = {"Zona A", "Zona B"};
    // The outer list follows the sheet's category rows and the inner one the zones. The second
    // category gives a single zone, so its tax comes from that zone alone.
    in.areas = {{Currency::fromText("1"), Currency::fromText("0.2")}, {Currency::fromText("2")}};
    platform::OpenRecorder opened;
    const QString xls = CalculationSheets::LandOutside(in);
    ASSERT_EQ(opened.opened(), QStringList{xls});
    const QList<QStringList> rows = csv(xls);
    ASSERT_GE(rows.size(), 20);
    EXPECT_EQ(rows[1][1], "7");
    EXPECT_EQ(rows[3][1], "IONESCU ANA");
    // Arable: 1 x 40 + 0.2 x 37 = 47.4 -> 47; pasture: 2 x 28 = 56.
    EXPECT_EQ(rows[8].mid(1, 4), QStringList({"1", "40", "0.2", "37"}));
    EXPECT_EQ(rows[8][12], "47");
    EXPECT_EQ(rows[9][1], "2");
    EXPECT_EQ(rows[9][12], "56");
    EXPECT_EQ(rows[19][12], "103");
}

TEST_F(CalculationSheetsTest, VehiclesInTheRegisterAtTheYearStartAndTheLastAssessment)
{
    const int d = 44562; // 01.01.2022
    // A file is listed when DataIn is before d and DataOut is either 0, meaning not removed, or at
    // least d. For REMOVED-2021, DataOut is d - 1, so it had already left by 1 January.
    const auto file = [&](int iddeta, const char *nr, int in, int out) {
        exec(QString("INSERT INTO %1 (IDGOS, IDDETA, NrDos, TipAuto, Marca, Capacit, Tonaj, DataIn, DataOut) VALUES "
                     "(%2, %3, \"%4\", \"Autoturism electric\", \"DACIA\", 1500, 0, %5, %6)")
                 .arg(path("AutoDet.dbf"))
                 .arg(id)
                 .arg(iddeta)
                 .arg(nr)
                 .arg(in)
                 .arg(out));
    };
    file(1, "TAKEN-IN-JAN1", d, 0);          // taken in on 1 January: left out
    file(2, "REMOVED-JAN1", d - 300, d);     // removed on 1 January: listed
    file(3, "IN-REGISTER", d - 10, 0);       // listed
    file(4, "REMOVED-2021", d - 300, d - 1); // left out
    settings().setText("PrimariaLab", "PRIMARIA BIRLOVA");
    platform::OpenRecorder opened;
    const QString xls = CalculationSheets::Vehicles(id, "101", "POPESCU ION");
    const QList<QStringList> rows = csv(xls);
    // The rows are joined into one text so that a whole line can be searched for without fixing
    // its row number.
    QStringList text;
    for (const QStringList &r : rows) text << r.join('|');
    const QString all = text.join('\n');
    EXPECT_TRUE(all.contains("PRIMARIA BIRLOVA|||ANUL|2022")) << all.toStdString();
    EXPECT_TRUE(all.contains("Autovehicule in evidenta la data de 01.01.2022"));
    // The leading number counts listed files only: TAKEN-IN-JAN1 was inserted first, yet
    // REMOVED-JAN1 is number 1.
    EXPECT_TRUE(all.contains("1|REMOVED-JAN1|Autoturism electric|DACIA|1500|\n")) << all.toStdString();
    EXPECT_TRUE(all.contains("2|IN-REGISTER|Autoturism electric|DACIA|1500|\n"));
    EXPECT_FALSE(all.contains("TAKEN-IN-JAN1"));
    EXPECT_FALSE(all.contains("REMOVED-2021"));
    // The assessed lines with the tax per unit and the total.
    const QStringList lines =
        dump("Datorii.dbf", "DENUM, CANT, SUMA2",
             "IDGOS=" + QString::number(id) + " AND GRUPA=\"Impozit pe mijloace de transport\" AND SUMA2<>0", "DENUM");
    // SetUp declares two vehicle quantities, AUTO2 and AUTO1, giving two taxed lines. The fixed
    // count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(lines.size(), 2);
    qint64 total = 0;
    for (const QString &l : lines) {
        const QStringList f = l.split('|');
        // The offsets skip each column name and the character after it: six for DENUM and SUMA2,
        // five for CANT.
        const QString denum = f[0].mid(6), cant = f[1].mid(5), suma = f[2].mid(6);
        total += suma.toLongLong();
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const QStringList &r) { return r.value(0) == denum; });
        ASSERT_NE(it, rows.end()) << denum.toStdString();
        EXPECT_EQ((*it)[1], cant);
        EXPECT_EQ((*it)[3], suma);
        // The tax per unit is not stored in the dumped line, so it is derived as amount divided by
        // quantity and compared as a number rather than as text.
        EXPECT_DOUBLE_EQ((*it)[2].toDouble(), suma.toDouble() / cant.toDouble());
    }
    const auto totalRow =
        std::find_if(rows.begin(), rows.end(), [](const QStringList &r) { return r.value(0) == "TOTAL"; });
    // Dereferencing the end iterator is undefined, so a missing total row must stop the test here.
    ASSERT_NE(totalRow, rows.end());
    EXPECT_EQ((*totalRow)[3].toLongLong(), total);
    EXPECT_EQ(xlrd(xls), "FisaAuto|");
}
