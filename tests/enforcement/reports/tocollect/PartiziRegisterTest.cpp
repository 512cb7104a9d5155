// The Partizi control register worked by hand on a small town at 10.03.2022:
// the position at 1 January, the year's assessment and slips, collections by
// kind and the balances owed today, per group and budget account in that
// order, read back by LibreOffice (its formula columns computed). The
// balances of a taxpayer add up to what it owes: a fee's current part is its
// CUR1, and a tax known only from a purchase counts it.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "support/TestSupport.h"
#include <algorithm>

namespace {

std::string t(const QString &s) { return s.toStdString(); }
QString n(qint64 v) { return QString::number(v); }

class Partizi : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        const qint64 ana = addTaxpayer("Ana", "1", "Vale");
        const qint64 firma = addTaxpayer("Firma", "2", "Vale", "JURIDICA");
        code("Impozit pe cladiri", "07.02.01.01", "07.02.01.02");
        code("Impozit pe teren intravilan", "07.02.02.01", "07.02.02.02");
        code("Taxa salubrizare", "36.02.50", "36.02.51");
        // Opening arrears 100 with 5; today arrears 100 + 3 % (3), the year's
        // 200 less the bonus 20, recorded 5: owes 288.
        addBalance(ana, "Impozit pe cladiri",
                   {{"SUMA", 200},
                    {"REST", 200},
                    {"REDUC", 20},
                    {"DATOR", 100},
                    {"MAJOR", 5},
                    {"DATORI", 100},
                    {"MAJORI", 5}});
        // A credit of 40 carried over.
        addBalance(firma, "Impozit pe cladiri", {{"DEPOZ", 40}, {"DEPOZI", 40}});
        line(ana, "Impozit pe cladiri", QDate(2022, 1, 1), {{"SUMA2", 200}, {"SUMA", 200}, {"TIP", 0}});
        line(ana, "Taxa salubrizare", QDate(2022, 1, 1),
             {{"SUMA2", 60}, {"SUMA", 60}, {"REST", 10}, {"REDUC", 5}, {"RESTINI", 10}});
        line(ana, "Taxa salubrizare", QDate(2021, 12, 31), {{"SUMA2", 25}});   // arrears at 1 January
        line(ana, "Taxa salubrizare", QDate(2021, 12, 15), {{"RESTINI", -8}}); // overpaid
        exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCCLAD, SCCC, SCTI, SCAUTO, SCTE) VALUES (" + n(ana)
             + ", 10, 0, 0, 0, 0)");
        // A sale of 130 swallows the arrears 100 and lowers the current by 30.
        inYearDebit(ana, "Impozit pe cladiri", "Vanzare", -130);
        // A plot bought this year, no balance row for its tax.
        inYearDebit(ana, "Impozit pe teren intravilan", "Cumparare", 40);
        receipt(ana, "C", "F", "1", "Impozit pe cladiri",
                {{"CURENT", 100}, {"REDUCERE", 20}, {"RESTANTA", 50}, {"MAJOREST", 4}, {"TOTAL", 134}});
        receipt(ana, "O", "F", "1", "Impozit pe cladiri", {{"CURENT", 999}, {"TOTAL", 999}}); // payment order
        receipt(ana, "V", "F", "1", "Taxa salubrizare", {{"CURENT", 30}, {"TOTAL", 30}});     // bank transfer
        receipt(-1, "C", "F", "", "Taxa salubrizare", {{"TOTAL", 12}});                       // no debt
    }
    void code(const QString &group, const QString &f, const QString &j)
    {
        exec("INSERT INTO " + path("CODCL.dbf") + " (GRUPA, CODCLF, CODCLJ) VALUES (\"" + group + "\", \"" + f
             + "\", \"" + j + "\")");
    }
    void line(qint64 id, const QString &group, const QDate &from, const QMap<QString, int> &v)
    {
        Columns values = {{"GRUPA", group}, {"DINDATA", from}, {"TIP", v.contains("TIP") ? "A" : "M"}};
        for (const char *c : {"SUMA", "SUMA2", "REST", "REDUC", "RESTINI"}) values[c] = 0;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "TIP") values[it.key()] = it.value();
        debtLine(id, "Vale", "1", values);
    }
    void receipt(qint64 id, const QString &tip, const QString &tipf, const QString &rol, const QString &group,
                 const QMap<QString, int> &v)
    {
        Columns all = {{"TIP", tip},    {"TIPF", tipf},  {"ROL", rol}, {"CURENT", 0},   {"DEPOZIT", 0},
                       {"REDUCERE", 0}, {"RESTANTA", 0}, {"MAJOR", 0}, {"MAJOREST", 0}, {"TOTAL", 0}};
        for (auto it = v.begin(); it != v.end(); ++it) all[it.key()] = it.value();
        addReceipt(id, group, all, Write::NamedOnly);
    }
    QStringList run(int p)
    {
        EXPECT_TRUE(enforcement::reports::ReportPartiziRegister(enforcement::TFInstiintari::instance(), p));
        EXPECT_TRUE(boxes.calls().isEmpty());
        EXPECT_TRUE(enftest::noMarkerLeft(produced().rows));
        return producedByLibreOffice();
    }
};

TEST_F(Partizi, NaturalPersonsPerGroupAndAccount)
{
    const QStringList lo = run(1);
    ASSERT_EQ(lo.size(), 7) << t(lo.join("\n"));
    EXPECT_EQ(t(produced().rows[0]),
              t(QString::fromUtf8(
                  "Nr. crt.|Denumire|Cont Buget|Suprasolviri|Ramasita|Maj. la ramasita|Debitare initiala|"
                  "Bord. debitari|Bord. Scaderi|Majorari calculate|Încas. debit curent|Bonificaţie acordată|"
                  "Incas. debit ramasita|Încas. majorare curenta|Încas. majorare ramasita|Total încas. majorari|"
                  "Incas. fara debit|Total incasari|Incas. numerar|Sold debit|Sold majorari|Sold suprasolvire|"
                  "Sold ramasita|Sold total")));
    // Building tax: assessed 200 + exemption 10, exemption and sale taken
    // off (-140); collected 80 with bonus 20, arrears 50, their increase 4
    // (134 in cash); owed today 150 current and 8 increases; increases
    // computed 8 - 5 + 4 = 7.
    EXPECT_EQ(t(lo[1]), "1|Impozit pe cladiri|07.02.01.01||100|5|210||-140|7|80|20|50||4|4||134|134|150|8|||158");
    EXPECT_EQ(t(lo[2]), "2|Impozit pe mijloace de transport||||||||0||||||0||0||||||0");
    EXPECT_EQ(t(lo[3]), "3|Impozit pe teren extravilan||||||||0||||||0||0||||||0");
    EXPECT_EQ(t(lo[4]), "4|Impozit pe teren intravilan|07.02.02.01|||||40||0||||||0||0||40||||40");
    // Fee: overpaid 8 and 25 owed at 1 January, assessed 60; 30 by bank and
    // 12 without a debt; owed 10 arrears and 55 current (its bonus off once).
    EXPECT_EQ(t(lo[5]), "5|Taxa salubrizare|36.02.50|-8|25||60|||0|30|||||0|12|42|12|55|||10|65");
    EXPECT_EQ(t(lo[6]), "|TOTAL||-8|125|5|270|40|-140|7|110|20|50|0|4|4|12|176|146|245|8|0|10|263");
}

TEST_F(Partizi, BothPersonTypesOnOneDashAccount)
{
    const QStringList lo = run(3);
    ASSERT_GE(lo.size(), 2) << t(lo.join("\n"));
    // The company's carried credit of 40 joins the building tax.
    EXPECT_EQ(t(lo[1]), "1|Impozit pe cladiri|-|-40|100|5|210||-140|7|80|20|50||4|4||134|134|150|8|-40||118");
}

// Amounts of a table whose column has decimals are summed per roll number
// and group and each sum rounded: two receipts of 0.30 on roll 1 make 1,
// one of 0.60 on roll 2 makes 1; in cash 2, where rounding the group's
// 1.20 once would give 1.
TEST_F(Partizi, AmountsWithDecimalsRoundedPerRollNumber)
{
    exec("ALTER TABLE " + path("Chitante.dbf") + " DROP TOTAL");
    exec("ALTER TABLE " + path("Chitante.dbf") + " ADD TOTAL DECIMAL(9,2)");
    for (const char *const row : {"\"1\", 0.3", "\"1\", 0.3", "\"2\", 0.6"})
        exec("INSERT INTO " + path("Chitante.dbf") + " (IDGOS, TIP, TIPF, GRUPA, ROL, TOTAL) VALUES (-2, \"C\", \"F\", "
             + "\"Taxa apa\", " + row + ")");
    const QStringList lo = run(1);
    const auto water = std::find_if(lo.begin(), lo.end(), [](const QString &l) { return l.contains("|Taxa apa|"); });
    ASSERT_NE(water, lo.end()) << t(lo.join("\n"));
    EXPECT_EQ(t(water->split('|').value(18)), "2"); // in cash
}

} // namespace
