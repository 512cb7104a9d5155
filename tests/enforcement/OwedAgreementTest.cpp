// What a taxpayer owes is one sum wherever it is read: a small town with
// one taxpayer per shape of a balance row that the one rule nets first
// (money paid beyond arrears, increases or a lowered tax; a credit given
// back beyond one later lowered; both at once; an in-year debit paid; a
// credit beside recorded increases, which it pays first), each in the
// bonus season and after the second due date. The payment
// window's total and arrears, the notices and lists (the documents'
// policy), the payment notes, the summons export (what the summonses and
// the garnishments ask), the taxpayer search's list and the detailed list
// to collect, all worked by hand for 2022: 1 % a month, rounded half away
// from zero; arrears due 31.12.2021 (3 months at 15.03, 11 at 15.11), the
// instalments 150 and 150 of a 300 tax due 31.03 (8 months at 15.11) and
// 30.09 (2 months). No bonus anywhere (REDUC 0): the policies differ only
// by it, so every place owes the window's sum.
//
// And a credit set off with its bonus by a document, then the document
// cancelled: a set-off writes no receipt line, its snapshot marks the bonus
// granted (core::TaxpayerMoney::markSetOffBonus).
#include "EnforcementFixture.h"
#include "ReportReadback.h"
#include "collections/payment/PaymentSession.h"
#include "collections/search/SearchList.h"
#include "core/AppState.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TQuery.h"
#include <QTemporaryDir>

namespace {

struct Shape {
    const char *name;
    testsupport::Columns balance; // a building tax row
    bool paidDebit = false;       // and a purchase of this year paid in full
};

// What each place shows at a date.
struct Owed {
    qint64 total;   // the window, the notices and lists, the payment notes
    qint64 summons; // the summons export: at 15.03 the arrears alone (no instalment due yet)
    QString block;  // the detailed list's building block: arrears | their increase | current | its increase
};

struct Case {
    Shape shape;
    qint64 listed; // the search list's arrears: the window's RAM1, a credit 0
    Owed march, november;
};

const Case cases[] = {
    // DATOR -60 is a credit of 60. 15.03: 300 - 60 = 240. 15.11: the credit
    // lowers the first instalment to 90: 90 x 8 % = 7.2 -> 7, 150 x 2 % = 3;
    // 240 + 10 = 250. The export: 90 + 7 and 150 + 3.
    {{"a negative DATOR", {{"SUMA", 300}, {"REST", 300}, {"DATOR", -60}}},
     0,
     {240, 0, "-60|0|300|0"},
     {250, 250, "-60|0|300|10"}},
    // MAJOR -20 is a credit of 20 on the arrears 100: 80. 15.03: 80 x 3 % =
    // 2.4 -> 2; 80 + 2 + 300 = 382. 15.11: 80 x 11 % = 8.8 -> 9, 150 x 8 % =
    // 12, 150 x 2 % = 3; 80 + 300 + 24 = 404. No recorded increase is owed.
    {{"a negative MAJOR", {{"SUMA", 300}, {"REST", 300}, {"DATOR", 100}, {"MAJOR", -20}}},
     80,
     {382, 82, "80|0|300|2"},
     {404, 404, "80|0|300|24"}},
    // REST -20 on a tax lowered to 100: 20 paid beyond it, a credit on the
    // arrears 100: 80 owed (the window shows 100 | -20). 15.03: 80 x 3 % =
    // 2.4 -> 2; 82. 15.11: 80 x 11 % = 8.8 -> 9; 89, asked once.
    {{"a negative REST", {{"SUMA", 100}, {"REST", -20}, {"DATOR", 100}}},
     100,
     {82, 82, "100|0|-20|2"},
     {89, 89, "100|0|-20|9"}},
    // DEPOZ -30: owed with the arrears, without an increase. 15.03: 330.
    // 15.11: 30 + 300 + 12 + 3 = 345.
    {{"a negative DEPOZ", {{"SUMA", 300}, {"REST", 300}, {"DEPOZ", -30}}},
     30,
     {330, 30, "30|0|300|0"},
     {345, 345, "30|0|300|15"}},
    // DATOR -60 and DEPOZ -30: a credit of 30. 15.03: 270. 15.11: the first
    // instalment 120: 120 x 8 % = 9.6 -> 10, 150 x 2 % = 3; 270 + 13 = 283.
    {{"a negative DATOR and DEPOZ", {{"SUMA", 300}, {"REST", 300}, {"DATOR", -60}, {"DEPOZ", -30}}},
     0,
     {270, 0, "-30|0|300|0"},
     {283, 283, "-30|0|300|13"}},
    // MAJOR -20 and DEPOZ -30: 10 owed with the arrears, no increase on it.
    // 15.03: 310. 15.11: 310 + 12 + 3 = 325.
    {{"a negative MAJOR and DEPOZ", {{"SUMA", 300}, {"REST", 300}, {"MAJOR", -20}, {"DEPOZ", -30}}},
     10,
     {310, 10, "10|0|300|0"},
     {325, 325, "10|0|300|15"}},
    // A purchase paid in full owes nothing. 15.03: 300. 15.11: 315.
    {{"an in-year debit paid", {{"SUMA", 300}, {"REST", 300}}, true},
     0,
     {300, 0, "0|0|300|0"},
     {315, 315, "0|0|300|15"}},
    // A credit of 50 beside recorded increases of 20: it pays them first,
    // as the distribution sets it off. 15.03: 300 + 20 - 50 = 270, nothing
    // due to summon. 15.11: the 30 left lowers the first instalment to
    // 120: 120 x 8 % = 9.6 -> 10, 150 x 2 % = 3; 270 + 13 = 283 (not 281,
    // the whole 50 on the first instalment: 100 x 8 % = 8). The export:
    // 120 + 10 and 150 + 3.
    {{"a credit beside recorded increases", {{"SUMA", 300}, {"REST", 300}, {"DEPOZ", 50}, {"MAJOR", 20}}},
     0,
     {270, 0, "-50|20|300|0"},
     {283, 283, "-50|20|300|13"}},
};

class OwedAgreement : public enftest::EnforcementFixture {
protected:
    QVector<qint64> ids;

    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        int rol = 0;
        for (const Case &c : cases) {
            const qint64 id = addTaxpayer(c.shape.name, QString::number(++rol), "Vale");
            addBalance(id, "Impozit pe cladiri", c.shape.balance);
            if (c.shape.paidDebit)
                addDebit(id, "Impozit pe cladiri",
                         {{"CATEG", "Cumparare"},
                          {"DINDATA", QDate(2022, 2, 1)},
                          {"PENDATA", QDate(2022, 2, 1)},
                          {"SUMAINI", 100},
                          {"SUMAC", 0}});
            ids << id;
        }
    }

    // The detailed list at the date, its building blocks by roll number.
    QMap<QString, QString> detailedBlocks(const QDate &at)
    {
        enforcement::reports::CollectionListParams p;
        p.date = at;
        p.withCredits = true;
        p.siZero = true;
        opened.clear();
        EXPECT_TRUE(enforcement::reports::ReportDetailedToCollect(enforcement::TFInstiintari::instance(), p));
        QMap<QString, QString> out;
        for (const QString &row : producedByLibreOffice()) {
            const QStringList c = enftest::cells(row);
            if (c.size() < 9 || c[0].isEmpty() || !c[0].at(0).isDigit() || c[1].isEmpty()) continue;
            out[c[1]] = c.mid(5, 4).join('|');
        }
        return out;
    }

    // The search list's arrears by taxpayer.
    static QMap<qint64, qint64> searchListArrears()
    {
        collections::SearchList list;
        list.Build();
        QMap<qint64, qint64> listed;
        db::TQuery q;
        q.SQL.SetText(list.Select({}));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            listed[q.FieldByName("IDGOS").AsInteger()] = q.FieldByName("TDATOR").AsInteger();
        return listed;
    }
};

// What every place reads of a taxpayer at a date, as one line:
// window | its bonus | the search list | notices | notes | the export | the detailed list.
class OwedOfOne : public OwedAgreement {
protected:
    QString everyPlace(qint64 id, int rol, const QDate &at)
    {
        platform::ScopedToday today(at);
        collections::PaymentSession window;
        EXPECT_TRUE(window.Open(id, at));
        const records::TaxpayerRows rows = records::readTaxpayerRows(enforcement::DataFolderAmountTables(), id);
        QTemporaryDir dir;
        return QStringList{QString::number(window.TotalDue()),
                           QString::number(window.mainTaxes().value(0).red1),
                           QString::number(searchListArrears().value(id)),
                           QString::number(enforcement::ComputeAmountsDue(rows, true, at, false, false).total),
                           QString::number(enforcement::ComputeAmountsDue(rows, true, at, false, true).total),
                           QString::number(window.FillSummonsDetail(dir.filePath(QStringLiteral("SomDet.dbf")))),
                           detailedBlocks(at).value(QString::number(rol))}
            .join(" | ");
    }
};

TEST_F(OwedAgreement, EveryPlaceOwesTheWindowsSum)
{
    const QMap<qint64, qint64> listed = searchListArrears();
    QTemporaryDir dir;
    for (const QDate &at : {QDate(2022, 3, 15), QDate(2022, 11, 15)}) {
        platform::ScopedToday today(at);
        const QMap<QString, QString> blocks = detailedBlocks(at);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case &c = cases[i];
            const Owed &o = at.month() == 3 ? c.march : c.november;
            const std::string shape = c.shape.name + (" at " + at.toString("dd.MM").toStdString());
            collections::PaymentSession window;
            ASSERT_TRUE(window.Open(ids[i], at)) << shape;
            EXPECT_EQ(window.TotalDue(), o.total) << shape;
            EXPECT_EQ(window.Arrears(), c.listed) << shape;
            EXPECT_EQ(listed.value(ids[i]), c.listed) << shape << ": the search list";

            const records::TaxpayerRows rows = records::readTaxpayerRows(enforcement::DataFolderAmountTables(), ids[i]);
            EXPECT_EQ(enforcement::ComputeAmountsDue(rows, true, at, false, false).total, o.total)
                << shape << ": the notices and lists";
            EXPECT_EQ(enforcement::ComputeAmountsDue(rows, true, at, false, true).total, o.total)
                << shape << ": the payment notes";

            EXPECT_EQ(window.FillSummonsDetail(dir.filePath(QStringLiteral("SomDet%1.dbf").arg(i))), o.summons)
                << shape << ": the summons export";
            EXPECT_EQ(blocks.value(QString::number(i + 1)), o.block) << shape << ": the detailed list";
        }
    }
}

// The building tax 172 with a bonus of 17 and a credit of 160. 15.03:
// every place owes 172 - 17 - 160 = -5 but the payment notes, which grant
// no bonus by their rule (the note grants its own when paid): 12. A
// document sets the credit off with the bonus (155 of 160: REST 0, DEPOZ 5)
// and marks it: the window offers no bonus again on the balance, and every
// place owes -5. The document cancelled: the rows and the bonus come back.
// 15.11, no bonus: the credit 160 pays the first instalment 86 and 74 of
// the second, 12 x 2 % = 0.24 -> 0: 12 everywhere.
TEST_F(OwedOfOne, ASetOffBonusLiveThenCancelled)
{
    const int rol = int(std::size(cases)) + 1;
    const qint64 id = addTaxpayer("a set-off with its bonus", QString::number(rol), "Vale");
    const qint64 idres =
        addBalance(id, "Impozit pe cladiri", {{"SUMA", 172}, {"REST", 172}, {"REDUC", 17}, {"DEPOZ", 160}});
    const QDate march(2022, 3, 15), november(2022, 11, 15);
    const QString before = "-5 | 17 | 0 | -5 | 12 | 0 | -160|0|155|0";
    EXPECT_EQ(everyPlace(id, rol, march), before);

    const core::TaxpayerMoney money(id);
    const qint64 idanul = 7;
    {
        db::Engine::Transaction tx(db::Engine::global());
        core::MoneyTables::collection(true, false, false).lock();
        records::BalanceRow b = records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), "IDRES=?",
                                                                     {db::Value::fromNumber(double(idres))})[0];
        money.snapshot(idanul, {{b}, {}, {}});
        money.markSetOffBonus(idanul, idres, 17);
        b.rest = 0;
        b.depoz = 5;
        money.writeBalance(b, core::TaxpayerMoney::CollectedBalance());
        tx.commit();
    }
    ASSERT_EQ(money.setOffBonuses(), QSet<qint64>{idres});
    EXPECT_EQ(everyPlace(id, rol, march), "-5 | 0 | 0 | -5 | -5 | 0 | -5|0|0|0");
    EXPECT_EQ(everyPlace(id, rol, november), "-5 | 0 | 0 | -5 | -5 | 0 | -5|0|0|0");

    {
        db::Engine::Transaction tx(db::Engine::global());
        core::MoneyTables::cancellation(true).lock();
        money.restore(idanul, money.readSnapshot(idanul));
        tx.commit();
    }
    ASSERT_EQ(money.setOffBonuses(), QSet<qint64>{});
    EXPECT_EQ(everyPlace(id, rol, march), before);
    EXPECT_EQ(everyPlace(id, rol, november), "12 | 0 | 0 | 12 | 12 | 12 | -160|0|172|0");
}

} // namespace
