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
// The write checks the taxpayer's record too: what the amounts and the
// lines take of it (person or company, the no-increase flag, his address)
// changed since the reading refuses the receipt likewise.
#include "../CashierDriverSupport.h"
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "data/records/Undel.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "register/taxpayers/TaxpayerStore.h"
#include "support/datafolder/MoneyRows.h"
#include <QFile>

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
    static CollectionOperation::Outcome payAll(PaymentSession &s, WrittenDocument &w, const QDate &on = Today)
    {
        for (int r = 0; r < s.rowCount(Grid::MainTaxes); ++r) s.TogglePaid(Grid::MainTaxes, r);
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        return op.Write({QStringLiteral("CHITANTA"), 0, on, QStringLiteral("POPESCU ION")}, w);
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

// Another workstation changes the taxpayer's record (the register's change)
// between the window's reading and its write. The write is refused as when
// the rows changed: no line, no snapshot, no counter, no log line, the
// balances as they were; the lists computed again owe what the record says
// now, and the receipt then written carries it (the budget account of the
// building tax: 21.07.02.01 for a person, 21.07.02.02 for a company; TIPF).
//
// The taxpayer: four main taxes, each SUMA and REST 500, REDUC 50, arrears
// (DATOR) of 2021 200 and recorded increases (MAJOR) 10; BonifPJ off.
// Worked by hand, a tax, then the four:
// - 10.03.2022, the bonus's season (up to 31.03): the arrears bear 1 % a
//   month from 31.12.2021, 3 months: 200 x 3 % = 6; a person gets the bonus
//   of 50 (a tax of 50 lei or more), a company none:
//   person 200 + 6 + 10 + (500 - 50) = 666, x 4 = 2,664 (bonuses 200,
//   increases 64); company 200 + 6 + 10 + 500 = 716, x 4 = 2,864;
//   without increases the 6 and the 10 go: person 650, x 4 = 2,600;
// - 10.05.2022, after the season, no bonus for anyone: the arrears 5
//   months, 200 x 5 % = 10; the first instalment (500 / 2 = 250; REST 500
//   is more than the second's 250, so it is unpaid whole) due 31.03, 2
//   months, 250 x 2 % = 5: 200 + 10 + 5 + 10 + 500 = 725, x 4 = 2,900
//   (increases 100), person or company alike; without increases 700, x 4 =
//   2,800.
TEST_F(WindowMomentTest, AReceiptIsRefusedWhenTheTaxpayerChangedSinceTheReading)
{
    const QDate season(2022, 3, 10), after(2022, 5, 10);
    const QString person = QStringLiteral("FIZICA"), company = QStringLiteral("JURIDICA");
    using Change = std::function<void(records::TaxpayerRecord &)>;
    const Change toCompany = [&](records::TaxpayerRecord &t) { t.tip = company; };
    const Change toPerson = [&](records::TaxpayerRecord &t) { t.tip = person; };
    const Change spared = [](records::TaxpayerRecord &t) { t.notax = QStringLiteral("DA"); };
    const Change notSpared = [](records::TaxpayerRecord &t) { t.notax = QStringLiteral("NU"); };
    const Change moved = [](records::TaxpayerRecord &t) { t.strada = QStringLiteral("Bisericii"); };
    struct Case {
        const char *name;
        QDate at;
        QString tip, notax;
        Change change;
        qint64 shown, now, bonuses, increases; // the last two: of the receipt then written
    };
    const Case cases[] = {
        {"a person made a company, in the season", season, person, "NU", toCompany, 2664, 2864, 0, 64},
        {"a company made a person, in the season", season, company, "NU", toPerson, 2864, 2664, 200, 64},
        {"spared the increases, in the season", season, person, "NU", spared, 2664, 2600, 200, 0},
        {"no longer spared, in the season", season, person, "DA", notSpared, 2600, 2664, 200, 64},
        {"a person made a company, after the season", after, person, "NU", toCompany, 2900, 2900, 0, 100},
        {"a company made a person, after the season", after, company, "NU", toPerson, 2900, 2900, 0, 100},
        {"spared the increases, after the season", after, person, "NU", spared, 2900, 2800, 0, 0},
        {"no longer spared, after the season", after, person, "DA", notSpared, 2800, 2900, 0, 100},
        {"his street renamed", season, person, "NU", moved, 2664, 2664, 200, 64},
    };
    const QString log = core::ActivityLog::dataLogPath();
    auto logLines = [&]() -> qint64 {
        if (!QFile::exists(log)) return 0;
        return qint64(db::execute(db::Engine::global(), "SELECT COUNT(*) FROM " + db::quote(log)).rows[0][0].number);
    };
    // The next value of each counter a receipt takes (1 when it is missing).
    auto counters = [&] {
        QStringList next;
        for (const auto &[section, key] : {std::pair{"SERVER", "IDANUL"}, {"SERVER", "IDCHIT"}, {"CASIER", "CHIT"}}) {
            const QString v = counter(section, key);
            next << (v.isEmpty() ? QStringLiteral("1") : v);
        }
        return next;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ScopedToday today(c.at);
        id = addTaxpayer(QStringLiteral("POPESCU ION"), c.tip, c.notax);
        for (int k = 0; k < 4; ++k) addBalance(id, core::TaxKindNames[k], 500, 500, 50, 200, 0, 10);
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, c.at));
        EXPECT_EQ(s.TotalDue(), c.shown);

        records::TaxpayerRecord changed = *reg::TaxpayerStore::Read(id);
        c.change(changed);
        reg::TaxpayerStore::Change(id, changed);
        const QStringList counted = counters();
        const qint64 logged = logLines();
        const qsizetype lines = rows<records::ReceiptLine>().size();
        const qsizetype snapshots = rows<records::UndoBalanceRow>().size();
        WrittenDocument w;
        EXPECT_EQ(payAll(s, w, c.at), CollectionOperation::Outcome::Changed);
        EXPECT_EQ(rows<records::ReceiptLine>().size(), lines);
        EXPECT_EQ(rows<records::UndoBalanceRow>().size(), snapshots);
        for (const records::BalanceRow &b : rows<records::BalanceRow>()) EXPECT_EQ(b.rest, 500);
        EXPECT_EQ(counters(), counted);
        EXPECT_EQ(logLines(), logged);
        EXPECT_EQ(s.TotalDue(), c.now);

        WrittenDocument again;
        EXPECT_EQ(payAll(s, again, c.at), CollectionOperation::Outcome::Written);
        EXPECT_EQ(again.lines.size(), 4);
        EXPECT_EQ(sum(again.lines, &records::ReceiptLine::total), c.now);
        EXPECT_EQ(sum(again.lines, &records::ReceiptLine::reducere), c.bonuses);
        EXPECT_EQ(sum(again.lines, &records::ReceiptLine::majorest) + sum(again.lines, &records::ReceiptLine::major),
                  c.increases);
        const bool isPerson = changed.tip == person;
        for (const records::ReceiptLine &l : again.lines) {
            EXPECT_EQ(l.tipf, isPerson ? "F" : "J");
            EXPECT_EQ(l.strada, changed.strada);
            if (l.grupa == core::TaxKindNames[0]) {
                EXPECT_EQ(l.codclas, isPerson ? "21.07.02.01" : "21.07.02.02");
            }
        }
    }
}
