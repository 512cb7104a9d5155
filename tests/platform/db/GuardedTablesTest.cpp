// The engine's guarded tables, with a name guarded here as the data layer
// guards the money tables: every way a row is written to a table of that
// name (any case, any folder) is refused before anything of it is written;
// reading, packing, restructuring, creating and dropping it stay free, and
// a table of another name (Datorii.dbf among them: the engine alone guards
// nothing) is written as before.
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace db;

namespace {

class GuardedTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guardTables({"Pazita"}, "refuzat %1");
        engine.setPrivateFolder(home.path()); // scratch tables: a dataset's append goes to its buffer
        guarded = make("pazita.dbf");
    }
    QString make(const QString &name)
    {
        const QString path = home.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto t = DbfTable::create(path, {{"IDGOS", 'N', 11, 0}, {"ROL", 'C', 9, 0}});
        t->append({Value::fromNumber(1), Value::fromText("1")});
        t->append({Value::fromNumber(2), Value::fromText("2")});
        return path;
    }
    QByteArray file(const QString &path)
    {
        engine.closeAll();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void dataset(const QString &path, bool exclusive, const std::function<void(TTable &)> &write)
    {
        TTable t(engine);
        t.setTableName(path);
        t.setExclusive(exclusive);
        t.Open();
        t.First();
        write(t);
    }
    testsupport::ScratchHome home;
    Engine engine;
    QString guarded;
};

} // namespace

TEST_F(GuardedTablesTest, EveryRowWriteIsRefusedWithNothingWritten)
{
    const QString q = quote(guarded);
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"INSERT", [&] { execute(engine, "INSERT INTO " + q + " (IDGOS) VALUES (3)"); }},
        {"UPDATE", [&] { execute(engine, "UPDATE " + q + " SET ROL=\"9\""); }},
        {"DELETE", [&] { execute(engine, "DELETE FROM " + q); }},
        {"append", [&] { engine.appendRows(guarded, {"IDGOS"}, {{Value::fromNumber(3)}}); }},
        {"rewrite", [&] { engine.updateRecords(guarded, {0}, {"IDGOS"}, {{Value::fromNumber(3)}}); }},
        {"dataset append",
         [&] {
             dataset(guarded, false, [](TTable &t) {
                 t.Append();
                 t.FieldByName("IDGOS").SetAsInteger(3);
                 t.Post();
             });
         }},
        {"dataset edit",
         [&] {
             dataset(guarded, false, [](TTable &t) {
                 t.Edit();
                 t.FieldByName("ROL").SetAsString("9");
                 t.Post();
             });
         }},
        {"exclusive edit",
         [&] {
             dataset(guarded, true, [](TTable &t) {
                 t.Edit();
                 t.FieldByName("ROL").SetAsString("9");
                 t.Post();
             });
         }},
        {"exclusive delete", [&] { dataset(guarded, true, [](TTable &t) { t.Delete(); }); }},
    };
    for (const auto &[name, write] : writes) {
        SCOPED_TRACE(name);
        const QByteArray before = file(guarded);
        try {
            write();
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), "refuzat pazita.dbf");
        }
        EXPECT_EQ(file(guarded), before);
    }
    // Another folder, another case: the same table.
    const QString other = make("an/2023/PAZITA.DBF");
    EXPECT_THROW(execute(engine, "DELETE FROM " + quote(other)), DbError);
    EXPECT_EQ(testsupport::dbfRecordCount(other), 2);
}

TEST_F(GuardedTablesTest, ReadsMaintenanceAndOtherTablesStayFree)
{
    EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(guarded)).rows.size(), 2);
    engine.closeAll();
    {
        auto raw = DbfTable::open(guarded, OpenMode::Exclusive); // below the engine: a file's bytes
        raw->markDeleted(0);
    }
    engine.packTable(guarded);
    EXPECT_EQ(testsupport::dbfRecordCount(guarded), 1);
    engine.alterTable(guarded, {{"IDGOS", 'N', 11, 0}, {"ROL", 'C', 12, 0}}, {0, 1});
    engine.dropTable(guarded);
    engine.createTable(guarded, {{"IDGOS", 'N', 11, 0}});
    // The engine guards only what it is given.
    const QString debts = make("Datorii.dbf");
    execute(engine, "DELETE FROM " + quote(debts));
    EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(debts)).rows.size(), 0);
}
