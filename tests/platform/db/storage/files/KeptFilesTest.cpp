// A table handle keeps its emptied journal and its change log open from one
// statement to the next: a one-row statement opens no file and writes its
// journal once, and whatever another workstation or a planted name put
// under those names meanwhile is judged as it would be by a fresh handle.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/commit/Journal.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}};

void makeTable(const QString &path)
{
    auto t = DbfTable::create(path, kFields);
    for (int r = 0; r < 3; ++r) t->append({Value::fromNumber(r + 1), Value::fromNumber(100)});
}

void setSuma(Engine &engine, const QString &table, int iddat, int suma)
{
    execute(engine, QStringLiteral("UPDATE %1 SET SUMA=%2 WHERE IDDAT=%3").arg(quote(table)).arg(suma).arg(iddat));
}

double suma(const QString &table, int row) { return DbfTable::open(table)->value(row, 1).number; }

// Kills the process as it empties a journal: a statement's commit.
class KillAtEmptying : public filecalls::Hook {
public:
    KillAtEmptying() { filecalls::setHook(this); }
    ~KillAtEmptying() override { filecalls::setHook(nullptr); }
    int before(filecalls::Call call, const QString &file) override
    {
        if (call == filecalls::Call::Truncate && file.endsWith(QLatin1String("-journal")))
            _exit(FaultInjector::kKilledExit);
        return 0;
    }
};

} // namespace

// Guards R10 and R12: the kept log and journal.
TEST(KeptFiles, AOneRowStatementOnAHandleThatWroteOpensNoFile)
{
    testsupport::ScratchHome home;
    const QString table = home.file("T.dbf");
    makeTable(table);
    Engine engine;
    setSuma(engine, table, 1, 5); // makes the journal and the change log
    FaultInjector recorder;
    recorder.setRecording(true);
    setSuma(engine, table, 2, 6);
    const QStringList log = recorder.log();
    EXPECT_EQ(log.filter(QRegularExpression("^open ")), QStringList()) << log.join('\n').toStdString();
    EXPECT_EQ(log.count("write T.dbf-journal"), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.count("truncate T.dbf-journal"), 1) << log.join('\n').toStdString();
    EXPECT_FALSE(testsupport::journalLeft(Journal::pathFor(table)));
    EXPECT_EQ(suma(table, 1), 6);
}

// Between two statements of one handle another party changes what lies
// under the journal's or the change log's name. The second statement never
// writes through what it kept when the name no longer holds it.
// Guards R8, R10 and R12.
TEST(KeptFiles, WhatLiesUnderTheNamesMeanwhileIsJudgedAsByAFreshHandle)
{
    testsupport::ScratchHome home;
    const QString data = home.file("data"), outside = home.file("outside");
    const QString table = data + "/T.dbf", journal = Journal::pathFor(table), log = ChangeLog::pathFor(table);
    const QString secret = outside + "/secret.txt";
    struct Case {
        const char *what;
        std::function<void()> plant;
        bool refused; // the second statement, with a message naming the table
    };
    const Case cases[] = {
        {"journal: a link to a file outside",
         [&] {
             QFile::remove(journal);
             QFile::link(secret, journal);
         },
         true},
        {"journal: the kept file linked outside as well",
         [&] { ::link(QFile::encodeName(journal).constData(), QFile::encodeName(outside + "/linked").constData()); },
         true},
        {"journal: made again by another workstation",
         [&] {
             QFile::remove(journal);
             writeFile(journal, {});
         },
         false},
        {"change log: a link to a file outside",
         [&] {
             QFile::remove(log);
             QFile::link(secret, log);
         },
         false},
        {"change log: removed by a repair", [&] { QFile::remove(log); }, false},
        {"change log: made again by another workstation",
         [&] {
             const QByteArray bytes = readFile(log);
             QFile::remove(log);
             writeFile(log, bytes);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &d : {data, outside}) {
            QDir(d).removeRecursively();
            QDir().mkpath(d);
        }
        makeTable(table);
        writeFile(secret, "keep\n");
        Engine engine;
        setSuma(engine, table, 1, 5);
        c.plant();
        const QMap<QString, QByteArray> before = testsupport::tree(outside);
        struct stat st;
        const qint64 logBefore =
            ::lstat(QFile::encodeName(log).constData(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 16;
        QString message;
        try {
            setSuma(engine, table, 2, 6);
        } catch (const DbError &e) {
            message = e.message();
        }
        EXPECT_EQ(testsupport::tree(outside), before) << "nothing outside the folder changes";
        if (c.refused) {
            EXPECT_TRUE(message.contains("T.dbf")) << message.toStdString();
            QFile::remove(journal); // read once the planted name is gone
            EXPECT_EQ(suma(table, 1), 100);
            continue;
        }
        EXPECT_EQ(message, QString());
        EXPECT_EQ(suma(table, 1), 6);
        EXPECT_FALSE(testsupport::journalLeft(journal));
        // The log the name holds now has the second statement's entry.
        if (::lstat(QFile::encodeName(log).constData(), &st) == 0 && S_ISREG(st.st_mode))
            EXPECT_GT(st.st_size, logBefore) << "the entry is under the name";
        else ADD_FAILURE() << "no log under the name";
    }
}

// Another workstation writes the table between two statements of a handle:
// it dies in its batch, its journal in the very file the handle keeps open,
// or it made the journal's file again. The handle's next statement puts a
// dead writer's rows back first; killed in its own commit after that, its
// journal is the one under the name, and the table is put back.
// Guards R1 and R12.
TEST(KeptFiles, AfterAnotherWriterTheNextStatementsJournalIsTheOneUnderTheName)
{
    testsupport::ScratchHome home;
    const QString table = home.file("T.dbf"), journal = Journal::pathFor(table);
    for (const bool died : {true, false}) {
        SCOPED_TRACE(died ? "died in the kept file" : "made the file again");
        QFile::remove(table);
        QFile::remove(journal);
        makeTable(table);
        int go[2], ready[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // The handle: one statement, then the second once told, killed as
            // it empties its journal (the statement's commit).
            Engine engine;
            setSuma(engine, table, 1, 5);
            char b = 1;
            if (::write(ready[1], &b, 1) != 1 || ::read(go[0], &b, 1) != 1) _exit(3);
            KillAtEmptying kill;
            try {
                // Through the handle, which saves the record's block: its
                // batch declares nothing it leaves, so its journal, left
                // whole, puts the table back.
                engine.writableTable(table)->update(2, 1, Value::fromNumber(6));
            } catch (...) {
                _exit(4);
            }
            _exit(0);
        }
        char b = 0;
        ASSERT_EQ(::read(ready[0], &b, 1), 1);
        struct stat kept;
        ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &kept), 0);
        if (died) {
            const pid_t other = fork();
            if (other == 0) {
                auto t = DbfTable::open(table);
                t->beginWrite();
                t->update(2, 1, Value::fromNumber(777));
                _exit(0);
            }
            ASSERT_EQ(waitpid(other, nullptr, 0), other);
            struct stat left;
            ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &left), 0);
            ASSERT_EQ(left.st_ino, kept.st_ino);
            ASSERT_GT(left.st_size, 0);
        } else {
            QFile::remove(journal);
            writeFile(journal, {});
        }
        ASSERT_EQ(::write(go[1], &b, 1), 1);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), FaultInjector::kKilledExit);
        EXPECT_TRUE(testsupport::journalLeft(journal)) << "the second statement's journal is under the name";
        Engine engine;
        const ResultSet rs = execute(engine, "SELECT SUMA FROM " + quote(table));
        ASSERT_EQ(rs.rows.size(), 3);
        EXPECT_EQ(rs.rows[0][0].number, 5);
        EXPECT_EQ(rs.rows[1][0].number, 100); // the killed statement put back
        EXPECT_EQ(rs.rows[2][0].number, 100); // the dead writer's batch put back
        for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
    }
}
