// The money rows' pass: a typed write of a money row without the store's
// pass does not compile; every other write of a money table, in any folder
// and by any name that reaches its file, made outside the pass's scope on
// its thread is refused by the engine with nothing written, and the same
// write inside the scope goes through.
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "data/records/Undel.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TTable.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// ---- what does not compile ---------------------------------------------

// The typed writes and the values of a row, spelled without a pass.
template <class Row>
constexpr bool inserts = requires(const QString &path, const Row &r)
{
    records::insert(path, r);
};
template <class Row>
constexpr bool appends = requires(const QString &path, const QVector<Row> &rows)
{
    records::append(path, rows);
};
template <class Row>
constexpr bool appendsInSlices = requires(const QString &path, const QVector<Row> &rows)
{
    records::appendInSlices(path, rows);
};
template <class Row>
constexpr bool givesValues = requires(const Row &r)
{
    records::values(r);
};
template <class Row>
constexpr bool givesSetValues = requires(const Row &r, const records::ColumnSet<Row> &set)
{
    records::values(r, set);
};
template <class Row>
constexpr bool givesValuesExcept = requires(const Row &r, const QStringList &kept)
{
    records::valuesExcept(r, kept);
};
// An update or a removal given the row itself: none takes one.
template <class Row>
constexpr bool updatesRow = requires(const QString &path, const Row &r, const QVector<db::Value> &keys)
{
    records::update(path, r, QString(), keys);
};
template <class Row>
constexpr bool removesRow = requires(const QString &path, const Row &r)
{
    records::remove(path, r);
};

template <class Row>
constexpr bool anyWithoutPass =
    inserts<
        Row> || appends<Row> || appendsInSlices<Row> || givesValues<Row> || givesSetValues<Row> || givesValuesExcept<Row> || updatesRow<Row> || removesRow<Row>;
template <class Row>
constexpr bool allWithPass = requires(const records::MoneyPass &pass, const QString &path, const Row &r,
                                      const QVector<Row> &rows)
{
    records::insert(pass, path, r);
    records::append(pass, path, rows);
    records::appendInSlices(pass, path, rows);
    records::values(pass, r);
    records::valuesExcept(pass, r, QStringList());
};

static_assert(!anyWithoutPass<records::BalanceRow>);
static_assert(!anyWithoutPass<records::DebtRow>);
static_assert(!anyWithoutPass<records::DebitRow>);
static_assert(!anyWithoutPass<records::UndoBalanceRow>);
static_assert(!anyWithoutPass<records::UndoDebtRow>);
static_assert(!anyWithoutPass<records::UndoDebitRow>);
static_assert(allWithPass<records::DebtRow> && allWithPass<records::UndoDebitRow>);
// Another table's rows are written as before.
static_assert(
    inserts<
        records::
            TaxpayerRecord> && appends<records::TaxpayerRecord> && givesValues<records::TaxpayerRecord> && givesValuesExcept<records::TaxpayerRecord>);

// The same calls unqualified, under `using namespace records`: the typed
// overloads stay out of reach; a removal by a condition (the plain one) is
// left to the engine (below).
namespace unqualified {
using namespace records;
template <class Row>
constexpr bool writes = requires(const QString &path, const Row &r, const QVector<Row> &rows)
{
    insert(path, r);
    append(path, rows);
};
template <class Row>
constexpr bool removes = requires(const QString &path, const Row &r)
{
    remove(path, r);
};
static_assert(!writes<DebtRow> && !removes<DebtRow> && !writes<BalanceRow> && !writes<UndoDebtRow>);
static_assert(writes<TaxpayerRecord>);
} // namespace unqualified

// (A list of debt lines filled in a loop and appended after it is the
// append of a QVector<DebtRow> above, whatever filled it.)

// Only the pass's friends make a pass, and only a pass makes the key that
// opens the engine's scope.
static_assert(!std::is_default_constructible_v<records::MoneyPass>);
static_assert(!std::is_copy_constructible_v<records::MoneyPass>);
static_assert(!std::is_default_constructible_v<db::GuardedWrites::Key>);

// ---- what the engine refuses --------------------------------------------

db::Value num(double v) { return db::Value::fromNumber(v); }

// The shapes of a write past the store, each given the table's path.
void addLine(const QString &path) // a helper taking the path
{
    records::insert(path, records::ColumnValues{{"IDDAT", "IDGOS"}, {num(9), num(9)}});
}

QString emptying(const QString &path) { return "DELETE FROM " + db::quote(path); } // text made elsewhere

struct Shape {
    const char *name;
    std::function<void(const QString &path)> write;
};

const QVector<Shape> &shapes()
{
    using namespace records;
    static const QVector<Shape> all = {
        {"a helper given the path", addLine},
        {"a lambda given the path",
         [](const QString &path) { records::remove(path, QStringLiteral("IDGOS=?"), {num(1)}); }},
        {"a plain update",
         [](const QString &path) {
             records::update(path, {{"IDGOS"}, {num(5)}}, QStringLiteral("IDGOS=?"), {num(1)});
         }},
        {"an unqualified removal", [](const QString &path) { remove(path, QStringLiteral("1=1"), {}); }},
        {"SQL text made in another function", [](const QString &path) { testsupport::exec(emptying(path)); }},
        {"the engine's append",
         [](const QString &path) { db::Engine::global().appendRows(path, {"IDGOS"}, {{num(3)}}); }},
        {"the engine's rewrite of records",
         [](const QString &path) { db::Engine::global().updateRecords(path, {0}, {"IDGOS"}, {{num(4)}}); }},
        {"a dataset's post",
         [](const QString &path) {
             db::TTable t;
             t.setTableName(path);
             t.Open();
             t.First();
             t.Edit();
             t.FieldByName("IDGOS").SetAsFloat(6);
             t.Post();
         }},
    };
    return all;
}

class MoneyPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A year's folder, the file named in capitals.
        QDir().mkpath(home.file("2023"));
        debts = home.file("2023/DATORII.DBF");
        people = home.file("Gospodar.dbf");
        data::createTable(*data::layout(QStringLiteral("Gospodar.dbf")), people);
        fill();
    }
    // The debt lines of taxpayers 1 and 2, in a table made anew.
    void fill()
    {
        db::Engine::global().closeAll();
        QFile::remove(debts);
        data::createTable(*data::layout(QStringLiteral("Datorii.dbf")), debts);
        records::DebtRow a, b;
        a.idgos = 1;
        b.idgos = 2;
        records::append(testsupport::MoneyFixturePass::pass(), debts, QVector<records::DebtRow>{a, b});
    }
    void TearDown() override { db::Engine::global().closeAll(); }

    // The table's file as another program would read it.
    QByteArray file(const QString &path)
    {
        db::Engine::global().closeAll();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void expectRefused(const std::function<void()> &write)
    {
        try {
            write();
            ADD_FAILURE() << "not refused";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().startsWith("Scrierea in tabela DATORII.DBF a fost oprita")) << e.what();
            EXPECT_TRUE(e.message().contains("Nu s-a scris nimic.")) << e.what();
        }
    }

    testsupport::ScratchHome home;
    QString debts, people;
};

TEST_F(MoneyPass, EveryWritePastTheStoreIsRefusedAndGoesThroughInsideItsScope)
{
    for (const Shape &s : shapes()) {
        SCOPED_TRACE(s.name);
        fill();
        const QByteArray before = file(debts);
        expectRefused([&] { s.write(debts); });
        EXPECT_EQ(file(debts), before); // nothing lost, nothing half-written
        {
            const records::MoneyScope writes(testsupport::MoneyFixturePass::pass());
            s.write(debts);
        }
        EXPECT_NE(file(debts), before);
    }
}

// Each money table reached past its name, every write by the other name
// refused with nothing written: a symbolic link of the table's name to a
// file of another name, read by its name; a table of the data folder never
// opened, hard linked into a folder where no table was opened; the table
// renamed after it was opened.
TEST_F(MoneyPass, EachMoneyTableIsGuardedWhateverNameReachesIt)
{
    db::Engine &engine = db::Engine::global();
    const auto made = [&](const QString &table, const QString &path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        data::createTable(*data::layout(table), path);
        const testsupport::MoneyFixtureScope fixture;
        engine.appendRows(path, {"IDGOS"}, {{num(1)}, {num(2)}});
        engine.closeAll();
    };
    const auto link = [](const QString &from, const QString &to) {
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    for (const char *name : records::MoneyTableFiles) {
        const QString table = QString::fromLatin1(name), folder = home.file(table.chopped(4));
        SCOPED_TRACE(name);
        // A symbolic link of the name, read by it.
        const QString target = folder + "/linked/tinta.dbf", byName = folder + "/linked/" + table;
        made(table, target);
        ASSERT_TRUE(QFile::link(target, byName));
        EXPECT_EQ(testsupport::countRows(byName), 2);
        // A data folder's table never opened: made under another name, then
        // given its own.
        const QString unopened = folder + "/data/" + table, far = folder + "/nowhere/y.dbf";
        made(table, folder + "/data/facut.dbf");
        ASSERT_TRUE(QFile::rename(folder + "/data/facut.dbf", unopened));
        engine.setDataFolder(folder + "/data");
        QDir().mkpath(folder + "/nowhere");
        ASSERT_TRUE(link(unopened, far));
        // Renamed after it was opened.
        const QString opened = folder + "/moved/" + table, renamed = folder + "/moved/mutat.dbf";
        made(table, opened);
        EXPECT_EQ(testsupport::countRows(opened), 2);
        engine.closeAll();
        ASSERT_TRUE(QFile::rename(opened, renamed));

        const std::pair<QString, QString> ways[] = {{target, target}, {unopened, far}, {renamed, renamed}};
        for (const auto &[file, way] : ways) {
            SCOPED_TRACE(way.toStdString());
            const QByteArray before = this->file(file);
            for (const Shape &s : shapes()) {
                if (QString(s.name) == "a helper given the path") continue; // Datorii's columns
                SCOPED_TRACE(s.name);
                try {
                    s.write(way);
                    ADD_FAILURE() << "not refused";
                } catch (const db::DbError &e) {
                    EXPECT_TRUE(e.message().startsWith("Scrierea in tabela ")) << e.what();
                }
                EXPECT_EQ(this->file(file), before);
            }
        }
    }
}

// Reading and packing a money table, and making one, need no scope; nor
// does any write of another table.
TEST_F(MoneyPass, ReadsPacksAndOtherTablesStayFree)
{
    EXPECT_EQ(testsupport::countRows(debts), 2);
    records::insert(people, records::TaxpayerRecord{});
    testsupport::exec("DELETE FROM " + db::quote(people));
    {
        const records::MoneyScope writes(testsupport::MoneyFixturePass::pass());
        testsupport::exec("DELETE FROM " + db::quote(debts) + " WHERE IDGOS=2");
    }
    db::Engine::global().closeAll();
    db::Engine::global().packTable(debts);
    db::Engine::global().closeAll();
    EXPECT_EQ(testsupport::dbfRecordCount(debts), 1);
    EXPECT_EQ(testsupport::column(debts, "IDGOS"), QStringList{"1"});
}

// A refusal inside a transaction fails it as any failed statement does: what
// it wrote before is undone, what comes after and its commit are refused
// with the same text, and its rollback ends it.
TEST_F(MoneyPass, ARefusalInsideATransactionRollsItBackWhole)
{
    db::Engine &engine = db::Engine::global();
    const QByteArray before = file(debts);
    {
        db::Engine::Transaction tx(engine);
        records::insert(people, records::TaxpayerRecord{});
        QString refusal;
        try {
            addLine(debts);
        } catch (const db::DbError &e) {
            refusal = e.message();
        }
        ASSERT_TRUE(refusal.startsWith("Scrierea in tabela")) << refusal.toStdString();
        EXPECT_TRUE(engine.inTransaction());
        try {
            records::insert(people, records::TaxpayerRecord{});
            ADD_FAILURE() << "a statement after the refusal ran";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_THROW(tx.commit(), db::DbError);
    }
    EXPECT_FALSE(engine.inTransaction());
    EXPECT_EQ(testsupport::countRows(people), 0);
    EXPECT_EQ(file(debts), before);
    records::insert(people, records::TaxpayerRecord{}); // the engine goes on
    EXPECT_EQ(testsupport::countRows(people), 1);
}

// The scope holds on its own thread, and not for what a turn of the
// thread's pump runs (a window's handler) unless opened inside the turn.
TEST_F(MoneyPass, TheScopeCoversItsOwnThreadOutsideAPumpTurn)
{
    const records::MoneyScope writes(testsupport::MoneyFixturePass::pass());
    std::thread other([&] {
        db::Engine engine;
        expectRefused([&] { db::execute(engine, emptying(debts)); });
    });
    other.join();

    int turns = 0;
    // The engine's waits below pump again from inside this turn, at every
    // wait (as a slow disk makes them): that turn leaves the tables alone.
    const platform::WaitPump::EveryIdle every;
    platform::WaitPump pump([&] {
        if (turns++ > 0) return;
        expectRefused([&] { addLine(debts); });
        const records::MoneyScope inside(testsupport::MoneyFixturePass::pass());
        addLine(debts);
    });
    platform::WaitPump::pumpNow();
    ASSERT_GE(turns, 1);
    EXPECT_EQ(testsupport::countRows(debts), 3);
    addLine(debts); // after the turn, the scope holds again
    EXPECT_EQ(testsupport::countRows(debts), 4);
}

// Nor does it cover what a nested event loop run inside it delivers: a
// timer's or a queued call's write of a money table is refused, and the
// store's own write after the loop goes through.
TEST_F(MoneyPass, TheScopeDoesNotCoverWhatANestedEventLoopRuns)
{
    const records::MoneyScope writes(testsupport::MoneyFixturePass::pass());
    int handled = 0;
    const auto handler = [&] {
        ++handled;
        expectRefused([&] { addLine(debts); });
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, handler);
    timer.start(0);
    QMetaObject::invokeMethod(QCoreApplication::instance(), handler, Qt::QueuedConnection);
    while (handled < 2) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(testsupport::countRows(debts), 2);
    addLine(debts);
    EXPECT_EQ(testsupport::countRows(debts), 3);
}

} // namespace
