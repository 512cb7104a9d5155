// The data folder is a share anyone may write: what lies under the names of
// the engine's journals and commit records is never followed, waited on or
// trusted to name files outside the folder; readers that find a dead
// writer's journal put the table back instead of reading through it; and a
// handle reopened for writing never lets its statement's lock go.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/commit/Journal.h"
#include "support/Files.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTranslator>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace db;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}};

QByteArray i64(qint64 v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
QByteArray i32(qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }

void makeTable(const QString &path)
{
    auto t = DbfTable::create(path, kFields);
    for (int r = 0; r < 3; ++r) t->append({Value::fromNumber(r + 1), Value::fromNumber(100)});
}

// A journal and a commit record as the engine's earlier version wrote them,
// naming each other and their files by absolute path.
QByteArray oldJournal(qint64 originalSize, const QByteArray &entry, qint64 at, const QByteArray &nonce,
                      const QString &record)
{
    const QByteArray name = nonce + record.toUtf8();
    return "BRLJRNL1" + i64(originalSize) + i64(at) + i32(qint32(entry.size())) + entry + i64(-1)
           + i32(qint32(name.size())) + name;
}
QByteArray oldRecord(const QByteArray &nonce, const QStringList &journals, qint32 count = -1)
{
    QByteArray r = "BRLTXREC" + nonce + i32(count < 0 ? qint32(journals.size()) : count);
    for (const QString &j : journals) r += i32(qint32(j.toUtf8().size())) + j.toUtf8();
    return r;
}

// Runs f in a child, which writes its outcome ("ok" or the error's text).
pid_t startChild(const QString &resultFile, const std::function<void()> &f)
{
    QFile::remove(resultFile);
    const pid_t pid = fork();
    if (pid == 0) {
        QByteArray out = "ok";
        try {
            f();
        } catch (const DbError &e) {
            out = e.message().toUtf8();
        }
        writeFile(resultFile, out);
        _exit(0);
    }
    return pid;
}

// The child's outcome, or "waited" when it has not ended within limitMs
// (killed then).
QString awaitChild(pid_t pid, const QString &resultFile, int limitMs = 10000)
{
    for (int i = 0; i < limitMs / 10; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return QString::fromUtf8(readFile(resultFile));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return QStringLiteral("waited");
}

QString outcomeInChild(const QString &resultFile, const std::function<void()> &f)
{
    return awaitChild(startChild(resultFile, f), resultFile);
}

} // namespace

// Guards R8.
TEST(SharedFolder, NamesThatLeadOutsideTheFolderAreNeverFollowed)
{
    testsupport::ScratchHome home;
    const QString data = home.file("data"), outside = home.file("outside");
    const QString t0 = data + "/T0.dbf", t1 = data + "/T1.dbf", victim = outside + "/victim.dbf";
    const QString journal = Journal::pathFor(t0), record = Journal::recordPathFor(t0);
    const QByteArray nonce(16, 'n');
    enum Action { Read, Write, TwoTables };
    struct Case {
        const char *what;
        std::function<void()> plant;
        Action action;
        bool refused; // with a message naming the table
    };
    // A journal of the victim's, naming a record outside that lists it: what
    // a writer there would leave, for a record or journal of ours to name.
    const QString outsideRecord = outside + "/O.dbf-tx-journal";
    auto plantVictim = [&] {
        writeFile(victim + "-journal",
                  oldJournal(QFileInfo(victim).size(), QByteArray(8, 'X'), 100, nonce, outsideRecord));
        writeFile(outsideRecord, oldRecord(nonce, {victim + "-journal"}));
    };
    const Case cases[] = {
        {"journal: a link to a file outside", [&] { QFile::link(outside + "/secret.txt", journal); }, Read, true},
        {"journal: a dangling link", [&] { QFile::link(outside + "/new.txt", journal); }, Write, true},
        {"journal: a hard link to a file outside",
         [&] {
             ::link(QFile::encodeName(outside + "/secret.txt").constData(), QFile::encodeName(journal).constData());
         },
         Write, true},
        {"journal: a pipe", [&] { ::mkfifo(QFile::encodeName(journal).constData(), 0644); }, Read, true},
        {"journal: a folder", [&] { QDir().mkpath(journal); }, Write, true},
        {"record: a dangling link", [&] { QFile::link(outside + "/new.txt", record); }, TwoTables, true},
        {"record: a link to a file outside", [&] { QFile::link(outside + "/secret.txt", record); }, TwoTables, true},
        {"record: a pipe", [&] { ::mkfifo(QFile::encodeName(record).constData(), 0644); }, TwoTables, true},
        {"record: a folder", [&] { QDir().mkpath(record); }, TwoTables, true},
        {"record listing a journal outside by path",
         [&] {
             plantVictim();
             writeFile(record, oldRecord(nonce, {victim + "-journal"}));
         },
         Read, false},
        {"journal naming a record outside by path",
         [&] {
             plantVictim();
             writeFile(journal, oldJournal(QFileInfo(t0).size(), QByteArray(8, 'Y'), 100, nonce, outsideRecord));
         },
         Read, false},
        {"record of 2^31 empty names",
         [&] {
             QByteArray r = oldRecord(nonce, {}, std::numeric_limits<qint32>::max());
             r.resize(r.size() + (8 << 20));
             writeFile(record, r);
         },
         Read, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &d : {data, outside}) QDir(d).removeRecursively();
        QDir().mkpath(data);
        QDir().mkpath(outside);
        makeTable(t0);
        makeTable(t1);
        makeTable(victim);
        writeFile(outside + "/secret.txt", "export PATH=/tmp/x:$PATH\n");
        // What lies under the names takes the place of the files the
        // engine emptied there.
        QFile::remove(journal);
        QFile::remove(record);
        c.plant();
        const QMap<QString, QByteArray> before = testsupport::tree(outside);
        const QString outcome = outcomeInChild(home.file("outcome"), [&] {
            Engine engine;
            if (c.action == Read) {
                const ResultSet rs = execute(engine, "SELECT SUMA FROM " + quote(t0));
                if (rs.rows.size() != 3 || rs.rows[0][0].number != 100) throw DbError("read through a journal");
            } else {
                Engine::Transaction tx(engine);
                for (const QString &t : c.action == TwoTables ? QStringList{t0, t1} : QStringList{t0}) {
                    testsupport::Statement s(engine);
                    s.write(t)->update(0, 1, Value::fromNumber(7));
                    s.commit();
                }
                tx.commit();
            }
        });
        if (c.refused) {
            EXPECT_TRUE(outcome.contains("T0.dbf")) << outcome.toStdString();
            EXPECT_EQ(DbfTable::open(t1)->value(0, 1).number, 100);
        } else {
            EXPECT_EQ(outcome, "ok");
        }
        EXPECT_EQ(testsupport::tree(outside), before) << "nothing outside the folder changes";
        EXPECT_FALSE(QFile::exists(outside + "/new.txt"));
    }
}

// Writes a flag file at the reader's open of the table, the last file call
// before its statement takes the table's read lock.
class OpenFlag : public filecalls::Hook {
public:
    OpenFlag(const QString &table, const QString &flag) : m_table(table), m_flag(flag) { filecalls::setHook(this); }
    ~OpenFlag() override { filecalls::setHook(nullptr); }
    int before(filecalls::Call call, const QString &file) override
    {
        if (call == filecalls::Call::Open && file == m_table && !QFile::exists(m_flag)) writeFile(m_flag, "1");
        return 0;
    }
private:
    QString m_table, m_flag;
};

// A writer is killed inside its batch; two readers then come in together
// while a statement of a third still holds the table's read lock, so that
// both hold their read locks when they find the journal. Neither waits on
// the other's read lock: once the third is done, one puts the table back
// and both read the committed rows (or are refused as "in use"), well
// within the lock wait.
// Guards R1.
TEST(SharedFolder, ReadersComingTogetherAfterAKilledWriterNeverReadItsBatch)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path);
    testsupport::killedAt(home.file("ready"), [&](const auto &stopHere) {
        Engine engine;
        testsupport::Statement s(engine);
        s.write(path)->update(0, 1, Value::fromNumber(7));
        stopHere();
    });
    ASSERT_TRUE(QFile::exists(Journal::pathFor(path)));

    const int third = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(third, 0);
    ASSERT_TRUE(FileLock(third).tryLock(FileLock::kStatementRegion, FileLock::Read));
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(QStringLiteral(":/translations/birlova_ro.qm")));
    QCoreApplication::installTranslator(&romanian);
    pid_t readers[2];
    for (int i = 0; i < 2; ++i) {
        readers[i] = fork();
        if (readers[i] == 0) {
            ::close(third); // the third's lock is not the reader's
            OpenFlag opened(path, home.file(QString("opened%1").arg(i)));
            QElapsedTimer t;
            t.start();
            QString outcome;
            try {
                Engine engine;
                outcome = QString::number(execute(engine, "SELECT SUMA FROM " + quote(path)).rows[0][0].number);
            } catch (const DbError &e) {
                outcome = e.message();
            }
            writeFile(home.file(QString("read%1").arg(i)), (outcome + '\n' + QString::number(t.elapsed())).toUtf8());
            _exit(0);
        }
    }
    for (int i = 0; i < 500 && !(QFile::exists(home.file("opened0")) && QFile::exists(home.file("opened1"))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // both have found the journal
    ::close(third);
    for (int i = 0; i < 2; ++i) {
        const QStringList read =
            awaitChild(readers[i], home.file(QString("read%1").arg(i)), FileLock::defaultTimeoutMs() + 5000)
                .split('\n');
        ASSERT_EQ(read.size(), 2) << read.join(" ").toStdString();
        EXPECT_TRUE(read[0] == "100" || read[0].contains("este folosita")) << read[0].toStdString();
        EXPECT_LT(read[1].toInt(), FileLock::defaultTimeoutMs()) << "a reader waited out the lock";
    }
    QCoreApplication::removeTranslator(&romanian);
}

// Another workstation tries the statement write lock without waiting, over
// and over, while a table opened when the share was read-only is written
// inside a statement that reads it: the handle that can write takes the
// statement's read lock before the read-only one lets it go, so the other
// never gets in between. Many rounds, as the gap would be short.
// Guards R1.
TEST(SharedFolder, AHandleReopenedForWritingKeepsItsStatementLock)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    makeTable(path);
    struct Shared {
        std::atomic<int> phase{0}; // odd: try the lock; even: stand by (and say so); -1: end
        std::atomic<int> standing{0};
        std::atomic<long> tries{0};
        std::atomic<int> taken{0};
    };
    void *memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    Shared *shared = new (memory) Shared;
    const pid_t other = fork();
    if (other == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        FileLock lock(fd);
        for (int phase; (phase = shared->phase.load()) >= 0;) {
            if (phase % 2 == 0) {
                shared->standing.store(phase);
                continue;
            }
            if (lock.tryLock(FileLock::kStatementRegion, FileLock::Write)) {
                ++shared->taken;
                lock.unlock(FileLock::kStatementRegion);
            }
            ++shared->tries;
        }
        _exit(0);
    }
    // At the reopen's open, the other starts trying.
    struct AtReopen : filecalls::Hook {
        QString table;
        Shared *shared;
        int before(filecalls::Call call, const QString &file) override
        {
            if (call != filecalls::Call::Open || file != table || shared->phase % 2 == 1) return 0;
            const long tries = shared->tries;
            ++shared->phase;
            while (shared->tries < tries + 10) std::this_thread::yield();
            return 0;
        }
    } atReopen;
    atReopen.table = path;
    atReopen.shared = shared;
    for (int round = 0; round < 200 && shared->taken == 0; ++round) {
        std::shared_ptr<DbfTable> table;
        {
            FaultInjector readOnly(FaultInjector::Action::Fail, 1, EACCES); // the read-write open only
            readOnly.onlyCalls({filecalls::Call::Open});
            table = DbfTable::open(path);
        }
        table->beginRead();
        filecalls::setHook(&atReopen);
        table->beginWrite();
        filecalls::setHook(nullptr);
        const int standBy = ++shared->phase;
        while (shared->standing != standBy) std::this_thread::yield();
        table->rollbackWrite();
        table->endRead();
    }
    shared->phase = -1;
    waitpid(other, nullptr, 0);
    EXPECT_EQ(shared->taken, 0) << "another workstation took the write lock during the reopen";
    munmap(memory, sizeof(Shared));
}

// Another program renames an open table to another spelling of its name (a
// copy from a FAT stick, say): the next statement finds it there, written
// by this handle or a fresh one, and never makes a second file.
TEST(SharedFolder, ATableRenamedToAnotherCaseWhileOpenIsFoundUnderItsNewName)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Plati.dbf");
    makeTable(path);
    Engine engine;
    const QString table = db::quote(path);
    EXPECT_EQ(execute(engine, "SELECT COUNT(*) FROM " + table).rows[0][0].number, 3);
    ASSERT_TRUE(QFile::rename(path, home.file("PLATI.DBF")));
    execute(engine, "UPDATE " + table + " SET SUMA=7 WHERE IDDAT=2");
    const ResultSet rs = execute(engine, "SELECT SUM(SUMA) FROM " + table);
    EXPECT_EQ(rs.rows[0][0].number, 207);
    engine.closeAll();
    EXPECT_FALSE(QFile::exists(path));
    QStringList tables;
    for (const QString &f : QDir(home.path()).entryList(QDir::Files))
        if (f.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) tables << f;
    EXPECT_EQ(tables, QStringList{QStringLiteral("PLATI.DBF")});
}
