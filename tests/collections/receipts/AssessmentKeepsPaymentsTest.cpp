// A new assessment keeps every payment: collected through the payment
// window's operation, assessed again (the taxpayer alone and the bulk run),
// then cancelled. Every amount is worked by hand below.
//
// The town: one natural person without increases (NOTAX "DA"), one
// non-residential building valued 20,000 lei on 01.06.2019, its rate 1 %
// (inflation off): a building tax of 20,000 x 1 % = 200, its bonus 10 % =
// 20. At 10.03.2022 (before the first due date, 31.03) the payment window
// owes 200 - 20 = 180 for it; after 31.03 the whole 200.
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/TaxpayerAssessment.h"

using namespace collections;

namespace {

const QString &Cladiri = core::TaxKindNames[0];
const QString &Auto = core::TaxKindNames[3];
const QString Fee = QStringLiteral("Taxa salubrizare");
const QDate Today(2022, 3, 10), AfterFirstDue(2022, 4, 1);

struct Amount {
    Grid grid;
    QString group;
    qint64 lei;
};

class AssessmentKeepsPaymentsTest : public coltest::CollectionsFixture {
protected:
    AssessmentKeepsPaymentsTest()
    {
        core::AdminSettings::instance().setText(QStringLiteral("CotaCNPF"), QStringLiteral("1"));
        // The assessment's lines and rows take their ids above the
        // fixture's own.
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT"), QStringLiteral("1000000"));
        core::Settings::SetCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDRES"), QStringLiteral("1000000"));
    }

    // The taxpayer with his building and the openings of Pag8.dbf (column,
    // value), assessed once.
    qint64 town(const QVector<std::pair<QString, int>> &openings = {})
    {
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"), QStringLiteral("FIZICA"), QStringLiteral("DA"));
        records::BuildingRow b;
        b.idgos = id;
        b.idclad = id;
        b.tipc = QStringLiteral("N");
        b.dataeval = QDate(2019, 6, 1);
        b.valoaren = 20000;
        records::insert(core::dataFile<records::BuildingRow>(), b);
        declare(id, openings);
        assess(id, false);
        return id;
    }
    void declare(qint64 id, const QVector<std::pair<QString, int>> &openings)
    {
        exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Pag8.dbf")).arg(id));
        QStringList columns{QStringLiteral("IDGOS")}, values{QString::number(id)};
        for (const auto &[column, value] : openings) {
            columns << column;
            values << QString::number(value);
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(dataPath("Pag8.dbf"), columns.join(", "), values.join(", ")));
    }
    void assess(qint64 id, bool bulk)
    {
        if (bulk) {
            const reg::BulkReport r = reg::BulkAssessment().run({QStringLiteral("BELCUTA")});
            ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        } else {
            ASSERT_TRUE(reg::TaxpayerAssessment().AssessTaxpayer(id, false).assessed());
        }
    }
    static qint64 owes(qint64 id, const QDate &at = Today)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, at));
        return s.TotalDue();
    }
    // A document of the amounts, each on the row of its grid and group;
    // returns its IDCHIT.
    static qint64 pay(qint64 id, const QVector<Amount> &amounts)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, Today));
        for (const Amount &a : amounts) {
            bool found = false;
            for (int r = 0; r < s.rowCount(a.grid) && !found; ++r) {
                const QString group = a.grid == Grid::MainTaxes ? s.mainTaxes()[r].rec.grupa
                                      : a.grid == Grid::Fees    ? s.fees()[r].rec.grupa
                                                                : s.debits()[r].rec.grupa;
                if (group != a.group) continue;
                found = true;
                EXPECT_TRUE(s.SetPaid(a.grid, r, a.lei));
            }
            EXPECT_TRUE(found) << a.group.toStdString();
        }
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        const bool order = op.document().kind == taxes::DocumentKind::PaymentOrder;
        WrittenDocument w;
        EXPECT_EQ(op.Write({order ? QStringLiteral("Ordin de plata") : QStringLiteral("CHITANTA"), order ? 7 : 0, Today,
                            QStringLiteral("POPESCU ION")},
                           w),
                  CollectionOperation::Outcome::Written);
        return w.idchit;
    }
    static void cancel(qint64 id, qint64 idchit)
    {
        ReceiptHistory h(id);
        h.Load();
        for (const HistoryDocument &d : h.Documents())
            if (d.idchit == idchit) {
                const HistoryRefusal r = h.Cancel(d, QString::number(id * 10));
                EXPECT_TRUE(r.none()) << r.text.toStdString();
                return;
            }
        ADD_FAILURE() << "no document " << idchit;
    }
    // The bonus the window offers on the group.
    static qint64 bonusOffered(qint64 id, const QString &group)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(id, Today));
        for (const taxes::MainTaxDue &r : s.mainTaxes())
            if (r.rec.grupa == group) return r.red1;
        ADD_FAILURE() << "no row " << group.toStdString();
        return -1;
    }
    // "REST,DATOR,DEPOZ" of the group's balance.
    static QString balance(qint64 id, const QString &group)
    {
        const records::BalanceRow b =
            records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), "IDGOS=? AND GRUPA=?",
                                                 {db::Value::fromNumber(double(id)), db::Value::fromText(group)})
                .value(0);
        return QStringLiteral("%1,%2,%3").arg(b.rest).arg(b.dator).arg(b.depoz);
    }
};

} // namespace

// An in-year debit's payment settles the debit, once: 60 on the debit
// leaves the tax's REST at 200, whatever the next assessment.
// - "Majorare" of 60 on the building tax, dated 01.03.2022: owed 180 + 60 =
//   240; its receipt of 60: 180; assessed again: still 180 (REST 200);
//   cancelled: 240.
// - A car bought in the year ("Cumparare" of 60 on the vehicle tax, no car
//   declared): the same, and the vehicle tax's REST stays 0.
// - The "Majorare" with an empty explanation paid on the receipt of the
//   tax itself (180 with its bonus, and 60): the receipt's one line of the
//   building tax holds both (CURENT 200 + 60 = 260, REDUCERE 20); owed 0,
//   assessed again still 0 (REST 0), cancelled 240.
TEST_F(AssessmentKeepsPaymentsTest, AnInYearDebitsPaymentSettlesTheDebitOnly)
{
    struct Case {
        const char *name;
        const QString &group;
        const char *categ, *explanation;
        bool withTheTax;
        qint64 paid;               // owed after the receipt and after the new assessment
        const char *buildingAfter; // REST,DATOR,DEPOZ after the new assessment
    };
    const Case cases[] = {
        {"an increase of the building tax", Cladiri, "Majorare", "Decizia 4", false, 180, "200,0,0"},
        {"a car bought in the year", Auto, "Cumparare", "Contract 9", false, 180, "200,0,0"},
        {"an increase without explanation paid with the tax", Cladiri, "Majorare", "", true, 0, "0,0,0"},
    };
    for (const bool bulk : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bulk ? ", the bulk run" : ", one taxpayer"));
            const qint64 id = town();
            addDebit(id, c.group, QString::fromLatin1(c.explanation), QString::fromLatin1(c.categ), 60,
                     QDate(2022, 3, 1));
            ASSERT_EQ(owes(id), 240);
            QVector<Amount> amounts{{Grid::Debits, c.group, 60}};
            if (c.withTheTax) amounts.append({Grid::MainTaxes, Cladiri, 180});
            const qint64 receipt = pay(id, amounts);
            ASSERT_EQ(owes(id), c.paid);
            if (c.withTheTax) {
                EXPECT_EQ(dbfRows("Chitante.dbf", "IDCHIT,GRUPA,DENUM,CURENT,REDUCERE,TOTAL")
                              .filter(QStringLiteral("IDCHIT=%1|").arg(receipt)),
                          QStringList{QStringLiteral("IDCHIT=%1|GRUPA=%2|DENUM=|CURENT=260|REDUCERE=20|TOTAL=240")
                                          .arg(receipt)
                                          .arg(Cladiri)});
            }

            assess(id, bulk);
            EXPECT_EQ(owes(id), c.paid);
            EXPECT_EQ(balance(id, Cladiri), QString(c.buildingAfter));
            EXPECT_EQ(balance(id, Auto), "0,0,0");

            cancel(id, receipt);
            EXPECT_EQ(owes(id), 240);
            EXPECT_EQ(balance(id, Cladiri), "200,0,0");
        }
}

// A credit set off against the tax with its bonus stays set off. An opening
// credit of 190 on the building tax (REST 200, DEPOZ 190): owed 180 - 190 =
// -10, after 31.03 200 - 190 = 10.
// - A receipt of 30 on a sanitation fee of 30 sets the credit off against
//   the tax with its bonus, writing no line: REST 0, DEPOZ 190 - 180 = 10;
//   owed -10 before 31.03 and after. Assessed again: the same. Cancelled:
//   REST 200, DEPOZ 190, owed -10 + 30 = 20.
// - A payment order of -10 gives back the credit left after the set-off:
//   REST 0, DEPOZ 0, owed 0 before 31.03 and after. Assessed again: the
//   same. Cancelled: REST 200, DEPOZ 190, owed -10.
TEST_F(AssessmentKeepsPaymentsTest, ACreditSetOffWithItsBonusStaysSetOff)
{
    struct Case {
        const char *name;
        bool fee;
        qint64 amount;
        const char *after;
        qint64 owed, owedCancelled;
    };
    const Case cases[] = {
        {"a receipt on a fee", true, 30, "0,0,10", -10, 20},
        {"a payment order giving back the credit left", false, -10, "0,0,0", 0, -10},
    };
    for (const bool bulk : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bulk ? ", the bulk run" : ", one taxpayer"));
            const qint64 id = town({{QStringLiteral("SOLD2"), 190}});
            if (c.fee) addFee(id, Fee, QStringLiteral("Decizia 1"), 30, 0);
            ASSERT_EQ(balance(id, Cladiri), "200,0,190");
            const qint64 document =
                pay(id, {c.fee ? Amount{Grid::Fees, Fee, c.amount} : Amount{Grid::MainTaxes, Cladiri, c.amount}});
            ASSERT_EQ(balance(id, Cladiri), QString(c.after));
            ASSERT_EQ(owes(id), c.owed);

            assess(id, bulk);
            EXPECT_EQ(balance(id, Cladiri), QString(c.after));
            EXPECT_EQ(owes(id), c.owed);
            EXPECT_EQ(owes(id, AfterFirstDue), c.owed);

            cancel(id, document);
            EXPECT_EQ(balance(id, Cladiri), "200,0,190");
            EXPECT_EQ(owes(id), c.owedCancelled);
        }
}

// A set-off's bonus is granted once. An opening credit of 190 on the
// building tax: owed 180 - 190 = -10, the bonus offered 20. A payment order
// of -1 first sets the credit off against the tax with its bonus: 200 - 20
// = 180 used, REST 0, DEPOZ 10; the 1 leu given back leaves DEPOZ 9: owed
// -9 and no bonus offered, nor after a new assessment. Cancelled: REST 200,
// DEPOZ 190, owed -10, the bonus offered 20 again.
TEST_F(AssessmentKeepsPaymentsTest, ASetOffsBonusIsNotOfferedAgain)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town({{QStringLiteral("SOLD2"), 190}});
        ASSERT_EQ(bonusOffered(id, Cladiri), 20);
        const qint64 order = pay(id, {{Grid::MainTaxes, Cladiri, -1}});
        ASSERT_EQ(balance(id, Cladiri), "0,0,9");
        EXPECT_EQ(owes(id), -9);
        EXPECT_EQ(bonusOffered(id, Cladiri), 0);

        assess(id, bulk);
        EXPECT_EQ(owes(id), -9);
        EXPECT_EQ(bonusOffered(id, Cladiri), 0);

        cancel(id, order);
        EXPECT_EQ(balance(id, Cladiri), "200,0,190");
        EXPECT_EQ(owes(id), -10);
        EXPECT_EQ(bonusOffered(id, Cladiri), 20);
    }
}

// A set-off's bonus stays granted when the tax grows. As above, a payment
// order of -1 sets the credit of 190 off with the bonus (REST 0, DEPOZ 9).
// The building revalued at 30,000 (tax 300, bonus 30): REST 0 + 100 = 100,
// and no bonus, the year's being granted: owed 100 - 9 = 91. A receipt of
// 91 settles it: the credit of 9 goes on the tax (REST 91), the 91 pay it
// with no bonus; owed 0. Cancelled, the receipt brings back 91 (REST 100,
// DEPOZ 9), the payment order REST 300, DEPOZ 190 and the bonus: owed 300 -
// 30 - 190 = 80.
TEST_F(AssessmentKeepsPaymentsTest, ASetOffsBonusStaysGrantedWhenTheTaxGrows)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town({{QStringLiteral("SOLD2"), 190}});
        const qint64 order = pay(id, {{Grid::MainTaxes, Cladiri, -1}});
        ASSERT_EQ(balance(id, Cladiri), "0,0,9");

        exec(QStringLiteral("UPDATE %1 SET VALOAREN=30000 WHERE IDGOS=%2").arg(dataPath("Pag2.dbf")).arg(id));
        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "100,0,9");
        EXPECT_EQ(bonusOffered(id, Cladiri), 0);
        EXPECT_EQ(owes(id), 91);
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 91}});
        EXPECT_EQ(balance(id, Cladiri), "0,0,0");
        EXPECT_EQ(owes(id), 0);

        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "100,0,9");
        EXPECT_EQ(owes(id), 91);
        cancel(id, order);
        EXPECT_EQ(balance(id, Cladiri), "300,0,190");
        EXPECT_EQ(bonusOffered(id, Cladiri), 30);
        EXPECT_EQ(owes(id), 80);
    }
}

// A credit used beyond what it is declared anew to be is owed with the
// arrears, and a payment settles it before the year's tax. Opening arrears
// of 100 and a credit of 100 on the building tax, and a fee of 30: owed 100
// - 100 + 180 + 30 = 210. A receipt of 30 on the fee sets the credit off
// against the arrears (DATOR 0, DEPOZ 0): 180. Declared anew with no
// credit: DEPOZ 0 + 0 - 100 = -100, owed 100 + 180 = 280. A receipt of 180
// on the tax pays the 100 first, then 80 of the year, short of its 180: no
// bonus, REST 120; owed 100 by 31.03, 120 after. Assessed again: the same.
// Cancelled: REST 200, DEPOZ -100, owed 280.
TEST_F(AssessmentKeepsPaymentsTest, ACreditUsedBeyondOneDeclaredLowerIsOwedWithTheArrears)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town({{QStringLiteral("LIN2"), 100}, {QStringLiteral("SOLD2"), 100}});
        addFee(id, Fee, QStringLiteral("Decizia 1"), 30, 0);
        ASSERT_EQ(owes(id), 210);
        pay(id, {{Grid::Fees, Fee, 30}});
        ASSERT_EQ(balance(id, Cladiri), "200,0,0");

        declare(id, {{QStringLiteral("LIN2"), 100}});
        assess(id, bulk);
        ASSERT_EQ(balance(id, Cladiri), "200,0,-100");
        ASSERT_EQ(owes(id), 280);
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 180}});
        EXPECT_EQ(balance(id, Cladiri), "120,0,0");
        EXPECT_EQ(owes(id), 100);
        EXPECT_EQ(owes(id, AfterFirstDue), 120);

        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "120,0,0");
        EXPECT_EQ(owes(id, AfterFirstDue), 120);

        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "200,0,-100");
        EXPECT_EQ(owes(id), 280);
    }
}

// Money paid on arrears beyond what they are declared anew to be is the
// taxpayer's credit. Opening arrears of 100 on the building tax: owed 100 +
// 180 = 280; a receipt of 100 pays them (DATOR 0): 180. Declared anew as
// 60 (or 0): DATOR 0 + 60 - 100 = -40 (-100), a credit: owed 180 - 40 = 140
// (180 - 100 = 80). Paying exactly that settles the year with its bonus:
// the credit of 40 (100) goes on the tax first, leaving 200 - 40 = 160
// (100), of which the receipt pays all but the bonus, 160 - 20 = 140 (80);
// owed 0. Cancelled, that receipt brings back 140 (80); the first one too
// gives back its 100: the arrears declared, 60 (0), and the tax: 60 + 180 =
// 240 (180).
// A credit given back beyond what it is declared anew to be is owed the
// same way. An opening credit of 30 on the vehicle tax (no car): owed 180 -
// 30 = 150; a payment order of -30 gives it back (DEPOZ 0): 180. Declared
// anew as 10: DEPOZ 0 + 10 - 30 = -20, owed: 200. A receipt of 20 on the
// vehicle tax pays it (DEPOZ 0): 180. Cancelled, it brings back 200; the
// payment order cancelled too leaves the credit declared, 10: 170.
TEST_F(AssessmentKeepsPaymentsTest, MoneyPaidBeyondWhatIsDeclaredAnewIsCredit)
{
    struct Case {
        const char *name;
        const QString &group;
        const char *column;
        int opening, anew;
        qint64 first;  // the first document's amount
        qint64 before; // owed before it
        qint64 second; // the second document's amount, on the row declared anew
        const char *loweredRow, *settledRow;
        qint64 lowered, settled; // owed after the new assessment, after the second document
        qint64 owedAtLast;       // both documents cancelled
    };
    const Case cases[] = {
        {"arrears declared anew as 60", Cladiri, "LIN2", 100, 60, 100, 280, 140, "200,-40,0", "0,0,0", 140, 0, 240},
        {"arrears declared anew as 0", Cladiri, "LIN2", 100, 0, 100, 280, 80, "200,-100,0", "0,0,0", 80, 0, 180},
        {"a credit declared anew as 10", Auto, "SOLD4", 30, 10, -30, 150, 20, "0,0,-20", "0,0,0", 200, 180, 170},
    };
    for (const bool bulk : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bulk ? ", the bulk run" : ", one taxpayer"));
            const QString column = QString::fromLatin1(c.column);
            const qint64 id = town({{column, c.opening}});
            ASSERT_EQ(owes(id), c.before);
            const qint64 first = pay(id, {{Grid::MainTaxes, c.group, c.first}});
            ASSERT_EQ(owes(id), 180);

            declare(id, {{column, c.anew}});
            assess(id, bulk);
            EXPECT_EQ(balance(id, c.group), QString(c.loweredRow));
            EXPECT_EQ(owes(id), c.lowered);
            const qint64 second = pay(id, {{Grid::MainTaxes, c.group, c.second}});
            EXPECT_EQ(balance(id, c.group), QString(c.settledRow));
            EXPECT_EQ(owes(id), c.settled);

            cancel(id, second);
            EXPECT_EQ(balance(id, c.group), QString(c.loweredRow));
            EXPECT_EQ(owes(id), c.lowered);
            cancel(id, first);
            EXPECT_EQ(owes(id), c.owedAtLast);
        }
}

// What was paid on a tax later dropped is the taxpayer's, and a payment
// order gives it back. A receipt of 100 on the building tax (REST 100);
// the building leaves the declaration: SUMA 0, REST 100 - 200 = -100, owed
// -100. A payment order of -100 gives it back: owed 0. Cancelled, it brings
// back -100; the receipt cancelled too gives back its 100: REST 0, owed 0.
TEST_F(AssessmentKeepsPaymentsTest, WhatWasPaidOnATaxLaterDroppedIsGivenBack)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town();
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 100}});
        ASSERT_EQ(owes(id), 80);
        exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Pag2.dbf")).arg(id));
        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "-100,0,0");
        EXPECT_EQ(owes(id), -100);
        const qint64 order = pay(id, {{Grid::MainTaxes, Cladiri, -100}});
        EXPECT_EQ(owes(id), 0);
        cancel(id, order);
        EXPECT_EQ(owes(id), -100);
        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "0,0,0");
        EXPECT_EQ(owes(id), 0);
    }
}

// What was paid on the year stays on it when a document comes between. A
// receipt of 150 on the building tax, short of 180: no bonus, REST 50. The
// building leaves the declaration: REST 50 - 200 = -150, owed -150. A
// payment order of -30 gives back part of it: REST -120, owed -120. A
// building valued 10,000 declared (tax 100, bonus 10): REST -120 + 100 =
// -20, the year paid beyond its tax, so no bonus to take: owed -20.
// Cancelled, the payment order brings back 30: REST -50; the receipt its
// 150: REST 100, owed 100 - 10 = 90.
TEST_F(AssessmentKeepsPaymentsTest, WhatWasPaidOnTheYearStaysOnItWhenADocumentComesBetween)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town();
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 150}});
        ASSERT_EQ(balance(id, Cladiri), "50,0,0");
        const records::BuildingRow building =
            records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), "IDGOS=?",
                                                  {db::Value::fromNumber(double(id))})
                .value(0);
        exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Pag2.dbf")).arg(id));
        assess(id, bulk);
        ASSERT_EQ(balance(id, Cladiri), "-150,0,0");
        const qint64 order = pay(id, {{Grid::MainTaxes, Cladiri, -30}});
        EXPECT_EQ(balance(id, Cladiri), "-120,0,0");
        EXPECT_EQ(owes(id), -120);

        records::BuildingRow smaller = building;
        smaller.valoaren = 10000;
        records::insert(core::dataFile<records::BuildingRow>(), smaller);
        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "-20,0,0");
        EXPECT_EQ(owes(id), -20);

        cancel(id, order);
        EXPECT_EQ(balance(id, Cladiri), "-50,0,0");
        EXPECT_EQ(owes(id), -50);
        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "100,0,0");
        EXPECT_EQ(owes(id), 90);
    }
}

// What was paid on the year stays on it when a document sets it off
// against arrears. A receipt of 150 on the building tax, short of 180: no
// bonus, REST 50. The building leaves the declaration and arrears of 100
// are declared: REST 50 - 200 = -150, DATOR 100, owed 100 - 150 = -50. A
// payment order of -20 gives back part of that credit: the year keeps 130
// (REST -130), which still covers the arrears (DATOR 100), owed -30. A
// building valued 10,000 declared (tax 100, bonus 10): REST -130 + 100 =
// -30, the year paid beyond its tax, so no bonus to take: owed 100 - 30 =
// 70, as had the payment order come after it. Cancelled, the payment order
// brings back 20: REST -50, owed 50; the receipt its 150: REST 100, owed
// 100 + 100 - 10 = 190.
TEST_F(AssessmentKeepsPaymentsTest, WhatWasPaidOnTheYearStaysOnItThroughASetOffAgainstArrears)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town();
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 150}});
        ASSERT_EQ(balance(id, Cladiri), "50,0,0");
        const records::BuildingRow building =
            records::select<records::BuildingRow>(core::dataFile<records::BuildingRow>(), "IDGOS=?",
                                                  {db::Value::fromNumber(double(id))})
                .value(0);
        exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath("Pag2.dbf")).arg(id));
        declare(id, {{QStringLiteral("LIN2"), 100}});
        assess(id, bulk);
        ASSERT_EQ(balance(id, Cladiri), "-150,100,0");
        ASSERT_EQ(owes(id), -50);
        const qint64 order = pay(id, {{Grid::MainTaxes, Cladiri, -20}});
        EXPECT_EQ(balance(id, Cladiri), "-130,100,0");
        EXPECT_EQ(owes(id), -30);

        records::BuildingRow smaller = building;
        smaller.valoaren = 10000;
        records::insert(core::dataFile<records::BuildingRow>(), smaller);
        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "-30,100,0");
        EXPECT_EQ(owes(id), 70);

        cancel(id, order);
        EXPECT_EQ(balance(id, Cladiri), "-50,100,0");
        EXPECT_EQ(owes(id), 50);
        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "100,100,0");
        EXPECT_EQ(owes(id), 190);
    }
}

// Receipts that paid nothing twice count as they always did: opening
// arrears of 100 and a receipt of 150 (the arrears, then 50 of the tax:
// REST 150, DATOR 0); the building revalued at 30,000 (tax 300, bonus 30):
// REST 150 + 300 - 200 = 250, as 300 less the 50 paid; owed 250 - 30 = 220.
// Cancelled, the receipt gives back its 150: REST 300, DATOR 100, owed 370.
TEST_F(AssessmentKeepsPaymentsTest, ReceiptsThatPaidNothingTwiceCountAsBefore)
{
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "the bulk run" : "one taxpayer");
        const qint64 id = town({{QStringLiteral("LIN2"), 100}});
        const qint64 receipt = pay(id, {{Grid::MainTaxes, Cladiri, 150}});
        ASSERT_EQ(balance(id, Cladiri), "150,0,0");
        exec(QStringLiteral("UPDATE %1 SET VALOAREN=30000 WHERE IDGOS=%2").arg(dataPath("Pag2.dbf")).arg(id));
        assess(id, bulk);
        EXPECT_EQ(balance(id, Cladiri), "250,0,0");
        EXPECT_EQ(owes(id), 220);
        cancel(id, receipt);
        EXPECT_EQ(balance(id, Cladiri), "300,100,0");
        EXPECT_EQ(owes(id), 370);
    }
}
