// The engine's guarded tables, with a name guarded here as the data layer
// guards the money tables: every way a row is written to a table of that
// name (any case, any folder), or to its file under another name (a hard or
// symbolic link either way, the table renamed, a data folder's table never
// opened, a handle opened below the engine), and every change that
// replaces its rows (ALTER, DROP, a CREATE or a copy over it) is refused
// outside the scope before anything of it is written, the file's bytes as
// they were; inside the scope they go through, and a suspension inside it,
// or a nested event loop's handler, refuses again. Reading and packing stay
// free, and a table of another name (Datorii.dbf among them: the engine
// alone guards nothing) is written as before. A table's reader, all code
// above the engine gets, cannot write, nor can a statement's scope.
#include "platform/FileCalls.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileCopy.h"
#include "platform/db/Engine.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/Quote.h"
#include "platform/db/TableReader.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

// The engine's tests link no data layer: this stands in for the money
// store's pass, the one class the scope's key lets open it.
namespace records {
class MoneyPass {
public:
    static db::GuardedWrites scope() { return db::GuardedWrites(db::GuardedWrites::Key()); }
};
} // namespace records
// The whole tables' pass through the guard's test seam, the one unit of the
// tests the layer check's list lets make it.
namespace db {
class WholeTableWritesTestSeam {
public:
    static WholeTableWrites pass() { return WholeTableWrites(WholeTableWrites::Key()); }
};
} // namespace db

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
        const auto writes = records::MoneyPass::scope();
        auto t = DbfTable::create(path, {{"IDGOS", 'N', 11, 0}, {"ROL", 'C', 9, 0}});
        t->append({Value::fromNumber(1), Value::fromText("1")});
        t->append({Value::fromNumber(2), Value::fromText("2")});
        return path;
    }
    // A file as another program reads it: every handle closed first.
    static QByteArray bytes(Engine &engine, const QString &path)
    {
        engine.closeAll();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

// Reading and packing stay free; restructuring and dropping the table and
// making it again go through inside the scope.
TEST_F(GuardedTablesTest, ReadsPackingAndOtherTablesStayFree)
{
    EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(guarded)).rows.size(), 2);
    engine.closeAll();
    {
        const auto writes = records::MoneyPass::scope();
        auto raw = DbfTable::open(guarded, OpenMode::Exclusive); // below the engine: a file's bytes
        raw->markDeleted(0);
    }
    engine.packTable(guarded);
    EXPECT_EQ(testsupport::dbfRecordCount(guarded), 1);
    {
        const auto writes = records::MoneyPass::scope();
        engine.alterTable(guarded, {{"IDGOS", 'N', 11, 0}, {"ROL", 'C', 12, 0}}, {0, 1});
        engine.dropTable(guarded);
    }
    engine.createTable(guarded, {{"IDGOS", 'N', 11, 0}}); // where none is
    // The engine guards only what it is given.
    const QString debts = make("Datorii.dbf");
    execute(engine, "DELETE FROM " + quote(debts));
    EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(debts)).rows.size(), 0);
}

// Every way to the guarded file past its name, and every change that would
// replace its rows, refused with the file's bytes as they were.
TEST_F(GuardedTablesTest, TheFileIsGuardedWhateverReachesIt)
{
    const QString other = make("other.dbf");
    const QString hard = home.file("alta.dbf"), symbolic = home.file("legat.dbf");
    QDir().mkpath(home.file("elsewhere"));
    const QString farHard = home.file("elsewhere/departe.dbf");
    ASSERT_EQ(::link(QFile::encodeName(guarded).constData(), QFile::encodeName(hard).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(guarded).constData(), QFile::encodeName(farHard).constData()), 0);
    ASSERT_TRUE(QFile::link(guarded, symbolic));
    // A folder where the table was never opened under its name: its hard
    // link there is found by the folder.
    QDir().mkpath(home.file("fresh"));
    const QString fresh = home.file("fresh/Pazita.dbf"), freshLink = home.file("fresh/x.dbf");
    ASSERT_TRUE(QFile::copy(guarded, fresh));
    ASSERT_EQ(::link(QFile::encodeName(fresh).constData(), QFile::encodeName(freshLink).constData()), 0);
    // A symbolic link of the guarded name to a file of another name, read by
    // its name: the file is the table under either name.
    const QString target = make("linked/tinta.dbf"), byName = home.file("linked/Pazita.dbf");
    ASSERT_TRUE(QFile::link(target, byName));
    EXPECT_EQ(engine.table(byName)->recordCount(), 2);
    // A table of the data folder never opened, hard linked in a folder where
    // no table was opened either: known from the moment the folder is set.
    QDir().mkpath(home.file("data"));
    QDir().mkpath(home.file("nowhere"));
    const QString unopened = home.file("data/PAZITA.DBF"), farLink = home.file("nowhere/y.dbf");
    ASSERT_TRUE(QFile::copy(guarded, unopened));
    engine.setDataFolder(home.file("data"));
    ASSERT_EQ(::link(QFile::encodeName(unopened).constData(), QFile::encodeName(farLink).constData()), 0);
    // A table renamed after it was opened.
    const QString before = make("moved/Pazita.dbf"), renamed = home.file("moved/mutat.dbf");
    ASSERT_TRUE(QFile::rename(before, renamed));

    const auto append = [](const QString &path, OpenMode mode) {
        DbfTable::open(path, mode)->append({Value::fromNumber(3), Value::fromText("3")});
    };
    const struct Case {
        const char *name;
        QString file; // the guarded file the way reaches
        std::function<void()> write;
    } cases[] = {
        {"a raw handle's append", guarded, [&] { append(guarded, OpenMode::Shared); }},
        {"a raw exclusive handle's update", guarded,
         [&] { DbfTable::open(guarded, OpenMode::Exclusive)->update(0, 1, Value::fromText("9")); }},
        {"a raw handle's deletion mark", guarded, [&] { DbfTable::open(guarded)->markDeleted(1); }},
        {"a raw handle's append of many", guarded,
         [&] {
             DbfTable::open(guarded)->appendAll({{Value::fromNumber(3)}, {Value::fromNumber(4)}});
         }},
        {"the engine's writable handle", guarded,
         [&] { engine.writableTable(guarded)->update(0, {0}, {Value::fromNumber(7)}); }},
        {"SQL through a hard link", guarded, [&] { execute(engine, "DELETE FROM " + quote(hard)); }},
        {"a hard link in another folder", guarded, [&] { append(farHard, OpenMode::Shared); }},
        {"a hard link beside a copy never opened", fresh, [&] { append(freshLink, OpenMode::Exclusive); }},
        {"SQL through a symbolic link", guarded,
         [&] { execute(engine, "UPDATE " + quote(symbolic) + " SET ROL=\"9\""); }},
        {"the file a link of the name leads to, by its own name", target, [&] { append(target, OpenMode::Shared); }},
        {"SQL on the file a link of the name leads to", target,
         [&] { execute(engine, "DELETE FROM " + quote(target)); }},
        {"a hard link of a data folder's table never opened", unopened, [&] { append(farLink, OpenMode::Shared); }},
        {"SQL through that hard link", unopened,
         [&] { execute(engine, "UPDATE " + quote(farLink) + " SET ROL=\"9\""); }},
        {"the table renamed after it was opened", renamed, [&] { append(renamed, OpenMode::Shared); }},
        {"SQL on the renamed table", renamed, [&] { execute(engine, "DELETE FROM " + quote(renamed)); }},
        {"DROP of the renamed table", renamed, [&] { engine.dropTable(renamed); }},
        {"a copy over it", guarded, [&] { Engine::copyTable(other, guarded); }},
        {"a copy over its symbolic link", guarded, [&] { Engine::copyTable(other, symbolic); }},
        {"ALTER", guarded,
         [&] {
             engine.alterTable(guarded, {{"IDGOS", 'N', 11, 0}, {"ROL", 'C', 9, 0}}, {0, -1});
         }},
        {"ALTER by SQL, a column dropped and added", guarded,
         [&] { execute(engine, "ALTER TABLE " + quote(guarded) + " DROP ROL, ADD ROL CHAR(9)"); }},
        {"ALTER through a hard link", guarded,
         [&] {
             engine.alterTable(hard, {{"IDGOS", 'N', 11, 0}}, {0});
         }},
        {"a column changed by a dataset", guarded,
         [&] {
             TTable t(engine);
             t.setTableName(guarded);
             t.setExclusive(true);
             t.Open();
             t.RestructureField("ROL", {"", 'C', 2, 0});
         }},
        {"a raw handle's restructure", guarded,
         [&] {
             DbfTable::open(guarded, OpenMode::Exclusive)->restructure({{"IDGOS", 'N', 11, 0}}, {0});
         }},
        {"DROP", guarded, [&] { engine.dropTable(guarded); }},
        {"DROP by SQL", guarded, [&] { execute(engine, "DROP TABLE " + quote(guarded)); }},
        {"DROP of a hard link", guarded, [&] { engine.dropTable(hard); }},
        {"CREATE over it", guarded,
         [&] {
             engine.createTable(guarded, {{"IDGOS", 'N', 11, 0}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = bytes(engine, c.file);
        ASSERT_FALSE(before.isEmpty());
        try {
            c.write();
            ADD_FAILURE() << "not refused";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith("refuzat ")) << e.what();
        }
        EXPECT_EQ(bytes(engine, c.file), before);
        EXPECT_TRUE(QFileInfo(symbolic).isSymLink());
        EXPECT_EQ(QFileInfo(hard).size(), QFileInfo(guarded).size());
    }
}

// Inside the scope the same ways go through; a suspension inside it (what
// the store calls back) refuses them again, and ends with the scope back.
TEST_F(GuardedTablesTest, TheScopeLetsThemThroughAndASuspensionRefusesAgain)
{
    const QString other = make("other.dbf");
    const auto writes = records::MoneyPass::scope();
    DbfTable::open(guarded)->append({Value::fromNumber(3), Value::fromText("3")});
    EXPECT_EQ(testsupport::dbfRecordCount(guarded), 3);
    {
        const GuardedWrites::Suspended callback;
        EXPECT_FALSE(GuardedWrites::open());
        EXPECT_THROW(execute(engine, "DELETE FROM " + quote(guarded)), DbError);
        EXPECT_THROW(DbfTable::open(guarded)->markDeleted(0), DbError);
        EXPECT_THROW(engine.dropTable(guarded), DbError);
        EXPECT_EQ(testsupport::dbfRecordCount(guarded), 3);
    }
    EXPECT_TRUE(GuardedWrites::open());
    engine.closeAll();
    Engine::copyTable(other, guarded);
    EXPECT_EQ(testsupport::dbfRecordCount(guarded), 2);
    execute(engine, "ALTER TABLE " + quote(guarded) + " DROP ROL");
    engine.dropTable(guarded);
    EXPECT_FALSE(QFileInfo::exists(guarded));
}

// A nested event loop run inside the scope (a dialog, a progress step, the
// store's own wait) hands its events to handlers the scope does not cover:
// a queued call's or a timer's write is refused, a handler that opens the
// scope itself writes, and after the loop the store's own write goes
// through.
TEST_F(GuardedTablesTest, WhatANestedEventLoopRunsInsideTheScopeIsRefused)
{
    const std::pair<const char *, std::function<void(const std::function<bool()> &done)>> loops[] = {
        {"an event loop",
         [](const std::function<bool()> &done) {
             QEventLoop loop;
             QTimer check;
             QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                 if (done()) loop.quit();
             });
             check.start(0);
             loop.exec();
         }},
        {"events processed",
         [](const std::function<bool()> &done) {
             while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
         }},
    };
    for (const auto &[name, run] : loops) {
        SCOPED_TRACE(name);
        const QByteArray before = file(guarded);
        const auto writes = records::MoneyPass::scope();
        int refused = 0, handled = 0;
        const auto tryWrite = [&] {
            ++handled;
            try {
                DbfTable::open(guarded)->append({Value::fromNumber(3), Value::fromText("3")});
            } catch (const DbError &e) {
                if (e.message() == "refuzat pazita.dbf") ++refused;
            }
        };
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, tryWrite);
        timer.start(0);
        QMetaObject::invokeMethod(QCoreApplication::instance(), tryWrite, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ++handled;
                const auto inside = records::MoneyPass::scope();
                execute(engine, "UPDATE " + quote(guarded) + " SET ROL=\"7\"");
            },
            Qt::QueuedConnection);
        run([&] { return handled == 3; });
        EXPECT_EQ(refused, 2);
        EXPECT_TRUE(GuardedWrites::open());
        engine.closeAll();
        DbfTable::open(guarded)->append({Value::fromNumber(4), Value::fromText("4")});
        EXPECT_EQ(testsupport::dbfRecordCount(guarded), 3);
        EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(guarded) + " WHERE ROL=\"7\"").rows.size(), 2);
        // Back as it was for the next loop.
        engine.closeAll();
        QFile out(guarded);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(before);
    }
}

namespace {

// A change of a file through the platform's calls: true when it was made.
struct FileCall {
    const char *name;
    std::function<bool(const QString &table, const QString &other)> call;
};

// The table opened through the platform's calls with `flags`, and closed.
std::function<bool(const QString &, const QString &)> opened(int flags)
{
    return [flags](const QString &table, const QString &) {
        const int fd = platform::filecalls::open(table, flags | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
}

const FileCall kFileCalls[] = {
    {"removed", [](const QString &t, const QString &) { return platform::filecalls::unlink(t) == 0; }},
    {"renamed away", [](const QString &t, const QString &o) { return platform::filecalls::rename(t, o + ".x") == 0; }},
    {"renamed onto", [](const QString &t, const QString &o) { return platform::filecalls::rename(o, t) == 0; }},
    {"opened for writing", opened(O_WRONLY)},
    {"opened to read and write", opened(O_RDWR)},
    {"cut", opened(O_RDONLY | O_TRUNC)},
    {"written whole", [](const QString &t, const QString &) { return platform::writeWholeFile(t, "x"); }},
    {"copied onto", [](const QString &t, const QString &o) { return platform::copyWholeFile(o, t); }},
    {"moved onto", [](const QString &t, const QString &o) { return platform::moveWholeFile(o, t); }},
};

} // namespace

// The platform's own file calls neither remove, rename, open for writing,
// write whole nor copy over a guarded table of the data folder (by its
// name there, or by its file under another name) outside the scope: the
// call fails with nothing changed. The store's scope and the whole tables'
// pass let each through; a suspension inside the pass refuses again. A
// table of the guarded name in a folder the guard never saw stays free.
TEST_F(GuardedTablesTest, ThePlatformsFileCallsChangeADataFolderTableOnlyInsideTheScopeOrThePass)
{
    const QString data = home.file("calls"), table = data + "/Pazita.dbf", other = data + "/alt.dbf";
    QDir().mkpath(data);
    QDir().mkpath(home.file("copii"));
    engine.setDataFolder(data);
    const QByteArray original = file(guarded);
    // The table copied to `path` afresh, and the other file beside it.
    const auto put = [&](const QString &path) {
        engine.closeAll();
        for (const QString &f : {path, other, other + ".x", home.file("copii/alt.dbf")}) QFile::remove(f);
        ASSERT_TRUE(QFile::copy(guarded, path));
        testsupport::writeFile(other, "alt fisier");
        testsupport::writeFile(home.file("copii/alt.dbf"), "alt fisier");
    };
    const struct Where {
        const char *name;
        QString table, other;
        std::function<void()> prepare;
        bool guardedThere;
    } places[] = {
        {"the data folder's table", table, other, [&] { put(table); }, true},
        {"the data folder's table renamed", data + "/mutat.dbf", other,
         [&] {
             QFile::remove(data + "/mutat.dbf");
             put(table);
             ASSERT_TRUE(QFile::rename(table, data + "/mutat.dbf"));
         },
         true},
        {"a table of the name in a folder never seen", home.file("copii/Pazita.dbf"), home.file("copii/alt.dbf"),
         [&] { put(home.file("copii/Pazita.dbf")); }, false},
    };
    enum class Under { Nothing, Scope, Pass, SuspendedPass };
    for (const Where &w : places)
        for (const FileCall &c : kFileCalls)
            for (const Under under : {Under::Nothing, Under::Scope, Under::Pass, Under::SuspendedPass}) {
                SCOPED_TRACE(std::string(w.name) + ", " + c.name + ", under " + std::to_string(int(under)));
                w.prepare();
                bool made = false;
                if (under == Under::Scope) {
                    const auto writes = records::MoneyPass::scope();
                    made = c.call(w.table, w.other);
                } else if (under == Under::Nothing) {
                    made = c.call(w.table, w.other);
                } else {
                    const auto pass = WholeTableWritesTestSeam::pass();
                    EXPECT_TRUE(WholeTableWrites::open());
                    std::optional<GuardedWrites::Suspended> callback;
                    if (under == Under::SuspendedPass) callback.emplace();
                    EXPECT_EQ(WholeTableWrites::open(), under == Under::Pass);
                    made = c.call(w.table, w.other);
                }
                const bool refused = w.guardedThere && (under == Under::Nothing || under == Under::SuspendedPass);
                EXPECT_EQ(made, !refused);
                if (refused) {
                    EXPECT_EQ(file(w.table), original);
                }
            }
}

// A guarded table put into the data folder after it was set (copied,
// moved or linked in, or made under another name and renamed to the
// guarded one) and renamed before any handle opened it is still the table:
// a row written to it, and a removal of it through the platform's calls,
// are refused.
TEST_F(GuardedTablesTest, ATablePutIntoTheDataFolderAfterItWasSetIsKnownWhateverItsNameBecomes)
{
    const QString data = home.file("later");
    QDir().mkpath(data);
    QDir().mkpath(home.file("afara"));
    engine.setDataFolder(data);
    const auto move = [](const QString &from, const QString &to) {
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    const struct Case {
        const char *name;
        std::function<bool(const QString &hidden)> put; // leaves the table under `hidden`
    } cases[] = {
        {"copied in under its name, then renamed",
         [&](const QString &hidden) {
             return QFile::copy(guarded, data + "/Pazita.dbf") && move(data + "/Pazita.dbf", hidden);
         }},
        {"moved in from another folder, then renamed",
         [&](const QString &hidden) {
             return QFile::copy(guarded, home.file("afara/PAZITA.DBF"))
                    && move(home.file("afara/PAZITA.DBF"), data + "/PAZITA.DBF") && move(data + "/PAZITA.DBF", hidden);
         }},
        {"made under another name, renamed to its name and away again",
         [&](const QString &hidden) {
             return QFile::copy(guarded, data + "/nou.dbf") && move(data + "/nou.dbf", data + "/pazita.dbf")
                    && move(data + "/pazita.dbf", data + "/intre.dbf") && move(data + "/intre.dbf", hidden);
         }},
        {"linked in under its name, the link renamed",
         [&](const QString &hidden) {
             return QFile::copy(guarded, home.file("afara/sursa.dbf"))
                    && ::link(QFile::encodeName(home.file("afara/sursa.dbf")).constData(),
                              QFile::encodeName(data + "/Pazita.dbf").constData())
                           == 0
                    && move(data + "/Pazita.dbf", hidden) && QFile::remove(home.file("afara/sursa.dbf"));
         }},
    };
    int n = 0;
    for (const bool replaced : {false, true}) {
        if (replaced) {
            // The folder put in the place of the one set (as a restore's
            // swap does), and set again.
            ASSERT_TRUE(move(data, home.file("later-vechi")));
            ASSERT_TRUE(QDir().mkpath(data));
            engine.setDataFolder(data);
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(replaced ? "in the folder put in its place" : "in the folder set");
            const QString hidden = data + QStringLiteral("/ascuns%1.dbf").arg(++n);
            ASSERT_TRUE(c.put(hidden));
            const QByteArray before = file(hidden);
            EXPECT_THROW(DbfTable::open(hidden)->append({Value::fromNumber(3), Value::fromText("3")}), DbError);
            EXPECT_THROW(execute(engine, "DELETE FROM " + quote(hidden)), DbError);
            EXPECT_NE(platform::filecalls::unlink(hidden), 0);
            EXPECT_EQ(file(hidden), before);
        }
    }
}

// What code above the engine is handed reads, and cannot write.
template <class Handle>
concept Writes = requires(const Handle &h, const QVector<Value> &row)
{
    h->append(row);
};
static_assert(Writes<std::shared_ptr<DbfTable>>);
static_assert(!Writes<TableReader>);
static_assert(std::is_same_v<decltype(std::declval<Engine &>().table(QString())), TableReader>);
static_assert(std::is_same_v<decltype(std::declval<Engine::StatementScope &>().reader(QString())), TableReader>);
// Nor can it reach a writable handle through a statement's scope, a table it
// creates, or a scope of its own deriving.
template <class Scope>
concept HandsOutHandles = requires(Scope &s, const QString &path)
{
    s.write(path);
}
|| requires(Scope &s, const QString &path) { s.read(path); };
static_assert(!HandsOutHandles<Engine::StatementScope>);
static_assert(std::is_final_v<Engine::StatementScope>);
static_assert(std::is_void_v<decltype(std::declval<Engine &>().createTable(QString(), QVector<FieldDef>()))>);

TEST_F(GuardedTablesTest, AReaderReadsTheTable)
{
    const TableReader reader = engine.table(guarded);
    reader.beginRead();
    EXPECT_EQ(reader->recordCount(), 2);
    EXPECT_EQ(reader->value(1, 1).text.trimmed(), "2");
    reader.endRead();
    EXPECT_EQ(TableReader::open(guarded)->recordCount(), 2);
}

namespace {

// A table of other columns than the guarded one, made at `path`.
void makeOrdinary(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    DbfTable::create(path, {{"NUME", 'C', 10, 0}})->append({Value::fromText("a")});
}

bool move(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Lifts the tests' seams of the folder watch, whatever a test left.
struct WatchSeams {
    ~WatchSeams() { refuseFolderWatchesForTests(0); }
};

} // namespace

// Where the folder's notices do not tell (no watch can be had, its notices
// are lost to an overflow, another folder was put in its place behind its
// watch), a guarded table copied in and renamed before any question is
// still the table: a row written to it and its removal are refused; an
// ordinary table put in meanwhile is written freely. Why no watch could be
// had is told.
TEST_F(GuardedTablesTest, WhereTheNoticesDoNotTellATablePutInAndRenamedIsStillKnown)
{
    const WatchSeams seams;
    const QString ordinary = home.file("sablon/obisnuit.dbf");
    makeOrdinary(ordinary);
    enum class Gap { NoWatch, NoticesLost, FolderReplaced };
    const struct Case {
        const char *name;
        Gap gap;
        QString unwatched;
    } cases[] = {
        {"no watch", Gap::NoWatch,
         "s-a atins numarul maxim de instante inotify ale utilizatorului (fs.inotify.max_user_instances)"},
        {"notices lost", Gap::NoticesLost, ""},
        {"the folder replaced behind its watch", Gap::FolderReplaced, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = home.file(QStringLiteral("fara%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(data));
        if (c.gap == Gap::NoWatch) refuseFolderWatchesForTests(EMFILE);
        engine.setDataFolder(data);
        EXPECT_EQ(dataFolderUnwatched(data), c.unwatched);
        if (c.gap == Gap::NoticesLost) loseFolderNoticesForTests();
        if (c.gap == Gap::FolderReplaced) {
            const QString fresh = data + "-nou";
            ASSERT_TRUE(QDir().mkpath(fresh));
            ASSERT_TRUE(move(data, data + "-vechi") && move(fresh, data));
        }
        const QString hidden = data + "/ascuns.dbf", other = data + "/obisnuit.dbf";
        ASSERT_TRUE(QFile::copy(guarded, data + "/Pazita.dbf") && move(data + "/Pazita.dbf", hidden));
        ASSERT_TRUE(QFile::copy(ordinary, other));
        const QByteArray before = file(hidden);
        EXPECT_THROW(DbfTable::open(hidden)->append({Value::fromNumber(3), Value::fromText("3")}), DbError);
        EXPECT_THROW(execute(engine, "DELETE FROM " + quote(hidden)), DbError);
        EXPECT_NE(platform::filecalls::unlink(hidden), 0);
        EXPECT_EQ(file(hidden), before);
        execute(engine, "INSERT INTO " + quote(other) + " (NUME) VALUES (\"b\")");
        EXPECT_EQ(testsupport::dbfRecordCount(other), 2);
        refuseFolderWatchesForTests(0);
    }
}

// A data folder moved away (as a restore's swap moves it) is watched no
// more: a guarded table renamed there, over the name an ordinary table has
// in the folder now at the path, leaves that table free, whether the
// folder is set again or not.
TEST_F(GuardedTablesTest, ARenameInAFolderMovedAwayLeavesTheTableOfTheNewFolderFree)
{
    int n = 0;
    for (const bool setAgain : {true, false}) {
        SCOPED_TRACE(setAgain ? "set again" : "not set again");
        const QString data = home.file(QStringLiteral("schimbat%1").arg(++n)), old = data + "-vechi";
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(guarded, data + "/Pazita.dbf"));
        engine.setDataFolder(data);
        ASSERT_TRUE(move(data, old));
        makeOrdinary(data + "/obisnuit.dbf");
        if (setAgain) engine.setDataFolder(data);
        ASSERT_TRUE(move(old + "/Pazita.dbf", old + "/obisnuit.dbf"));
        const QString table = data + "/obisnuit.dbf";
        execute(engine, "UPDATE " + quote(table) + " SET NUME=\"c\"");
        DbfTable::open(table)->append({Value::fromText("d")});
        EXPECT_EQ(execute(engine, "SELECT * FROM " + quote(table) + " WHERE NUME=\"c\"").rows.size(), 1);
        EXPECT_EQ(testsupport::dbfRecordCount(table), 2);
        // The table moved away is the guarded one still.
        EXPECT_THROW(execute(engine, "DELETE FROM " + quote(old + "/obisnuit.dbf")), DbError);
    }
}

// A data folder's watch through its states (platform/db/guard/
// FolderWatch.h). Refused, the folder is read whole at every question: a
// file new to it with a guarded table's columns is taken as one. Once a
// watch can be had, the next question watches it (reading it whole once
// more) and why no watch could be had is told no more; watched, its notices
// tell: a table put in under the guarded name and renamed is known, a file
// of those columns under an ordinary name is an ordinary table. A folder
// put at its path in the place of the one watched, its notices told or
// lost, is read whole once, every file of it by its columns, and watched
// anew.
TEST_F(GuardedTablesTest, AFolderIsWatchedOnceAWatchCanBeHadAndAnewWhenReplaced)
{
    const WatchSeams seams;
    const QString data = home.file("stari");
    ASSERT_TRUE(QDir().mkpath(data));
    // A copy of the guarded table put in under a new name (first under the
    // guarded name, when `renamed`): whether a row is written to it.
    int n = 0;
    const auto written = [&](bool renamed = false) {
        const QString path = data + QStringLiteral("/geaman%1.dbf").arg(++n);
        const QString first = renamed ? data + "/Pazita.dbf" : path;
        EXPECT_TRUE(QFile::copy(guarded, first) && (!renamed || move(first, path)));
        try {
            DbfTable::open(path)->append({Value::fromNumber(3), Value::fromText("3")});
            return true;
        } catch (const DbError &) {
            return false;
        }
    };
    refuseFolderWatchesForTests(EMFILE);
    engine.setDataFolder(data);
    EXPECT_FALSE(dataFolderUnwatched(data).isEmpty());
    EXPECT_FALSE(written());
    refuseFolderWatchesForTests(0);
    EXPECT_FALSE(written());
    EXPECT_EQ(dataFolderUnwatched(data), "");
    EXPECT_TRUE(written());
    EXPECT_FALSE(written(true));
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "its notices lost" : "its notices told");
        if (lost) loseFolderNoticesForTests();
        ASSERT_TRUE(move(data, data + QStringLiteral("-vechi%1").arg(n)) && QDir().mkpath(data));
        EXPECT_FALSE(written());
        EXPECT_TRUE(written());
        EXPECT_FALSE(written(true));
        EXPECT_EQ(dataFolderUnwatched(data), "");
    }
}
