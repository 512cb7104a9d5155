// The simple lists on a small fixture, read back by xlrd and by LibreOffice
// (formulas computed): the vehicle files with "-" for no exit, the
// exemptions with empty zero cells, the heavy vehicles without the
// unregistered line, the persons of a type, the number of persons of a
// locality or of all, the dispatch lists of the operator's documents of the
// period with both ends; every total equal to the sum of its rows.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "core/AdminSettings.h"
#include "core/EditableTemplates.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/simple/SimpleLists.h"
#include <QFile>

namespace {

using db::Value;
using enftest::cells;
namespace rep = enforcement::reports;

// Runs list reports on records written into the fixture's tables and compares the finished
// workbook cell by cell. SetUp stores three taxpayers; a test adds the rows it needs, calls one
// report with the shared window w, then reads the result. The raw rows show what was written,
// including cell formats, while the LibreOffice rows show what the formulas give. A test that runs
// several reports has to clear the list of opened files between them, because the shared helper
// expects exactly one.
class SimpleLists : public enftest::EnforcementFixture {
protected:
    enforcement::TFInstiintari &w = enforcement::TFInstiintari::instance();

    static Value N(double x) { return Value::fromNumber(x); }
    static Value S(const QString &x) { return Value::fromText(x); }
    // The values are pasted into the SQL text between double quotes, so a double quote inside one
    // would have to be doubled by the caller. NRPERS is overwritten on each call, with 0 when
    // persons is left out.
    void address(qint64 id, const QString &street, const QString &rest, int persons = 0)
    {
        exec("UPDATE " + path("Gospodar.dbf") + " SET STRADA=\"" + street + "\", ADRESA=\"" + rest
             + "\", NRPERS=" + QString::number(persons) + " WHERE IDGOS=" + QString::number(id));
    }
    // Runs a list and returns the sheet as LibreOffice computes it.
    QStringList viaLibreOffice(bool ok)
    {
        // These checks do not stop the helper, so the sheet is still read after a failed report
        // and the caller's own comparison adds its message.
        EXPECT_TRUE(ok);
        // Counts the files opened since the start of the test or the last opened.clear(). A second
        // report without a clear in between would fail here.
        EXPECT_EQ(opened.opened().size(), 1);
        EXPECT_TRUE(enftest::noMarkerLeft(produced().rows));
        return producedByLibreOffice();
    }
    qint64 ana = 0, bob = 0, firma = 0;
    // The three taxpayers differ on purpose: Ana has a full address and 4 persons, Bob has an
    // empty street and 3 persons, Firma is a legal person with neither address nor number. The
    // expected rows below depend on these gaps.
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Primaria Birlova");
        ana = addTaxpayer("Ana", "3", "Vale");
        bob = addTaxpayer("Bob", "10", "Deal");
        firma = addTaxpayer("Firma", "7", "Vale", "JURIDICA");
        address(ana, "Morii", "nr. 5", 4);
        address(bob, "", "nr. 2", 3);
    }
};

TEST_F(SimpleLists, VehicleFilesWithTheirExitDates)
{
    // 44600 = 07.02.2022; 44000 = 18.06.2020.
    insert("AutoDet.dbf", {{"IDGOS", N(ana)},
                           {"IDDETA", N(1)},
                           {"NrDos", S("12")},
                           {"Marca", S("Dacia")},
                           {"Combus", S("benzina")},
                           {"AnulF", N(2010)},
                           {"Capacit", N(1400)},
                           {"DataIn", N(44000)},
                           {"DataOut", N(0)}});
    // Same entry day as Ana's car but with an exit day, so the two rows differ in how the exit
    // columns are filled.
    insert("AutoDet.dbf", {{"IDGOS", N(firma)},
                           {"IDDETA", N(2)},
                           {"NrDos", S("13")},
                           {"Marca", S("MAN")},
                           {"Combus", S("motorina")},
                           {"AnulF", N(2015)},
                           {"Capacit", N(12000)},
                           {"DataIn", N(44000)},
                           {"DataOut", N(44600)}});
    const QStringList lo = viaLibreOffice(rep::ReportVehicleList(w));
    // Five heading rows and two vehicles, with no total row. The assertion has to stop the test
    // here, since the lines below index into lo.
    ASSERT_EQ(lo.size(), 7) << lo.join("\n").toStdString();
    EXPECT_EQ(cells(lo[3]).mid(0, 3), (QStringList{"Nr.", "Numar", "ROL"}));
    EXPECT_EQ(cells(lo[5]).mid(0, 12), (QStringList{"1", "12", "3", "FIZICA", "Ana", "1234567890123", "Vale",
                                                    "str.Morii nr. 5", "Dacia", "benzina", "2010", "1400"}));
    // DataOut 0 stands for a vehicle still on file, which the list shows as a dash and not as a
    // date.
    EXPECT_EQ(cells(lo[5])[13], "-");
    EXPECT_EQ(cells(lo[6]).mid(0, 12), (QStringList{"2", "13", "7", "JURIDICA", "Firma", "1234567890123", "Vale",
                                                    "str.", "MAN", "motorina", "2015", "12000"}));
    // Column 13 must merely differ from the dash; the exact exit day is checked through column 14,
    // where the stored number comes back unchanged.
    EXPECT_NE(cells(lo[6])[13], "-");
    EXPECT_EQ(cells(lo[6])[14], "44600");
    // The day numbers are date cells.
    const QStringList raw = produced().rows;
    // The raw reading shows column 12 as a date because of the cell's format. 1 January 2020 is
    // day 43831, and 169 days later, day 44000, is 18 June.
    EXPECT_EQ(cells(raw[5])[12], "18.06.2020");
    EXPECT_EQ(cells(raw[6])[12], "18.06.2020");
}

TEST_F(SimpleLists, ExemptionsWithEmptyZeroCellsAndTotals)
{
    exec("UPDATE " + path("Gospodar.dbf") + " SET SCCLAD=100 WHERE IDGOS=" + QString::number(ana));
    // Gospodar and ScVeterani share these field names. For SCCLAD the value set here goes to
    // column 5 and the one from ScVeterani to column 6, so Bob's pair reads 50 and 30.
    exec("UPDATE " + path("Gospodar.dbf")
         + " SET SCCLAD=50, SCCC=50, SCTI=50, SCTE=50, SCAUTO=50 WHERE IDGOS=" + QString::number(bob));
    insert("ScVeterani.dbf", {{"IDSCUT", N(1)}, {"IDGOS", N(ana)}, {"SCCLAD", N(120)}});
    insert("ScVeterani.dbf", {{"IDSCUT", N(2)},
                              {"IDGOS", N(bob)},
                              {"SCCLAD", N(30)},
                              {"SCCC", N(4)},
                              {"SCTI", N(6)},
                              {"SCTE", N(8)},
                              {"SCAUTO", N(50)}});
    const QStringList raw = [&] {
        EXPECT_TRUE(rep::ReportExemptions(w));
        return produced().rows;
    }();
    // Seven heading rows, two taxpayers and the total, which puts the taxpayers at indexes 7 and
    // 8.
    ASSERT_EQ(raw.size(), 10) << raw.join("\n").toStdString();
    // Ordered by type, village, name: Bob (Deal) before Ana (Vale).
    EXPECT_EQ(cells(raw[8]).mid(0, 7), (QStringList{"2", "Vale", "3", "FIZICA", "Ana", "100", "120"}));
    // Reads the workbook already produced; the report is not run again.
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 10);
    // Column 11 is a subtotal, 4 + 6 = 10, and is not added again in the last column: 30 + 4 + 6 +
    // 8 + 50 = 98.
    EXPECT_EQ(cells(lo[7]).mid(0, 17), (QStringList{"1", "Deal", "10", "FIZICA", "Bob", "50", "30", "50", "4", "50",
                                                    "6", "10", "50", "8", "50", "50", "98"}));
    // Zeros stay empty cells.
    const QStringList anaRow = cells(lo[8]);
    EXPECT_EQ(anaRow.mid(7, 4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(anaRow.mid(12, 4), (QStringList{"", "", "", ""}));
    // The subtotal is computed, so it gives 0 where the cells it adds are empty. It is the
    // exception to the empty cells around it.
    EXPECT_EQ(anaRow[11], "0");
    EXPECT_EQ(cells(lo[8])[16], "120");
    // Columns 5, 7, 9, 12 and 14, filled from Gospodar, have no total. The amounts do: 30 + 120 =
    // 150 in column 6 and 98 + 120 = 218 in the last.
    EXPECT_EQ(cells(lo[9]).mid(4, 13),
              (QStringList{"TOTAL", "", "150", "", "4", "", "6", "10", "", "8", "", "50", "218"}));
}

TEST_F(SimpleLists, HeavyVehiclesCountedPerTaxpayer)
{
    const QString group = "Impozit pe mijloace de transport";
    debtLine(ana, "Vale", "3",
             {{"GRUPA", group}, {"DENUM", "Vehicule peste 12 t, 2 axe"}, {"CANT", 2}, {"SUMA2", 1000}});
    debtLine(ana, "Vale", "3",
             {{"GRUPA", group}, {"DENUM", "Vehicule peste 12 t, 3 axe"}, {"CANT", 1}, {"SUMA2", 700}});
    // Shares the word "Vehicule" with the counted lines, yet must stay out. If it were counted,
    // Ana would show 4 vehicles and 1750 instead of 3 and 1700.
    debtLine(ana, "Vale", "3",
             {{"GRUPA", group}, {"DENUM", "Vehicule neinmatriculate pana la 4800 cmc"}, {"CANT", 1}, {"SUMA2", 50}});
    debtLine(ana, "Vale", "3",
             {{"GRUPA", group}, {"DENUM", "Autoturisme pana la 1600 cmc"}, {"CANT", 1}, {"SUMA2", 80}});
    // A counted line that does not mention 12 t, so selecting on that text would lose Firma.
    debtLine(firma, "Vale", "7", {{"GRUPA", group}, {"DENUM", "Vehicule remorci"}, {"CANT", 4}, {"SUMA2", 2000}});
    // The description qualifies but the amount is 0, and Bob is expected to have no row at all.
    debtLine(bob, "Deal", "10", {{"GRUPA", group}, {"DENUM", "Vehicule peste 12 t"}, {"CANT", 1}, {"SUMA2", 0}});
    const QStringList lo = viaLibreOffice(rep::ReportHeavyVehicles(w));
    ASSERT_EQ(lo.size(), 9) << lo.join("\n").toStdString();
    EXPECT_EQ(cells(lo[0])[0], "U.A.T. Primaria Birlova");
    EXPECT_EQ(cells(lo[6]).mid(0, 6), (QStringList{"1", "3", "Ana", "FIZICA", "3", "1700"}));
    EXPECT_EQ(cells(lo[7]).mid(0, 6), (QStringList{"2", "7", "Firma", "JURIDICA", "4", "2000"}));
    // 3 + 4 vehicles and 1700 + 2000 in amounts, the sums of the two rows above.
    EXPECT_EQ(cells(lo[8]).mid(3, 3), (QStringList{"TOTAL", "7", "3700"}));
}

TEST_F(SimpleLists, PersonsOfTheTypeClicked)
{
    // A note on the taxpayer must not remove him: Bob is still expected among the natural persons.
    exec("UPDATE " + path("Gospodar.dbf") + " SET OBS=\"fara acte\" WHERE IDGOS=" + QString::number(bob));
    struct Case {
        bool legal;
        QString title;
        QStringList names;
    };
    for (const Case &c :
         {Case{false, "Lista persoane fizice", {"Ana", "Bob"}}, Case{true, "Lista persoane juridice", {"Firma"}}}) {
        // Without this, produced() could not be tied to the workbook of the current case.
        opened.clear();
        ASSERT_TRUE(rep::ReportPersons(w, c.legal));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Persoane");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        EXPECT_EQ(cells(d.rows[1])[0], c.title);
        // Four heading rows and no total row, so the names start at index 4.
        ASSERT_EQ(d.rows.size(), 4 + c.names.size());
        for (int i = 0; i < c.names.size(); ++i) EXPECT_EQ(cells(d.rows[4 + i])[2], c.names[i]);
    }
    // Relies on the order of the cases: the last workbook produced is the one for legal persons.
    EXPECT_EQ(produced().rows[4], "1|7|Firma|1234567890123|Vale");
}

TEST_F(SimpleLists, NumberOfPersonsOfALocalityOrOfAll)
{
    // Index 0 takes in all localities, and the text is printed in the heading as given. Firma,
    // with no number of persons set, is in neither this list nor the one for Vale.
    QStringList lo = viaLibreOffice(rep::ReportPersonCount(w, 0, "* indiferent *"));
    ASSERT_EQ(lo.size(), 9) << lo.join("\n").toStdString();
    EXPECT_EQ(cells(lo[2])[2], "* indiferent *");
    EXPECT_EQ(cells(lo[6]).mid(0, 6), (QStringList{"1", "3", "Ana", "1234567890123", "str.Morii nr. 5", "4"}));
    // An empty street still leaves the "str." prefix, followed by the rest of the address.
    EXPECT_EQ(cells(lo[7]).mid(0, 6), (QStringList{"2", "10", "Bob", "1234567890123", "str. nr. 2", "3"}));
    EXPECT_EQ(cells(lo[8]).mid(4, 2), (QStringList{"TOTAL", "7"}));
    opened.clear();
    lo = viaLibreOffice(rep::ReportPersonCount(w, 2, "Vale"));
    ASSERT_EQ(lo.size(), 8);
    EXPECT_EQ(cells(lo[2])[2], "Vale");
    EXPECT_EQ(cells(lo[6])[2], "Ana");
    EXPECT_EQ(cells(lo[7]).mid(4, 2), (QStringList{"TOTAL", "4"}));
}

TEST_F(SimpleLists, DispatchListsHoldTheOperatorsDocumentsOfThePeriod)
{
    // The reports take no operator argument; the documents are chosen by the current user name,
    // which must therefore be set before they run.
    core::setUserName("ION");
    struct Doc {
        int nr;
        QDate day;
        QString op;
    };
    // Documents 1 and 5 lie one day outside March, 2 and 4 on its first and last day, and 3
    // belongs to another operator. Document 6 is stored last but dated between 2 and 4, to show
    // the sorting by date.
    const Doc docs[] = {{1, QDate(2022, 2, 28), "ION"}, {2, QDate(2022, 3, 1), "ION"}, {3, QDate(2022, 3, 5), "MARIA"},
                        {4, QDate(2022, 3, 31), "ION"}, {5, QDate(2022, 4, 1), "ION"}, {6, QDate(2022, 3, 10), "ION"}};
    int id = 0;
    for (const Doc &d : docs)
        for (const char *file : {"Instiintari.dbf", "Somatii.dbf"})
            insert(file, {{QString(file) == "Somatii.dbf" ? "IDSOM" : "IDINS", N(++id)},
                          {"IDGOS", N(ana)},
                          {"NR", N(d.nr)},
                          {"DINDATA", Value::fromDate(d.day)},
                          {"ROL", S("3")},
                          {"NUMEP", S("Ana")},
                          {"ADRESA", S("nr. 5")},
                          {"OPERAT", S(d.op)}});
    // The dispatch reports need their templates in the data folder; the next test shows that the
    // summons report fails without its own.
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    for (bool notices : {true, false}) {
        SCOPED_TRACE(notices);
        opened.clear();
        ASSERT_TRUE(notices ? rep::ReportNoticeDispatch(w, QDate(2022, 3, 1), QDate(2022, 3, 31))
                            : rep::ReportSummonsDispatch(w, QDate(2022, 3, 1), QDate(2022, 3, 31)));
        const enftest::SheetDump d = produced();
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        EXPECT_EQ(cells(d.rows[0])[0], "Primaria Birlova");
        QStringList nr;
        // Document rows start at index 5 and end at a first cell that is empty or has three or
        // more characters, taken as text below the list. This works for running numbers up to 99.
        for (int r = 5; r < d.rows.size() && !cells(d.rows[r])[0].isEmpty() && cells(d.rows[r])[0].size() < 3; ++r)
            nr << cells(d.rows[r])[4] + "/" + cells(d.rows[r])[5];
        EXPECT_EQ(nr, (QStringList{"2/01.03.2022", "6/10.03.2022", "4/31.03.2022"}));
    }
}

TEST_F(SimpleLists, AMissingDispatchTemplateIsNamed)
{
    // Takes away the one template this report needs. The report must then return false, open
    // nothing and name the file in its message.
    QFile::remove(core::dataFile("BordSomatii.xls"));
    EXPECT_FALSE(rep::ReportSummonsDispatch(w, QDate(2022, 3, 1), QDate(2022, 3, 31)));
    EXPECT_TRUE(opened.opened().isEmpty());
    // Guards the calls to boxes.last() below, which need at least one message.
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_TRUE(boxes.last().text.contains("BordSomatii.xls")) << boxes.last().text.toStdString();
    EXPECT_FALSE(boxes.last().text.contains("There is no open file"));
}

} // namespace
