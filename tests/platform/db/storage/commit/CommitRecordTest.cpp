// A transaction over several tables is all or nothing whatever the moment
// its process dies (a child killed before each of its file calls in turn),
// syncs in the order that keeps it so after a power cut, and every failure
// of a file call inside it is reported and left repairable.
#include "platform/db/Engine.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/commit/Journal.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;
using Call = filecalls::Call;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}, {"DENUM", 'C', 20, 0}};
const int kTables = 5;
const int kRows = 3;

QString tablePath(const QString &folder, int i) { return QStringLiteral("%1/T%2.dbf").arg(folder).arg(i); }

// The tables before the transaction, made once and written back each time.
void makeTables(const QString &folder)
{
    static QByteArray pristine;
    if (pristine.isEmpty()) {
        QDir().mkpath(folder);
        auto t = DbfTable::create(tablePath(folder, 0), kFields);
        for (int r = 0; r < kRows; ++r)
            t->append({Value::fromNumber(r + 1), Value::fromNumber(100), Value::fromText("rand")});
        t.reset();
        pristine = testsupport::readFile(tablePath(folder, 0));
    }
    QDir(folder).removeRecursively();
    QDir(folder + "-moved").removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < kTables; ++i) testsupport::writeFile(tablePath(folder, i), pristine);
}

// The transaction: in every table the first row's SUMA becomes 7 and a row
// is appended; table 2 gets a second statement. Locked ahead, as a money
// operation does: every table locked first and its first row looked up,
// so that the first write sends every journal to the disk in one group.
void transaction(const QString &folder, int tables = kTables, bool lockedAhead = false)
{
    Engine engine;
    Engine::Transaction tx(engine);
    if (lockedAhead) {
        QStringList paths;
        for (int i = 0; i < tables; ++i) paths << tablePath(folder, i);
        engine.lockTablesForWrite(paths);
    }
    for (int i = 0; i < tables; ++i) {
        testsupport::Statement s(engine);
        auto t = s.write(tablePath(folder, i));
        if (lockedAhead) {
            EXPECT_EQ(t->lookup(0, Value::fromNumber(1)), QVector<int>{0});
        }
        t->update(0, 1, Value::fromNumber(7));
        t->append({Value::fromNumber(9), Value::fromNumber(1), Value::fromText("nou")});
        if (i == 2) t->update(1, 2, Value::fromText("schimbat"));
        s.commit();
    }
    tx.commit();
}

// Runs the transaction in a child killed at its k-th file call; the exit
// status (FaultInjector::kKilledExit when killed).
int runKilledAt(const QString &folder, int k, int tables = kTables, bool lockedAhead = false)
{
    const pid_t pid = fork();
    if (pid == 0) {
        FaultInjector kill(FaultInjector::Action::Kill, k);
        try {
            transaction(folder, tables, lockedAhead);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 1: every table holds the transaction, 0: none does, -1: anything else.
int stateOf(const QString &folder, int tables = kTables)
{
    int whole = 0, none = 0;
    for (int i = 0; i < tables; ++i) {
        auto t = DbfTable::open(tablePath(folder, i));
        const bool changed = t->recordCount() == kRows + 1 && t->value(0, 1).number == 7
                             && t->value(kRows, 1).number == 1
                             && (i != 2 || t->value(1, 2).text == QStringLiteral("schimbat"));
        const bool before =
            t->recordCount() == kRows && t->value(0, 1).number == 100 && t->value(1, 2).text == QStringLiteral("rand");
        whole += changed;
        none += before;
    }
    return whole == tables ? 1 : none == tables ? 0 : -1;
}

QStringList leftovers(const QString &folder) { return testsupport::journalsLeft(folder); }

// The file call (counted as a kill point is) of a transaction of two tables
// that empties its record: the commit.
int recordEmptiedAt(const QString &folder)
{
    makeTables(folder);
    FaultInjector recorder;
    recorder.setRecording(true);
    transaction(folder, 2);
    return int(recorder.log().indexOf("truncate T0.dbf-tx-journal")) + 1;
}

} // namespace

// Each time the folder is opened again under another path (renamed, as a
// share mounted elsewhere or a folder restored elsewhere is). The folder
// holds no journal file at first, or the emptied ones an earlier
// transaction left, which this one takes: cut to nothing, or marked with
// the entries of an earlier, longer transaction behind the mark, whose
// originals (rows of 556) no state of these tables holds.
// Guards R3, R4, R5, R7, R12 and R13 at every file call.
TEST(CommitRecord, FiveTablesKilledAtEveryFileCallAreAllOrNothing)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    QMap<QString, QByteArray> marked; // file name -> what the earlier transaction left
    {
        makeTables(folder);
        Engine engine;
        for (int i = 0; i < kTables; ++i) {
            testsupport::Statement s(engine);
            auto t = s.write(tablePath(folder, i));
            for (int r = 0; r < 200; ++r)
                t->append({Value::fromNumber(9), Value::fromNumber(556), Value::fromText("vechi")});
            s.commit();
        }
        Engine::Transaction tx(engine);
        for (int i = 0; i < kTables; ++i) {
            testsupport::Statement s(engine);
            auto t = s.write(tablePath(folder, i));
            for (int r = 0; r < t->recordCount(); ++r) t->update(r, 2, Value::fromText("vechi2"));
            s.commit();
        }
        tx.commit();
        for (const QString &name : QDir(folder).entryList({"*-journal"}, QDir::Files)) {
            marked.insert(name, testsupport::readFile(QDir(folder).filePath(name)));
            ASSERT_TRUE(marked[name].startsWith("BRLEMPTY")) << name.toStdString();
            ASSERT_GT(marked[name].size(), name.endsWith("tx-journal") ? 100 : 4000) << name.toStdString();
        }
        ASSERT_EQ(marked.size(), kTables + 1);
    }
    for (const auto &[emptied, lockedAhead] :
         {std::pair{0, false}, std::pair{1, false}, std::pair{2, false}, std::pair{0, true}, std::pair{2, true}}) {
        SCOPED_TRACE(emptied == 0 ? "no files there" : emptied == 1 ? "emptied files there" : "marked files there");
        SCOPED_TRACE(lockedAhead ? "locked ahead, journals synced in one group" : "locked table by table");
        const auto prepare = [&] {
            makeTables(folder);
            if (emptied == 1) {
                for (int i = 0; i < kTables; ++i) testsupport::writeFile(tablePath(folder, i) + "-journal", {});
                testsupport::writeFile(tablePath(folder, 0) + "-tx-journal", {});
            } else if (emptied == 2) {
                for (auto it = marked.cbegin(); it != marked.cend(); ++it)
                    testsupport::writeFile(QDir(folder).filePath(it.key()), it.value());
            }
        };
        prepare();
        int calls = 0;
        {
            FaultInjector count;
            transaction(folder, kTables, lockedAhead);
            calls = count.calls();
        }
        ASSERT_EQ(stateOf(folder), 1);
        ASSERT_GT(calls, 30);
        bool sawOld = false, sawNew = false;
        for (int k = 1; k <= calls; ++k) {
            prepare();
            ASSERT_EQ(runKilledAt(folder, k, kTables, lockedAhead), FaultInjector::kKilledExit) << "call " << k;
            const QString moved = folder + "-moved";
            ASSERT_TRUE(QDir().rename(folder, moved));
            // Reopened in turn from a different table each time.
            Engine engine;
            for (int i = 0; i < kTables; ++i) engine.table(tablePath(moved, (i + k) % kTables));
            engine.closeAll();
            const int state = stateOf(moved);
            ASSERT_NE(state, -1) << "killed at file call " << k << " of " << calls;
            EXPECT_TRUE(leftovers(moved).isEmpty()) << "call " << k << ": " << leftovers(moved).join(' ').toStdString();
            (state == 1 ? sawNew : sawOld) = true;
        }
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawNew);
    }
}

// The folder as python's dbf module reads it once opened again, after a kill
// before the journals name the commit record and one after it is removed.
// Guards R5.
TEST(CommitRecord, RepairedFolderReadsTheSameFromOutside)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    int calls = 0;
    QStringList log;
    {
        FaultInjector count;
        count.setRecording(true);
        transaction(folder);
        calls = count.calls();
        log = count.log();
    }
    const int recordAt = int(log.indexOf(QStringLiteral("sync T0.dbf-tx-journal"))) + 1;
    ASSERT_GT(recordAt, 0);
    const char *script = R"(
import dbf, sys
out = []
for i in range(5):
    t = dbf.Table(sys.argv[1] + '/T%d.dbf' % i)
    t.open()
    out.append('%d:%d' % (len(t), int(t[0].suma)))
    t.close()
print(' '.join(out))
)";
    for (int k : {recordAt + 1, calls - 3}) {
        makeTables(folder);
        ASSERT_EQ(runKilledAt(folder, k), FaultInjector::kKilledExit);
        {
            Engine engine; // the folder opened again
            for (int i = kTables - 1; i >= 0; --i) engine.table(tablePath(folder, i));
        }
        const auto r = testsupport::runPython(script, {folder});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString expected = k == recordAt + 1 ? "3:100 3:100 3:100 3:100 3:100" : "4:7 4:7 4:7 4:7 4:7";
        EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), expected) << "call " << k;
    }
}

// The order that survives a power cut: a table is written only after its
// journal's bytes (and a new journal's name) are synced; the commit record
// is synced before a journal names it; every table is synced before the
// record is emptied; the journals are emptied after it. A second
// transaction takes the emptied files as they are: nothing is made or
// removed, and the folder is not synced again.
// Guards R2, R3, R4, R7 and R12.
TEST(CommitRecord, FileCallsComeInTheOrderThatSurvivesAPowerCut)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    const QString dir = QFileInfo(folder).fileName();
    QMap<QString, qint64> keptSizes;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QStringList log;
        {
            FaultInjector recorder;
            recorder.setRecording(true);
            transaction(folder, 2);
            log = recorder.log();
        }
        auto at = [&](const QString &line, int from = 0) { return int(log.indexOf(line, from)); };
        auto lastBefore = [&](const QString &line, int before) { return int(log.lastIndexOf(line, before)); };
        for (const QString t : {"T0.dbf", "T1.dbf"}) {
            const QString j = t + "-journal";
            for (int i = 0; i < log.size(); ++i) {
                if (log[i] != "write " + t) continue;
                // Every journal write before it is synced before it.
                const int lastJournalWrite = lastBefore("write " + j, i);
                ASSERT_GE(lastJournalWrite, 0) << t.toStdString();
                const int sync = at("sync " + j, lastJournalWrite);
                EXPECT_TRUE(sync > lastJournalWrite && sync < i) << log.join('\n').toStdString();
            }
            if (round == 0) {
                const int created = at("open " + j);
                EXPECT_LT(at("sync " + dir, created), at("write " + t)) << log.join('\n').toStdString();
            }
        }
        const QString record = "T0.dbf-tx-journal";
        const int recordSynced = at("sync " + record);
        ASSERT_GE(recordSynced, 0) << log.join('\n').toStdString();
        if (round == 0) {
            // The record's name lasts before the first table is written.
            ASSERT_GE(at("open " + record), 0) << log.join('\n').toStdString();
            EXPECT_LT(at("sync " + dir, at("open " + record)), at("write T0.dbf")) << log.join('\n').toStdString();
        }
        // T1 joins after the record was made: listed, durably, before its
        // journal names the record.
        const int laterJournal = at("write T1.dbf-journal");
        const int listed = lastBefore("write " + record, laterJournal);
        EXPECT_GT(listed, recordSynced) << log.join('\n').toStdString();
        EXPECT_LT(at("sync " + record, listed), laterJournal);
        const int emptied = at("truncate " + record);
        ASSERT_GT(emptied, recordSynced) << log.join('\n').toStdString();
        EXPECT_GT(at("sync " + record, emptied), emptied);
        for (const QString t : {"T0.dbf", "T1.dbf"}) {
            const QString j = t + "-journal";
            const int named = lastBefore("write " + j, emptied);
            EXPECT_GT(at("write " + t), recordSynced) << "no table is written before its record is durable";
            EXPECT_LT(at("sync " + j, named), emptied);
            EXPECT_LT(lastBefore("sync " + t, emptied), emptied);
            EXPECT_GT(lastBefore("sync " + t, emptied), lastBefore("write " + t, emptied));
            EXPECT_GT(at("truncate " + j), emptied);
        }
        if (round == 1) {
            EXPECT_EQ(at("sync " + dir), -1) << log.join('\n').toStdString();
            for (const QString &line : log) EXPECT_FALSE(line.startsWith("unlink")) << line.toStdString();
        }
        // Emptied by the mark, the files keep what they hold: the next
        // transaction writes over them and is never cut short of them.
        QMap<QString, qint64> sizes;
        for (const QString name : {"T0.dbf-journal", "T1.dbf-journal", "T0.dbf-tx-journal"}) {
            const QString path = QDir(folder).filePath(name);
            EXPECT_TRUE(testsupport::readFile(path).startsWith("BRLEMPTY")) << name.toStdString();
            sizes.insert(name, QFileInfo(path).size());
            if (round == 1) {
                EXPECT_GE(sizes[name], keptSizes.value(name)) << name.toStdString();
            }
        }
        keptSizes = sizes;
        EXPECT_TRUE(testsupport::journalsLeft(folder).isEmpty());
        for (int i = 0; i < 2; ++i) EXPECT_EQ(DbfTable::open(tablePath(folder, i))->recordCount(), kRows + 1 + round);
    }
}

// Tables locked ahead, as a money operation locks them, whose rows were
// looked up under the locks: the record and every journal, with the header,
// the looked-up rows and the last page of each table saved ahead, are
// written and synced together before the first table is written, and no
// journal waits on a sync of its own after.
// Guards R2 and R3.
TEST(CommitRecord, TablesLockedAheadSyncTheirJournalsInOneGroup)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    QStringList log;
    {
        FaultInjector recorder;
        recorder.setRecording(true);
        transaction(folder, 3, true);
        log = recorder.log();
    }
    ASSERT_EQ(stateOf(folder, 3), 1);
    const QString all = log.join('\n');
    const int firstTableWrite = int(log.indexOf(QRegularExpression("^write T\\d\\.dbf$")));
    ASSERT_GT(firstTableWrite, 0) << all.toStdString();
    const QString record = "sync T0.dbf-tx-journal";
    EXPECT_EQ(log.mid(0, firstTableWrite).count("write T0.dbf-tx-journal"), 1) << "the record in one write";
    EXPECT_LT(log.indexOf(record), firstTableWrite) << all.toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString journal = QStringLiteral("T%1.dbf-journal").arg(i);
        const int written = int(log.indexOf("write " + journal));
        EXPECT_TRUE(written >= 0 && written < log.indexOf(record)) << "written before any sync: " << i;
        EXPECT_LT(log.indexOf("sync " + journal), firstTableWrite) << all.toStdString();
        EXPECT_EQ(log.indexOf("sync " + journal, firstTableWrite), -1) << all.toStdString();
    }
}

// A batch takes the journal the one before it emptied. Its name is synced
// with the folder unless this process did so for this very file: one made
// again under the name (as another workstation would) is synced first.
// Guards R2 and R12.
TEST(CommitRecord, ATakenJournalsNameIsSyncedUnlessKnownToLast)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    const QString table = tablePath(folder, 0), journal = table + "-journal";
    const QString dir = QFileInfo(folder).fileName();
    int value = 10;
    auto folderSyncsOfAWrite = [&] {
        FaultInjector recorder;
        recorder.setRecording(true);
        DbfTable::open(table)->update(0, 1, Value::fromNumber(++value));
        return int(recorder.log().count("sync " + dir));
    };
    EXPECT_EQ(folderSyncsOfAWrite(), 1); // made
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_FALSE(testsupport::journalLeft(journal));
    EXPECT_EQ(folderSyncsOfAWrite(), 0); // taken, known
    QFile::remove(journal);
    testsupport::writeFile(journal, {});
    EXPECT_EQ(folderSyncsOfAWrite(), 1); // taken, made by another
    EXPECT_EQ(folderSyncsOfAWrite(), 0);
    EXPECT_EQ(DbfTable::open(table)->value(0, 1).number, value);
}

// A journal whose commit record is gone belongs to a committed transaction:
// removed, never replayed. One whose record is there is rolled back with
// every other journal the record names.
// Guards R5 and R7.
TEST(CommitRecord, JournalIsJudgedByItsRecord)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    const int removed = recordEmptiedAt(folder);
    // Killed just after the record went: committed.
    makeTables(folder);
    runKilledAt(folder, removed + 1, 2);
    EXPECT_TRUE(testsupport::journalLeft(tablePath(folder, 0) + "-journal"));
    EXPECT_FALSE(testsupport::journalLeft(tablePath(folder, 0) + "-tx-journal"));
    EXPECT_EQ(stateOf(folder, 2), 1); // opening put nothing back
    EXPECT_TRUE(leftovers(folder).isEmpty());
    // Killed just before: the record stays, and opening table 1 alone puts
    // table 0 back too.
    makeTables(folder);
    runKilledAt(folder, removed, 2);
    ASSERT_TRUE(testsupport::journalLeft(tablePath(folder, 0) + "-tx-journal"));
    DbfTable::open(tablePath(folder, 1));
    EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();
    EXPECT_EQ(stateOf(folder, 2), 0);
}

// Guards R6: a dead writer's record is finished only under the write lock
// of the table it is named for. While another holds table 0's, opening
// table 1 puts table 1 back and leaves the record and table 0's journal;
// once it is let go, opening table 0 puts it back and the record goes.
TEST(CommitRecord, ARecordIsFinishedOnlyUnderItsTablesLock)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    const int emptied = recordEmptiedAt(folder);
    makeTables(folder);
    runKilledAt(folder, emptied, 2);
    const QString record = tablePath(folder, 0) + "-tx-journal";
    ASSERT_TRUE(testsupport::journalLeft(record));
    {
        const int fd = ::open(QFile::encodeName(tablePath(folder, 0)).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        FileLock other(fd);
        ASSERT_TRUE(other.tryLock(FileLock::kStatementRegion, FileLock::Write));
        auto t1 = DbfTable::open(tablePath(folder, 1));
        EXPECT_EQ(t1->recordCount(), kRows);
        EXPECT_FALSE(testsupport::journalLeft(tablePath(folder, 1) + "-journal"));
        EXPECT_TRUE(testsupport::journalLeft(record));
        EXPECT_TRUE(testsupport::journalLeft(tablePath(folder, 0) + "-journal"));
        ::close(fd);
    }
    EXPECT_EQ(stateOf(folder, 2), 0);
    EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();
}

// ---- failures ----------------------------------------------------------------

namespace {

struct FailCase {
    const char *name;
    QSet<Call> calls;
    int error;
    int tables;
    const char *reason;
};

} // namespace

// A file call failing inside a transaction (the disk full, an I/O error, a
// folder that no longer lets files be removed): the error names the table
// or file and the system's reason; nothing stands half way, and once the
// fault is gone the next open leaves the folder all or nothing.
TEST(CommitRecord, FailedFileCallsAreReportedAndRepairable)
{
    const FailCase cases[] = {
        {"journal write", {Call::Write}, EIO, 1, "Input/output error"},
        {"journal sync", {Call::Sync}, ENOSPC, 3, "No space left on device"},
        {"emptying and unlink, one table", {Call::Truncate, Call::Unlink}, EACCES, 1, "Permission denied"},
        {"emptying and unlink, five tables", {Call::Truncate, Call::Unlink}, EACCES, 5, "Permission denied"},
        {"emptying and unlink, three tables, I/O error", {Call::Truncate, Call::Unlink}, EIO, 3, "Input/output error"},
        {"journal creation", {Call::Open}, EACCES, 2, "Permission denied"},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchHome home;
        const QString folder = home.file("data");
        makeTables(folder);
        Engine engine;
        for (int i = 0; i < c.tables; ++i) engine.table(tablePath(folder, i)); // opened before the fault
        QString message;
        {
            FaultInjector fault(FaultInjector::Action::Fail, 1, c.error);
            fault.onlyCalls(c.calls);
            fault.setLasting(true);
            try {
                Engine::Transaction tx(engine);
                for (int i = 0; i < c.tables; ++i) {
                    testsupport::Statement s(engine);
                    auto t = s.write(tablePath(folder, i));
                    t->update(0, 1, Value::fromNumber(7));
                    s.commit();
                }
                tx.commit();
            } catch (const DbError &e) {
                message = e.message();
            }
            ASSERT_FALSE(message.isEmpty());
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
            EXPECT_TRUE(message.contains(".dbf")) << message.toStdString();
            // No table is left locked or inside a batch by the failure.
            for (int i = 0; i < c.tables; ++i) EXPECT_FALSE(engine.table(tablePath(folder, i))->inWrite());
            if (c.calls.contains(Call::Unlink)) {
                // Writes stop until the engine opens its tables again.
                EXPECT_THROW(
                    {
                        testsupport::Statement s(engine);
                        s.write(tablePath(folder, 0));
                    },
                    DbError);
                EXPECT_TRUE(engine.stoppedReason().contains(c.reason)) << engine.stoppedReason().toStdString();
            }
        }
        // Another writer is not kept out.
        Engine other;
        {
            testsupport::Statement s(other);
            s.write(tablePath(folder, c.tables - 1));
            s.commit();
        }
        engine.closeAll();
        for (int i = 0; i < c.tables; ++i) engine.table(tablePath(folder, i));
        engine.closeAll();
        EXPECT_EQ(stateOf(folder, c.tables), 0);
        EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();
    }
}

// The share was read-only when the table was first opened: once it can be
// written again, the handle writes without waiting for a lock.
TEST(CommitRecord, ReadOnlyHandleIsReopenedForWriting)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    Engine engine;
    {
        FaultInjector readOnly(FaultInjector::Action::Fail, 1, EACCES); // the read-write open only
        readOnly.onlyCalls({Call::Open});
        engine.table(tablePath(folder, 0));
    }
    testsupport::Statement s(engine);
    s.write(tablePath(folder, 0))->update(0, 1, Value::fromNumber(5));
    s.commit();
    EXPECT_EQ(DbfTable::open(tablePath(folder, 0))->value(0, 1).number, 5);
}

// An index file half written by a process that died is removed when the
// folder's tables are next opened.
TEST(CommitRecord, IndexTempFilesOfDeadWritersAreRemoved)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0); // a pid that is surely gone
    const QString dead = QStringLiteral("%1/T0.dbf-IDDAT.%2.1.tmp-index").arg(folder).arg(pid);
    const QString live = QStringLiteral("%1/T0.dbf-SUMA.%2.1.tmp-index").arg(folder).arg(getpid());
    testsupport::writeFile(dead, "half");
    testsupport::writeFile(live, "being written");
    Engine engine;
    engine.table(tablePath(folder, 0));
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(live));
}

// A table deleted while its journal stayed (a work table of a process that
// died) is made again under the same name: the old journal is not its own.
TEST(CommitRecord, JournalOfAnEarlierFileIsRemovedWhenTheTableIsMadeAgain)
{
    testsupport::ScratchHome home;
    const QString path = home.file("IncTi0.dbf");
    {
        auto t = DbfTable::create(path, kFields);
        for (int r = 0; r < 20; ++r) t->append({Value::fromNumber(r), Value::fromNumber(1), Value::fromText("x")});
        t->beginWrite();
        t->update(19, 1, Value::fromNumber(2));
        testsupport::writeFile(home.file("left-journal"), testsupport::readFile(Journal::pathFor(path)));
        t->rollbackWrite();
    }
    QFile::remove(path);
    QFile::rename(home.file("left-journal"), Journal::pathFor(path));
    Engine engine;
    engine.createTable(path, kFields);
    EXPECT_FALSE(QFile::exists(Journal::pathFor(path)));
    testsupport::Statement s(engine);
    EXPECT_EQ(s.write(path)->append({Value::fromNumber(1), Value::fromNumber(1), Value::fromText("nou")}), 0);
    s.commit();
}

// A commit syncs only what its order needs: each table and its journal
// once, the commit record when written and when emptied, and the folder
// for the names made (the record and the journals together).
// Guards R12.
TEST(CommitRecord, ACommitSyncsEachTableAndJournalOnce)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    for (int tables : {1, 3, 5}) {
        SCOPED_TRACE(tables);
        FaultInjector recorder;
        recorder.setRecording(true);
        {
            Engine engine;
            Engine::Transaction tx(engine);
            QStringList paths;
            for (int i = 0; i < tables; ++i) paths << tablePath(folder, i);
            engine.lockTablesForWrite(paths);
            for (int i = 0; i < tables; ++i) {
                testsupport::Statement s(engine);
                auto t = s.write(tablePath(folder, i));
                t->update(0, 1, Value::fromNumber(7 + tables));
                t->append({Value::fromNumber(9), Value::fromNumber(1), Value::fromText("nou")});
                s.commit();
            }
            tx.commit();
        }
        const QString dir = QFileInfo(folder).fileName();
        int fileSyncs = 0, folderSyncs = 0;
        for (const QString &line : recorder.log())
            if (line.startsWith("sync ")) ++(line == "sync " + dir ? folderSyncs : fileSyncs);
        EXPECT_LE(fileSyncs, 2 * tables + 2) << recorder.log().join('\n').toStdString();
        EXPECT_LE(folderSyncs, 1) << recorder.log().join('\n').toStdString();
        EXPECT_EQ(DbfTable::open(tablePath(folder, tables - 1))->value(0, 1).number, 7 + tables);
    }
}

// A journal grown past 1 MiB (a statement over a large table) is cut to
// nothing when emptied rather than marked: it does not hold its disk space
// from one batch to the next. A small one keeps its bytes behind the mark.
// Guards R12.
TEST(CommitRecord, AJournalGrownPastAMebibyteIsCutWhenEmptied)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Mare.dbf"), journal = Journal::pathFor(path);
    {
        auto t = DbfTable::create(path, kFields);
        for (int r = 0; r < 30000; ++r)
            t->append({Value::fromNumber(r), Value::fromNumber(1), Value::fromText("rand")});
    }
    Engine engine;
    const auto setAll = [&](int rows, int value) {
        testsupport::Statement s(engine);
        auto t = s.write(path);
        for (int r = 0; r < rows; ++r) t->update(r, 1, Value::fromNumber(value));
        s.commit();
    };
    setAll(3, 5);
    EXPECT_TRUE(testsupport::readFile(journal).startsWith("BRLEMPTY"));
    setAll(30000, 6);
    EXPECT_EQ(QFileInfo(journal).size(), 0);
    setAll(3, 7);
    EXPECT_TRUE(testsupport::readFile(journal).startsWith("BRLEMPTY"));
    EXPECT_LT(QFileInfo(journal).size(), 64 * 1024);
    engine.closeAll();
    auto t = DbfTable::open(path);
    EXPECT_EQ(t->value(0, 1).number, 7);
    EXPECT_EQ(t->value(29999, 1).number, 6);
}

// The share read-only for a moment while a transaction ends (its journals
// cannot be emptied or removed, or the tables cannot be written back): once
// it can be written again, the next transaction of the same engine repairs
// what was left and goes on.
TEST(CommitRecord, APassingFaultPassesWithTheNextWrite)
{
    for (const Call call : {Call::Truncate, Call::Sync}) {
        SCOPED_TRACE(filecalls::callName(call));
        testsupport::ScratchHome home;
        const QString folder = home.file("data");
        makeTables(folder);
        Engine engine;
        auto twoTables = [&](int row, int value) {
            Engine::Transaction tx(engine);
            for (int i = 0; i < 2; ++i) {
                testsupport::Statement s(engine);
                s.write(tablePath(folder, i))->update(row, 1, Value::fromNumber(value));
                s.commit();
            }
            tx.commit();
        };
        // From the first call of the kind at the commit: the record's
        // emptying, or the sync of the first table (counted in a
        // transaction that, as the failing one, finds the files it takes).
        int k = 1;
        twoTables(2, 3);
        if (call == Call::Sync) {
            FaultInjector recorder;
            recorder.onlyCalls({Call::Sync});
            recorder.setRecording(true);
            twoTables(2, 4);
            k = int(recorder.log().indexOf("sync T0.dbf")) + 1;
            ASSERT_GT(k, 0);
        }
        {
            FaultInjector readOnly(FaultInjector::Action::Fail, k, EROFS);
            if (call == Call::Truncate) readOnly.onlyCalls({Call::Truncate, Call::Unlink});
            else readOnly.onlyCalls({call});
            readOnly.setLasting(true);
            EXPECT_THROW(twoTables(0, 5), DbError);
            EXPECT_FALSE(engine.stoppedReason().isEmpty());
        }
        twoTables(1, 6);
        EXPECT_TRUE(engine.stoppedReason().isEmpty());
        engine.closeAll();
        for (int i = 0; i < 2; ++i) {
            auto t = DbfTable::open(tablePath(folder, i));
            EXPECT_EQ(t->value(1, 1).number, 6);
        }
        EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();
    }
}

namespace {

// A share that answers a retried unlink with ENOENT: the file is removed,
// the call reports it missing.
class RetriedUnlink : public filecalls::Hook {
public:
    RetriedUnlink() { filecalls::setHook(this); }
    ~RetriedUnlink() override { filecalls::setHook(nullptr); }
    int before(Call call, const QString &file) override
    {
        if (call != Call::Unlink) return 0;
        QFile::remove(file);
        return ENOENT;
    }
};

} // namespace

// Gone after our own unlink is removed: the transaction stands.
TEST(CommitRecord, AnUnlinkAnsweredWithNoSuchFileHasRemoved)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    makeTables(folder);
    {
        RetriedUnlink share;
        transaction(folder, 2);
    }
    EXPECT_EQ(stateOf(folder, 2), 1);
    EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();
}
