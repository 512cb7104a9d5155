// Statement atomicity across a crash (a child process killed half way
// through a large update), writers of two processes, engine transactions.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "support/DbfFiles.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace db;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}, {"DENUM", 'C', 20, 0}};

void makeTable(const QString &path, int rows)
{
    auto t = DbfTable::create(path, kFields);
    t->beginWrite();
    for (int i = 0; i < rows; ++i) t->append({Value::fromNumber(i), Value::fromNumber(100), Value::fromText("rand")});
    t->commitWrite();
}

// Runs this test binary again as a worker: CHILD_TASK says what it does.
QProcess *startChild(const QString &task, const QString &path)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BIRLOVA_CHILD_TASK", task);
    env.insert("BIRLOVA_CHILD_TABLE", path);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    return p;
}

void finish(QProcess *p)
{
    EXPECT_TRUE(p->waitForFinished(60000)) << p->readAllStandardError().toStdString();
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    delete p;
}

// Each record of a table made by makeTable as "IDDAT/SUMA/DENUM", in file order.
QStringList idSumName(Engine &engine, const QString &path)
{
    QStringList out;
    for (const auto &r : execute(engine, "SELECT IDDAT, SUMA, DENUM FROM " + db::quote(path)).rows)
        out << QStringLiteral("%1/%2/%3").arg(r[0].number).arg(r[1].number).arg(r[2].text);
    return out;
}

} // namespace

// The worker side, run before main() when the binary is started as a worker.
static void runChildTask(const QString &task, const QString &path)
{
    Engine engine;
    if (task == "append") {
        for (int i = 0; i < 1000; ++i) {
            testsupport::Statement s(engine);
            s.write(path)->append({Value::fromNumber(i), Value::fromNumber(getpid() % 1000), Value::fromText("child")});
            s.commit();
        }
    } else if (task.startsWith("update")) { // update:<first row>: every other row from there
        const int first = task.section(':', 1).toInt();
        for (int r = first; r < 400; r += 2) {
            testsupport::Statement s(engine);
            auto t = s.write(path);
            t->update(r, 1, Value::fromNumber(t->value(r, 1).number + r));
            s.commit();
        }
    } else if (task == "crash") { // a large update stopped half way
        testsupport::Statement s(engine);
        auto t = s.write(path);
        for (int r = 0; r < t->recordCount(); ++r) {
            t->update(r, 1, Value::fromNumber(7));
            if (r == t->recordCount() / 2) {
                QFile(path + ".halfway").open(QIODevice::WriteOnly);
                QThread::sleep(60);
            }
        }
        s.commit();
    } else if (task == "sql-updates") { // whole-table UPDATEs until killed
        const QString sql = "UPDATE " + db::quote(path) + " SET SUMA=SUMA+1, DENUM=\"upd\"";
        for (int n = 0;; ++n) {
            execute(engine, sql);
            if (n == 0) QFile(path + ".halfway").open(QIODevice::WriteOnly);
        }
    } else if (task == "crash-transaction") { // two statements, then death
        engine.begin();
        for (const QString &table : {path, path + "2.dbf"}) {
            testsupport::Statement s(engine);
            s.write(table)->update(0, 1, Value::fromNumber(1));
            s.commit();
        }
        QFile(path + ".halfway").open(QIODevice::WriteOnly);
        QThread::sleep(60);
    }
}

[[maybe_unused]] static const bool kIsWorker = [] {
    const QString task = qEnvironmentVariable("BIRLOVA_CHILD_TASK");
    if (task.isEmpty()) return false;
    runChildTask(task, qEnvironmentVariable("BIRLOVA_CHILD_TABLE"));
    _exit(0);
}();

// Guards R2 and R13: a dead writer's own journal puts its table back.
TEST(Atomicity, LargeUpdateKilledHalfWayLeavesTableAsBefore)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 20000);
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    QProcess *child = startChild("crash", path);
    for (int i = 0; i < 3000 && !QFile::exists(path + ".halfway"); ++i) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(path + ".halfway"));
    child->kill();
    child->waitForFinished();
    delete child;

    Engine engine;
    auto t = engine.table(path); // the journal is replayed on open
    EXPECT_EQ(t->value(0, 1).number, 100);
    EXPECT_EQ(t->value(19999, 1).number, 100);
    EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
    engine.closeAll();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// SQL UPDATEs of a whole table killed at different moments: every row shows
// the same number of finished statements.
// Guards R2 and R13.
TEST(Atomicity, SqlUpdatesKilledAtAnyMomentAreWholeOrAbsent)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 20000);
    for (int delayMs : {3, 17, 41, 90}) {
        QFile::remove(path + ".halfway");
        QProcess *child = startChild("sql-updates", path);
        for (int i = 0; i < 3000 && !QFile::exists(path + ".halfway"); ++i) QThread::msleep(5);
        ASSERT_TRUE(QFile::exists(path + ".halfway"));
        QThread::msleep(delayMs);
        child->kill();
        child->waitForFinished();
        delete child;
        Engine engine;
        const ResultSet rs = execute(engine, "SELECT MIN(SUMA), MAX(SUMA), COUNT(*) FROM " + db::quote(path));
        ASSERT_EQ(rs.rows.size(), 1);
        EXPECT_EQ(rs.rows[0][0].number, rs.rows[0][1].number) << "killed after " << delayMs << " ms";
        EXPECT_GT(rs.rows[0][0].number, 100);
        EXPECT_EQ(rs.rows[0][2].number, 20000);
        EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
    }
}

// Guards R3 and R5.
TEST(Atomicity, TransactionOfDeadProcessIsRolledBackInEveryTable)
{
    testsupport::ScratchHome home;
    const QString path = home.file("SoldCalc.dbf");
    makeTable(path, 3);
    makeTable(path + "2.dbf", 3);
    QProcess *child = startChild("crash-transaction", path);
    for (int i = 0; i < 3000 && !QFile::exists(path + ".halfway"); ++i) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(path + ".halfway"));
    child->kill();
    child->waitForFinished();
    delete child;
    Engine engine;
    EXPECT_EQ(engine.table(path)->value(0, 1).number, 100);
    EXPECT_EQ(engine.table(path + "2.dbf")->value(0, 1).number, 100);
}

TEST(Atomicity, FailedStatementChangesNothing)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    makeTable(path, 10);
    Engine engine;
    try {
        testsupport::Statement s(engine);
        auto t = s.write(path);
        t->update(0, 1, Value::fromNumber(5));
        t->append({Value::fromNumber(99), Value::fromNumber(1), Value::null()});
        t->update(1, 1, Value::fromNumber(1e9)); // does not fit
        s.commit();
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("SUMA"));
    }
    auto t = engine.table(path);
    EXPECT_EQ(t->recordCount(), 10);
    EXPECT_EQ(t->value(0, 1).number, 100);
}

// A statement's emptied journal whose sync fails (R14): the statement
// stands, its journal being none, and its caller is told that the change
// may not last a power cut rather than that it was undone; the next
// statement writes on. A one-row change, whose journal declares what it
// leaves, syncs only its journal and its table; so does a one-row insert.
TEST(Atomicity, AStatementWhoseEmptiedJournalCannotBeSyncedStandsAndSaysSo)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    makeTable(path, 10);
    Engine engine;
    const auto update = [&](int row, int sum) {
        execute(engine, QStringLiteral("UPDATE %1 SET SUMA=%2 WHERE IDDAT=%3").arg(db::quote(path)).arg(sum).arg(row));
    };
    update(0, 1); // the journal made, its name synced
    {
        FaultInjector counting(FaultInjector::Action::Fail, 1000, EIO);
        counting.onlyCalls({filecalls::Call::Sync});
        counting.setRecording(true);
        update(3, 4);
        EXPECT_EQ(counting.log(), QStringList({"sync t.dbf-journal", "sync t.dbf"}));
    }
    {
        FaultInjector counting(FaultInjector::Action::Fail, 1000, EIO);
        counting.onlyCalls({filecalls::Call::Sync});
        counting.setRecording(true);
        execute(engine, QStringLiteral("INSERT INTO %1 VALUES (0, 0, 'unu')").arg(db::quote(path)));
        EXPECT_EQ(counting.log(), QStringList({"sync t.dbf-journal", "sync t.dbf"}));
    }
    {
        // An insert of more than a few rows declares nothing: its journal,
        // its table, its journal emptied.
        QStringList many;
        for (int i = 0; i < 65; ++i) many << QStringLiteral("(%1, 2, 'nou')").arg(i + 1);
        FaultInjector failing(FaultInjector::Action::Fail, 3, EIO);
        failing.onlyCalls({filecalls::Call::Sync});
        failing.setRecording(true);
        try {
            execute(engine, QStringLiteral("INSERT INTO %1 VALUES %2").arg(db::quote(path), many.join(", ")));
            ADD_FAILURE() << "no error: " << failing.log().join(", ").toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(failing.log().value(2), "sync t.dbf-journal") << failing.log().join(", ").toStdString();
            EXPECT_TRUE(e.message().contains("may not last a power cut")) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("undone")) << e.message().toStdString();
        }
    }
    update(2, 3);
    const QStringList rows = idSumName(engine, path);
    EXPECT_EQ(rows.mid(0, 4), QStringList({"0/1/rand", "1/100/rand", "2/3/rand", "3/4/rand"}));
    EXPECT_EQ(rows.value(10), "0/0/unu");
    EXPECT_EQ(rows.value(11), "1/2/nou");
    EXPECT_EQ(rows.size(), 76);
}

TEST(Atomicity, EngineTransactionCommitsOrRollsBackSeveralTables)
{
    testsupport::ScratchHome home;
    const QString a = home.file("a.dbf"), b = home.file("b.dbf");
    makeTable(a, 2);
    makeTable(b, 2);
    Engine engine;
    auto step = [&](const QString &path, double v) {
        testsupport::Statement s(engine);
        s.write(path)->update(0, 1, Value::fromNumber(v));
        s.commit();
    };
    engine.begin();
    step(a, 1);
    step(b, 2);
    engine.rollback();
    EXPECT_EQ(engine.table(a)->value(0, 1).number, 100);
    EXPECT_EQ(engine.table(b)->value(0, 1).number, 100);

    engine.begin();
    step(a, 1);
    step(b, 2);
    engine.commit();
    EXPECT_EQ(engine.table(a)->value(0, 1).number, 1);
    EXPECT_EQ(engine.table(b)->value(0, 1).number, 2);
    EXPECT_FALSE(testsupport::journalLeft(a + "-journal"));

    engine.begin();
    step(a, 3);
    EXPECT_THROW(step(b, 1e9), DbError); // a failed statement ends the transaction
    EXPECT_THROW(engine.commit(), DbError);
    EXPECT_EQ(engine.table(a)->value(0, 1).number, 1);
}

// A money operation through SQL: a receipt appended, a balance lowered and
// a debt line removed, in three tables; an error on the way out of the
// block undoes all three, commit() keeps all three.
TEST(Atomicity, TransactionGuardOverStatementsOfSeveralTables)
{
    testsupport::ScratchHome home;
    Engine engine;
    engine.setPrivateFolder(home.path());
    engine.setDataFolder(home.path());
    for (const char *sql : {"CREATE TABLE \"Chitante\" (IDCHIT DECIMAL(10,0), TOTAL DECIMAL(10,0))",
                            "CREATE TABLE \"SoldCalc\" (IDGOS DECIMAL(10,0), DATOR DECIMAL(10,0))",
                            "CREATE TABLE \"Datorii\" (IDDAT DECIMAL(10,0), REST DECIMAL(10,0))",
                            "INSERT INTO \"SoldCalc\" VALUES (12, 500)", "INSERT INTO \"Datorii\" VALUES (7, 80)"})
        execute(engine, sql);
    const QFileInfo receipts(home.file("Chitante.dbf"));
    const qint64 emptySize = receipts.size();
    auto collect = [&](bool fail) {
        Engine::Transaction tx(engine);
        execute(engine, "INSERT INTO \"Chitante\" VALUES (1, 200)");
        execute(engine, "UPDATE \"SoldCalc\" SET DATOR=DATOR-200 WHERE IDGOS=12");
        execute(engine, "DELETE FROM \"Datorii\" WHERE IDDAT=7");
        if (fail) throw std::runtime_error("printer out of paper");
        tx.commit();
    };
    auto state = [&] {
        return QStringLiteral("%1/%2/%3")
            .arg(execute(engine, "SELECT COUNT(*) FROM \"Chitante\"").rows[0][0].number)
            .arg(execute(engine, "SELECT DATOR FROM \"SoldCalc\"").rows[0][0].number)
            .arg(execute(engine, "SELECT COUNT(*) FROM \"Datorii\"").rows[0][0].number);
    };
    EXPECT_THROW(collect(true), std::runtime_error);
    EXPECT_FALSE(engine.inTransaction());
    EXPECT_EQ(state(), "0/500/1");
    EXPECT_EQ(QFileInfo(receipts.filePath()).size(), emptySize); // the appended row is gone from the file
    collect(false);
    EXPECT_EQ(state(), "1/300/0");
    EXPECT_FALSE(testsupport::journalLeft(receipts.filePath() + "-journal"));
    // A statement that fails inside the block undoes the earlier ones too.
    EXPECT_THROW(
        {
            Engine::Transaction tx(engine);
            execute(engine, "INSERT INTO \"Chitante\" VALUES (2, 50)");
            execute(engine, "UPDATE \"SoldCalc\" SET DATOR=DATOR*1000000000000"); // does not fit
            tx.commit();
        },
        DbError);
    EXPECT_EQ(state(), "1/300/0");
    // A block inside another joins it: the inner commit keeps nothing by
    // itself, the inner failure undoes the outer block's work as well.
    {
        Engine::Transaction outer(engine);
        execute(engine, "INSERT INTO \"Chitante\" VALUES (3, 10)");
        {
            Engine::Transaction inner(engine);
            execute(engine, "UPDATE \"SoldCalc\" SET DATOR=DATOR-10");
            inner.commit();
        }
        EXPECT_TRUE(engine.inTransaction());
    }
    EXPECT_EQ(state(), "1/300/0");
    {
        Engine::Transaction outer(engine);
        execute(engine, "INSERT INTO \"Chitante\" VALUES (4, 10)");
        EXPECT_THROW(collect(true), std::runtime_error);
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(state(), "1/300/0");
    EXPECT_FALSE(engine.inTransaction());
}

// A statement fails inside a transaction: what the block writes after it,
// by a statement, the bulk append or a table's row, is refused with the
// failure's text, and so is the commit; an engine of its own finds nothing
// of it in the file. Its owner's end (the commit refused, or the block left)
// closes the failed transaction, and the next one writes.
TEST(Atomicity, AFailedTransactionWritesNothingMoreUntilItsOwnerEndsIt)
{
    struct Case {
        const char *what;
        std::function<void(Engine &, const QString &)> insert;
        bool commits;
    };
    const Case cases[] = {
        {"INSERT",
         [](Engine &e, const QString &path) {
             execute(e, "INSERT INTO " + db::quote(path) + " VALUES (50, 1, 'dupa')");
         },
         true},
        {"bulk append",
         [](Engine &e, const QString &path) { e.appendRows(path, {"IDDAT"}, {{Value::fromNumber(50)}}); }, true},
        {"table row",
         [](Engine &e, const QString &path) {
             TTable t(e);
             t.setTableName(path);
             t.Open();
             t.Append();
             t.FieldByName("IDDAT").SetAsInteger(50);
             t.Post();
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchHome home;
        const QString path = home.file("t.dbf");
        makeTable(path, 2);
        Engine engine;
        auto refusal = [](const std::function<void()> &f) {
            try {
                f();
            } catch (const DbError &e) {
                return e.message();
            }
            return QStringLiteral("not refused");
        };
        QString first, insert, commit;
        {
            Engine::Transaction tx(engine);
            execute(engine, "UPDATE " + db::quote(path) + " SET SUMA=7 WHERE IDDAT=0");
            first = refusal([&] { execute(engine, "UPDATE " + db::quote(path) + " SET SUMA=SUMA*1000000000"); });
            insert = refusal([&] { c.insert(engine, path); });
            if (c.commits) commit = refusal([&] { tx.commit(); });
        }
        EXPECT_TRUE(first.contains("SUMA")) << first.toStdString();
        EXPECT_EQ(insert.toStdString(), first.toStdString());
        EXPECT_EQ(commit.toStdString(), c.commits ? first.toStdString() : "");
        EXPECT_FALSE(engine.inTransaction());
        EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
        {
            Engine outside;
            EXPECT_EQ(outside.table(path)->recordCount(), 2);
            EXPECT_EQ(outside.table(path)->value(0, 1).number, 100);
        }

        {
            Engine::Transaction tx(engine);
            c.insert(engine, path);
            tx.commit();
        }
        Engine outside;
        EXPECT_EQ(outside.table(path)->recordCount(), 3);
    }
}

// The bulk append: named columns in the caller's order, values made fit
// for their columns, the others NULL; all rows or none, inside a
// transaction undone with it.
TEST(Atomicity, AppendRowsIsOneStatement)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 1);
    Engine engine;
    auto rows = [&] {
        QStringList out;
        for (const auto &r :
             execute(engine, "SELECT IDDAT, SUMA, DENUM FROM " + db::quote(path) + " ORDER BY IDDAT").rows)
            out << QStringLiteral("%1/%2/%3")
                       .arg(r[0].number)
                       .arg(r[1].isNull() ? "-" : QString::number(r[1].number), r[2].text);
        return out;
    };
    EXPECT_EQ(engine.appendRows(
                  path, {"DENUM", "IDDAT"},
                  {{Value::fromText("unu"), Value::fromNumber(5)}, {Value::fromNumber(7), Value::fromText("6")}}),
              2);
    EXPECT_EQ(rows(), QStringList({"0/100/rand", "5/-/unu", "6/-/7"}));
    EXPECT_EQ(engine.appendRows(path, {}, {}), 0);

    const QStringList before = rows();
    EXPECT_THROW(engine.appendRows(
                     path, {"IDDAT", "SUMA"},
                     {{Value::fromNumber(8), Value::fromNumber(1)}, {Value::fromNumber(9), Value::fromNumber(1e9)}}),
                 DbError); // the second row does not fit: the first is gone too
    EXPECT_THROW(engine.appendRows(path, {"IDDAT", "NOPE"}, {{Value::fromNumber(8), Value::fromNumber(1)}}), DbError);
    EXPECT_THROW(engine.appendRows(path, {"IDDAT", "SUMA"}, {{Value::fromNumber(8)}}), DbError);
    EXPECT_EQ(rows(), before);
    {
        Engine::Transaction tx(engine);
        engine.appendRows(path, {"IDDAT"}, {{Value::fromNumber(10)}});
    }
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
}

// The bulk rewrite of records by number: the named columns of each, the
// others kept; a record gone (deleted, past the end) or a value that does
// not fit leaves every record as it was.
TEST(Atomicity, UpdateRecordsIsOneStatement)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 4);
    Engine engine;
    execute(engine, "DELETE FROM " + db::quote(path) + " WHERE IDDAT=3");
    auto rows = [&] { return idSumName(engine, path); };
    engine.updateRecords(
        path, {2, 0}, {"SUMA", "DENUM"},
        {{Value::fromNumber(7), Value::fromText("doi")}, {Value::fromNumber(5), Value::fromText("zero")}});
    EXPECT_EQ(rows(), QStringList({"0/5/zero", "1/100/rand", "2/7/doi"}));

    const QStringList before = rows();
    for (const int gone : {3, 4, -1})
        EXPECT_THROW(engine.updateRecords(path, {1, gone}, {"SUMA"}, {{Value::fromNumber(1)}, {Value::fromNumber(1)}}),
                     DbError)
            << gone;
    EXPECT_THROW(engine.updateRecords(path, {1, 2}, {"SUMA"}, {{Value::fromNumber(1)}, {Value::fromNumber(1e9)}}),
                 DbError); // the second does not fit: the first is kept as it was
    EXPECT_THROW(engine.updateRecords(path, {1}, {"NOPE"}, {{Value::fromNumber(1)}}), DbError);
    EXPECT_EQ(rows(), before);
    {
        Engine::Transaction tx(engine);
        engine.updateRecords(path, {1}, {"SUMA"}, {{Value::fromNumber(9)}});
    }
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
}

// The rewrite worked out from the records as they are: each record once, in
// file order, its keys and columns as they stand, only the columns written
// and only where the change says; a record gone or a value that does not fit
// leaves every record as it was.
TEST(Atomicity, RewriteRecordsWorksFromTheRecordsAsTheyAre)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 5);
    Engine engine;
    execute(engine, "UPDATE " + db::quote(path) + " SET SUMA=IDDAT*10");
    execute(engine, "DELETE FROM " + db::quote(path) + " WHERE IDDAT=2");
    auto rows = [&] { return idSumName(engine, path); };
    QStringList seen;
    rewriteRecords(engine, path, {4, 1, 0, 4}, {"IDDAT"}, {"SUMA", "DENUM"}, [&](int rec, RecordRewrite &r) {
        seen << QStringLiteral("%1:%2/%3").arg(rec).arg(r.keys()[0].number).arg(r.column(0).number);
        if (rec == 1) return false;
        r.set(0, Value::fromNumber(r.column(0).number + 1));
        r.set(1, Value::fromText("nou"));
        return true;
    });
    EXPECT_EQ(seen, QStringList({"0:0/0", "1:1/10", "4:4/40"}));
    EXPECT_EQ(rows(), QStringList({"0/1/nou", "1/10/rand", "3/30/rand", "4/41/nou"}));

    // A named column not set keeps its bytes, even those the table would
    // not write for its value.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(12);
        const qint64 headerLength = quint8(head[8]) | quint8(head[9]) << 8,
                     recordLength = quint8(head[10]) | quint8(head[11]) << 8;
        file.seek(headerLength + 3 * recordLength + 1 + 11);
        file.write("30     "); // SUMA left-aligned
    }
    auto rawSuma = [&] { return DbfTable::open(path)->rawField(3, 1); };
    rewriteRecords(engine, path, {3}, {}, {"SUMA", "DENUM"}, [](int, RecordRewrite &r) {
        r.set(1, Value::fromText("alt"));
        return true;
    });
    EXPECT_EQ(rawSuma(), QByteArray("30     "));
    EXPECT_EQ(rows(), QStringList({"0/1/nou", "1/10/rand", "3/30/alt", "4/41/nou"}));

    const QStringList before = rows();
    auto raise = [](int, RecordRewrite &r) {
        r.set(0, Value::fromNumber(r.column(0).number + 1));
        return true;
    };
    for (const int gone : {2, 5, -1})
        EXPECT_THROW(rewriteRecords(engine, path, {0, gone}, {}, {"SUMA"}, raise), DbError) << gone;
    EXPECT_THROW(rewriteRecords(engine, path, {0, 3}, {}, {"SUMA"},
                                [](int rec, RecordRewrite &r) {
                                    r.set(0, Value::fromNumber(rec == 3 ? 1e9 : 7));
                                    return true;
                                }),
                 DbError); // the second does not fit: the first is kept as it was
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(testsupport::journalLeft(path + "-journal"));
}

// Guards R1.
TEST(Concurrency, TwoProcessesAppendingLoseNoRow)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Chitante.dbf");
    makeTable(path, 0);
    QProcess *one = startChild("append", path);
    QProcess *two = startChild("append", path);
    finish(one);
    finish(two);
    Engine engine;
    EXPECT_EQ(engine.table(path)->recordCount(), 2000);
}

TEST(Concurrency, TwoProcessesUpdatingDifferentRowsLoseNeither)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path, 400);
    QProcess *even = startChild("update:0", path);
    QProcess *odd = startChild("update:1", path);
    finish(even);
    finish(odd);
    Engine engine;
    auto t = engine.table(path);
    for (int r = 0; r < 400; ++r) ASSERT_EQ(t->value(r, 1).number, 100 + r) << r;
}
