// On a thread with a pump the engine's syncs run on a thread of their own
// while the pump turns, in the order they have in place; long writes turn
// the pump between rows; a statement begun from the pump while the engine
// is in the middle of one is refused, and the tables stay whole.
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FileCalls.h"
#include "support/DbfFiles.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace db;
using Call = filecalls::Call;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}};
const QString kInUse = QStringLiteral("the tables are in use by an operation that has not finished");

QString tablePath(const QString &folder, int i) { return QStringLiteral("%1/T%2.dbf").arg(folder).arg(i); }

void makeTables(const QString &folder, int rows)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < 2; ++i) {
        QVector<QVector<Value>> all;
        for (int r = 0; r < rows; ++r) all.push_back({Value::fromNumber(r + 1), Value::fromNumber(100)});
        DbfTable::create(tablePath(folder, i), kFields)->appendAll(all);
    }
}

// Both tables: the first row's SUMA becomes 7 and a row is appended.
void transaction(Engine &engine, const QString &folder)
{
    Engine::Transaction tx(engine);
    for (int i = 0; i < 2; ++i) {
        testsupport::Statement s(engine);
        auto t = s.write(tablePath(folder, i));
        t->update(0, 1, Value::fromNumber(7));
        t->append({Value::fromNumber(9), Value::fromNumber(1)});
        s.commit();
    }
    tx.commit();
}

// Records the file calls and the thread of each; when holding, a sync
// waits until the pump lets it go (a slow disk that only the pump's turn
// ends). A sync not let go in time means the pump did not turn during it.
class HeldSyncs : public filecalls::Hook {
public:
    explicit HeldSyncs(bool hold) : m_hold(hold), m_previous(filecalls::g_hook) { filecalls::setHook(this); }
    ~HeldSyncs() override { filecalls::setHook(m_previous); }

    int before(Call call, const QString &file) override
    {
        std::unique_lock lock(m_mutex);
        m_log << QStringLiteral("%1 %2").arg(filecalls::callName(call), QFileInfo(file).fileName());
        if (call != Call::Sync) return 0;
        if (std::this_thread::get_id() != m_caller) ++m_syncsAside;
        if (!m_hold) return 0;
        m_waiting = true;
        if (!m_letGo.wait_for(lock, std::chrono::seconds(2), [this] { return !m_waiting; })) {
            m_stuck = true;
            m_hold = false; // the rest run through
            m_waiting = false;
        }
        return 0;
    }
    // From the pump: a waiting sync goes on.
    void letGo()
    {
        std::lock_guard lock(m_mutex);
        if (!m_waiting) return;
        m_waiting = false;
        ++m_letGoCount;
        m_letGo.notify_all();
    }

    QStringList log() const { return m_log; }
    bool stuck() const { return m_stuck; }
    int letGoCount() const { return m_letGoCount; }
    int syncsAside() const { return m_syncsAside; }

private:
    std::mutex m_mutex;
    std::condition_variable m_letGo;
    bool m_hold;
    bool m_waiting = false;
    bool m_stuck = false;
    int m_letGoCount = 0;
    int m_syncsAside = 0;
    QStringList m_log;
    const std::thread::id m_caller = std::this_thread::get_id();
    filecalls::Hook *m_previous;
};

// A statement and a transaction begun from the pump; each refusal counted,
// anything else kept to be told.
struct Reentry {
    Engine &engine;
    QString table;
    int refused = 0;
    QStringList other;

    void operator()()
    {
        try {
            execute(engine, QStringLiteral("INSERT INTO \"%1\" (IDDAT, SUMA) VALUES (50, 50)").arg(table));
            other << "the INSERT ran";
        } catch (const DbError &e) {
            if (e.message() == DbError(kInUse).message()) ++refused;
            else other << e.message();
        }
        try {
            Engine::Transaction tx(engine);
            other << "a transaction began";
        } catch (const DbError &e) {
            if (e.message() == DbError(kInUse).message()) ++refused;
            else other << e.message();
        }
    }
};

} // namespace

// The same file calls in the same order as without a pump, each sync of
// the commit ended only by a turn of the pump; without a pump no sync
// leaves the calling thread.
TEST(EnginePump, CommitSyncsRunAsideWhileThePumpTurnsInTheirOrder)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    QStringList inPlace;
    {
        makeTables(folder, 2);
        HeldSyncs recorder(false);
        Engine engine;
        transaction(engine, folder);
        inPlace = recorder.log();
        EXPECT_EQ(recorder.syncsAside(), 0);
    }
    ASSERT_GE(inPlace.filter(QRegularExpression("^sync ")).size(), 4) << inPlace.join('\n').toStdString();

    makeTables(folder, 2);
    HeldSyncs held(true);
    int turns = 0;
    Engine engine;
    {
        const platform::WaitPump pump([&] {
            ++turns;
            held.letGo();
        });
        transaction(engine, folder);
    }
    EXPECT_FALSE(held.stuck()) << "a sync was not let go: the pump did not turn during it";
    EXPECT_EQ(held.log(), inPlace);
    const int syncs = int(inPlace.filter(QRegularExpression("^sync ")).size());
    EXPECT_EQ(held.syncsAside(), syncs);
    EXPECT_EQ(held.letGoCount(), syncs);
    EXPECT_GE(turns, syncs);
    for (int i = 0; i < 2; ++i) {
        auto t = engine.table(tablePath(folder, i));
        ASSERT_EQ(t->recordCount(), 3);
        EXPECT_EQ(t->value(0, 1).number, 7);
    }
    EXPECT_TRUE(testsupport::journalsLeft(folder).isEmpty());
}

// The pump turned during the commit's syncs starts a statement and a
// transaction on the same engine: both are refused, and the commit ends
// whole, with the rows of its own statements only.
TEST(EnginePump, StatementFromThePumpMidCommitIsRefused)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder, 2);
    Engine engine;
    Reentry reentry{engine, tablePath(folder, 0), 0, {}};
    {
        HeldSyncs held(true);
        const platform::WaitPump pump([&] {
            held.letGo();
            reentry();
        });
        transaction(engine, folder);
        EXPECT_FALSE(held.stuck());
        EXPECT_GE(held.letGoCount(), 4);
    }
    EXPECT_GE(reentry.refused, 8);
    EXPECT_TRUE(reentry.other.isEmpty()) << reentry.other.join('\n').toStdString();
    EXPECT_TRUE(testsupport::journalsLeft(folder).isEmpty());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(engine.table(tablePath(folder, i))->recordCount(), 3);
    // Once the commit is over the engine takes statements again.
    EXPECT_EQ(
        execute(engine, QStringLiteral("DELETE FROM \"%1\" WHERE IDDAT = 9").arg(tablePath(folder, 1))).rowsAffected,
        1);
}

// A statement that writes many rows turns the pump between them; what the
// pump starts meanwhile is refused and the statement's result is whole.
TEST(EnginePump, LongWritesTurnThePumpBetweenRows)
{
    struct Case {
        const char *name;
        std::function<int(Engine &, const QString &)> run; // rows affected
        int rowsAfter;
    };
    const int rows = 3000;
    const std::vector<Case> cases = {
        {"update",
         [](Engine &e, const QString &t) {
             return execute(e, QStringLiteral("UPDATE \"%1\" SET SUMA = 5").arg(t)).rowsAffected;
         },
         rows},
        {"delete",
         [](Engine &e, const QString &t) {
             return execute(e, QStringLiteral("DELETE FROM \"%1\" WHERE SUMA = 100").arg(t)).rowsAffected;
         },
         rows},
        {"append",
         [](Engine &e, const QString &t) {
             QVector<QVector<Value>> more;
             for (int r = 0; r < 10000; ++r) more.push_back({Value::fromNumber(r), Value::fromNumber(1)});
             return e.appendRows(t, {"IDDAT", "SUMA"}, more);
         },
         rows + 10000},
    };
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    for (const Case &c : cases) {
        makeTables(folder, rows);
        Engine engine;
        const QString table = tablePath(folder, 0);
        Reentry reentry{engine, table, 0, {}};
        int turns = 0;
        int affected = 0;
        {
            const platform::WaitPump::EveryIdle every;
            const platform::WaitPump pump([&] {
                ++turns;
                reentry();
            });
            affected = c.run(engine, table);
        }
        EXPECT_GE(turns, 2) << c.name;
        EXPECT_EQ(reentry.refused, 2 * turns) << c.name;
        EXPECT_TRUE(reentry.other.isEmpty()) << c.name << ": " << reentry.other.join('\n').toStdString();
        EXPECT_EQ(affected, c.name == std::string("append") ? 10000 : rows) << c.name;
        EXPECT_EQ(engine.table(table)->recordCount(), c.rowsAfter) << c.name;
        EXPECT_TRUE(testsupport::journalsLeft(folder).isEmpty()) << c.name;
    }
}
