// The write locks of an operation (Engine::lockTablesForWrite): taken in
// one order by file name, held to the end of the transaction, refused
// after a short wait, released by the rollback. Two engines of one process
// exclude each other as two processes do.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/TestSupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace db;

namespace {

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OperationLockTest : public ::testing::Test {
protected:
    OperationLockTest()
    {
        for (const char *name : {"Chitante.dbf", "SoldCalc.dbf", "UndelSold.dbf"}) {
            const QString p = home.file(name);
            DbfTable::create(p, {{"IDGOS", 'N', 11, 0}, {"SUMA", 'N', 7, 0}})
                ->append({Value::fromNumber(1), Value::fromNumber(100)});
            paths << p;
        }
    }
    testsupport::ScratchHome home;
    QStringList paths; // Chitante, SoldCalc, UndelSold
};

} // namespace

// Guards R9.
TEST_F(OperationLockTest, OneOrderByFileNameWhateverTheFolder)
{
    Engine e;
    EXPECT_EQ(e.lockOrder({"/mnt/b/UndelSold.dbf", "/x/soldcalc.dbf", "/a/z/CHITANTE.DBF", "/x/soldcalc.dbf"}),
              (QStringList{"/a/z/CHITANTE.DBF", "/x/soldcalc.dbf", "/mnt/b/UndelSold.dbf"}));
}

// Held from before the reads to the commit; another engine is refused
// after the wait it asked for, not the statements' long one.
TEST_F(OperationLockTest, HeldToTheCommitAndRefusedAfterAShortWait)
{
    Engine first, second;
    first.begin();
    first.lockTablesForWrite({paths[2], paths[0]});
    second.begin();
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(second.lockTablesForWrite({paths[1], paths[2]}, 200), LockBusy);
    EXPECT_LT(t.elapsed(), 2000);
    second.rollback();
    // The holder reads and writes through statements without waiting.
    execute(first, "UPDATE " + quote(paths[0]) + " SET SUMA=SUMA-7");
    EXPECT_EQ(execute(first, "SELECT SUMA FROM " + quote(paths[0])).rows[0][0].number, 93);
    first.commit();
    second.begin();
    second.lockTablesForWrite(paths, 200);
    second.commit();
    EXPECT_EQ(execute(second, "SELECT SUMA FROM " + quote(paths[0])).rows[0][0].number, 93);
}

// A refusal half way: the locks taken before it go with the rollback and
// no file changed.
TEST_F(OperationLockTest, ARefusalHalfWayReleasesWhatItTookAndChangesNothing)
{
    QList<QByteArray> before;
    for (const QString &p : paths) before << bytes(p);
    Engine holder, refused, third;
    holder.begin();
    holder.lockTablesForWrite({paths[1]});
    refused.begin();
    EXPECT_THROW(refused.lockTablesForWrite(paths, 100), LockBusy); // Chitante taken, SoldCalc not
    refused.rollback();
    third.begin();
    EXPECT_NO_THROW(third.lockTablesForWrite({paths[0], paths[2]}, 100));
    third.rollback();
    holder.rollback();
    for (int i = 0; i < paths.size(); ++i) EXPECT_EQ(bytes(paths[i]), before[i]) << paths[i].toStdString();
    for (const QString &p : paths) EXPECT_FALSE(testsupport::journalLeft(p + "-journal"));
}

// Guards R9: within a transaction each table taken comes after those taken
// before; one that comes earlier in the order is refused, naming the rule,
// before it is locked, and the rollback leaves every file as it was.
TEST_F(OperationLockTest, ATableTakenOutOfTheOrderIsRefusedUnlocked)
{
    QList<QByteArray> before;
    for (const QString &p : paths) before << bytes(p);
    Engine e, other;
    e.begin();
    e.lockTablesForWrite({paths[1]}); // SoldCalc
    QString message;
    try {
        e.lockTablesForWrite({paths[0], paths[1]}); // Chitante comes first
    } catch (const DbError &error) {
        message = error.message();
    }
    EXPECT_TRUE(message.contains(QLatin1String("R9"))) << message.toStdString();
    other.begin();
    EXPECT_NO_THROW(other.lockTablesForWrite({paths[0]}, 100));
    other.rollback();
    EXPECT_NO_THROW(e.lockTablesForWrite({paths[1], paths[2]})); // UndelSold comes after
    execute(e, "UPDATE " + quote(paths[2]) + " SET SUMA=SUMA-7");
    e.rollback();
    for (int i = 0; i < paths.size(); ++i) EXPECT_EQ(bytes(paths[i]), before[i]) << paths[i].toStdString();
    for (const QString &p : paths) EXPECT_FALSE(testsupport::journalLeft(p + "-journal"));
}
