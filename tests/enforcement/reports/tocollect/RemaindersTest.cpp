// The list of arrears and credits at 1 January: the amounts a line shows,
// rows shared by roll number and name, further groups inserted before the
// earlier ones, and three whole lists worked by hand on a small town read
// back by LibreOffice, with the address list keeping a taxpayer without
// an address.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include "widgets/StepProgressBar.h"

namespace {

// Rows compared as text, so that a failure shows them.
std::string t(const QString &s) { return s.toStdString(); }

using enforcement::reports::RemaindersOptions;
using enforcement::reports::RemaindersSheet;

TEST(RemaindersSheet, WhatALineShows)
{
    struct Case {
        bool arrears;
        qint64 a, m, shownA, shownM;
    };
    const Case cases[] = {
        {true, 100, 12, 100, 12}, {true, -30, 0, 0, 0}, {true, -5, 3, 0, 3}, {true, 0, 0, 0, 0},
        {false, -30, 4, 30, 0},   {false, 20, 1, 0, 0}, {false, 0, 7, 0, 0},
    };
    for (const Case &c : cases) {
        qint64 a = c.a, m = c.m;
        RemaindersSheet::shown(c.arrears, a, m);
        EXPECT_EQ(a, c.shownA) << c.arrears << " " << c.a << " " << c.m;
        EXPECT_EQ(m, c.shownM) << c.arrears << " " << c.a << " " << c.m;
    }
}

TEST(RemaindersSheet, RowsAndFurtherGroups)
{
    RemaindersSheet s(true);
    RemaindersSheet::Row a;
    a.rol = "7";
    a.name = "Ion";
    s.add(a, "Impozit pe cladiri", 0, 0); // a row, nothing shown
    s.add(a, "Taxa paza", 10, 4);         // further group: increases not shown
    RemaindersSheet::Row same = a;        // same roll number and name: same row
    s.add(same, "Taxa salubrizare", 5, 0);
    s.add(same, "Impozit pe cladiri", 20, 2);
    s.add(same, "Impozit pe cladiri", 1, 0);
    RemaindersSheet::Row b = a;
    b.name = "Ion jr";
    s.add(b, "Taxa apa", -3, 0); // credit in an arrears list: no column
    ASSERT_EQ(s.rows().size(), 2);
    EXPECT_EQ(s.extraGroups(), QStringList({"Taxa paza", "Taxa salubrizare"}));
    const RemaindersSheet::Row &r = s.rows()[0];
    EXPECT_EQ(r.sold.value("Taxa paza"), 10);
    EXPECT_FALSE(r.major.contains("Taxa paza"));
    EXPECT_EQ(r.sold.value("Impozit pe cladiri"), 21);
    EXPECT_EQ(r.major.value("Impozit pe cladiri"), 2);
    EXPECT_EQ(r.sum, 10 + 5 + 21 + 2);
    EXPECT_EQ(s.rows()[1].sum, 0);
}

class Remainders : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        const qint64 ana = person("Ana", "1", "FIZICA", "Lalelelor", "nr. 1");
        const qint64 bogdan = person("Bogdan", "2", "FIZICA", "Lalelelor", "nr. 1");
        const qint64 cristi = person("Cristi", "3", "FIZICA", "", "Aleea B");
        person("Dana", "4", "FIZICA", "", "Aleea C"); // nothing at all: no row
        const qint64 elena = person("Elena", "5", "FIZICA", "", "");
        const qint64 firma = person("Firma", "6", "JURIDICA", "Morii", "2");
        addBalance(ana, "Impozit pe cladiri", {{"DATORI", 100}, {"MAJORI", 12}});
        addBalance(ana, "Impozit pe teren intravilan", {{"DEPOZI", 30}});
        addBalance(bogdan, "Impozit pe cladiri", {{"DATORI", 50}});
        fee(bogdan, "Taxa salubrizare", QDate(2021, 12, 31), 40);
        addBalance(cristi, "Impozit pe teren extravilan", {});
        fee(elena, "Taxa paza", QDate(2022, 1, 1), 25);
        fee(elena, "Taxa paza", QDate(2022, 2, 1), 99); // in the year: not opening
        addBalance(firma, "Impozit pe cladiri", {{"DATORI", 1000}, {"MAJORI", 100}});
        fee(firma, "Taxa salubrizare", QDate(2021, 12, 31), -15);
    }
    qint64 person(const QString &name, const QString &rol, const QString &tip, const QString &street,
                  const QString &rest)
    {
        const qint64 id = addTaxpayer(name, rol, "Vale", tip);
        exec("UPDATE " + path("Gospodar.dbf") + " SET STRADA=\"" + street + "\", ADRESA=\"" + rest
             + "\" WHERE IDGOS=" + QString::number(id));
        return id;
    }
    void fee(qint64 id, const QString &group, const QDate &from, int restini)
    {
        debtLine(id, "Vale", "", {{"GRUPA", group}, {"DINDATA", from}, {"RESTINI", restini}, {"TIP", "M"}});
    }
    QStringList run(const RemaindersOptions &o)
    {
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportRemainders(enforcement::TFInstiintari::instance(), {}, o));
        EXPECT_TRUE(boxes.calls().isEmpty());
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Ramasite_Plusuri");
        if (d.rows.size() > 4) {
            EXPECT_EQ(d.rows[0], "Primaria Ciuperceni");
            EXPECT_EQ(d.rows[1], "Localitatea  * toate *");
            EXPECT_EQ(d.rows[4], "||||la data de 31.12.2021");
        }
        // No marker but the template column's own "#" heading.
        QStringList rest = d.rows;
        if (rest.size() > 6) rest[6].replace("|#|", "||");
        EXPECT_TRUE(enftest::noMarkerLeft(rest)) << d.rows.join("\n").toStdString();
        return producedByLibreOffice();
    }
};

const char *Heading7 =
    "ROL|TITULAR|TIP Pers|ADRESA|CNP|Impozit pe teren extravilan||Impozit pe teren intravilan||"
    "Impozit pe cladiri||Impozit pe mijloace de transport||Taxa salubrizare|Taxa paza|#|TOTAL";

TEST_F(Remainders, ArrearsListOfEveryTaxpayer)
{
    const QStringList lo = run({});
    ASSERT_EQ(lo.size(), 15) << lo.join("\n").toStdString();
    EXPECT_EQ(t(lo[3]), t("||||LISTA RAMASITE 2022"));
    EXPECT_EQ(t(lo[6]), t(Heading7));
    EXPECT_EQ(t(lo[7]), t("|||||Sold|Major.|Sold|Major.|Sold|Major.|Sold|Major.|Sold|Sold|Sold"));
    const QString cnp = "1234567890123";
    // Ana's credit of 30 on land shows nothing; Bogdan's fee stands under
    // its inserted column; Cristi's zero balances give an empty row.
    EXPECT_EQ(t(lo[8]), t("1|Ana|F|str.Lalelelor nr. 1|" + cnp + "|||||100|12||||||112"));
    EXPECT_EQ(t(lo[9]), t("2|Bogdan|F|str.Lalelelor nr. 1|" + cnp + "|||||50||||40|||90"));
    EXPECT_EQ(t(lo[10]), t("3|Cristi|F|Aleea B|" + cnp + "||||||||||||0"));
    EXPECT_EQ(t(lo[11]), t("5|Elena|F||" + cnp + "||||||||||25||25"));
    EXPECT_EQ(t(lo[12]), t("6|Firma|J|str.Morii 2|" + cnp + "|||||1000|100||||||1100"));
    EXPECT_EQ(t(lo[13]), t("||||||||||||||||0")); // the template row stays empty
    EXPECT_EQ(t(lo[14]), t("|TOTAL||||0|0|0|0|1150|112|0|0|40|25|0|1327"));
}

TEST_F(Remainders, ArrearsListOnlyWithArrears)
{
    RemaindersOptions o;
    o.onlyWithAmounts = true;
    const QStringList lo = run(o);
    ASSERT_EQ(lo.size(), 14) << lo.join("\n").toStdString();
    EXPECT_TRUE(lo[9].startsWith("2|Bogdan|"));
    EXPECT_TRUE(lo[10].startsWith("5|Elena|"));
}

TEST_F(Remainders, CreditsList)
{
    RemaindersOptions o;
    o.arrears = false;
    o.onlyWithAmounts = true;
    const QStringList lo = run(o);
    ASSERT_EQ(lo.size(), 12) << lo.join("\n").toStdString();
    EXPECT_EQ(t(lo[3]), t("||||LISTA PLUSURI 2022"));
    EXPECT_EQ(t(lo[6]), t("ROL|TITULAR|TIP Pers|ADRESA|CNP|Impozit pe teren extravilan||Impozit pe teren intravilan||"
                          "Impozit pe cladiri||Impozit pe mijloace de transport||Taxa salubrizare|#|TOTAL"));
    EXPECT_EQ(t(lo[7]), t("|||||Plus|Major.|Plus|Major.|Plus|Major.|Plus|Major.|Plus|Plus"));
    EXPECT_EQ(t(lo[8]), t("1|Ana|F|str.Lalelelor nr. 1|1234567890123|||30||||||||30"));
    EXPECT_EQ(t(lo[9]), t("6|Firma|J|str.Morii 2|1234567890123|||||||||15||15"));
    EXPECT_EQ(t(lo[11]), t("|TOTAL||||0|0|30|0|0|0|0|0|15|0|45"));
}

TEST_F(Remainders, AddressListKeepsATaxpayerWithoutAddressAndSubtotalsEachAddress)
{
    RemaindersOptions o;
    o.onlyWithAmounts = true;
    o.addressTotals = true;
    o.byVillage = true;
    const QStringList lo = run(o);
    ASSERT_EQ(lo.size(), 13) << lo.join("\n").toStdString();
    EXPECT_EQ(t(lo[6]), t(QString(Heading7) + "|Total pe adresa"));
    // Sorted by address: the empty one first; the address written once,
    // its subtotal on its last row.
    EXPECT_EQ(t(lo[8]), t("5|Elena|F||1234567890123||||||||||25||25|25"));
    EXPECT_EQ(t(lo[9]), t("1|Ana|F|str.Lalelelor nr. 1|1234567890123|||||100|12||||||112"));
    EXPECT_EQ(t(lo[10]), t("2|Bogdan|F||1234567890123|||||50||||40|||90|202"));
    EXPECT_EQ(t(lo[11]), t("6|Firma|J|str.Morii 2|1234567890123|||||1000|100||||||1100|1100"));
    EXPECT_EQ(t(lo[12]), t("|TOTAL||||0|0|0|0|1150|112|0|0|40|25|0|1327"));
}

TEST_F(Remainders, NoTaxpayerInTheIntervalIsTold)
{
    enforcement::RolChoice c;
    c.rol0 = 100;
    c.rol1 = 200;
    EXPECT_TRUE(enforcement::reports::ReportRemainders(enforcement::TFInstiintari::instance(), c, {}));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Lista cu Ramasite");
    EXPECT_EQ(boxes.last().text, "Nu exista nici un ROL in intervalul specificat!");
    EXPECT_TRUE(opened.opened().isEmpty());
}

// Listing every taxpayer, a list longer than a sheet is refused before any
// amount is computed (the progress never moves), naming the rows it would
// have had: one per taxpayer with a balance or an opening fee line.
TEST_F(Remainders, AListLongerThanASheetIsRefusedBeforeItsAmounts)
{
    QVector<records::TaxpayerRecord> many;
    QVector<records::BalanceRow> balances;
    for (int i = 0; i < 70000; ++i) {
        records::TaxpayerRecord p;
        p.idgos = 1000 + i;
        p.satul = "Vale";
        p.rol = QString::number(1000 + i);
        p.numep = "T";
        many << p;
        if (i % 20 == 0) continue; // no rows: no line
        records::BalanceRow b;
        b.idgos = p.idgos;
        b.grupa = "Impozit pe cladiri";
        b.datori = 1;
        balances << b;
    }
    records::append(core::dataFile<records::TaxpayerRecord>(), many);
    records::append(testsupport::MoneyFixturePass::pass(), core::dataFile<records::BalanceRow>(), balances);
    EXPECT_FALSE(enforcement::reports::ReportRemainders(enforcement::TFInstiintari::instance(), {}, {}));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, enforcement::SheetLimitText(5 + 66500));
    EXPECT_EQ(TContor::instance().Bar->position(), 0);
    EXPECT_TRUE(opened.opened().isEmpty());
}

} // namespace
