// What a taxpayer owes is one sum wherever it is read: a small town with
// one taxpayer per shape of a balance row that the one rule nets first
// (money paid beyond arrears, increases or a lowered tax; a credit given
// back beyond one later lowered; both at once; an in-year debit paid; a
// credit beside recorded increases, which it pays first; money paid beyond
// the year beside arrears), a bonus granted this year before the tax was
// raised (by a receipt line, by a set-off's mark), the row the year-end
// carry-over opens the year with, and the readings that differ by their own
// rule, each in the bonus season and after the second due date. The payment
// window's total and arrears, the notices and lists (the documents'
// policy), the payment notes, the summons export (what the summonses and
// the garnishments ask), the taxpayer search's list and the detailed list
// to collect, all worked by hand for 2022: 1 % a month, rounded half away
// from zero; arrears due 31.12.2021 (3 months at 15.03, 11 at 15.11), the
// instalments 150 and 150 of a 300 tax due 31.03 (8 months at 15.11) and
// 30.09 (2 months), a debit due 15.01.2022 (2 months at 15.03, 10 at
// 15.11). The policies (taxes/OwedAtDate.h) differ by who gets the bonus
// (the window by its switches, the documents to natural persons, the notes
// to nobody; none a second time in a year), by the in-year debits that bear
// an increase (the window's a "Taxa" too) and whether NOTAX spares them
// (the window's), by a fee line's current part (the window shows the
// bonus apart, the same sum) and, at the year's end alone, by a credit
// meeting the instalments before the recorded increases; with no bonus, no
// "Taxa" debit and no NOTAX taxpayer's debit every place owes the window's
// sum, and the rows that have one owe what their own rule gives.
//
// And a credit set off with its bonus by a document, then the document
// cancelled: a set-off writes no receipt line, its snapshot marks the bonus
// granted (core::TaxpayerMoney::markSetOffBonus).
#include "EnforcementFixture.h"
#include "ReportReadback.h"
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "moneymodel/ProgramReadings.h"
#include "taxes/OwedAtYearEnd.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include <QTemporaryDir>
#include <optional>

namespace {

// Who granted the year's bonus of the building tax before it was raised.
enum class Granted { No, ByReceipt, BySetOff };

struct Shape {
    const char *name;
    testsupport::Columns balance; // a building tax row
    bool paidDebit = false;       // and a purchase of this year paid in full
    const char *debit = nullptr;  // and a debit of this category, 1,000 due 15.01.2022
    bool noTax = false;           // NOTAX "DA"
    Granted granted = Granted::No;
    bool carried = false; // `balance` is the row of 2021: the carry-over opens 2022 with it, the tax 300
};

// What each place shows at a date.
struct Owed {
    qint64 total;   // the window, the notices and lists, the payment notes
    qint64 summons; // the summons export: at 15.03 the arrears alone (no instalment due yet)
    QString block;  // the detailed list's building block: arrears | their increase | current | its increase
    std::optional<qint64> documents = {}; // the notices, lists and notes, where their rule differs from the window's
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
    // REST -7 beside DATOR 7: the 7 paid beyond the year pays the arrears,
    // nothing is owed and nothing bears an increase; the window and the
    // search list show the arrears column 7 (the 7 paid beyond stays in
    // the current column: 7 | -7).
    {{"money paid beyond the year beside arrears", {{"SUMA", 100}, {"REST", -7}, {"DATOR", 7}}},
     7,
     {0, 0, "7|0|-7|0"},
     {0, 0, "7|0|-7|0"}},
    // A "Taxa" debit of 1,000 due 15.01: the window increases it (15.03:
    // 2 % = 20; 15.11: 10 % = 100), the documents and notes do not. 15.03:
    // 1,320 in the window, 1,300 elsewhere; 15.11: 315 + 1,100 = 1,415 and
    // 315 + 1,000 = 1,315. The list shows the debit in the current column;
    // the export asks the building tax alone.
    {{"an overdue Taxa debit", {{"SUMA", 300}, {"REST", 300}}, false, "Taxa"},
     0,
     {1320, 0, "0|0|1300|0", 1300},
     {1415, 315, "0|0|1300|15", 1315}},
    // NOTAX: nothing of the building tax is increased anywhere; the window
    // spares the purchase of 1,000 due 15.01 too, the documents and notes
    // increase it (20, then 100). 15.03: 1,300 and 1,320; 15.11: 1,300 and
    // 1,400.
    {{"a purchase of a NOTAX taxpayer", {{"SUMA", 300}, {"REST", 300}}, false, "Cumparare", true},
     0,
     {1300, 0, "0|0|1300|20", 1320},
     {1300, 300, "0|0|1300|100", 1400}},
    // The tax 100 with its bonus 10 paid on a receipt (REDUCERE 10), then
    // raised to 120 with a bonus of 12: REST 20, and the year's bonus is
    // granted already: 20 owed in the season too (not 8). 15.11: the 20
    // left is of the second instalment, 20 x 2 % = 0.4 -> 0.
    {{"a bonus granted by a receipt line on a raised tax",
      {{"SUMA", 120}, {"REST", 20}, {"REDUC", 12}},
      false,
      nullptr,
      false,
      Granted::ByReceipt},
     0,
     {20, 0, "0|0|20|0"},
     {20, 20, "0|0|20|0"}},
    // The same with a credit of 90 set off with the bonus 10 (the mark in
    // the document's snapshot): 20 in the season too.
    {{"a bonus granted by a set-off on a raised tax",
      {{"SUMA", 120}, {"REST", 20}, {"REDUC", 12}},
      false,
      nullptr,
      false,
      Granted::BySetOff},
     0,
     {20, 0, "0|0|20|0"},
     {20, 20, "0|0|20|0"}},
    // The carry-over of 2021's credit of 50 beside 20 of increases opens
    // 2022 with a credit of 30 (the credit pays the increases first), the
    // tax 300: 15.03: 270; 15.11: the credit lowers the first instalment to
    // 120: 9.6 -> 10, and 3: 283, as the row with the credit and the
    // increases not yet netted owes.
    {{"the carry-over's opening", {{"DEPOZ", 50}, {"MAJOR", 20}}, false, nullptr, false, Granted::No, true},
     0,
     {270, 0, "-30|0|300|0"},
     {283, 283, "-30|0|300|13"}},
};

class OwedAgreement : public enftest::EnforcementFixture {
protected:
    QVector<qint64> ids;

    void SetUp() override
    {
        settings().setText("PrimariaLab", "Ciuperceni");
        int rol = 0;
        for (const Case &c : cases) {
            const qint64 id =
                addTaxpayer(c.shape.name, QString::number(++rol), "Vale", "FIZICA", {{"NOTAX", c.shape.noTax ? 1 : 0}});
            const qint64 idres = addBalance(id, "Impozit pe cladiri",
                                            c.shape.carried ? carriedInto2022(c.shape.balance) : c.shape.balance);
            if (c.shape.debit)
                addDebit(id, "Impozit pe cladiri",
                         {{"CATEG", c.shape.debit},
                          {"DINDATA", QDate(2022, 1, 15)},
                          {"PENDATA", QDate(2022, 1, 15)},
                          {"SUMAINI", 1000},
                          {"SUMAC", 1000}});
            if (c.shape.granted == Granted::ByReceipt)
                addReceipt(id, "Impozit pe cladiri",
                           {{"TIP", "C"},
                            {"TIPF", "F"},
                            {"DATAI", QDate(2022, 3, 1)},
                            {"CURENT", 100},
                            {"REDUCERE", 10},
                            {"TOTAL", 90}});
            if (c.shape.granted == Granted::BySetOff) markSetOff(id, idres, 10);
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

    // The building tax of 2022 as the year-end carry-over opens it from the
    // row of 2021 (Pag8's LIN2, SOLD2 and PEN2 as the arrears, the credit
    // and the increases), with the year's tax of 300.
    static testsupport::Columns carriedInto2022(const testsupport::Columns &of2021)
    {
        records::BalanceRow b;
        b.grupa = "Impozit pe cladiri";
        b.depoz = of2021.value("DEPOZ").toLongLong();
        b.major = of2021.value("MAJOR").toLongLong();
        const records::CarriedBalanceRow p =
            taxes::CarryOverTaxpayer({1, "", "", false, {b}, {}, {}}, false, 2021).pag8;
        return {{"SUMA", 300},       {"REST", 300},        {"DATOR", p.lin[1]},   {"DEPOZ", p.sold[1]},
                {"MAJOR", p.pen[1]}, {"DATORI", p.lin[1]}, {"DEPOZI", p.sold[1]}, {"MAJORI", p.pen[1]}};
    }

    // A set-off of a credit with its bonus by a live document: its
    // snapshot marks the bonus granted on the balance.
    static void markSetOff(qint64 id, qint64 idres, qint64 bonus)
    {
        db::Engine::Transaction tx(db::Engine::global());
        core::MoneyTables::collection(true, false, false).lock();
        core::TaxpayerMoney(id).markSetOffBonus(idres, idres, bonus);
        tx.commit();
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
        const records::TaxpayerRows rows = records::readTaxpayerRows(enforcement::DataFolderAmountTables(at), id);
        QTemporaryDir dir;
        return QStringList{QString::number(window.TotalDue()),
                           QString::number(window.mainTaxes().value(0).red1),
                           QString::number(moneymodel::searchListArrears().value(id)),
                           QString::number(enforcement::ComputeAmountsDue(rows, true, at, false, false).total),
                           QString::number(enforcement::ComputeAmountsDue(rows, true, at, false, true).total),
                           QString::number(window.FillSummonsDetail(dir.filePath(QStringLiteral("SomDet.dbf")))),
                           detailedBlocks(at).value(QString::number(rol))}
            .join(" | ");
    }
};

TEST_F(OwedAgreement, EveryPlaceOwesTheWindowsSum)
{
    const QHash<qint64, qint64> listed = moneymodel::searchListArrears();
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

            const records::TaxpayerRows rows =
                records::readTaxpayerRows(enforcement::DataFolderAmountTables(at), ids[i]);
            const qint64 documents = o.documents.value_or(o.total);
            EXPECT_EQ(enforcement::ComputeAmountsDue(rows, true, at, c.shape.noTax, false).total, documents)
                << shape << ": the notices and lists";
            EXPECT_EQ(enforcement::ComputeAmountsDue(rows, true, at, c.shape.noTax, true).total, documents)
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
