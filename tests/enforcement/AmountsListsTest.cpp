// The lists over the amounts owed today (10.03.2022, before the first due
// date): the summary per group and person type, worked by hand from the
// balance rows, fee lines and in-year debits of a small town and read back
// by LibreOffice. Arrears plus current equal what each line owes; a main
// tax known only from a debit line counts it.
#include "EnforcementFixture.h"
#include "ReportReadback.h"
#include "core/AppState.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ToCollectSummary.h"
#include "support/TestSupport.h"

namespace {

std::string t(const QString &s) { return s.toStdString(); }
QString n(qint64 v) { return QString::number(v); }

class AmountsLists : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0, firma = 0;
    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        ana = addTaxpayer("Ana", "1", "Vale");
        firma = addTaxpayer("Firma", "2", "Deal", "JURIDICA");
        exec("UPDATE " + path("Gospodar.dbf") + " SET NOTAX=\"DA\" WHERE IDGOS=" + n(firma));
        // Arrears 100 with 3 % over three months (3) and 5 recorded; the
        // year's 200 less the bonus 20: owes 100 + 180 + 8 = 288.
        sold(ana, "Impozit pe cladiri", 200, 200, 20, 100, 0, 5);
        // A reduction of 130 swallows the arrears 100; 30 lowers the current.
        debit(ana, "Impozit pe cladiri", "Scadere", -130);
        // A plot bought this year: no balance row for the tax, one month on
        // 40 is 0.40, no increase.
        debit(ana, "Impozit pe teren intravilan", "Cumparare", 40);
        // Fee: 60 less the bonus 5, arrears 10: owes 65.
        fee(ana, "Taxa salubrizare", 60, 10, 5);
        // Credit of 40 on the current part.
        sold(firma, "Impozit pe cladiri", 0, -40, 0, 0, 0, 0);
        sold(firma, "Impozit pe teren extravilan", 0, 0, 0, 0, 0, 0); // owes nothing: no line
        fee(firma, "Taxa salubrizare", -15, 0, 0);
    }
    void sold(qint64 id, const QString &group, int suma, int rest, int reduc, int dator, int depoz, int major)
    {
        exec("INSERT INTO " + path("SoldCalc.dbf") + " (IDGOS, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR) "
             "VALUES (" + QStringList{n(id), "\"" + group + "\"", n(suma), n(rest), n(reduc), "0", n(dator), n(depoz),
                                      n(major)}.join(", ") + ")");
    }
    void debit(qint64 id, const QString &group, const QString &categ, int sumac)
    {
        exec("INSERT INTO " + path("Debit.dbf") + " (IDGOS, GRUPA, CATEG, DINDATA, PENDATA, SUMAINI, SUMAC) VALUES ("
             + n(id) + ", \"" + group + "\", \"" + categ + "\", \"01.02.2022\", \"01.02.2022\", " + n(sumac) + ", "
             + n(sumac) + ")");
    }
    void fee(qint64 id, const QString &group, int suma, int rest, int reduc)
    {
        debtLine(id, "Vale", "", {{"GRUPA", db::Value::fromText(group)}, {"TIP", db::Value::fromText("M")},
                                  {"SUMA", db::Value::fromNumber(suma)}, {"REST", db::Value::fromNumber(rest)},
                                  {"REDUC", db::Value::fromNumber(reduc)}});
    }
};

TEST_F(AmountsLists, SummaryPerGroupAndPersonType)
{
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), {}));
    EXPECT_TRUE(boxes.calls().isEmpty());
    const enftest::SheetDump d = produced();
    EXPECT_EQ(d.name, "Raport");
    EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 11) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[0]), "CENTRALIZATOR DEBITE RESTANTE");
    EXPECT_EQ(t(lo[1]), "la data de 10.03.2022");
    EXPECT_EQ(t(lo[3]), "Nr|Grupa|Tip|Ramasita|Curent|Plusuri|Majorari");
    // Nr | group | type | arrears | current | advance | increases.
    EXPECT_EQ(t(lo[5]), "1|Impozit pe cladiri|FIZICA||150||8");
    EXPECT_EQ(t(lo[6]), "2|Impozit pe cladiri|JURIDICA|||40");
    EXPECT_EQ(t(lo[7]), "3|Impozit pe teren intravilan|FIZICA||40");
    EXPECT_EQ(t(lo[8]), "4|Taxa salubrizare|FIZICA|10|55");
    EXPECT_EQ(t(lo[9]), "5|Taxa salubrizare|JURIDICA|||15");
    EXPECT_EQ(t(lo[10]), "|TOTAL||10|245|55|8");
}

TEST_F(AmountsLists, SummaryOfOnePersonTypeAndVillage)
{
    enforcement::reports::CollectionListParams p;
    p.personIndex = 2;
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), p));
    QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 8) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[7]), "|TOTAL||0|0|55|0");
    opened.clear();
    p = {};
    p.villageIndex = 1;
    p.village = "Vale";
    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), p));
    lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 9) << t(lo.join("\n"));
    EXPECT_EQ(t(lo[8]), "|TOTAL||10|245|0|8");
}

} // namespace
