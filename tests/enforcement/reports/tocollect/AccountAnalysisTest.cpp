// The analytic account situation worked by hand: the four taxes from the
// balances, every other group from the debt lines, collected = opening +
// current - final, a carried credit as negative arrears, a receipt with
// another address as its own line, a taxpayer without balances once; the
// group and person type chosen after the computation; totals checked
// against SQLite over the same table rows. A fine paid with its reduction
// keeps the reduction in the final balance, which the window no longer owes.
#include "../../EnforcementFixture.h"
#include "collections/payment/PaymentSession.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/AccountAnalysis.h"
#include "support/TestSupport.h"
#include "taxes/PaymentDistribution.h"
#include "core/AppState.h"
#include <QComboBox>
#include <QFile>
#include <algorithm>

namespace {

class Analytic : public enftest::EnforcementFixture {
protected:
    void balance(qint64 id, const QString &group, int datori, int depozi, int suma, int dator, int depoz, int rest)
    {
        addBalance(id, group,
                   {{"SATUL", "Vale"},
                    {"DATORI", datori},
                    {"DEPOZI", depozi},
                    {"SUMA", suma},
                    {"DATOR", dator},
                    {"DEPOZ", depoz},
                    {"REST", rest},
                    {"TIP", "A"}},
                   Write::NamedOnly);
    }
    void SetUp() override
    {
        const qint64 ana = addTaxpayer("Ana", "1", "Vale");
        balance(ana, "Impozit pe cladiri", 100, 0, 200, 0, 0, 50);
        balance(ana, "Impozit pe teren intravilan", 0, 30, 0, 0, 0, 0); // a credit carried in
        debtLine(ana, "Vale", "1",
                 {{"GRUPA", "Amenzi"}, {"RESTINI", 40}, {"SUMA2", 60}, {"REST", 10}, {"SUMA", 0}, {"TIP", "M"}});
        debtLine(ana, "Vale", "1", {{"GRUPA", "Impozit pe cladiri"}, {"SUMA2", 999}});
        addReceipt(ana, "Amenzi",
                   {{"ROL", "1"},
                    {"SATUL", "Vale"},
                    {"NUMEP", "Ana"},
                    {"CNP", "1234567890123"},
                    {"ADRESA", "Str. Veche 1"},
                    {"TIPF", "F"}},
                   Write::NamedOnly);
        addTaxpayer("Ion", "2", "Vale", "JURIDICA");
        addTaxpayer("Fara rol", "", "Vale");
    }
    QStringList run(int groupIndex, const QString &groupText, int person)
    {
        opened.clear();
        QStringList groups;
        const bool ok = enforcement::reports::ReportAccountAnalysis(
            enforcement::TFInstiintari::instance(), [&](const QString &table, enforcement::GroupChoice &c) {
                enforcement::TSelGrupa d;
                d.PrepareAnalytic(table);
                for (int i = 0; i < d.Grupa->count(); ++i) groups << d.Grupa->itemText(i);
                c.groupIndex = groupIndex;
                c.group = groupText;
                c.personIndex = person;
                c.personText = QStringList{"* indiferent *", "FIZICA", "JURIDICA"}[person];
                return true;
            });
        EXPECT_TRUE(ok);
        EXPECT_EQ(groups,
                  (QStringList{" * indiferent *", "Amenzi", "Impozit pe cladiri", "Impozit pe teren intravilan"}));
        const enftest::SheetDump d = produced();
        EXPECT_EQ(d.name, "Analitic");
        EXPECT_TRUE(enftest::noMarkerLeft(d.rows));
        return d.rows;
    }
};

TEST_F(Analytic, EveryTaxpayerAndGroupWithWhatWasCollected)
{
    const QStringList rows = run(0, " * indiferent *", 0);
    ASSERT_EQ(rows.size(), 11) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[0])[2], "* indiferent *");
    EXPECT_EQ(enftest::cells(rows[1]).last(), "2022");
    QStringList amenzi = {rows[5].mid(2), rows[6].mid(2)};
    std::sort(amenzi.begin(), amenzi.end());
    // 40 + 60 - 10 = 90 collected; the receipt's other address is a line of its own.
    EXPECT_EQ(amenzi, (QStringList{"1|Ana|FIZICA||1234567890123|Vale|Str. Veche 1|Amenzi",
                                   "1|Ana|FIZICA||1234567890123|Vale||Amenzi|40|60|90|10"}));
    EXPECT_EQ(rows[7], "3|1|Ana|FIZICA||1234567890123|Vale||Impozit pe cladiri|100|200|250|50");
    EXPECT_EQ(rows[8], "4|1|Ana|FIZICA||1234567890123|Vale||Impozit pe teren intravilan|-30||-30");
    EXPECT_EQ(rows[9], "5|2|Ion|JURIDICA||1234567890123|Vale");

    // The totals against SQLite over the same balance and debt rows.
    const auto sums = testsupport::runPython(R"PY(
import sys, sqlite3, dbf
db = sqlite3.connect(":memory:")
db.execute("create table s (grupa, lr, curent, soldf)")
for r in dbf.Table(sys.argv[1]).open():
    v = lambda x: x or 0
    db.execute("insert into s values (?,?,?,?)", (r.grupa, v(r.datori) - v(r.depozi), v(r.suma), v(r.dator) - v(r.depoz) + v(r.rest)))
for r in dbf.Table(sys.argv[2]).open():
    v = lambda x: x or 0
    if not (r.grupa or "").startswith("Impozit "):
        db.execute("insert into s values (?,?,?,?)", (r.grupa, v(r.restini), v(r.suma2), v(r.rest) + v(r.suma)))
lr, cur, sf = db.execute("select sum(lr), sum(curent), sum(soldf) from s").fetchone()
print("%d|%d|%d|%d" % (lr, cur, lr + cur - sf, sf))
)PY",
                                             {core::dataFile("SoldCalc.dbf"), core::dataFile("Datorii.dbf")});
    ASSERT_EQ(sums.exitCode, 0) << sums.err.toStdString();
    const QStringList lo = producedByLibreOffice();
    ASSERT_EQ(lo.size(), 11);
    EXPECT_EQ(enftest::cells(lo[10]).mid(9).join("|"), QString::fromUtf8(sums.out).trimmed());
    EXPECT_EQ(enftest::cells(lo[10]).mid(9).join("|"), "110|260|310|60");
}

TEST_F(Analytic, OneGroupAndOnePersonType)
{
    const QStringList rows = run(2, "Impozit pe cladiri", 1);
    ASSERT_EQ(rows.size(), 7) << rows.join("\n").toStdString();
    EXPECT_EQ(enftest::cells(rows[0])[2], "FIZICA");
    EXPECT_EQ(rows[5], "1|1|Ana|FIZICA||1234567890123|Vale||Impozit pe cladiri|100|200|250|50");
}

// The statement is an account: collected = opening + debit - final. A fine
// of 100 with a reduction of 50 paid with the 50 the window asks keeps SUMA
// 50 (the payment leaves the reduction on the line): collected 50, as the
// receipt says, and 50 final, where the window owes nothing.
TEST_F(Analytic, AFinePaidWithItsReductionKeepsItInTheFinalBalance)
{
    taxes::FeeDue fine;
    fine.rec.grupa = "Amenzi";
    fine.rec.suma = 100;
    fine.rec.reduc = 50;
    fine.achitat = 50;
    const taxes::FeeResult paid = taxes::DistributeFee(fine, {});
    ASSERT_EQ(paid.line.curent, 50);
    const qint64 dan = addTaxpayer("Dan", "3", "Vale");
    debtLine(dan, "Vale", "3",
             {{"GRUPA", "Amenzi"},
              {"RESTINI", 0},
              {"SUMA2", 100},
              {"REST", paid.rest},
              {"SUMA", paid.suma},
              {"REDUC", 50},
              {"TIP", "M"}});
    collections::PaymentSession window;
    ASSERT_TRUE(window.Open(dan, QDate(2022, 3, 15)));
    EXPECT_EQ(window.TotalDue(), 0);
    const QStringList dans = run(1, "Amenzi", 0).filter("|Dan|");
    ASSERT_EQ(dans.size(), 1);
    EXPECT_EQ(enftest::cells(dans[0]).mid(8), (QStringList{"Amenzi", "", "100", "50", "50"}));
}

} // namespace
