// The list of fines and fees worked by hand: the lines of the chosen group
// with their amount and balance, the 48-hour mark on "48 h" and "48H" but not
// on "48 zile", the balance box, the address always starting with "str.",
// a group with an apostrophe; the group dialog's lists.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "platform/db/Quote.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/simple/FinesList.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>

namespace {

using db::Value;

// SetUp writes the groups, two addresses and five lines, each line there to test one rule of the
// list. The tests then vary the group, the person type and the balance box.
class Fines : public enftest::EnforcementFixture {
protected:
    // The list shows suma2 + restini as the amount and suma + rest as the balance. PV 9, with 0 +
    // 300 and 0 + 300, is therefore listed as 300 and 300.
    void fine(qint64 id, const QString &rol, const QString &group, const QString &doc, int nr, double suma2,
              double restini, double suma, double rest)
    {
        debtLine(id, "Vale", rol,
                 {{"GRUPA", group},
                  {"DOCJUS", doc},
                  {"NR", nr},
                  {"DINDATA", QDate(2022, 2, 5)},
                  {"SUMA2", suma2},
                  {"RESTINI", restini},
                  {"SUMA", suma},
                  {"REST", rest},
                  {"TIP", "M"}});
    }
    void SetUp() override
    {
        // The group dialog offers the two groups of TIP "T" and leaves out the tax of TIP "A". The
        // name holding both kinds of quotes goes through db::quote, since neither quote character
        // alone could enclose it.
        for (auto [group, tip] :
             {std::pair{"Amenzi", "T"}, {"Taxa d'iarba \"verde\"", "T"}, {"Impozit pe cladiri", "A"}})
            exec("INSERT INTO " + path("CODCL.dbf") + " (GRUPA, TIP) VALUES (" + db::quote(group) + ", \"" + tip
                 + "\")");
        const qint64 ana = addTaxpayer("Ana", "3", "Vale");
        exec("UPDATE " + path("Gospodar.dbf")
             + " SET STRADA=\"Morii\", ADRESA=\"nr. 5\" WHERE IDGOS=" + QString::number(ana));
        const qint64 firma = addTaxpayer("Firma", "12", "Vale", "JURIDICA");
        // Firma gets no street, which gives "str. bl. 2" in the list, against "str.Morii nr. 5"
        // for Ana.
        exec("UPDATE " + path("Gospodar.dbf") + " SET ADRESA=\"bl. 2\" WHERE IDGOS=" + QString::number(firma));
        fine(ana, "3", "Amenzi", "PV 123 plata in 48 h", 123, 200, 0, 0, 0); // paid
        fine(ana, "3", "Amenzi", "PV 124 48 zile", 124, 100, 0, 100, 0);
        fine(firma, "12", "Amenzi", "PV 9 48H", 9, 0, 300, 0, 300);
        fine(firma, "12", "Amenzi", "PV 10", 10, 0, 0, 0, 0); // nothing assessed
        fine(ana, "3", "Taxa d'iarba \"verde\"", "Decizia 4", 4, 15, 0, 15, 0);
    }
    QStringList run(const enforcement::GroupChoice &c)
    {
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportFines(enforcement::TFInstiintari::instance(), c));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Lista1");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return d.rows;
    }
};

// The person must be 0, 1 or 2, as it also indexes the list of texts. Index and text are set
// together, the way a combo box would give them.
enforcement::GroupChoice group(const QString &name, int person = 0, bool sold = false)
{
    enforcement::GroupChoice c;
    c.groupIndex = 0;
    c.group = name;
    c.personIndex = person;
    c.personText = QStringList{"* indiferent *", "FIZICA", "JURIDICA"}[person];
    c.doarCuSold = sold;
    return c;
}

TEST_F(Fines, TheLinesOfTheGroupWithTheFortyEightHourMark)
{
    // The heading prints the current day, so the date is fixed for the test.
    platform::ScopedToday today(QDate(2022, 3, 10));
    const QStringList rows = run(group("Amenzi"));
    // Six heading rows, three lines and the total. PV 10 is missing because all its amounts are 0.
    ASSERT_EQ(rows.size(), 10) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[1])[4], "Lista Amenzi");
    EXPECT_EQ(enftest::cells(rows[2])[4], "la data de 10.03.2022");
    // Cuts off the running number "1|" or "2|", because the order of Ana's two lines is not fixed.
    // The sort then makes them comparable.
    QStringList ana = {rows[6].mid(2), rows[7].mid(2)};
    std::sort(ana.begin(), ana.end());
    EXPECT_EQ(ana, (QStringList{"Ana|1234567890123|Vale|str.Morii nr. 5|3|PV 123 plata in 48 h|123|05.02.2022|200||X",
                                "Ana|1234567890123|Vale|str.Morii nr. 5|3|PV 124 48 zile|124|05.02.2022|100|100"}));
    EXPECT_EQ(rows[8], "3|Firma|1234567890123|Vale|str. bl. 2|12|PV 9 48H|9|05.02.2022|300|300|X");
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 10);
    // Amounts 200 + 100 + 300 = 600 and balances 0 + 100 + 300 = 400. The paid fine counts in the
    // first sum only.
    EXPECT_EQ(enftest::cells(lo[9]).mid(9), (QStringList{"600", "400"}));
}

TEST_F(Fines, TheBalanceBoxThePersonTypeAndAGroupWithQuotes)
{
    // Natural persons with a balance leave just PV 124: PV 123 is paid and PV 9 belongs to a
    // company. Six heading rows, one line and the total make 8.
    QStringList rows = run(group("Amenzi", 1, true));
    ASSERT_EQ(rows.size(), 8) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[1])[4], "Lista Amenzi, persoana fizica");
    EXPECT_TRUE(rows[6].contains("PV 124 48 zile"));
    rows = run(group("Taxa d'iarba \"verde\""));
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[6].contains("Decizia 4|4|05.02.2022|15|15"));
}

TEST_F(Fines, TheGroupDialogListsFeesAndFinesAndKeepsItsBoxes)
{
    enforcement::TSelGrupa d;
    d.PrepareFines("Lista Amenzi / Taxe");
    QStringList items;
    for (int i = 0; i < d.Grupa->count(); ++i) items << d.Grupa->itemText(i);
    EXPECT_EQ(items, (QStringList{"Amenzi", "Taxa d'iarba \"verde\""}));
    EXPECT_EQ(d.windowTitle(), "Lista Amenzi / Taxe");
    // The analytic use of the dialog hides the balance box. Button2 accepts, and the person type
    // picked here is looked for again at the end.
    enftest::whenShown(d, [&] {
        EXPECT_FALSE(d.DoarCuSold->isVisible());
        d.TipPers->setCurrentIndex(2);
        d.Button2->click();
    });
    EXPECT_TRUE(d.ExecuteAnalytic(core::dataFile("Datorii.dbf")));
    EXPECT_EQ(d.Grupa->itemText(0), " * indiferent *");
    EXPECT_EQ(d.windowTitle(), "Situatia analitica");
    // The dialog is closed at this point, so isVisible would be false in any case. isHidden tells
    // whether the box itself is still switched off.
    EXPECT_FALSE(d.DoarCuSold->isHidden()); // shown again for the fines list
    enftest::whenShown(d, [&] {
        EXPECT_TRUE(d.DoarCuSold->isVisible());
        d.Button1->click();
    });
    EXPECT_FALSE(d.Execute("Lista Amenzi / Taxe"));
    // The choice made in the first use survives the second, even though that one was cancelled
    // with Button1.
    EXPECT_EQ(d.choice().personType(), "JURIDICA");
}

} // namespace

namespace {

TEST_F(Fines, AnAmountPastSixDigitsFitsTheList)
{
    const qint64 mare = addTaxpayer("Firma Mare", "20", "Vale", "JURIDICA");
    fine(mare, "20", "Amenzi", "PV 77", 77, 600000, 600000, 600000, 600000);
    const QStringList rows = run(group("Amenzi", 2));
    ASSERT_EQ(rows.size(), 9) << rows.join("\n").toStdString();
    // 600000 + 600000 gives seven digits in both columns, and they must come out in full. With no
    // street and no address, "str." stands alone.
    EXPECT_EQ(rows[7], "2|Firma Mare|1234567890123|Vale|str.|20|PV 77|77|05.02.2022|1200000|1200000");
}

} // namespace

#include "platform/db/Engine.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>

namespace {

TEST_F(Fines, AListLongerThanASheetStopsNamingTheLimitAndSavesNothing)
{
    const qint64 id = addTaxpayer("Multe", "30", "Vale");
    QVector<QVector<Value>> rows;
    // 65,600 lines exceed the 65,536 rows of a sheet by themselves, whatever the heading takes up.
    for (int i = 0; i < 65600; ++i)
        rows.append({Value::fromNumber(double(id)), Value::fromText("Vale"), Value::fromText("30"),
                     Value::fromText("Amenzi"), Value::fromText("PV"), Value::fromNumber(i), Value::fromNumber(10),
                     Value::fromText("M")});
    {
        const testsupport::MoneyFixtureScope fixture;
        db::Engine::global().appendRows(core::dataFile("Datorii.dbf"),
                                        {"IDGOS", "SATUL", "ROL", "GRUPA", "DOCJUS", "NR", "SUMA2", "TIP"}, rows);
    }
    // Here the report returns false, and neither the program folder nor the temp folder may keep a
    // file from the stopped run.
    EXPECT_FALSE(enforcement::reports::ReportFines(enforcement::TFInstiintari::instance(), group("Amenzi")));
    EXPECT_TRUE(opened.opened().isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.last().text.contains("65536")) << boxes.last().text.toStdString();
    EXPECT_TRUE(QDir(core::folders().program).entryList({"Rap*.xls"}).isEmpty());
    EXPECT_TRUE(QDir(core::folders().temp).entryList({"AmTmp*", "AmenziLis*"}).isEmpty());
}

} // namespace
