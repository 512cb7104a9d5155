// The receipt history headless: documents collected through the payment
// window's operation, then cancelled, changed and deleted; tables read back
// with python3's dbf module. Date 10.03.2022.
#include "../FormPreviewSeen.h"
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/print/CancelledSummary.h"
#include "collections/receipts/ReceiptHistory.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include "collections/receipts/TFChitAnul.h"
#include "collections/payment/TFDetaliiDebite.h"
#include "core/ui/Errori.h"
#include <QPushButton>
#include "widgets/grid/ExtDBGrid.h"
#include "core/ActivityLog.h"
#include "core/money/HandEditedMoneyTable.h"
#include "core/AdminSettings.h"
#include "core/ClassificationCodes.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "core/RowsBusy.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "platform/db/Engine.h"
#include "support/datafolder/MoneyRows.h"
#include <QFile>
#include <QFileInfo>

using namespace collections;

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");
const QString Auto = QStringLiteral("Impozit pe mijloace de transport");
const QString BalanceCols = QStringLiteral("IDRES,SUMA,REST,REDUC,SCUTIRE,DATOR,DEPOZ,MAJOR,DATORI,DEPOZI,MAJORI");
const QString DebtCols = QStringLiteral("IDDAT,SUMA,REST,REDUC,SUMA2,RESTINI");
const QString DebitCols = QStringLiteral("IDDEB,SUMAINI,SUMAC");

class ReceiptHistoryTest : public coltest::CollectionsFixture {
protected:
    // Collects `amount` on the first main tax and all of every fee and
    // debit row on a receipt dated `date`; returns its IDCHIT.
    qint64 collect(qint64 idgos, qint64 amount, const QDate &date = QDate(2022, 3, 10), bool fees = true)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(idgos, QDate(2022, 3, 10)));
        s.SetPaid(Grid::MainTaxes, 0, amount);
        if (fees) {
            for (int i = 0; i < s.rowCount(Grid::Fees); ++i) s.TogglePaid(Grid::Fees, i);
            for (int i = 0; i < s.rowCount(Grid::Debits); ++i) s.TogglePaid(Grid::Debits, i);
        }
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        EXPECT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, date, QStringLiteral("POPESCU ION")}, w),
                  CollectionOperation::Outcome::Written);
        return w.idchit;
    }
    static HistoryDocument find(const ReceiptHistory &h, qint64 idchit)
    {
        for (const HistoryDocument &d : h.Documents())
            if (d.idchit == idchit) return d;
        ADD_FAILURE() << "no document " << idchit;
        return {};
    }
    struct Tables {
        QStringList sold, datorii, debit;
        bool operator==(const Tables &) const = default;
    };
    Tables tables()
    {
        return {dbfRows("SoldCalc.dbf", BalanceCols), dbfRows("Datorii.dbf", DebtCols),
                dbfRows("Debit.dbf", DebitCols)};
    }
    QStringList log()
    {
        if (!QFile::exists(core::ActivityLog::dataLogPath())) return {};
        return dbfRows(QFileInfo(core::ActivityLog::dataLogPath()).fileName(), "ROL,ACTIUNE");
    }
    // A payment without a debt written as its window writes it.
    void insertWithoutDebt(qint64 idchit, const QString &incanume)
    {
        testsupport::appendRow<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), -1,
                                                     QStringLiteral("Taxa salubrizare"),
                                                     {{"IDCHIT", idchit},
                                                      {"IDANUL", -1},
                                                      {"SERIA", "BV"},
                                                      {"NR", 70},
                                                      {"DATAI", QDate(2022, 3, 1)},
                                                      {"NUMEP", "TRECATOR"},
                                                      {"PLATNUME", "TRECATOR"},
                                                      {"INCANUME", incanume},
                                                      {"CURENT", 50},
                                                      {"TOTAL", 50},
                                                      {"TIP", "C"}},
                                                     testsupport::Write::NamedOnly);
    }
};

} // namespace

// A receipt over a main tax, a fee and a debit, cancelled: the balances,
// debt lines and debits are as before it, the lines zeroed as "ANULAT",
// ChitAnul.dbf holds them as they were, the snapshot is gone, the log says
// so after the commit.
TEST_F(ReceiptHistoryTest, ACancelledReceiptLeavesTheTablesAsBeforeIt)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 100, 0, 10);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
    const Tables before = tables();

    const qint64 idchit = collect(id, 150);
    ASSERT_NE(tables(), before);
    const QStringList linesBefore =
        dbfRows("Chitante.dbf",
                "IDCHIT,SERIA,NR,DATAI,GRUPA,PLATNUME,RESTANTA,MAJOREST,DEPOZIT,CURENT,MAJOR,REDUCERE,TOTAL,TIP");

    ReceiptHistory h(id);
    h.Load();
    ASSERT_EQ(h.Documents().size(), 1);
    const HistoryDocument doc = h.Documents().first();
    EXPECT_EQ(doc.typeText(), "Chitanta");
    EXPECT_EQ(doc.suma, 150 + 50 + 100);
    EXPECT_TRUE(h.CancelRefusal(doc).none());
    EXPECT_TRUE(h.Cancel(doc, QStringLiteral("10")).none());

    EXPECT_EQ(tables(), before);
    EXPECT_EQ(dbfRows("Chitante.dbf", "PLATNUME,RESTANTA,MAJOREST,DEPOZIT,CURENT,MAJOR,REDUCERE,TOTAL"),
              QStringList(3, "PLATNUME=ANULAT|RESTANTA=0|MAJOREST=0|DEPOZIT=0|CURENT=0|MAJOR=0|REDUCERE=0|TOTAL=0"));
    EXPECT_EQ(dbfRows("ChitAnul.dbf",
                      "IDCHIT,SERIA,NR,DATAI,GRUPA,PLATNUME,RESTANTA,MAJOREST,DEPOZIT,CURENT,MAJOR,REDUCERE,TOTAL,TIP"),
              linesBefore);
    for (const char *t : {"UndelSold.dbf", "UndelDat.dbf", "UndelDebit.dbf"})
        EXPECT_TRUE(dbfRows(t, "IDANUL").isEmpty()) << t;
    ASSERT_FALSE(log().isEmpty());
    EXPECT_EQ(log().last(), "ROL=10|ACTIUNE=Anulat Chitanta BV nr.58 / 10.03.2022 - POPESCU ION");

    // Cancelled: sum 0; a second cancellation (from a list read before
    // the first) is refused and copies nothing.
    const HistoryDocument now = find(h, idchit);
    EXPECT_TRUE(now.cancelled());
    EXPECT_EQ(now.suma, 0);
    EXPECT_TRUE(now.printable());
    EXPECT_EQ(h.Cancel(doc, QStringLiteral("10")).text, "Documentul a fost deja anulat!");
    EXPECT_EQ(dbfRows("ChitAnul.dbf", "IDCHIT").size(), 3);
}

// Another workstation holds one of the tables the cancellation writes, the
// undo snapshot's included: the cancellation is refused after the short
// wait with the Romanian text, every table as it was; released, it goes.
class CancelWhileHeld : public ReceiptHistoryTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(CancelWhileHeld, IsRefusedAndWritesNothing)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 100, 0, 10);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
    collect(id, 150);
    ReceiptHistory h(id);
    h.Load();
    const HistoryDocument doc = h.Documents().first();
    const QStringList written{"Chitante.dbf", "ChitAnul.dbf", "SoldCalc.dbf", "UndelSold.dbf",
                              "Datorii.dbf",  "UndelDat.dbf", "Debit.dbf",    "UndelDebit.dbf"};
    auto files = [&] {
        QList<QByteArray> out;
        for (const QString &t : written) {
            QFile f(core::dataFile(t));
            out << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        return out;
    };
    const QList<QByteArray> before = files();
    for (const char *undo : {"UndelSold.dbf", "UndelDat.dbf", "UndelDebit.dbf"}) // a snapshot row in each
        ASSERT_EQ(dbfRows(undo, "IDANUL").size(), 1) << undo;

    db::Engine other;
    other.begin();
    other.lockTablesForWrite({core::dataFile(GetParam())});
    QString refusal;
    try {
        h.Cancel(doc, QStringLiteral("10"));
    } catch (const db::DbError &e) {
        refusal = e.message();
    }
    other.rollback();
    EXPECT_EQ(refusal, core::RowsBusy::Text());
    EXPECT_TRUE(files() == before);

    EXPECT_TRUE(h.Cancel(doc, QStringLiteral("10")).none());
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DATOR,MAJOR"), QStringList{"REST=200|DATOR=100|MAJOR=10"});
}

INSTANTIATE_TEST_SUITE_P(EachTableItWrites, CancelWhileHeld,
                         ::testing::Values("Chitante.dbf", "ChitAnul.dbf", "SoldCalc.dbf", "UndelSold.dbf",
                                           "Datorii.dbf", "UndelDat.dbf", "Debit.dbf", "UndelDebit.dbf"),
                         [](const auto &info) { return QString(info.param).remove(".dbf").toStdString(); });

// Receipts 1, 2, 3: 2 is refused while 3 stands; after 3, 2 may go and the
// balances are those before 2. A later receipt moved to an earlier date
// still blocks: the order is that of the operations; so does one written
// after the history was read.
TEST_F(ReceiptHistoryTest, OnlyTheLatestOperationMayBeCancelled)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 300, 300, 0, 0, 0, 0);
    collect(id, 50, QDate(2022, 3, 1));
    const Tables before2 = tables();
    const qint64 second = collect(id, 60, QDate(2022, 3, 5));
    const qint64 third = collect(id, 70, QDate(2022, 3, 8));

    ReceiptHistory h(id);
    h.Load();
    EXPECT_EQ(h.CancelRefusal(find(h, second)).text, "Nu puteti anula decat ultima chitanta!");
    EXPECT_EQ(h.CancelRefusal(find(h, second)).heading, "Anulare");
    const Tables before = tables();
    EXPECT_EQ(h.Cancel(find(h, second), "10").text, "Nu puteti anula decat ultima chitanta!");
    EXPECT_EQ(tables(), before);

    // The third moved before the second keeps blocking it.
    ASSERT_TRUE(h.Change(find(h, third), QDate(2022, 3, 2), "BV", 60).none());
    EXPECT_EQ(h.Documents().last().idchit, second);
    EXPECT_EQ(h.CancelRefusal(find(h, second)).text, "Nu puteti anula decat ultima chitanta!");
    // A cashier filter that hides the third changes nothing.
    EXPECT_EQ(h.Documents({}, QStringLiteral("ALTUL")).size(), 0);

    // A receipt written elsewhere after the window read the history blocks
    // the third; the refusal reads the history again for the window.
    const HistoryDocument thirdAsRead = find(h, third);
    const qint64 fourth = collect(id, 10, QDate(2022, 3, 9));
    const Tables withFourth = tables();
    EXPECT_EQ(h.Cancel(thirdAsRead, "10").text, "Nu puteti anula decat ultima chitanta!");
    EXPECT_EQ(tables(), withFourth);
    ASSERT_TRUE(h.Cancel(find(h, fourth), "10").none());

    ASSERT_TRUE(h.Cancel(find(h, third), "10").none());
    ASSERT_TRUE(h.Cancel(find(h, second), "10").none());
    EXPECT_EQ(tables(), before2);
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST"), QStringList{"REST=250"});
}

// The administrator's grid ("Verificari / Modificari manuale") changes a
// row a receipt paid on, or deletes it; cancelling the receipts (the latest
// first, the only order the history allows) gives back what each took and
// keeps the edit. The taxpayer owes on a fee line SUMA 100 and REST 40, and
// on a balance REST 200 and DATOR 100; a payment takes arrears first (REST
// of a line, DATOR of a balance). Each cancellation's state is "line SUMA,
// REST / balance REST, DATOR".
TEST_F(ReceiptHistoryTest, ACancellationKeepsTheAdministratorsEdit)
{
    enum class Do { PayLine, PayBalance, EditLine, EditBalance, DeleteLine, Cancel, CancelRefused };
    struct Step {
        Do what;
        qint64 amount = 0;      // paid; the column's new value; the receipt cancelled (1, 2)
        const char *state = ""; // after a cancellation
        const char *column = "REST";
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // 50 paid: REST 40 -> 0, SUMA 100 -> 90; the grid sets REST 10
        // (+10); the cancellation gives back 50: SUMA 100, REST 50.
        {"a line", {{Do::PayLine, 50}, {Do::EditLine, 10}, {Do::Cancel, 1, "100,50 / 200,100"}}},
        // 150 paid: DATOR 100 -> 0, REST 200 -> 150; the grid sets REST 160
        // (+10); back: DATOR 100, REST 210.
        {"a balance", {{Do::PayBalance, 150}, {Do::EditBalance, 160}, {Do::Cancel, 1, "100,40 / 210,100"}}},
        // The same with DATOR, which the receipt emptied: 0 -> 30 (+30).
        {"a balance's arrears",
         {{Do::PayBalance, 150}, {Do::EditBalance, 30, "", "DATOR"}, {Do::Cancel, 1, "100,40 / 200,130"}}},
        // 30 then 50 paid: REST 40 -> 10 -> 0, SUMA 100 -> 100 -> 60; the
        // grid sets REST 10 (+10). Cancelling the first is refused while the
        // second stands; the second gives back 50: SUMA 100, REST 20; the
        // first 30: SUMA 100, REST 50.
        {"two receipts, the edit after both",
         {{Do::PayLine, 30},
          {Do::PayLine, 50},
          {Do::EditLine, 10},
          {Do::CancelRefused, 1},
          {Do::Cancel, 2, "100,20 / 200,100"},
          {Do::Cancel, 1, "100,50 / 200,100"}}},
        // 30 paid: REST 10; the grid sets REST 20 (+10); 50 paid: REST 0,
        // SUMA 70. Back 50: SUMA 100, REST 20; back 30: SUMA 100, REST 50.
        {"two receipts, the edit between",
         {{Do::PayLine, 30},
          {Do::EditLine, 20},
          {Do::PayLine, 50},
          {Do::CancelRefused, 1},
          {Do::Cancel, 2, "100,20 / 200,100"},
          {Do::Cancel, 1, "100,50 / 200,100"}}},
        // Both rows paid on, the line deleted in the grid: the cancellation
        // puts the balance back and never brings the line back.
        {"a deleted line", {{Do::PayLine, 50}, {Do::PayBalance, 150}, {Do::DeleteLine}, {Do::Cancel, 2, " / 200,100"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No increases: what the receipts take is only what the rows owe.
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"), QStringLiteral("FIZICA"), QStringLiteral("DA"));
        addBalance(id, Cladiri, 200, 200, 0, 100, 0, 0);
        const qint64 line = addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 100, 40);
        const QVector<db::Value> mine{db::Value::fromNumber(double(id))};
        auto state = [&] {
            QStringList lines;
            for (const records::DebtRow &d :
                 records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), "IDGOS=?", mine))
                lines << QStringLiteral("%1,%2").arg(d.suma).arg(d.rest);
            const records::BalanceRow b =
                records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), "IDGOS=?", mine).value(0);
            return lines.join(' ') + QStringLiteral(" / %1,%2").arg(b.rest).arg(b.dator);
        };
        QVector<qint64> receipts;
        auto pay = [&](Grid g, qint64 amount) {
            PaymentSession s;
            ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
            ASSERT_TRUE(s.SetPaid(g, 0, amount));
            CollectionOperation op(s);
            ASSERT_EQ(op.Prepare(), QString());
            WrittenDocument w;
            ASSERT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
                      CollectionOperation::Outcome::Written);
            receipts << w.idchit;
        };
        // The grid as the window uses it: the row found, a cell edited, posted.
        auto grid = [&](const char *file, const char *key, qint64 row,
                        const std::function<void(core::HandEditedMoneyTable &)> &edit) {
            core::HandEditedMoneyTable t;
            t.setTableName(core::dataFile(file));
            t.Open();
            ASSERT_TRUE(t.Locate(key, db::Value::fromNumber(double(row))));
            edit(t);
        };
        auto setCell = [](const char *column, qint64 value) {
            return [=](core::HandEditedMoneyTable &t) {
                t.Edit();
                t.FieldByName(column).SetAsInteger(value);
                t.Post();
            };
        };
        for (const Step &s : c.steps) {
            switch (s.what) {
            case Do::PayLine: pay(Grid::Fees, s.amount); break;
            case Do::PayBalance: pay(Grid::MainTaxes, s.amount); break;
            case Do::EditLine: grid("Datorii.dbf", "IDDAT", line, setCell(s.column, s.amount)); break;
            case Do::EditBalance: grid("SoldCalc.dbf", "IDGOS", id, setCell(s.column, s.amount)); break;
            case Do::DeleteLine:
                grid("Datorii.dbf", "IDDAT", line, [](core::HandEditedMoneyTable &t) { t.Delete(); });
                break;
            case Do::Cancel:
            case Do::CancelRefused: {
                ReceiptHistory h(id);
                h.Load();
                const QString before = state();
                const HistoryRefusal r = h.Cancel(find(h, receipts.value(int(s.amount) - 1)), "10");
                if (s.what == Do::CancelRefused) {
                    EXPECT_EQ(r.text, "Nu puteti anula decat ultima chitanta!");
                    EXPECT_EQ(state(), before);
                } else {
                    EXPECT_TRUE(r.none()) << r.text.toStdString();
                    EXPECT_EQ(state(), QString(s.state)) << "receipt " << s.amount;
                }
                break;
            }
            }
            if (HasFatalFailure()) return;
        }
    }
}

// A taxpayer assessed again after a receipt: its cancellation gives back
// what the receipt took and keeps the new assessment's amounts, whether the
// taxpayer is assessed alone or by the bulk run. No bonus, no increases.
// Assessed first: a car (75), a sanitation fee of 4 x 10 = 40 and car-tax
// arrears of 100: the line "SUMA,REST,SUMA2" of the car and the fee's, and
// the car balance "SUMA,REST,DATOR":
//   75,0,75 40,0,40 / 75,75,100
// The receipt takes 150 on the car tax (arrears first: DATOR 100 -> 0, REST
// 75 -> 25) and 30 of the fee (SUMA 40 -> 10):
//   75,0,75 10,0,40 / 75,25,0
// Then two cars (150) and a fee of 6 x 10 = 60. The assessment keeps what
// was collected: the fee's SUMA is 60 less the 30 taken, the balance's REST
// 150 less the 50 current tax the receipt took, DATOR 100 less its 100:
//   150,0,150 30,0,60 / 150,100,0
// The receipt's snapshot (the fee SUMA 40, SUMA2 40; the balance SUMA 75,
// REST 75, DATOR 100) moves with it: the amounts a collection writes by the
// difference, fee SUMA 40 + (30 - 10) = 60, balance SUMA 75 + (150 - 75) =
// 150, REST 75 + (100 - 25) = 150, DATOR 100 + (0 - 0) = 100; SUMA2 set to
// 60. The cancellation puts them back: what the receipt took, 30 and 150,
// on top of the new amounts:
//   150,0,150 60,0,60 / 150,150,100
// With the fee dropped instead (0 units) after the administrator's grid set
// its SUMA back to 40 (the snapshot's SUMA 40 + 30 = 70), the assessment
// deletes the line (SUMA 0 + (40 - 40) = 0, SUMA2 0, nothing collected);
// the cancellation gives back the balance's 150 as above and leaves the car
// line as it is.
TEST_F(ReceiptHistoryTest, ACancellationAfterANewAssessmentKeepsTheNewAmounts)
{
    const QString fee = QStringLiteral("Salubritate");
    core::ClassificationCodes::Add(fee, QStringLiteral("21.36.50"), QStringLiteral("21.36.50"));
    core::AdminSettings &settings = core::AdminSettings::instance();
    settings.setText(QStringLiteral("AUTO2"), QStringLiteral("75"));
    settings.setText(QStringLiteral("Alte3"), QStringLiteral("10"));
    settings.setText(QStringLiteral("NumericEdit3"), QStringLiteral("0"));
    struct Case {
        const char *name;
        bool bulk;
        int units;             // of the fee in the new declaration
        const char *assessed;  // after the new assessment
        const char *cancelled; // after the cancellation
    };
    const Case cases[] = {
        {"one taxpayer", false, 6, "150,0,150 30,0,60 / 150,100,0", "150,0,150 60,0,60 / 150,150,100"},
        {"the bulk run", true, 6, "150,0,150 30,0,60 / 150,100,0", "150,0,150 60,0,60 / 150,150,100"},
        {"one taxpayer, the fee dropped", false, 0, "150,0,150 / 150,100,0", "150,0,150 / 150,150,100"},
        {"the bulk run, the fee dropped", true, 0, "150,0,150 / 150,100,0", "150,0,150 / 150,150,100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"), QStringLiteral("FIZICA"), QStringLiteral("DA"));
        const QString idgos = QString::number(id);
        auto page = [&](const char *file, const QString &column, int value) {
            exec(QStringLiteral("DELETE FROM %1 WHERE IDGOS=%2").arg(dataPath(file), idgos));
            exec(QStringLiteral("INSERT INTO %1 (IDGOS, %2) VALUES (%3, %4)")
                     .arg(dataPath(file), column, idgos)
                     .arg(value));
        };
        page("Pag5.dbf", QStringLiteral("AUTO2"), 1);
        page("Pag7.dbf", QStringLiteral("LIN3"), 4);
        page("Pag8.dbf", QStringLiteral("LIN4"), 100);
        ASSERT_TRUE(reg::TaxpayerAssessment().AssessTaxpayer(id, false).assessed());
        const QVector<db::Value> mine{db::Value::fromNumber(double(id))};
        auto state = [&] {
            QStringList lines;
            for (const records::DebtRow &d :
                 records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), "IDGOS=?", mine))
                lines << QStringLiteral("%1,%2,%3").arg(d.suma).arg(d.rest).arg(d.suma2);
            const records::BalanceRow b =
                records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), "IDGOS=? AND GRUPA=?",
                                                     {mine[0], db::Value::fromText(Auto)})
                    .value(0);
            return lines.join(' ') + QStringLiteral(" / %1,%2,%3").arg(b.suma).arg(b.rest).arg(b.dator);
        };
        ASSERT_EQ(state(), "75,0,75 40,0,40 / 75,75,100");

        PaymentSession s;
        ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        for (int r = 0; r < s.rowCount(Grid::MainTaxes); ++r)
            if (s.mainTaxes()[r].rec.grupa == Auto) {
                ASSERT_TRUE(s.SetPaid(Grid::MainTaxes, r, 150));
            }
        for (int r = 0; r < s.rowCount(Grid::Fees); ++r)
            if (s.fees()[r].rec.grupa == fee) {
                ASSERT_TRUE(s.SetPaid(Grid::Fees, r, 30));
            }
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        ASSERT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
                  CollectionOperation::Outcome::Written);
        ASSERT_EQ(state(), "75,0,75 10,0,40 / 75,25,0");
        if (c.units == 0) {
            // The grid as the window uses it: SUMA 10 -> 40 (+30, the
            // receipt's snapshot SUMA 40 -> 70), so the line looks uncollected.
            core::HandEditedMoneyTable t;
            t.setTableName(core::dataFile("Datorii.dbf"));
            t.Open();
            const qint64 line =
                records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), "IDGOS=? AND DENUM=?",
                                                  {mine[0], db::Value::fromText(fee)})
                    .value(0)
                    .iddat;
            ASSERT_TRUE(t.Locate("IDDAT", db::Value::fromNumber(double(line))));
            t.Edit();
            t.FieldByName("SUMA").SetAsInteger(40);
            t.Post();
            ASSERT_EQ(state(), "75,0,75 40,0,40 / 75,25,0");
        }

        page("Pag5.dbf", QStringLiteral("AUTO2"), 2);
        page("Pag7.dbf", QStringLiteral("LIN3"), c.units);
        if (c.bulk) {
            const reg::BulkReport r = reg::BulkAssessment().run({QStringLiteral("BELCUTA")});
            ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        } else {
            ASSERT_TRUE(reg::TaxpayerAssessment().AssessTaxpayer(id, false).assessed());
        }
        ASSERT_EQ(state(), c.assessed);

        ReceiptHistory h(id);
        h.Load();
        const HistoryRefusal r = h.Cancel(find(h, w.idchit), "10");
        EXPECT_TRUE(r.none()) << r.text.toStdString();
        EXPECT_EQ(state(), c.cancelled);
    }
}

// A line or a debit a receipt paid on is not removed while the receipt can
// still be cancelled, whatever the window that asks (a negative debit is
// removable after a collection, a line the grid made look uncollected
// too): the cancellation would have no row to give back to. Once the
// receipt is cancelled the removal goes through.
TEST_F(ReceiptHistoryTest, ARowAReceiptHoldsIsNotRemovedUntilItIsCancelled)
{
    for (const Grid g : {Grid::Fees, Grid::Debits}) {
        SCOPED_TRACE(g == Grid::Fees ? "a line" : "a debit");
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"), QStringLiteral("FIZICA"), QStringLiteral("DA"));
        const qint64 line = addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 100, 40);
        const qint64 debit = addDebit(id, QStringLiteral("Amenzi"), QStringLiteral("PV 12"), QStringLiteral("AMENZI"),
                                      80, QDate(2022, 1, 10));
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        ASSERT_TRUE(s.SetPaid(g, 0, 30));
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        ASSERT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
                  CollectionOperation::Outcome::Written);

        const core::TaxpayerMoney money(id);
        auto rows = [&] {
            return g == Grid::Fees ? records::select<records::DebtRow>(
                                         core::dataFile<records::DebtRow>(), "IDGOS=? AND IDDAT=?",
                                         {db::Value::fromNumber(double(id)), db::Value::fromNumber(double(line))})
                                         .size()
                                   : records::select<records::DebitRow>(
                                         core::dataFile<records::DebitRow>(), "IDGOS=? AND IDDEB=?",
                                         {db::Value::fromNumber(double(id)), db::Value::fromNumber(double(debit))})
                                         .size();
        };
        auto remove = [&] {
            const QVector<db::Value> key{db::Value::fromNumber(double(id))};
            if (g == Grid::Fees)
                money.removeDebtLine(
                    records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), "IDGOS=?", key).value(0));
            else
                money.removeDebit(
                    records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), "IDGOS=?", key).value(0));
        };
        EXPECT_THROW(remove(), core::HeldByDocument);
        EXPECT_EQ(rows(), 1);

        ReceiptHistory h(id);
        h.Load();
        ASSERT_TRUE(h.Cancel(find(h, w.idchit), "10").none());
        EXPECT_NO_THROW(remove());
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(ReceiptHistoryTest, RefusalsAndPaymentsWithoutADebt)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 300, 300, 0, 0, 0, 0);
    const qint64 idchit = collect(id, 50);

    // Another cashier's document: refused for a cashier, not for an admin.
    core::Session::CurrentUser().Name = QStringLiteral("ALTCASIER");
    ReceiptHistory h(id);
    h.Load();
    const HistoryRefusal r = h.CancelRefusal(find(h, idchit));
    EXPECT_EQ(r.heading, "Anulare Chitanta");
    EXPECT_EQ(r.text, "Nu puteti anula chitanta altuia!");
    core::Session::CurrentUser().Rank = core::RankAdmin;
    EXPECT_TRUE(h.CancelRefusal(find(h, idchit)).none());
    core::Session::CurrentUser().Rank = core::RankCashier;
    core::Session::CurrentUser().Name = QStringLiteral("CASIER");

    // Payments without a debt: no order rule, nothing to restore.
    insertWithoutDebt(900, "CASIER");
    insertWithoutDebt(901, "CASIER");
    ReceiptHistory none(std::nullopt);
    EXPECT_EQ(none.Condition(), "(IDGOS IS NULL OR IDGOS=-1)");
    none.Load();
    ASSERT_EQ(none.Documents().size(), 2);
    const Tables before = tables();
    EXPECT_TRUE(none.Cancel(find(none, 900), "x").none());
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(dbfRows("ChitAnul.dbf", "IDCHIT,IDGOS,TOTAL"), QStringList{"IDCHIT=900|IDGOS=-1|TOTAL=50"});
    EXPECT_EQ(log().last(), "ROL=FARA|ACTIUNE=Anulat Chitanta BV nr.70 / 01.03.2022 - TRECATOR");
    EXPECT_EQ(find(none, 900).suma, 0);
    EXPECT_EQ(find(none, 901).suma, 50);
    EXPECT_EQ(h.Documents().size(), 1) << "the taxpayer's list keeps to its own";

    // Only a cancelled document leaves Chitante.dbf; its copy stays.
    none.DeleteCancelled(find(none, 901));
    none.DeleteCancelled(find(none, 900));
    EXPECT_EQ(dbfRows("Chitante.dbf", "IDCHIT").count("IDCHIT=901"), 1);
    EXPECT_EQ(dbfRows("Chitante.dbf", "IDCHIT").count("IDCHIT=900"), 0);
    EXPECT_EQ(dbfRows("ChitAnul.dbf", "IDCHIT"), QStringList{"IDCHIT=900"});
}

// A receipt may not take the series and number of another document.
TEST_F(ReceiptHistoryTest, AChangedReceiptNumberMayNotBeAnotherDocuments)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 300, 300, 0, 0, 0, 0);
    collect(id, 50);                  // BV 58
    const qint64 b = collect(id, 60); // BV 59
    ReceiptHistory h(id);
    h.Load();
    const HistoryRefusal r = h.Change(find(h, b), QDate(2022, 3, 9), "BV", 58);
    EXPECT_EQ(r.heading, "Verificare de dubluri");
    EXPECT_TRUE(r.text.startsWith("Mai exista chitanta aceasta la  ROL 10 !")) << r.text.toStdString();
    EXPECT_EQ(find(h, b).nr, 59);
    // Its own number, a new date and another series are fine.
    EXPECT_TRUE(h.Change(find(h, b), QDate(2022, 3, 9), "BV", 59).none());
    EXPECT_TRUE(h.Change(find(h, b), QDate(2022, 3, 9), "XY", 58).none());
    EXPECT_EQ(dbfRows("Chitante.dbf", "SERIA,NR,DATAI").last(), "SERIA=XY|NR=58|DATAI=09.03.2022");
}

// A statement that fails inside the cancellation undoes all of it and
// writes no log line.
TEST_F(ReceiptHistoryTest, AFailedCancellationChangesNothing)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 0, 0, 0, 0);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
    collect(id, 150);
    ReceiptHistory h(id);
    h.Load();
    const HistoryDocument doc = h.Documents().first();
    const Tables after = tables();
    const QStringList logBefore = log();
    db::Engine::global().closeAll();
    // The debits' snapshot is the last table read: without it the restore fails.
    ASSERT_TRUE(QFile::rename(core::dataFile("UndelDebit.dbf"), core::dataFile("UndelDebit.bak")));
    EXPECT_ANY_THROW(h.Cancel(doc, "10"));
    db::Engine::global().closeAll();
    ASSERT_TRUE(QFile::rename(core::dataFile("UndelDebit.bak"), core::dataFile("UndelDebit.dbf")));
    EXPECT_EQ(tables(), after);
    EXPECT_EQ(dbfRows("Chitante.dbf", "PLATNUME").first(), "PLATNUME=POPESCU ION");
    EXPECT_TRUE(dbfRows("ChitAnul.dbf", "IDCHIT").isEmpty());
    EXPECT_EQ(dbfRows("UndelSold.dbf", "IDANUL").size(), 1);
    EXPECT_EQ(log(), logBefore);
}

// The debt details window over the taxpayer's tables.
TEST_F(ReceiptHistoryTest, TheDebtDetailsWindowListsTheTaxpayersRows)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    const qint64 other = addTaxpayer(QStringLiteral("ALTUL"));
    addBalance(id, Cladiri, 200, 200, 0, 100, 0, 0);
    addBalance(other, Cladiri, 200, 200, 0, 100, 0, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
    TFDetaliiDebite w;
    ASSERT_TRUE(w.prepare(QStringLiteral("POPESCU ION - detalii debite"), id));
    QStringList rows;
    for (const taxes::DebtDetailRow &r : w.rows())
        rows << QStringLiteral("%1|%2|%3|%4|%5").arg(r.grupa, r.denum).arg(r.suma2).arg(r.restini).arg(r.um);
    EXPECT_EQ(rows,
              (QStringList{"Impozit pe cladiri|*** Lista Ramasite|0|100|-", "Impozit pe cladiri|Cladire|100|0|buc",
                           "Taxa salubrizare|Taxa salubrizare|20|30|buc"}));
    EXPECT_EQ(w.Grid->model()->rowCount(), 3);
}

// The cancelled documents list: document texts, sums of the lines as they
// were, the lines of the one selected; without any, the box.
TEST_F(ReceiptHistoryTest, TheCancelledDocumentsList)
{
    {
        MessageBoxRecorder boxes;
        TFChitAnul empty;
        EXPECT_FALSE(empty.prepare());
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().heading, "Chitante anulate");
        EXPECT_EQ(boxes.last().text, "Nu exista chitante anulate!");
    }
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 300, 300, 0, 0, 0, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    collect(id, 50, QDate(2022, 2, 3));
    exec("UPDATE " + dataPath("Chitante.dbf") + " SET SERIA='AB', NR=12");
    ReceiptHistory h(id);
    h.Load();
    ASSERT_TRUE(h.Cancel(h.Documents().first(), "10").none());
    insertWithoutDebt(900, "CASIER");
    exec("UPDATE " + dataPath("Chitante.dbf") + " SET TIP='V', SERIA='', NR=345 WHERE IDCHIT=900");
    ReceiptHistory none(std::nullopt);
    none.Load();
    ASSERT_TRUE(none.Cancel(none.Documents().first(), "x").none());

    TFChitAnul w;
    ASSERT_TRUE(w.prepare());
    QStringList docs;
    for (const CancelledDocument &d : w.list().documents())
        docs << QStringLiteral("%1|%2|%3|%4|%5").arg(d.docjus, d.rol).arg(d.suma).arg(d.numep, d.incanume);
    EXPECT_EQ(docs, (QStringList{"Chit.AB nr.12 / 03.02.2022|10|100|POPESCU ION|CASIER",
                                 "V nr.345 / 01.03.2022||50|TRECATOR|CASIER"}));
    EXPECT_EQ(w.Lines->model()->rowCount(), 2);
    w.select(1);
    EXPECT_EQ(w.Lines->model()->rowCount(), 1);
    EXPECT_TRUE(w.ListB->isEnabled());

    // A column title's click orders the list by it and keeps the document.
    struct Order {
        int column;
        QStringList holders;
    };
    const Order orders[] = {
        {3, {"TRECATOR", "POPESCU ION"}}, // Suma: 50, 100
        {4, {"POPESCU ION", "TRECATOR"}}, // Titular
        {2, {"TRECATOR", "POPESCU ION"}}, // ROL: none before 10
    };
    for (const Order &o : orders) {
        emit w.Docs->OnTitleClick(w.Docs->ExtColumn(o.column));
        QStringList holders;
        for (const CancelledDocument &d : w.list().documents()) holders << d.numep;
        EXPECT_EQ(holders, o.holders) << o.column;
        EXPECT_EQ(w.list().documents()[w.Docs->CurrentRecord()].numep, "TRECATOR") << o.column;
        EXPECT_EQ(w.Lines->model()->rowCount(), 1);
    }
    emit w.Docs->OnTitleClick(w.Docs->ExtColumn(0)); // back to the document's text
    w.select(1);

    // The printed summary numbers the documents in the list's order.
    core::AdminSettings::instance().setTypedText("PrimariaLab", "COMUNEI BELCUTA");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("anulate.pdf");
    {
        coltest::FormPreviewSeen seen;
        ASSERT_TRUE(PrintCancelledReceipts(w.list().documents()));
        EXPECT_TRUE(seen.asAForm()) << seen.opened << " " << seen.zoom << " " << seen.sideTabs << " " << seen.search;
    }
    ASSERT_TRUE(PrintCancelledReceipts(w.list().documents(), pdf));
    const testsupport::ProcessResult r = testsupport::run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    auto has = [&](const QRegularExpression &re) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return re.match(l).hasMatch(); });
    };
    EXPECT_TRUE(has(QRegularExpression("Primaria COMUNEI BELCUTA"))) << r.out.toStdString();
    EXPECT_TRUE(has(QRegularExpression("CENTRALIZATOR CHITANTE ANULATE")));
    EXPECT_TRUE(has(QRegularExpression("Document justificativ\\s+Localitatea\\s+ROL\\s+Titular\\s+Operator\\s+Suma")));
    EXPECT_TRUE(has(QRegularExpression(
        "^\\s*1\\s+Chit\\.AB nr\\.12 / 03\\.02\\.2022\\s+BELCUTA\\s+10\\s+POPESCU ION\\s+CASIER\\s+100\\s*$")))
        << r.out.toStdString();
    EXPECT_TRUE(has(QRegularExpression("^\\s*2\\s+V nr\\.345 / 01\\.03\\.2022\\s+TRECATOR\\s+CASIER\\s+50\\s*$")));
}
