// Scratch tables: the tables of Temp, TmpSQL and the private folder are
// written without journal or sync, their appends in one block, and read
// back whole; the data folder's tables are journaled and synced as before.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace db;

namespace {

class ScratchTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *f : {"Data", "Temp", "TmpSQL"}) QDir(home.path()).mkpath(f);
        engine.setPrivateFolder(home.file("TmpSQL"));
        engine.setScratchFolders({home.file("Temp")});
        engine.setDataFolder(home.file("Data"));
    }
    QString table(const QString &folder, const QString &name = "RTE.dbf")
    {
        const QString path = home.file(folder + "/" + name);
        if (!QFile::exists(path))
            execute(engine, "CREATE TABLE " + quote(path) + " (ROL CHAR(9), NR DECIMAL(10,0), DINDATA DATE)");
        return path;
    }
    // Appends rows one at a time: through TTable::Post, or an INSERT each.
    void append(const QString &path, int first, int n, bool post)
    {
        TTable t(engine);
        t.setTableName(path);
        if (post) t.Open();
        for (int i = first; i < first + n; ++i) {
            if (post) {
                t.Append();
                t.FieldByName("ROL").SetValue(Value::fromText(QString::number(i)));
                t.FieldByName("NR").SetValue(Value::fromNumber(i));
                t.FieldByName("DINDATA").SetValue(Value::fromDate(QDate(2022, 1, 1).addDays(i)));
                t.Post();
            } else {
                execute(engine, "INSERT INTO " + quote(path) + " VALUES (?, ?, ?)",
                        {Value::fromText(QString::number(i)), Value::fromNumber(i),
                         Value::fromDate(QDate(2022, 1, 1).addDays(i))});
            }
        }
        t.Close();
    }
    QStringList rows(const QString &path)
    {
        QStringList out;
        for (const auto &r : execute(engine, "SELECT ROL, NR, DINDATA FROM " + quote(path)).rows)
            out << r[0].text + "|" + QString::number(r[1].number) + "|" + r[2].date().toString("dd.MM.yyyy");
        return out;
    }
    static QStringList expected(int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QString::number(i) + "|" + QString::number(i) + "|"
                       + QDate(2022, 1, 1).addDays(i).toString("dd.MM.yyyy");
        return out;
    }

    testsupport::ScratchHome home;
    Engine engine;
};

struct Calls {
    int syncs = 0;
    int tableWrites = 0;
    int journalCalls = 0;
};

// The file calls made while rows are appended and then read back.
Calls recorded(const std::function<void()> &work)
{
    FaultInjector recorder;
    recorder.setRecording(true);
    work();
    Calls c;
    for (const QString &line : recorder.log()) {
        if (line.startsWith("sync ")) ++c.syncs;
        if (line.startsWith("write ") && line.endsWith(".dbf")) ++c.tableWrites;
        // A look for a journal a dead writer left is not one made.
        if (line.contains("-journal") && !line.startsWith("stat ")) ++c.journalCalls;
    }
    return c;
}

// Appending row by row into a table of Temp or TmpSQL makes no sync and no
// journal, and its writes do not grow with the rows; into a data table each
// row is still journaled and synced.
// Guards R11.
TEST_F(ScratchTables, AppendsRowByRowWithoutSyncOrJournalInOneBlock)
{
    struct Case {
        const char *folder;
        bool post;
    };
    for (const Case c : {Case{"Temp", true}, Case{"Temp", false}, Case{"TmpSQL", true}, Case{"TmpSQL", false}}) {
        SCOPED_TRACE(std::string(c.folder) + (c.post ? " Post" : " INSERT"));
        int writes[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int n = k == 0 ? 20 : 400;
            const QString path = table(c.folder, QStringLiteral("R%1%2.dbf").arg(c.post).arg(n));
            const Calls calls = recorded([&] {
                append(path, 0, n, c.post);
                EXPECT_EQ(rows(path), expected(n));
            });
            EXPECT_EQ(calls.syncs, 0);
            EXPECT_EQ(calls.journalCalls, 0);
            writes[k] = calls.tableWrites;
        }
        EXPECT_LE(writes[1], 3);
        EXPECT_EQ(writes[1], writes[0]);
    }
    const QString data = table("Data");
    const Calls calls = recorded([&] { append(data, 0, 20, true); });
    EXPECT_GE(calls.syncs, 2 * 20);
    EXPECT_GT(calls.journalCalls, 20);
    EXPECT_EQ(rows(data), expected(20));
}

// Rows appended and not yet written count and read as rows of the table,
// for the handle that appended them and for the file once closed.
TEST_F(ScratchTables, ReadBackInTheProcessAndAfterReopening)
{
    const QString path = table("Temp");
    TTable t(engine);
    t.setTableName(path);
    t.Open();
    for (int i = 0; i < 3; ++i) {
        t.Append();
        t.FieldByName("ROL").SetValue(Value::fromText(QString::number(i)));
        t.FieldByName("NR").SetValue(Value::fromNumber(i));
        t.FieldByName("DINDATA").SetValue(Value::fromDate(QDate(2022, 1, 1).addDays(i)));
        t.Post();
    }
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldByName("ROL").AsString(), "2");
    EXPECT_EQ(engine.table(path)->recordCount(), 3);
    EXPECT_EQ(execute(engine, "SELECT COUNT(*) FROM " + quote(path)).rows[0][0].number, 3);
    append(path, 3, 2, false);
    t.Refresh();
    EXPECT_EQ(t.RecordCount(), 5);
    t.Close();
    engine.closeAll();
    Engine other;
    EXPECT_EQ(other.table(path)->recordCount(), 5);
    TTable again(other);
    again.setTableName(path);
    again.Open();
    EXPECT_EQ(again.RecordCount(), 5);
    EXPECT_EQ(rows(path), expected(5));
}

// A transaction rolled back takes back the rows it appended to a scratch
// table, even those a read inside it wrote, and keeps the rows before it.
// Guards R11.
TEST_F(ScratchTables, RollbackKeepsTheRowsAppendedBeforeIt)
{
    const QString path = table("TmpSQL");
    append(path, 0, 3, false); // kept in memory when the transaction begins
    {
        Engine::Transaction tx(engine);
        append(path, 3, 2, false);
        EXPECT_EQ(execute(engine, "SELECT COUNT(*) FROM " + quote(path)).rows[0][0].number, 5);
        append(path, 5, 1, false);
    }
    EXPECT_EQ(rows(path), expected(3));
    EXPECT_THROW(execute(engine, "INSERT INTO " + quote(path) + " VALUES (\"x\", 123456789012, NULL)"), DbError);
    EXPECT_EQ(rows(path), expected(3));
}

// A link planted in the data folder that leads into Temp (a folder, or a
// table) does not make a data table scratch: it is journaled and synced.
// Guards R11.
TEST_F(ScratchTables, LinkFromTheDataFolderIntoTempStaysJournaled)
{
    ASSERT_TRUE(QFile::link(home.file("Temp"), home.file("Data/Sub")));
    const QString temp = table("Temp", "Linked.dbf");
    ASSERT_TRUE(QFile::link(temp, home.file("Data/Linked.dbf")));
    for (const QString &path : {home.file("Data/Sub/RTE.dbf"), home.file("Data/Linked.dbf")}) {
        SCOPED_TRACE(path.toStdString());
        if (!QFile::exists(path)) table("Data/Sub");
        const Calls calls = recorded([&] { append(path, 0, 3, true); });
        EXPECT_GE(calls.syncs, 2 * 3);
        EXPECT_GT(calls.journalCalls, 0);
    }
    engine.setDataFolder(home.file("Temp"));
    const Calls calls = recorded([&] { append(table("Temp"), 0, 3, true); });
    EXPECT_GE(calls.syncs, 2 * 3); // the data folder itself is never scratch
}

} // namespace
