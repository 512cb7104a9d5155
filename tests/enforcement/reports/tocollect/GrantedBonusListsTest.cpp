// The lists to collect grant the year's bonus once, as the payment window
// does: at 10.03.2022 (before the first due date) four natural persons, each
// with a main tax of 100 whose bonus 10 was granted, then raised to 120 with
// a bonus of 12 (REST 20, REDUC 12), worked by hand:
// - Ana, the building tax, granted by a receipt line of this year
//   (REDUCERE 10): 20 owed, not 20 - 12 = 8;
// - Ion, the land inside, granted by a set-off of a credit (no receipt line,
//   the mark in the document's snapshot): 20;
// - Maria, the building tax, a receipt of last year (a bonus of another
//   year): the bonus is offered, 8;
// - Vasile, the vehicles, nothing granted, 120 unpaid: 120 - 12 = 108.
// The summary to collect (its current column), the detailed list (each
// row's total) and the window owe the same.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "collections/payment/PaymentSession.h"
#include "core/money/TaxpayerMoney.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "platform/db/Engine.h"

namespace {

std::string t(const QString &s) { return s.toStdString(); }

const QString Cladiri = "Impozit pe cladiri";

class GrantedBonusLists : public enftest::EnforcementFixture {
protected:
    qint64 ana = 0, ion = 0, maria = 0, vasile = 0;

    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        const testsupport::Columns raised = {{"SUMA", 120}, {"REST", 20}, {"REDUC", 12}};
        ana = addTaxpayer("Ana", "1", "Vale");
        addBalance(ana, Cladiri, raised);
        receipt(ana, QDate(2022, 3, 1));
        ion = addTaxpayer("Ion", "2", "Vale");
        const qint64 land = addBalance(ion, "Impozit pe teren intravilan", raised);
        {
            db::Engine::Transaction tx(db::Engine::global());
            core::MoneyTables::collection(true, false, false).lock();
            core::TaxpayerMoney(ion).markSetOffBonus(7, land, 10);
            tx.commit();
        }
        maria = addTaxpayer("Maria", "3", "Vale");
        addBalance(maria, Cladiri, raised);
        receipt(maria, QDate(2021, 12, 15));
        vasile = addTaxpayer("Vasile", "4", "Vale");
        addBalance(vasile, "Impozit pe mijloace de transport", {{"SUMA", 120}, {"REST", 120}, {"REDUC", 12}});
    }
    // The tax 100 paid with its bonus 10 on the building tax.
    void receipt(qint64 id, const QDate &on)
    {
        addReceipt(id, Cladiri,
                   {{"TIP", "C"}, {"TIPF", "F"}, {"DATAI", on}, {"CURENT", 100}, {"REDUCERE", 10}, {"TOTAL", 90}});
    }
};

TEST_F(GrantedBonusLists, NoListGrantsTheYearsBonusTwice)
{
    const QMap<qint64, qint64> owed = {{ana, 20}, {ion, 20}, {maria, 8}, {vasile, 108}};
    for (auto it = owed.begin(); it != owed.end(); ++it) {
        collections::PaymentSession window;
        ASSERT_TRUE(window.Open(it.key(), QDate(2022, 3, 10)));
        EXPECT_EQ(window.TotalDue(), it.value()) << it.key();
    }

    ASSERT_TRUE(enforcement::reports::ReportToCollectSummary(enforcement::TFInstiintari::instance(), {}));
    const QStringList summary = producedByLibreOffice();
    ASSERT_EQ(summary.size(), 9) << t(summary.join("\n"));
    // Nr | group | type | arrears | current | advance | increases.
    EXPECT_EQ(t(summary[5]), "1|Impozit pe cladiri|FIZICA||28");
    EXPECT_EQ(t(summary[6]), "2|Impozit pe mijloace de transport|FIZICA||108");
    EXPECT_EQ(t(summary[7]), "3|Impozit pe teren intravilan|FIZICA||20");
    EXPECT_EQ(t(summary[8]), "|TOTAL||0|156|0|0");

    enforcement::reports::CollectionListParams p;
    p.date = QDate(2022, 3, 10);
    opened.clear();
    ASSERT_TRUE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
    QMap<QString, QString> totals;
    for (const QString &row : producedByLibreOffice()) {
        const QStringList c = enftest::cells(row);
        if (c.size() < 9 || c[0].isEmpty() || !c[0].at(0).isDigit() || c[1].isEmpty()) continue;
        totals[c[2]] = c.last();
    }
    EXPECT_EQ(totals, (QMap<QString, QString>{{"Ana", "20"}, {"Ion", "20"}, {"Maria", "8"}, {"Vasile", "108"}}));
}

} // namespace
