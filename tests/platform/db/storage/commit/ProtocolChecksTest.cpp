// The rules of the commit protocol checked at run time (Protocol.h,
// commit::require): each broken on purpose, by driving the storage in a
// wrong order, is refused with an error naming it, and what was written is
// undone. And the rollback order the check of R6 holds the engine to.
#include "platform/db/Engine.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/commit/CommitRecord.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace db;
using Call = filecalls::Call;

namespace {

const QVector<FieldDef> kFields = {{"IDGOS", 'N', 11, 0}, {"SUMA", 'N', 7, 0}};

// Two tables of one folder, each of two rows.
struct Tables {
    testsupport::ScratchHome home;
    QStringList paths;
    QList<QByteArray> before;
    Tables()
    {
        for (const char *name : {"A.dbf", "B.dbf"}) {
            const QString p = home.file(name);
            auto t = DbfTable::create(p, kFields);
            for (int r = 0; r < 2; ++r) t->append({Value::fromNumber(r + 1), Value::fromNumber(100)});
            paths << p;
        }
        for (const QString &p : paths) before << testsupport::readFile(p);
    }
    // Each table opened afresh (which puts back or removes what a batch
    // left) is as it was, and nothing is left beside it.
    void expectWhole() const
    {
        for (int i = 0; i < paths.size(); ++i) {
            auto t = DbfTable::open(paths[i]);
            t->beginRead();
            t->endRead();
            EXPECT_EQ(testsupport::readFile(paths[i]), before[i]) << paths[i].toStdString();
        }
        const QStringList left = testsupport::journalsLeft(home.path());
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
};

// The storage of one transaction over both tables, as the engine drives it.
struct Batches {
    commit::CommitRecord record; // outlives the batches
    std::unique_ptr<DbfTable> a, b;
    explicit Batches(const Tables &tables) : a(DbfTable::open(tables.paths[0])), b(DbfTable::open(tables.paths[1])) {}
    // Both tables locked in the record and written, A first: the record is
    // named for A.
    void write()
    {
        a->beginWrite(-1, &record);
        b->beginWrite(-1, &record);
        a->update(0, 1, Value::fromNumber(7));
        b->update(0, 1, Value::fromNumber(7));
    }
    // What a failed batch leaves is put back; the record, left to the next
    // opener of A, goes there.
    void undo()
    {
        for (DbfTable *t : {b.get(), a.get()})
            if (t->inWrite()) t->rollbackWrite();
    }
};

bool namesRule(const QString &message, const char *rule)
{
    return QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(rule))).match(message).hasMatch();
}

struct WrongOrder {
    const char *name;
    const char *rule;
    std::function<void(Batches &)> steps; // the last one is to be refused
};

} // namespace

// Guards R4, R6, R7 and R11.
TEST(ProtocolChecks, AWriteInTheWrongOrderIsRefusedNamingItsRuleAndUndone)
{
    const WrongOrder cases[] = {
        {"the commit point with a table not synced", "R4",
         [](Batches &x) {
             x.write();
             x.a->prepareCommit();
             x.record.commitPoint();
         }},
        {"the commit point with a table written after its sync", "R4",
         [](Batches &x) {
             x.write();
             x.a->prepareCommit();
             x.b->prepareCommit();
             x.b->update(1, 1, Value::fromNumber(8));
             x.record.commitPoint();
         }},
        {"the record removed after its table's lock went", "R6",
         [](Batches &x) {
             x.write();
             x.b->rollbackWrite();
             x.a->rollbackWrite();
             x.record.discard();
         }},
        {"the commit point after the record's table let go", "R6",
         [](Batches &x) {
             x.write();
             x.a->rollbackWrite();
             x.b->prepareCommit();
             x.record.commitPoint();
         }},
        {"a journal emptied before its table is synced", "R7",
         [](Batches &x) {
             x.a->beginWrite();
             x.a->update(0, 1, Value::fromNumber(7));
             x.a->finishCommit();
         }},
        {"a table turned scratch in the middle of a batch", "R11",
         [](Batches &x) {
             x.a->beginWrite();
             x.a->update(0, 1, Value::fromNumber(7));
             x.a->setScratch(true);
         }},
        {"a scratch table turned a data table in the middle of a batch", "R11",
         [](Batches &x) {
             x.a->setScratch(true);
             x.a->beginWrite();
             x.a->update(0, 1, Value::fromNumber(7));
             x.a->setScratch(false);
         }},
    };
    for (const WrongOrder &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables;
        {
            Batches x(tables);
            QString message;
            try {
                c.steps(x);
            } catch (const DbError &e) {
                message = e.message();
            }
            EXPECT_TRUE(namesRule(message, c.rule)) << message.toStdString();
            x.undo();
        }
        tables.expectWhole();
    }
}

namespace {

// At each removal of a commit record, whether the statement write lock of
// the table it is named for was free; a table's next sync fails when asked.
class RecordRemovals : public filecalls::Hook {
public:
    RecordRemovals() : m_previous(filecalls::g_hook) { filecalls::setHook(this); }
    ~RecordRemovals() override { filecalls::setHook(m_previous); }
    int before(Call call, const QString &file) override
    {
        if (call == Call::Sync && !failSync.isEmpty() && file == failSync) {
            failSync.clear(); // once
            return EIO;
        }
        if (call == Call::Unlink && file.endsWith(QLatin1String("-tx-journal"))) {
            ++removed;
            const QString table = file.chopped(int(qstrlen("-tx-journal")));
            const int fd = ::open(QFile::encodeName(table).constData(), O_RDWR | O_CLOEXEC);
            if (fd >= 0 && FileLock(fd).tryLock(FileLock::kStatementRegion, FileLock::Write)) ++unguarded;
            if (fd >= 0) ::close(fd); // lets go of what it took
        }
        return m_previous ? m_previous->before(call, file) : 0;
    }
    QString failSync;
    int removed = 0;
    int unguarded = 0;

private:
    filecalls::Hook *m_previous;
};

struct Rollback {
    const char *name;
    std::function<void(Engine &, const QStringList &, RecordRemovals &)> steps;
};

void writeIn(Engine &engine, const QString &path, bool commit = true)
{
    testsupport::Statement s(engine);
    s.write(path)->update(0, 1, Value::fromNumber(7));
    if (commit) s.commit();
}

} // namespace

// Guards R6: however a transaction is undone, its record goes while the
// table it is named for (written first) is still locked for writing, so
// that no other writer of that table finds the record ended and makes its
// own under the name meanwhile.
TEST(ProtocolChecks, AnUndoneTransactionRemovesItsRecordUnderItsTablesLock)
{
    const Rollback cases[] = {
        {"rolled back",
         [](Engine &e, const QStringList &p, RecordRemovals &) {
             Engine::Transaction tx(e);
             writeIn(e, p[0]);
             writeIn(e, p[1]);
         }},
        {"its first statement failed",
         [](Engine &e, const QStringList &p, RecordRemovals &) {
             Engine::Transaction tx(e);
             writeIn(e, p[0], false);
         }},
        {"a later statement failed",
         [](Engine &e, const QStringList &p, RecordRemovals &) {
             Engine::Transaction tx(e);
             writeIn(e, p[0]);
             writeIn(e, p[1], false);
         }},
        {"its commit failed at a table's sync",
         [](Engine &e, const QStringList &p, RecordRemovals &watch) {
             Engine::Transaction tx(e);
             writeIn(e, p[0]);
             writeIn(e, p[1]);
             watch.failSync = p[1];
             EXPECT_THROW(tx.commit(), DbError);
         }},
    };
    for (const Rollback &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables;
        {
            Engine engine;
            RecordRemovals watch;
            c.steps(engine, tables.paths, watch);
            EXPECT_FALSE(engine.inTransaction());
            EXPECT_EQ(watch.removed, 1);
            EXPECT_EQ(watch.unguarded, 0);
        }
        tables.expectWhole();
    }
}
