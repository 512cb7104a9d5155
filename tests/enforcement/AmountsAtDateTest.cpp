// The amounts owed at a date on scratch tables, worked by hand for 2022:
// which lines are taken, the computed columns, the bonus dropped for the
// notes, NOTAX on main taxes but not on a purchase, the names reused from
// one call to the next; and the opening position with its date limit.
#include "EnforcementFixture.h"
#include "core/AppState.h"
#include "data/records/Debit.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "platform/db/dataset/TField.h"
#include <QFileInfo>

namespace {

using db::Value;
using enforcement::TFInstiintari;

class AmountsAtDate : public enftest::EnforcementFixture {
protected:
    TFInstiintari &w = TFInstiintari::instance();
    qint64 ana = 0;

    void balance(qint64 idgos, const QString &group, QMap<QString, qint64> v)
    {
        records::BalanceRow r;
        r.idres = m_nextId++;
        r.idgos = idgos;
        r.grupa = group;
        r.suma = v.value("SUMA");
        r.rest = v.value("REST");
        r.reduc = v.value("REDUC");
        r.dator = v.value("DATOR");
        r.depoz = v.value("DEPOZ");
        r.major = v.value("MAJOR");
        r.datori = v.value("DATORI");
        r.depozi = v.value("DEPOZI");
        r.majori = v.value("MAJORI");
        records::insert(core::dataFile<records::BalanceRow>(), r);
    }
    void debit(qint64 idgos, const QString &categ, qint64 sumac, const QDate &pendata)
    {
        records::DebitRow r;
        r.iddeb = m_nextId++;
        r.idgos = idgos;
        r.grupa = "Impozit pe cladiri";
        r.categ = categ;
        r.dindata = pendata;
        r.pendata = pendata;
        r.sumac = sumac;
        records::insert(core::dataFile<records::DebitRow>(), r);
    }
    void fee(qint64 idgos, const QString &group, double suma, double rest, double reduc, double restini = 0,
             const QDate &date = QDate(2022, 1, 1))
    {
        debtLine(idgos, "Vale", "1", {{"GRUPA", Value::fromText(group)}, {"SUMA", Value::fromNumber(suma)},
                                      {"REST", Value::fromNumber(rest)}, {"REDUC", Value::fromNumber(reduc)},
                                      {"RESTINI", Value::fromNumber(restini)}, {"DINDATA", Value::fromDate(date)}});
    }
    // The rows of a worker table: the columns asked, joined by "|".
    static QStringList rows(db::TTable &t, const QStringList &columns)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString &c : columns) cells << t.FieldByName(c).AsString().trimmed();
            out << cells.join('|');
        }
        return out;
    }
    void SetUp() override
    {
        ana = addTaxpayer("Ana", "1", "Vale");
        balance(ana, "Impozit pe cladiri", {{"SUMA", 1000}, {"REST", 1000}, {"REDUC", 100}, {"DATOR", 200}});
        fee(ana, "Impozit pe cladiri", 50, 0, 0);   // a main group is never taken from the debt lines
        fee(ana, "Salubrizare", 100, 30, 10);
        fee(ana, "Amenzi", 0, 0, 0);                // nothing: not taken
        fee(ana, "Paza", 0, 0, 5);                  // only a bonus: taken
        debit(ana, "Cumparare", 300, QDate(2022, 2, 15));
        debit(ana, "Taxa", 100, QDate(2022, 2, 15));
    }
    void TearDown() override { enforcement::ReleaseAmounts(w); }
};

TEST_F(AmountsAtDate, EveryLineWithItsComputedColumns)
{
    // 15.05: arrears 200 x 5 % = 10; first instalment 500 x 2 % = 10; no bonus
    // after 31.03. Fees: 30 + 90 and 0 - 5. Purchase 300 x 3 % = 9; a fee
    // debit bears none.
    const qint64 total = enforcement::ComputeAmountsDue(w, ana, true, QDate(2022, 5, 15), false, false);
    EXPECT_EQ(rows(w.Ti, {"GRUPA", "CUR1", "RAM1", "MAJOR1", "RED1", "SCUT1", "DEPLATA"}),
              QStringList({"Impozit pe cladiri|1000|200|20|0|0|1220"}));
    EXPECT_EQ(rows(w.Tt, {"GRUPA", "CUR1", "REST1", "DEPLATA"}), QStringList({"Salubrizare|90|30|120", "Paza|-5|0|-5"}));
    EXPECT_EQ(rows(w.Td, {"CATEG", "SUMAC", "MAJOR", "DEPLATA"}), QStringList({"Cumparare|300|9|309", "Taxa|100|0|100"}));
    EXPECT_EQ(total, 1220 + 120 - 5 + 309 + 100);
    EXPECT_TRUE(QFileInfo(w.Ti.TableName()).fileName().startsWith("ImpTmp"));
    EXPECT_TRUE(QFileInfo(w.Tt.TableName()).fileName().startsWith("TaxeTmp"));
    EXPECT_TRUE(QFileInfo(w.Td.TableName()).fileName().startsWith("DebTmp"));

    // NOTAX: the main tax bears nothing, the purchase keeps its increase;
    // the next call reuses the same names.
    const QString first = w.Ti.TableName();
    EXPECT_EQ(enforcement::ComputeAmountsDue(w, ana, true, QDate(2022, 5, 15), true, false), 1200 + 120 - 5 + 309 + 100);
    EXPECT_EQ(w.Ti.TableName(), first);
    EXPECT_EQ(rows(w.Td, {"MAJOR"}), QStringList({"9", "0"}));
}

TEST_F(AmountsAtDate, TheNotesDropTheMainTaxBonus)
{
    // 10.03: arrears 200 x 3 % = 6; the bonus is 100 for a natural person.
    enforcement::ComputeAmountsDue(w, ana, true, QDate(2022, 3, 10), false, false);
    EXPECT_EQ(rows(w.Ti, {"CUR1", "RED1", "DEPLATA"}), QStringList({"900|100|1106"}));
    enforcement::ComputeAmountsDue(w, ana, false, QDate(2022, 3, 10), false, false);
    EXPECT_EQ(rows(w.Ti, {"CUR1", "RED1", "DEPLATA"}), QStringList({"1000|0|1206"}));
    const qint64 total = enforcement::ComputeAmountsDue(w, ana, true, QDate(2022, 3, 10), false, true);
    EXPECT_EQ(rows(w.Ti, {"CUR1", "RED1", "DEPLATA"}), QStringList({"1000|0|1206"}));
    // The fee line keeps its bonus: 120 - 5. The purchase: 300 x 1 %.
    EXPECT_EQ(total, 1206 + 115 + 303 + 100);
}

TEST_F(AmountsAtDate, OpeningPositionCountsLinesUpToTheFirstOfJanuary)
{
    const qint64 bogdan = addTaxpayer("Bogdan", "2", "Vale");
    fee(bogdan, "Salubrizare", 0, 0, 0, 40);
    fee(bogdan, "Amenzi", 0, 0, 0, 70, QDate(2022, 2, 1));   // after 01.01: not counted
    balance(bogdan, "Impozit pe cladiri", {{"DATORI", 0}, {"DEPOZI", 0}, {"MAJORI", 0}});
    bool debt = false, credit = true;
    enforcement::ComputeDueByGroup(w, bogdan, debt, credit);
    EXPECT_TRUE(debt);
    EXPECT_FALSE(credit);
    EXPECT_EQ(rows(w.Tt, {"GRUPA", "DEPLATA"}), QStringList({"Salubrizare|40"}));
    EXPECT_EQ(rows(w.Ti, {"DEPLATA"}), QStringList({"0"}));

    const qint64 dan = addTaxpayer("Dan", "3", "Vale");
    fee(dan, "Salubrizare", 0, 0, 0, -10, QDate(2021, 6, 1));
    balance(dan, "Impozit pe teren intravilan", {{"DATORI", 100}, {"DEPOZI", 30}, {"MAJORI", 5}});
    enforcement::ComputeDueByGroup(w, dan, debt, credit);
    EXPECT_TRUE(debt);
    EXPECT_TRUE(credit);
    EXPECT_EQ(rows(w.Ti, {"DEPLATA"}), QStringList({"75"}));

    const qint64 eva = addTaxpayer("Eva", "4", "Vale");
    balance(eva, "Impozit pe cladiri", {{"DEPOZI", 50}});
    enforcement::ComputeDueByGroup(w, eva, debt, credit);
    EXPECT_FALSE(debt);
    EXPECT_TRUE(credit);
    EXPECT_EQ(rows(w.Ti, {"DEPLATA"}), QStringList({"-50"}));
}

} // namespace
