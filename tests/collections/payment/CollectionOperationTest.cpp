// The collection operation headless: amounts typed into the lists, the
// confirmation accepted by code, every table written read back (python3's
// dbf module), the counters and the log. Date 10.03.2022, before the first
// due date.
#include "../CollectionsFixture.h"
#include "collections/OperationLocks.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/RowsBusy.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QFile>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace collections;

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");
const QString Auto = QStringLiteral("Impozit pe mijloace de transport");

class CollectionOperationTest : public coltest::CollectionsFixture {
protected:
    // Types the total of every row and confirms.
    void payAll(PaymentSession &s)
    {
        for (Grid g : {Grid::MainTaxes, Grid::Fees, Grid::Debits})
            for (int i = 0; i < s.rowCount(g); ++i) s.TogglePaid(g, i);
    }
    Confirmation receipt(const QString &payer = QStringLiteral("POPESCU ION"))
    {
        return {QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), payer};
    }
    // The session opened on the taxpayer at 10.03.2022, every row typed as
    // paid, and its operation prepared.
    std::unique_ptr<CollectionOperation> payingAll(PaymentSession &s, qint64 id)
    {
        EXPECT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        payAll(s);
        auto op = std::make_unique<CollectionOperation>(s);
        EXPECT_EQ(op->Prepare(), QString());
        return op;
    }
    int rowOf(const PaymentSession &s, const QString &group)
    {
        for (int i = 0; i < s.mainTaxes().size(); ++i)
            if (s.mainTaxes()[i].rec.grupa == group) return i;
        return -1;
    }
};

} // namespace

// A building tax with arrears and recorded increases, a vehicle tax with a
// credit, a fee and a debit, all paid on one receipt.
TEST_F(CollectionOperationTest, AReceiptOverEveryKindOfRow)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 100, 0, 10);
    addBalance(id, Auto, 120, 120, 0, 0, 50, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));

    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    // Building: arrears 100 + 3 % (3 months) + recorded 10 + 200 less the
    // bonus 20 = 293; vehicles: 120 less the credit 50 = 70; fee 30 + 20;
    // debit 100 (no month crossed since 01.03).
    EXPECT_EQ(s.mainTaxes()[rowOf(s, Cladiri)].deplata, 293);
    EXPECT_EQ(s.mainTaxes()[rowOf(s, Auto)].deplata, 70);
    EXPECT_EQ(s.TotalDue(), 513);
    payAll(s);
    EXPECT_EQ(s.SumPaidAmounts(), 513);

    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    const CollectionDocument &doc = op.document();
    EXPECT_EQ(doc.kind, taxes::DocumentKind::Receipt);
    EXPECT_EQ(doc.peekedNumber, 58);
    EXPECT_EQ(doc.Types(), (QStringList{"CHITANTA", "VIRAMENT", "CARD BANCAR", OnlinePaymentLabel}));
    ASSERT_EQ(doc.rows.size(), 4);

    const QString payer = QStringLiteral("Ion \"Ionica\" O'Neil");
    WrittenDocument w;
    ASSERT_EQ(op.Write(receipt(payer), w), CollectionOperation::Outcome::Written);
    op.Complete(w, {});
    EXPECT_EQ(w.number, 58);

    EXPECT_EQ(
        coltest::CollectionsFixture::dbfRows(
            "Chitante.dbf",
            "IDCHIT,IDANUL,SERIA,NR,DATAI,GRUPA,DENUM,CODCLAS,PLATNUME,INCANUME,LEGITIMA,TIPF,"
            "RESTANTA,MAJOREST,DEPOZIT,CURENT,MAJOR,REDUCERE,TOTAL,TIP"),
        (QStringList{"IDCHIT=1|IDANUL=1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Impozit pe cladiri|DENUM=|"
                     "CODCLAS=21.07.02.01|PLATNUME="
                         + payer
                         + "|INCANUME=CASIER|LEGITIMA=BV 123456|TIPF=F|"
                           "RESTANTA=100|MAJOREST=10|DEPOZIT=0|CURENT=200|MAJOR=3|REDUCERE=20|TOTAL=293|TIP=C",
                     "IDCHIT=1|IDANUL=1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Impozit pe mijloace de transport|DENUM=|"
                     "CODCLAS=21.16.02.02|PLATNUME="
                         + payer
                         + "|INCANUME=CASIER|LEGITIMA=BV 123456|TIPF=F|"
                           "RESTANTA=0|MAJOREST=0|DEPOZIT=0|CURENT=70|MAJOR=0|REDUCERE=0|TOTAL=70|TIP=C",
                     "IDCHIT=1|IDANUL=1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Impozit pe cladiri|DENUM=Contract 3|"
                     "CODCLAS=21.07.02.01|PLATNUME="
                         + payer
                         + "|INCANUME=CASIER|LEGITIMA=BV 123456|TIPF=F|"
                           "RESTANTA=0|MAJOREST=0|DEPOZIT=0|CURENT=100|MAJOR=0|REDUCERE=0|TOTAL=100|TIP=C",
                     "IDCHIT=1|IDANUL=1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Taxa salubrizare|DENUM=Decizia 7|"
                     "CODCLAS=21.36.50|PLATNUME="
                         + payer
                         + "|INCANUME=CASIER|LEGITIMA=BV 123456|TIPF=F|"
                           "RESTANTA=30|MAJOREST=0|DEPOZIT=0|CURENT=20|MAJOR=0|REDUCERE=0|TOTAL=50|TIP=C"}));
    // The credit settled 50 of the vehicle tax; everything is paid.
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "GRUPA,SUMA,REST,REDUC,DATOR,DEPOZ,MAJOR"),
              (QStringList{"GRUPA=Impozit pe cladiri|SUMA=200|REST=0|REDUC=20|DATOR=0|DEPOZ=0|MAJOR=0",
                           "GRUPA=Impozit pe mijloace de transport|SUMA=120|REST=0|REDUC=0|DATOR=0|DEPOZ=0|MAJOR=0"}));
    EXPECT_EQ(dbfRows("Datorii.dbf", "SUMA,REST,SUMA2,RESTINI"), QStringList{"SUMA=0|REST=0|SUMA2=20|RESTINI=30"});
    EXPECT_EQ(dbfRows("Debit.dbf", "SUMAINI,SUMAC"), QStringList{"SUMAINI=100|SUMAC=0"});
    // The snapshot holds the rows before, under the document's IDANUL.
    EXPECT_EQ(dbfRows("UndelSold.dbf", "IDANUL,IDGOS,REST,DATOR,DEPOZ,MAJOR"),
              (QStringList{"IDANUL=1|IDGOS=1|REST=200|DATOR=100|DEPOZ=0|MAJOR=10",
                           "IDANUL=1|IDGOS=1|REST=120|DATOR=0|DEPOZ=50|MAJOR=0"}));
    EXPECT_EQ(dbfRows("UndelDat.dbf", "IDANUL,SUMA,REST"), QStringList{"IDANUL=1|SUMA=20|REST=30"});
    EXPECT_EQ(dbfRows("UndelDebit.dbf", "IDANUL,SUMAINI,SUMAC"), QStringList{"IDANUL=1|SUMAINI=100|SUMAC=100"});
    EXPECT_EQ(counter("SERVER", "IDANUL"), "2");
    EXPECT_EQ(counter("SERVER", "IDCHIT"), "2");
    EXPECT_EQ(counter("CASIER", "CHIT"), "59");
    const QStringList log = dbfRows(QFileInfo(core::ActivityLog::dataLogPath()).fileName(), "ACTIUNE");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), "ACTIUNE=Operat Chitanta nr.58");
    // The lists were computed again: nothing is left to pay.
    EXPECT_EQ(s.TotalDue(), 0);
    EXPECT_EQ(s.SumPaidAmounts(), 0);
}

// The document's grouping equals what SQL makes of its lines.
TEST_F(CollectionOperationTest, TheGroupingIsTheSqlGroupingOfTheLines)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 101, 101, 0, 100, 0, 20);
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 1, 1));
    addDebit(id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 40, QDate(2022, 1, 1));
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 12, 31)));
    payAll(s);
    s.SetPaid(Grid::MainTaxes, 0, 500);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());

    // The ungrouped lines again, into sqlite3.
    taxes::DistributionContext ctx;
    ctx.due = s.Context();
    QVector<taxes::DocumentLine> lines;
    taxes::NewBalance nb;
    lines += taxes::DistributeMainTax(s.mainTaxes()[0], ctx, nb);
    for (const auto &d : s.debits()) lines.append(taxes::DistributeDebit(d, ctx).line);
    QString sql = "CREATE TABLE t (GRUPA, DENUM, TIP, RESTANTA, MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE);";
    for (const auto &l : lines)
        sql += QStringLiteral("INSERT INTO t VALUES ('%1', '%2', '%3', %4, %5, %6, %7, %8, %9);")
                   .arg(l.grupa, l.denum, l.tip)
                   .arg(l.restanta)
                   .arg(l.majorest)
                   .arg(l.depozit)
                   .arg(l.curent)
                   .arg(l.major)
                   .arg(l.reducere);
    sql +=
        "SELECT GRUPA, DENUM, TIP, SUM(RESTANTA), SUM(MAJOREST), SUM(DEPOZIT), SUM(CURENT), SUM(MAJOR), "
        "SUM(REDUCERE), SUM(RESTANTA+MAJOREST+DEPOZIT+CURENT+MAJOR-REDUCERE) FROM t GROUP BY GRUPA, DENUM, TIP "
        "ORDER BY DENUM, GRUPA, TIP;";
    const testsupport::ProcessResult r = testsupport::runPython(
        "import sqlite3, sys\nc = sqlite3.connect(':memory:')\ncur = c.cursor()\n"
        "for st in sys.argv[1].split(';')[:-2]: cur.execute(st)\n"
        "for row in cur.execute(sys.argv[1].split(';')[-2]): print('|'.join(str(x) for x in row))\n",
        {sql});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList mine;
    for (const DocumentRow &d : op.document().rows)
        mine << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                    .arg(d.grupa, d.denum, d.tip)
                    .arg(d.restanta)
                    .arg(d.majorest)
                    .arg(d.depozit)
                    .arg(d.curent)
                    .arg(d.major)
                    .arg(d.reducere)
                    .arg(d.total());
    EXPECT_EQ(mine, QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts));
    EXPECT_EQ(op.document().total(), 500 + s.debits()[0].deplata + s.debits()[1].deplata);
}

TEST_F(CollectionOperationTest, RefusalsBeforeAnythingIsWritten)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 0, 0, 0, 0);
    addBalance(id, Auto, 0, 0, 0, 0, 80, 0);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    CollectionOperation op(s);
    EXPECT_EQ(op.Prepare(), QStringLiteral("Nu aveti nimic operat!"));
    s.SetPaid(Grid::MainTaxes, rowOf(s, Cladiri), 100);
    s.SetPaid(Grid::MainTaxes, rowOf(s, Auto), -80);
    EXPECT_EQ(op.Prepare(), QStringLiteral("Nota contabila nu se inchide cu 0!"));
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
}

// The credit of 30 beside an exempted row, which owes no current tax in
// the window, stays a credit: a payment order gives all of it back and the
// row's REST stays as it was.
TEST_F(CollectionOperationTest, APaymentOrderGivesBackTheCreditBesideAnExemptedRow)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 40, 40, 0, 0, 30, 0, 10);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    ASSERT_EQ(s.mainTaxes()[0].deplata, -30);
    s.SetPaid(Grid::MainTaxes, 0, -30);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    EXPECT_EQ(op.document().kind, taxes::DocumentKind::PaymentOrder);
    EXPECT_EQ(op.document().total(), -30);
    WrittenDocument w;
    ASSERT_EQ(op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w),
              CollectionOperation::Outcome::Written);
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DEPOZ"), QStringList{"REST=40|DEPOZ=0"});
}

// A tax of 70 with a credit of 30 on 10 March, and a receipt that pays only
// a fee of 10: the tax row's amount in the window is what it was. Exempted
// (SCUTIRE 30) the row owes no current tax, so the credit stays whole (-30);
// without the exemption the credit settles 30 of the tax, as the window
// counted it already (70 - 30 = 40).
TEST_F(CollectionOperationTest, ACreditIsSetOffOnlyAgainstWhatTheWindowShowsOwed)
{
    struct Case {
        qint64 scutire, owed;
        const char *balance;
    };
    const Case cases[] = {{30, -30, "REST=70|DEPOZ=30"}, {0, 40, "REST=40|DEPOZ=0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scutire);
        {
            const testsupport::MoneyFixtureScope fixture;
            exec("DELETE FROM " + dataPath("SoldCalc.dbf"));
            exec("DELETE FROM " + dataPath("Datorii.dbf"));
        }
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(id, Cladiri, 70, 70, 0, 0, 30, 0, c.scutire);
        addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 10, 0);
        PaymentSession s;
        ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
        ASSERT_EQ(s.mainTaxes()[0].deplata, c.owed);
        s.TogglePaid(Grid::Fees, 0);
        CollectionOperation op(s);
        ASSERT_EQ(op.Prepare(), QString());
        EXPECT_EQ(op.document().total(), 10);
        WrittenDocument w;
        ASSERT_EQ(op.Write(receipt(), w), CollectionOperation::Outcome::Written);
        EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DEPOZ"), QStringList{c.balance});
        EXPECT_EQ(s.mainTaxes()[0].deplata, c.owed);
        PaymentSession again;
        ASSERT_TRUE(again.Open(id, QDate(2022, 3, 10)));
        EXPECT_EQ(again.mainTaxes()[0].deplata, c.owed);
    }
}

TEST_F(CollectionOperationTest, AnAccountingNoteAndAPaymentOrder)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 0, 0, 0);
    addBalance(id, Auto, 0, 0, 0, 0, 30, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 100, 0);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    // 20 lei moved from the fee to the building tax.
    s.SetPaid(Grid::MainTaxes, rowOf(s, Cladiri), 20);
    s.SetPaid(Grid::Fees, 0, -20);
    CollectionOperation note(s);
    ASSERT_EQ(note.Prepare(), QString());
    EXPECT_EQ(note.document().kind, taxes::DocumentKind::Note);
    EXPECT_EQ(note.document().Types(), QStringList{"Nota contabila"});
    WrittenDocument w;
    ASSERT_EQ(note.Write({QStringLiteral("Nota contabila"), 14, QDate(2022, 3, 10), "POPESCU ION"}, w),
              CollectionOperation::Outcome::Written);
    note.Complete(w, {});
    EXPECT_EQ(dbfRows("Chitante.dbf", "SERIA,NR,GRUPA,DEPOZIT,CURENT,REDUCERE,TOTAL,TIP"),
              (QStringList{"SERIA= -|NR=14|GRUPA=Impozit pe cladiri|DEPOZIT=0|CURENT=20|REDUCERE=0|TOTAL=20|TIP=N",
                           "SERIA= -|NR=14|GRUPA=Taxa salubrizare|DEPOZIT=0|CURENT=-20|REDUCERE=0|TOTAL=-20|TIP=N"}));
    EXPECT_EQ(dbfRows("Datorii.dbf", "SUMA,REST"), QStringList{"SUMA=120|REST=0"});
    EXPECT_EQ(counter("CASIER", "CHIT"), "58"); // no receipt number taken
    const QStringList log = dbfRows(QFileInfo(core::ActivityLog::dataLogPath()).fileName(), "ACTIUNE");
    EXPECT_EQ(log.last(), "ACTIUNE=Operat N nr.14");

    // The credit of the vehicle tax paid back.
    const int autoRow = rowOf(s, Auto);
    EXPECT_EQ(s.mainTaxes()[autoRow].deplata, -30);
    s.SetPaid(Grid::MainTaxes, autoRow, -40); // below the credit: the credit
    EXPECT_EQ(s.mainTaxes()[autoRow].achitat, -30);
    CollectionOperation po(s);
    ASSERT_EQ(po.Prepare(), QString());
    EXPECT_EQ(po.document().kind, taxes::DocumentKind::PaymentOrder);
    ASSERT_EQ(po.Write({QStringLiteral("Ordin de plata"), 7, QDate(2022, 3, 10), "POPESCU ION"}, w),
              CollectionOperation::Outcome::Written);
    EXPECT_EQ(w.lines.size(), 1);
    EXPECT_EQ(w.lines[0].tip, "O");
    EXPECT_EQ(w.lines[0].depozit, -30);
    EXPECT_EQ(w.lines[0].seria, " - ");
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "GRUPA,DEPOZ").last(), "GRUPA=Impozit pe mijloace de transport|DEPOZ=0");
}

TEST_F(CollectionOperationTest, ACardPaymentTakesNoReceiptNumber)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 0, 0, 0);
    PaymentSession s;
    const auto op = payingAll(s, id);
    WrittenDocument w;
    ASSERT_EQ(op->Write({QStringLiteral("CARD BANCAR"), 0, QDate(2022, 3, 10), "POPESCU ION"}, w),
              CollectionOperation::Outcome::Written);
    EXPECT_EQ(dbfRows("Chitante.dbf", "SERIA,NR,CURENT,REDUCERE,TOTAL,TIP"),
              QStringList{"SERIA=CARD BANCA|NR=0|CURENT=200|REDUCERE=20|TOTAL=180|TIP=V"});
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
}

// A taxpayer without increases pays the lists' total: nothing is left due,
// the recorded increases stay on the balance, no line carries increases.
TEST_F(CollectionOperationTest, ATaxpayerWithoutIncreases)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"), "FIZICA", "DA");
    addBalance(id, Cladiri, 101, 101, 0, 100, 0, 7);
    addBalance(id, Auto, 0, 0, 0, 60, 40, 9);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 12, 31)));
    EXPECT_EQ(s.TotalDue(), 201 + 20);
    payAll(s);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    WrittenDocument w;
    ASSERT_EQ(op.Write(receipt(), w), CollectionOperation::Outcome::Written);
    op.Complete(w, {});
    for (const records::ReceiptLine &l : w.lines) {
        EXPECT_EQ(l.majorest, 0);
        EXPECT_EQ(l.major, 0);
        EXPECT_EQ(l.total, l.restanta + l.majorest + l.depozit + l.curent + l.major - l.reducere);
    }
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DATOR,DEPOZ,MAJOR"),
              (QStringList{"REST=0|DATOR=0|DEPOZ=0|MAJOR=7", "REST=0|DATOR=0|DEPOZ=0|MAJOR=9"}));
    EXPECT_EQ(s.TotalDue(), 0);
}

// Another workstation collected on the taxpayer after the lists were
// computed: nothing is written and the lists show the new state.
TEST_F(CollectionOperationTest, RowsChangedElsewhereAreNotOverwritten)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    const qint64 idres = addBalance(id, Cladiri, 200, 200, 20, 0, 0, 0);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    payAll(s);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    {
        const testsupport::MoneyFixtureScope fixture;
        exec("UPDATE " + dataPath("SoldCalc.dbf") + " SET REST=0 WHERE IDRES=" + QString::number(idres));
    }
    WrittenDocument w;
    EXPECT_EQ(op.Write(receipt(), w), CollectionOperation::Outcome::Changed);
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
    EXPECT_TRUE(dbfRows("UndelSold.dbf", "IDANUL").isEmpty());
    // The ids, taken before the tables were held, went back.
    EXPECT_EQ(counter("SERVER", "IDANUL"), "1");
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
    EXPECT_EQ(s.TotalDue(), 0);
}

// A taxpayer with only a fee: the collection still checks that he has no
// balances, so it holds that table too before reading it, and a
// workstation holding it refuses the collection with the short wait.
TEST_F(CollectionOperationTest, ACollectionWithoutBalancesHoldsTheBalancesItChecks)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    payAll(s);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    db::Engine other;
    other.begin();
    other.lockTablesForWrite({core::dataFile("SoldCalc.dbf")});
    QString refusal;
    WrittenDocument w;
    try {
        op.Write(receipt(), w);
    } catch (const db::DbError &e) {
        refusal = e.message();
    }
    other.rollback();
    EXPECT_EQ(refusal, core::RowsBusy::Text());
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
    EXPECT_EQ(dbfRows("Datorii.dbf", "SUMA,REST"), QStringList{"SUMA=20|REST=30"});
}

// The register is held while the write checks the taxpayer's record:
// another workstation cannot take it for a change meanwhile.
TEST_F(CollectionOperationTest, ACollectionHoldsTheRegisterWhileItChecksTheRecord)
{
    const qint64 id = landAndBuilding();
    PaymentSession s;
    const auto op = payingAll(s, id);
    std::optional<bool> taken;
    SetPauseAfterCheck([&] {
        db::Engine other;
        other.begin();
        try {
            other.lockTablesForWrite({core::dataFile("Gospodar.dbf")}, 100);
            taken = true;
        } catch (const db::LockBusy &) {
            taken = false;
        }
        other.rollback();
    });
    WrittenDocument w;
    const CollectionOperation::Outcome outcome = op->Write(receipt(), w);
    SetPauseAfterCheck({});
    EXPECT_EQ(outcome, CollectionOperation::Outcome::Written);
    EXPECT_EQ(taken, std::optional<bool>(false));
}

// A failing statement leaves every table as it was and gives the ids back.
TEST_F(CollectionOperationTest, AFailureLeavesEveryTableAsItWas)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, Cladiri, 200, 200, 20, 100, 0, 0);
    addFee(id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
    PaymentSession s;
    ASSERT_TRUE(s.Open(id, QDate(2022, 3, 10)));
    payAll(s);
    CollectionOperation op(s);
    ASSERT_EQ(op.Prepare(), QString());
    // The receipts table cannot take the lines: it has lost its columns.
    db::Engine::global().closeAll();
    QFile::remove(core::dataFile("Chitante.dbf"));
    exec("CREATE TABLE " + dataPath("Chitante.dbf") + " (IDCHIT NUMERIC(11,0))");
    WrittenDocument w;
    EXPECT_ANY_THROW(op.Write(receipt(), w));
    EXPECT_EQ(dbfRows("SoldCalc.dbf", "REST,DATOR"), QStringList{"REST=200|DATOR=100"});
    EXPECT_EQ(dbfRows("Datorii.dbf", "SUMA,REST"), QStringList{"SUMA=20|REST=30"});
    EXPECT_TRUE(dbfRows("UndelSold.dbf", "IDANUL").isEmpty());
    EXPECT_TRUE(dbfRows("UndelDat.dbf", "IDANUL").isEmpty());
    EXPECT_EQ(counter("SERVER", "IDANUL"), "1");
    EXPECT_EQ(counter("SERVER", "IDCHIT"), "1");
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
}

// This computer's line is written once the document is saved, before it is
// printed: a print that fails loses no line. A line that cannot be written
// stops neither the print nor the lists, and is told after them.
TEST_F(CollectionOperationTest, ThisComputersLineIsWrittenBeforeThePrint)
{
    const QString local = core::ActivityLog::programLogPath();
    const auto lastLine = [&] {
        if (!QFile::exists(local)) return QString();
        const auto rows = db::execute(db::Engine::global(), "SELECT ACTIUNE FROM " + db::quote(local)).rows;
        return rows.isEmpty() ? QString() : rows.last()[0].text;
    };
    for (const bool lineFails : {false, true}) {
        SCOPED_TRACE(lineFails ? "the line cannot be written" : "the print fails");
        const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(id, Cladiri, 200, 200, 20, 100, 0, 0);
        PaymentSession s;
        const auto op = payingAll(s, id);
        WrittenDocument w;
        ASSERT_EQ(op->Write(receipt(), w), CollectionOperation::Outcome::Written);
        const QString line = CollectionOperation::LogText(w);
        if (lineFails) {
            db::Engine::global().closeAll();
            QFile::remove(local + "-journal");
            ASSERT_TRUE(QDir().mkdir(local + "-journal"));
        }
        bool printed = false;
        EXPECT_ANY_THROW(op->Complete(w, [&](const WrittenDocument &) {
            printed = true;
            if (!lineFails) throw std::runtime_error("the printer is gone");
        }));
        EXPECT_TRUE(printed);
        if (lineFails) {
            EXPECT_EQ(s.TotalDue(), 0) << "the lists computed again";
            ASSERT_TRUE(QDir().rmdir(local + "-journal"));
            EXPECT_NE(lastLine(), line);
        } else {
            EXPECT_EQ(lastLine(), line);
        }
    }
}
