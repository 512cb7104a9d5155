// The payment window reads a taxpayer's rows and the bonuses granted to him
// at one moment of the folder, and its receipt's write checks the bonuses
// with the rows: another workstation's payment, or its cancellation, never
// makes a receipt computed on a mix of two moments.
//
// The taxpayer: a person with the four main taxes of the year, each SUMA
// and REST 500 with a bonus (REDUC) of 50, at 10.03.2022, before the first
// due date (31.03): the window offers each bonus to a person whose tax is
// 50 lei or more, once a year. Worked by hand:
// - no bonus granted yet: 4 x (500 - 50) = 1,800 owed, a receipt of 1,800
//   with REDUCERE 4 x 50 = 200;
// - every tax paid in full (REST 0): 0 owed;
// - the rows unpaid while the four bonuses count as granted (what a reading
//   of the rows before a payment and of the bonuses after it sees):
//   4 x 500 = 2,000, the receipt no window may write;
// - one bonus granted meanwhile: 1,800 + 50 = 1,850.
#include "../CashierDriverSupport.h"
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "data/records/Undel.h"
#include "support/datafolder/MoneyRows.h"

using namespace collections;

namespace {

const QDate Today(2022, 3, 10);

class WindowMomentTest : public coltest::CollectionsFixture {
protected:
    WindowMomentTest()
    {
        core::ClassificationCodes::Add(core::TaxKindNames[1], QStringLiteral("21.07.02.02"),
                                       QStringLiteral("21.07.02.02"));
        core::ClassificationCodes::Add(core::TaxKindNames[2], QStringLiteral("21.07.02.02"),
                                       QStringLiteral("21.07.02.02"));
        coltest::CashierDriver::addCashier(QStringLiteral("GHISEU2"), QStringLiteral("G"));
        fourTaxes();
    }
    // The taxpayer of the four taxes, made the one the test works on.
    void fourTaxes()
    {
        id = addTaxpayer(QStringLiteral("POPESCU ION"));
        idres.clear();
        for (int k = 0; k < 4; ++k) idres << addBalance(id, core::TaxKindNames[k], 500, 500, 50, 0, 0, 0);
    }
    ~WindowMomentTest() override { PaymentSession::SetBetweenRowsAndBonuses({}); }

    // Another workstation's operation on the taxpayer: its one output line.
    QString other(const QStringList &args)
    {
        coltest::CashierDriver d(home.path(), QStringLiteral("GHISEU2"), args);
        const QStringList said = d.finish();
        EXPECT_EQ(said.size(), 1) << said.join("\n").toStdString();
        return said.value(0);
    }
    QString payAllElsewhere() { return other({"--collect", QString::number(id), "all"}); }
    QString cancelElsewhere() { return other({"--cancel-last", QString::number(id)}); }

    // Every main tax paid in full in the window (the cashier's double
    // clicks) and the receipt written.
    static CollectionOperation::Outcome payAll(PaymentSession &s, WrittenDocument &w)
    {
        for (int r = 0; r < s.rowCount(Grid::MainTaxes); ++r) s.TogglePaid(Grid::MainTaxes, r);
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        return op.Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("POPESCU ION")}, w);
    }
    // The taxpayer's stored rows of a table.
    template <class Row>
    QVector<Row> rows() const
    {
        return records::select<Row>(core::dataFile<Row>(), QStringLiteral("IDGOS=?"),
                                    {db::Value::fromNumber(double(id))});
    }
    static qint64 sum(const QVector<records::ReceiptLine> &lines, qint64 records::ReceiptLine::*part)
    {
        qint64 t = 0;
        for (const records::ReceiptLine &l : lines) t += l.*part;
        return t;
    }

    qint64 id = 0;
    QVector<qint64> idres;
};

} // namespace

// Another workstation pays every tax in full at the moment the window has
// read the rows and not yet the bonuses, and cancels that receipt before
// the window writes. The window shows what was owed at one moment (1,800
// before the payment, 0 after it), and its receipt takes 1,800 with the
// four bonuses, or is refused; never 2,000 without them. Held by the
// window, the tables make the payment wait past its short wait (refused,
// nothing written); it is then made after the reading, and cancelled.
TEST_F(WindowMomentTest, APaymentBetweenTheRowsAndTheBonusesIsSeenWholeOrNotAtAll)
{
    QString during;
    PaymentSession::SetBetweenRowsAndBonuses([&] {
        if (during.isEmpty()) during = payAllElsewhere();
    });
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, Today));
    PaymentSession::SetBetweenRowsAndBonuses({});
    const qint64 shown = s.TotalDue();
    EXPECT_TRUE(shown == 1800 || shown == 0) << shown << ", the other workstation: " << during.toStdString();

    if (!during.startsWith("written")) {
        ASSERT_TRUE(during.startsWith("busy")) << during.toStdString();
        ASSERT_TRUE(payAllElsewhere().startsWith("written"));
    }
    ASSERT_TRUE(cancelElsewhere().startsWith("cancelled"));
    // Lists read after the payment owe nothing: the cashier computes again.
    if (shown == 0) s.CalcOm();

    WrittenDocument w;
    if (payAll(s, w) == CollectionOperation::Outcome::Changed) {
        EXPECT_EQ(s.TotalDue(), 1800);
        ASSERT_EQ(payAll(s, w), CollectionOperation::Outcome::Written);
    }
    const QVector<records::ReceiptLine> mine = records::select<records::ReceiptLine>(
        core::dataFile<records::ReceiptLine>(), QStringLiteral("IDCHIT=?"), {db::Value::fromNumber(double(w.idchit))});
    EXPECT_EQ(mine.size(), 4);
    EXPECT_EQ(sum(mine, &records::ReceiptLine::total), 1800);
    EXPECT_EQ(sum(mine, &records::ReceiptLine::reducere), 200);
}

// The bonuses move alone between the window's reading and its write (the
// rows as read): the write is refused as when the rows changed, nothing is
// written, and the lists computed again owe what the folder says now. Each
// case, on a taxpayer of its own, writes the bonus tables as another
// workstation's document leaves them.
TEST_F(WindowMomentTest, AReceiptIsRefusedWhenTheBonusesMovedSinceTheReading)
{
    const QString receipts = core::dataFile<records::ReceiptLine>();
    const QString undo = core::dataFile<records::UndoBalanceRow>();
    // A line of another document of the year granting the bonus of a tax.
    auto grantingLine = [&](int tax) {
        testsupport::appendRow<records::ReceiptLine>(receipts, id, core::TaxKindNames[tax],
                                                     {{"IDCHIT", 900 + tax},
                                                      {"IDANUL", 900},
                                                      {"DATAI", QDate(2022, 3, 1)},
                                                      {"CURENT", 500},
                                                      {"REDUCERE", 50},
                                                      {"TOTAL", 450},
                                                      {"TIP", "C"}});
    };
    struct Case {
        const char *name;
        std::function<void()> before, meanwhile;
        qint64 shown, now;
    };
    const Case cases[] = {
        // What a reading that mixed a payment's bonuses with the rows before
        // it saw; the payment then cancelled, its lines holding no bonus.
        {"four bonuses given back",
         [&] {
             for (int k = 0; k < 4; ++k) grantingLine(k);
         },
         [&] {
             const testsupport::MoneyFixtureScope fixture;
             records::update(
                 receipts,
                 records::ColumnValues{{"REDUCERE", "TOTAL"}, {db::Value::fromNumber(0), db::Value::fromNumber(0)}},
                 QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(id))});
         },
         2000, 1800},
        {"a receipt line granted one", [] {}, [&] { grantingLine(0); }, 1800, 1850},
        {"a set-off marked one", [] {},
         [&] {
             testsupport::appendRow<records::UndoBalanceRow>(
                 undo, {{"IDANUL", 901}, {"IDGOS", id}, {"IDRES", -idres[1]}, {"REDUC", 50}});
         },
         1800, 1850},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fourTaxes();
        c.before();
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, Today));
        EXPECT_EQ(s.TotalDue(), c.shown);
        c.meanwhile();
        const qsizetype had = rows<records::ReceiptLine>().size();
        WrittenDocument w;
        EXPECT_EQ(payAll(s, w), CollectionOperation::Outcome::Changed);
        EXPECT_EQ(rows<records::ReceiptLine>().size(), had);
        for (const records::BalanceRow &b : rows<records::BalanceRow>()) EXPECT_EQ(b.rest, 500);
        EXPECT_EQ(s.TotalDue(), c.now);
    }
}
