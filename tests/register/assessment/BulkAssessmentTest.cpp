// The bulk run: locality by locality with progress, taxpayers without ROL
// and buildings taxed 0 listed at the end, taxpayers of a locality missing
// from the list assessed too, the stop flag; and the two operations of the
// register window with their checks and messages.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "widgets/StepProgressBar.h"
#include <QPushButton>
#include <QTimer>
#include "core/Settings.h"
#include "register/assessment/AssessmentStore.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/PaymentAddition.h"
#include "register/TownScan.h"
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/datafolder/KilledChild.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace reg;
using regtest::RegisterFixture;

namespace {

class Bulk : public RegisterFixture {
protected:
    void SetUp() override
    {
        settings().setText("Alte1", "10");
        a = addTaxpayer("ANA", "1", "BIRLOVA");
        b = addTaxpayer("BOGDAN", "", "BIRLOVA");
        c = addTaxpayer("CORNEL", "3", "DEALU");
        d = addTaxpayer("DAN", "4", "");
        for (qint64 id : {a, b, c, d}) setPage("Pag7.dbf", id, {{"LIN1", 1}});
        addBuilding(c, {{"TIPC", db::Value::fromText("M")},
                        {"IDMANUAL", db::Value::fromNumber(77)},
                        {"ADRESA", db::Value::fromText("Str. Noua 1")}});
    }
    qint64 a = 0, b = 0, c = 0, d = 0;
};

} // namespace

TEST_F(Bulk, AssessesEveryLocalityAndListsWhatItCouldNotTax)
{
    QStringList progress;
    const BulkReport r =
        BulkAssessment().run({"BIRLOVA", "DEALU", "PADURE"}, [&](const QString &text, int pos, int max) {
            progress << QString("%1 [%2/%3]").arg(text).arg(pos).arg(max);
        });
    EXPECT_EQ(r.assessed, 3);
    EXPECT_EQ(r.refused, 1);
    EXPECT_FALSE(r.stopped);
    ASSERT_EQ(r.refusedTaxpayers.size(), 1);
    EXPECT_EQ(r.refusedTaxpayers[0].numep, "BOGDAN");
    ASSERT_EQ(r.buildings.size(), 1);
    EXPECT_EQ(r.buildings[0].who.rol, "3");
    EXPECT_EQ(r.buildings[0].building.idmanual, 77);
    EXPECT_EQ(progress, (QStringList{"Citesc datele... [0/1]", "Adaugare BIRLOVA [0/2]", "Adaugare BIRLOVA 1 / 2 [1/2]",
                                     "Adaugare BIRLOVA 2 / 2 [2/2]", "Adaugare DEALU [0/1]",
                                     "Adaugare DEALU 1 / 1 [1/1]", "Adaugare PADURE [0/0]",
                                     "Adaugare (alte localitati) [0/1]", "Adaugare (alte localitati) 1 / 1 [1/1]"}));
    for (qint64 id : {a, c, d}) EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(id)), 1) << id;
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(b)), 0);
    EXPECT_EQ(r.summary(), "Au fost adaugate la plata 3 ROL-uri si respinse 1 ROL-uri.");
    const QString text = r.messageText();
    EXPECT_TRUE(text.startsWith(r.summary() + "\r\n\r\nRespinse (fara ROL):\r\n  - BOGDAN (BIRLOVA)"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("  - ROL 3, CORNEL, cladirea ID 77, Str. Noua 1: tip cladire necunoscut"))
        << text.toStdString();
}

TEST_F(Bulk, StopsAfterTheCurrentTaxpayer)
{
    int seen = 0; // polled once the town is read, then after each taxpayer
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"}, {}, [&] { return ++seen == 2; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.lastLocality, "BIRLOVA");
    EXPECT_EQ(r.assessed + r.refused, 1);
    EXPECT_EQ(count("Datorii.dbf"), 1); // ANA, first by name
}

// The stop button is clicked as soon as the progress window shows it, while
// the town is read (after its first piece, pieces of one record), or after
// the first taxpayer: the window shows before the first taxpayer's work and
// the click is heard at once: the read goes no further, and the run ends
// after a whole batch or none of it.
TEST_F(Bulk, TheStopButtonIsHeardFromTheStart)
{
    enum class Moment { WindowShown, DuringTheRead, AfterATaxpayer };
    struct Case {
        Moment at;
        int assessed;
    };
    struct SeamReset {
        ~SeamReset() { TownScan::seam() = TownScan::Seam(); }
    } reset;
    TownScan::seam().pieceBytes = 1;
    for (const Case &k :
         {Case{Moment::WindowShown, 0}, Case{Moment::DuringTheRead, 0}, Case{Moment::AfterATaxpayer, 1}}) {
        SCOPED_TRACE(int(k.at));
        TContor &c = TContor::instance();
        bool clicked = false, shownBeforeWork = false;
        int piecesRead = 0, pieces = 0;
        TownScan::seam().afterPiece = [&](int done, int total) {
            piecesRead = done;
            pieces = total;
            if (k.at == Moment::DuringTheRead && done == 1) {
                clicked = true;
                c.Button1->click();
            }
        };
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (k.at == Moment::DuringTheRead || clicked || !c.isVisible() || c.Button1->isHidden()) return;
            if (k.at == Moment::AfterATaxpayer && c.Bar->position() < 1) return;
            if (k.at == Moment::WindowShown) shownBeforeWork = count("Datorii.dbf") == 0;
            clicked = true;
            c.Button1->click();
        });
        clicker.start(0);
        MessageBoxRecorder boxes({mrDa, mrOk});
        const auto report = PaymentAddition::AddAllPlata({"BIRLOVA", "DEALU"}, false);
        clicker.stop();
        ASSERT_TRUE(report.has_value());
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(report->stopped);
        EXPECT_EQ(report->assessed, k.assessed);
        EXPECT_EQ(count("Datorii.dbf"), k.assessed); // each assessed taxpayer committed whole, no other
        if (k.at == Moment::WindowShown) {
            EXPECT_TRUE(shownBeforeWork);
        } else if (k.at == Moment::DuringTheRead) {
            EXPECT_EQ(piecesRead, 1) << "of " << pieces; // heard before the next piece
        } else {
            EXPECT_EQ(piecesRead, pieces);
        }
    }
}

TEST_F(Bulk, WindowOperationsCheckAskAndReport)
{
    MessageBoxRecorder boxes({mrNu});
    EXPECT_FALSE(PaymentAddition::AddAllPlata({"BIRLOVA"}, false).has_value());
    EXPECT_EQ(boxes.last().text, "Doriti sa adaugati toate pozitiile la plata?");
    EXPECT_EQ(boxes.last().kind, MsgKind::Confirmation);
    EXPECT_FALSE(PaymentAddition::AddAllPlata({"BIRLOVA"}, true).has_value());
    EXPECT_EQ(boxes.last().text, "Nu aveti ce adauga la plata!");
    EXPECT_EQ(count("Datorii.dbf"), 0);

    boxes.setAnswers({mrDa, mrOk});
    const auto report = PaymentAddition::AddAllPlata({"BIRLOVA", "DEALU"}, false);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->assessed, 3);
    EXPECT_EQ(boxes.last().heading, "Adaugare localitati la plata");
    EXPECT_TRUE(boxes.last().text.startsWith("Au fost adaugate la plata 3 ROL-uri si respinse 1 ROL-uri."));
    EXPECT_EQ(boxes.last().kind, MsgKind::Information);

    QString locality = "  ";
    auto p = PaymentAddition::AddLaPlata(true, a, "1", locality);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->control, "CapGosp");
    EXPECT_EQ(p->message, "Nu ati ales nici o persoana!");
    p = PaymentAddition::AddLaPlata(false, b, "", locality);
    EXPECT_EQ(p->control, "ROLEd");
    EXPECT_EQ(p->message, " nu are Numar de ROL! Apasa Modifica si pune-i!");
    p = PaymentAddition::AddLaPlata(false, a, "1", locality);
    EXPECT_EQ(p->control, "SatCombo");
    EXPECT_EQ(p->message, "Nu ati ales Localitatea!");
    locality = " BIRLOVA ";
    boxes.setAnswers({mrOk});
    EXPECT_FALSE(PaymentAddition::AddLaPlata(false, a, "1", locality).has_value());
    EXPECT_EQ(locality, "BIRLOVA");
    EXPECT_EQ(boxes.last().heading, "Adaugare la plata");
    EXPECT_EQ(boxes.last().text, "1 a fost adaugat la plata.");
}

TEST_F(Bulk, ATableErrorEndsTheRunAndUndoesThatTaxpayer)
{
    // CORNEL's fee does not fit the amount column: his writes are undone,
    // ANA's stay, and the run says where it stopped.
    setPage("Pag7.dbf", c, {{"LIN1", 999999}});
    settings().setText("Alte1", "999");
    setPage("Pag8.dbf", c, {{"LIN1", 25}});
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"});
    EXPECT_EQ(r.assessed, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(r.failedAt.numep, "CORNEL");
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.messageText().contains("Oprit din cauza unei erori la ROL 3, CORNEL:"))
        << r.messageText().toStdString();
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(a)), 1);
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(c)), 0);
    EXPECT_EQ(count("SoldCalc.dbf", "IDGOS=" + QString::number(c)), 0);

    MessageBoxRecorder boxes;
    QString locality = "DEALU";
    EXPECT_FALSE(PaymentAddition::AddLaPlata(false, c, "3", locality).has_value());
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(boxes.last().text.startsWith("3 nu a fost adaugat la plata:\r")) << boxes.last().text.toStdString();
    EXPECT_EQ(count("SoldCalc.dbf", "IDGOS=" + QString::number(c)), 0);
}

namespace {

// Seven villages of two taxpayers each; with batches of two taxpayers a village is a batch, and a village's start
// comes between two batches.
class BulkBesideACashier : public RegisterFixture {
protected:
    void SetUp() override
    {
        settings().setText("AUTO2", "75");
        for (int v = 0; v < 7; ++v) {
            villages << QString("SAT%1").arg(v);
            for (const char *name : {"A", "B"}) {
                ids << addTaxpayer(QString("%1 %2").arg(name).arg(v), QString::number(ids.size() + 1), villages.last());
            }
        }
    }
    QString carRow(qint64 id) const
    {
        return "IDGOS=" + QString::number(id) + " AND GRUPA='" + core::TaxKindNames[3] + "'";
    }
    // As a cashier's collection of 30 on the car tax writes it: the
    // receipt line and the balance less 30, under both tables' locks.
    void collect(qint64 id)
    {
        const testsupport::MoneyFixtureScope fixture;
        db::Engine other;
        other.begin();
        other.lockTablesForWrite({core::dataFile("Chitante.dbf"), core::dataFile("SoldCalc.dbf")});
        db::execute(other, "INSERT INTO " + path("Chitante.dbf") + " (IDGOS, GRUPA, CURENT) VALUES ("
                               + QString::number(id) + ", '" + core::TaxKindNames[3] + "', 30)");
        db::execute(other, "UPDATE " + path("SoldCalc.dbf") + " SET REST=REST-30 WHERE " + carRow(id));
        other.commit();
    }
    QStringList villages;
    QVector<qint64> ids; // village v: ids[2v] and ids[2v+1]
};

} // namespace

// Cashiers collect from taxpayers after the run read the town, while it
// runs: each payer's car tax is now two cars (2 x 75 = 150), of which 30
// are paid, so his batch must write 120 due, not the 150 worked out from
// the town read. The payments land before batch `at` takes its locks, for
// the second taxpayer of batch `payer`: that batch, or one, two or five
// batches ahead, after other batches saw the tables changed and wrote.
TEST_F(BulkBesideACashier, EveryPaymentMadeDuringTheRunIsKept)
{
    struct Payment {
        int at, payer;
    };
    const QVector<QVector<Payment>> cases = {
        {{0, 0}},         // right after the town read, for the first batch
        {{1, 1}},         // between two batches, for the next one
        {{1, 2}},         // one batch ahead
        {{1, 3}},         // two batches ahead
        {{1, 6}},         // five batches ahead
        {{1, 4}, {2, 6}}, // two payments, the second after a batch that saw the first
    };
    for (const QVector<Payment> &payments : cases) {
        SCOPED_TRACE(payments.size() == 1
                         ? QString("at %1 for %2").arg(payments[0].at).arg(payments[0].payer).toStdString()
                         : std::string("two payments"));
        {
            const testsupport::MoneyFixtureScope fixture;
            exec("DELETE FROM " + path("Chitante.dbf"));
            exec("DELETE FROM " + path("SoldCalc.dbf"));
        }
        for (qint64 id : ids) setPage("Pag5.dbf", id, {{"AUTO2", 1}});
        ASSERT_EQ(BulkAssessment().run(villages).assessed, 14);
        QSet<qint64> payers;
        for (const Payment &m : payments) {
            payers.insert(ids[2 * m.payer + 1]);
            setPage("Pag5.dbf", ids[2 * m.payer + 1], {{"AUTO2", 2}}); // the run rewrites his balance
        }

        BulkAssessment bulk;
        bulk.setBatchSize(2);
        const BulkReport r = bulk.run(villages, [&](const QString &text, int position, int) {
            for (const Payment &m : payments)
                if (position == 0 && text == "Adaugare " + villages[m.at]) collect(ids[2 * m.payer + 1]);
        });
        EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_EQ(r.assessed, 14);
        EXPECT_EQ(count("Chitante.dbf"), payments.size());
        for (qint64 id : ids)
            EXPECT_EQ(dump("SoldCalc.dbf", "SUMA,REST", carRow(id), "IDRES"),
                      QStringList{payers.contains(id) ? "SUMA=150|REST=120" : "SUMA=75|REST=75"})
                << id;
    }
}

TEST_F(Bulk, IdsTakenInBlocksAreGivenBackUnused)
{
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"});
    EXPECT_EQ(r.assessed, 3);
    // Three fee lines and twelve balance rows: the counters stand right after them.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "4");
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "13");
    EXPECT_EQ(dump("Datorii.dbf", "IDDAT", {}, "IDDAT"), (QStringList{"IDDAT=1", "IDDAT=2", "IDDAT=3"}));

    // Someone else takes an id meanwhile: the unused rest is not given back.
    reg::IdSource ids(100);
    EXPECT_EQ(ids.take("IDDAT", 2), 4);
    EXPECT_EQ(core::Settings::NextCounterValue("SERVER", "IDDAT"), "104");
    EXPECT_EQ(ids.take("IDDAT", 1), 6);
}

TEST_F(Bulk, IdsGoBackWhenNobodyTookMore)
{
    {
        reg::IdSource ids(100);
        EXPECT_EQ(ids.take("IDRES", 3), 1);
        EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "101");
    }
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "4");
}

// A long run takes its ids in few steps: each next block of a counter is
// twice as large; without blocks exactly the ids asked for are taken.
TEST_F(Bulk, EachNextBlockOfACounterIsTwiceAsLarge)
{
    {
        reg::IdSource ids(100);
        EXPECT_EQ(ids.take("IDDAT", 100), 1);
        EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "101");
        EXPECT_EQ(ids.take("IDDAT", 1), 101);
        EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "301");
        EXPECT_EQ(ids.take("IDDAT", 199), 102);
        EXPECT_EQ(ids.take("IDDAT", 1), 301);
        EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "701");
    }
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "302");
    reg::IdSource exact;
    EXPECT_EQ(exact.take("IDRES", 1), 1);
    EXPECT_EQ(exact.take("IDRES", 1), 2);
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "3");
}

namespace {

// Replaces the files of folder `to` by those of `from`.
void copyFiles(const QString &from, const QString &to)
{
    for (const QFileInfo &f : QDir(to).entryInfoList(QDir::Files | QDir::Hidden)) QFile::remove(f.filePath());
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(f.filePath(), QDir(to).filePath(f.fileName()))) << qPrintable(f.fileName());
}

// A town for comparing runs: three localities and one not listed, taxpayers
// without ROL, one id written twice, companies, exemptions, buildings, land,
// cars, fees, arrears and receipts; assessed once, then changed so that the
// next run deletes, updates and adds lines and balance and exemption rows.
class BulkTown : public RegisterFixture {
protected:
    const QStringList localities{"BIRLOVA", "DEALU", ""};

    void SetUp() override
    {
        settings().setText("ICCA", "0.35");
        settings().setText("IA11", "850");
        settings().setText("AUTO2", "75");
        settings().setText("Alte1", "10");
        settings().setText("Alte3", "12.5");
        const QStringList villages{"BIRLOVA", "DEALU", "", "PADURE"};
        for (int i = 0; i < 90; ++i) {
            const QString rol = i % 17 == 5 ? QString() : QString::number(1000 - i);
            const QMap<QString, double> percents =
                i % 7 == 3 ? QMap<QString, double>{{"SCCLAD", 50}, {"SCAUTO", 100}} : QMap<QString, double>{};
            const qint64 id = addTaxpayer(QString("NUME %1").arg(i % 30, 2, 10, QChar('0')), rol, villages[i % 4],
                                          i % 10 == 0 ? "JURIDICA" : "FIZICA", percents);
            setPage("Pag1.dbf", id, {{"L1A", (i % 9) / 4.0}});
            setPage("Pag4.dbf", id, {{"CCA", 100 + 13 * i}, {"AL1A", (i % 5) / 10.0}});
            setPage("Pag5.dbf", id, {{"AUTO2", i % 3}});
            setPage("Pag7.dbf", id, {{"LIN1", 1}, {"LIN3", i % 4}});
            if (i % 6 == 1) setPage("Pag8.dbf", id, {{"LIN1", 40 + i}, {"LIN5", 7}});
            if (i % 3 == 0) addBuilding(id, {{"SUPRAFD", db::Value::fromNumber(50 + i)}});
            if (i % 8 == 2) addReceipt(id, "Impozit pe cladiri", {{"CURENT", 20}, {"RESTANTA", 5}}, Write::NamedOnly);
        }
        // Id 4 again, in another locality.
        exec("INSERT INTO " + path("Gospodar.dbf")
             + " (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX) VALUES (4, 'BIRLOVA', '4444', 'ALT NUME', 'FIZICA', 'NU')");
        BulkAssessment().run(localities);
        for (qint64 id = 1; id <= 90; id += 4) setPage("Pag7.dbf", id, {{"LIN1", 0}});  // lines go
        for (qint64 id = 2; id <= 90; id += 5) setPage("Pag5.dbf", id, {{"AUTO2", 4}}); // lines change or come
        for (qint64 id = 3; id <= 90; id += 6) setPage("Pag8.dbf", id, {{"LIN2", 12}});
        exec("UPDATE " + path("Gospodar.dbf") + " SET SCCC=30 WHERE IDGOS < 20");
        db::Engine::global().closeAll();
        copyFiles(core::folders().data, snapshot.path());
    }

    // The written tables after a run from the town as set up.
    QMap<QString, QByteArray> tablesAfter(const std::function<void()> &run)
    {
        db::Engine::global().closeAll();
        copyFiles(snapshot.path(), core::folders().data);
        run();
        db::Engine::global().closeAll();
        QMap<QString, QByteArray> out;
        for (const char *t : {"Datorii.dbf", "SoldCalc.dbf", "ScVeterani.dbf"})
            out.insert(t, testsupport::withoutBatchId(testsupport::readFile(core::dataFile(t))));
        return out;
    }

    QTemporaryDir snapshot;
};

// The rows of a table file, its header (change counter) left out.
QByteArray rowsOf(const QByteArray &file) { return file.mid(qFromLittleEndian<quint16>(file.constData() + 8)); }

} // namespace

TEST_F(BulkTown, RunsOnManyThreadsWriteWhatOneThreadAndOneTaxpayerAtATimeWrite)
{
    auto bulk = [&](int threads) {
        return tablesAfter([&] {
            BulkAssessment b;
            b.setThreads(threads);
            b.setBatchSize(40);
            const BulkReport r = b.run(localities);
            EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
            EXPECT_EQ(r.assessed + r.refused, 91);
        });
    };
    const auto one = bulk(1);
    const auto four = bulk(4);
    EXPECT_EQ(one, four);

    // As the run went before: each taxpayer read from the tables and written
    // in its own transaction, in the run's order.
    const auto byTaxpayer = tablesAfter([&] {
        QVector<TaxpayerDeclaration> all = DeclarationReader::readRegister();
        TaxpayerAssessment assessment;
        IdSource ids(512);
        for (const QString &village : localities + QStringList{"PADURE"})
            for (TaxpayerDeclaration &d : all)
                if (d.who.satul == village) {
                    DeclarationReader::readPages(d);
                    assessment.AssessDeclaration(d, false, &ids);
                }
    });
    ASSERT_EQ(byTaxpayer.keys(), one.keys());
    for (const QString &t : one.keys()) {
        EXPECT_FALSE(rowsOf(one[t]).isEmpty()) << qPrintable(t);
        EXPECT_TRUE(rowsOf(one[t]) == rowsOf(byTaxpayer[t])) << qPrintable(t);
    }
}

namespace {

using Call = db::filecalls::Call;
const QStringList kWritten{"Datorii.dbf", "SoldCalc.dbf", "ScVeterani.dbf", "UndelDat.dbf"};

// A town whose taxpayers' debt lines each lie in a block of their own of
// Datorii (rows of nobody's between them), each held by a receipt's undo
// snapshot, whose rows lie apart in the same way; assessed once and changed
// so that the next run rewrites every line and moves every snapshot.
class BulkSpread : public RegisterFixture {
protected:
    static constexpr int Filler = 400;     // rows between two taxpayers' rows: more than a journal block
    static constexpr int UndoFiller = 600; // the same in UndelDat.dbf, whose rows are shorter

    void spread(int taxpayers)
    {
        settings().setText("Alte1", "10");
        for (int i = 0; i < taxpayers; ++i) {
            const qint64 id =
                addTaxpayer(QString("NUME %1").arg(i, 2, 10, QChar('0')), QString::number(100 + i), "BIRLOVA");
            setPage("Pag7.dbf", id, {{"LIN1", 1}});
            TaxpayerAssessment().AssessTaxpayer(id, false);
            const testsupport::MoneyFixtureScope fixture; // the filler rows and the snapshot
            db::Engine::global().appendRows(core::dataFile(QStringLiteral("Datorii.dbf")), {"IDGOS"},
                                            QVector<QVector<db::Value>>(Filler, {db::Value::fromNumber(900000)}));
            const QVector<records::DebtRow> line = AssessmentStore::readDebtLines(id);
            ASSERT_EQ(line.size(), 1);
            insert("UndelDat.dbf", {{"IDANUL", db::Value::fromNumber(double(500 + i))},
                                    {"IDGOS", db::Value::fromNumber(double(id))},
                                    {"IDDAT", db::Value::fromNumber(double(line[0].iddat))},
                                    {"SUMA", db::Value::fromNumber(10)},
                                    {"SUMA2", db::Value::fromNumber(10)}});
            db::Engine::global().appendRows(core::dataFile(QStringLiteral("UndelDat.dbf")), {"IDGOS"},
                                            QVector<QVector<db::Value>>(UndoFiller, {db::Value::fromNumber(900000)}));
            setPage("Pag7.dbf", id, {{"LIN1", 2}});
        }
        db::Engine::global().closeAll();
        m_folder = QFileInfo(core::dataFile(QStringLiteral("Datorii.dbf"))).absolutePath();
    }

    static BulkReport run(int taxpayers)
    {
        BulkAssessment bulk;
        bulk.setThreads(1);
        bulk.setBatchSize(taxpayers);
        return bulk.run({"BIRLOVA"});
    }

    // The written tables as the engine leaves them once it has opened (and
    // so repaired) each one.
    QMap<QString, QByteArray> tablesNow()
    {
        db::Engine engine;
        for (const QString &t : kWritten) engine.table(core::dataFile(t));
        engine.closeAll();
        QMap<QString, QByteArray> out;
        for (const QString &t : kWritten)
            out[t] = testsupport::withoutBatchId(testsupport::readFile(core::dataFile(t)));
        return out;
    }

    // The data folder as it was.
    void restore(const QMap<QString, QByteArray> &files)
    {
        db::Engine::global().closeAll();
        testsupport::restoreTree(m_folder, files);
    }

    // The run in a child on the folder as at `start`, killed at its k-th
    // file call that changes something (0: never); the calls it made, or -1
    // when killed.
    int runChild(const QMap<QString, QByteArray> &start, int taxpayers, int k)
    {
        restore(start);
        return testsupport::RunKilledAt(home.file("calls"), k, [&] {
            if (run(taxpayers).assessed != taxpayers) _exit(3);
        });
    }

    QString m_folder;
};

} // namespace

// The original blocks a batch overwrites are saved together: the journal
// is synced once for the batch, not once for each block it first writes.
TEST_F(BulkSpread, ABatchSyncsTheJournalOnce)
{
    spread(12);
    db::FaultInjector recorder;
    recorder.setRecording(true);
    recorder.onlyCalls({Call::Sync});
    const BulkReport r = run(12);
    EXPECT_EQ(r.assessed, 12) << qPrintable(r.error);
    QMap<QString, int> syncs;
    for (const QString &line : recorder.log()) ++syncs[line];
    const QString log = recorder.log().join('\n');
    EXPECT_EQ(syncs.value("sync Datorii.dbf-journal"), 1) << qPrintable(log);
    EXPECT_EQ(syncs.value("sync UndelDat.dbf-journal"), 1) << qPrintable(log);
    // Each snapshot moved with its line: the fee of 10 became 20.
    EXPECT_EQ(dump("UndelDat.dbf", "SUMA, SUMA2", "IDGOS < 900000", "IDANUL"),
              QStringList(12, QStringLiteral("SUMA=20|SUMA2=20")));
}

// A batch killed before each of its file calls that change something
// leaves the written tables as before the batch or as after it.
TEST_F(BulkSpread, KilledAtEveryFileCallLeavesTheBatchWholeOrUndone)
{
    spread(2);
    const QMap<QString, QByteArray> start = testsupport::tree(m_folder);
    const QMap<QString, QByteArray> before = tablesNow();
    restore(start);
    const int calls = runChild(start, 2, 0);
    const QMap<QString, QByteArray> after = tablesNow();
    ASSERT_NE(before["Datorii.dbf"], after["Datorii.dbf"]);
    ASSERT_GT(calls, 10);
    int old = 0, whole = 0;
    for (int k = 1; k <= calls; ++k) {
        ASSERT_EQ(runChild(start, 2, k), -1) << "call " << k;
        const QMap<QString, QByteArray> now = tablesNow();
        if (now == before) ++old;
        else if (now == after) ++whole;
        else FAIL() << "killed at file call " << k << " of " << calls;
    }
    EXPECT_GT(old, 0);
    EXPECT_GT(whole, 0);
}

// A power cut before each of the batch's syncs, what was not synced
// dropped, kept or torn at 512 bytes, leaves the written tables as before
// the batch or as after it, with no journal left once they are opened again.
TEST_F(BulkSpread, APowerCutAtEverySyncLeavesTheBatchWholeOrUndone)
{
    spread(2);
    const QMap<QString, QByteArray> start = testsupport::tree(m_folder);
    const auto cuts = testsupport::CutAtEveryPoint(
        home.file("cut"), [&] { restore(start); }, {[] {
            if (run(2).assessed != 2) throw std::runtime_error("not assessed");
        }},
        [&] { return testsupport::FolderOpenedAgain(m_folder, kWritten); }, testsupport::CutPoints::Syncs);
    EXPECT_GT(cuts.before, 0);
    EXPECT_GT(cuts.after, 0);
}
