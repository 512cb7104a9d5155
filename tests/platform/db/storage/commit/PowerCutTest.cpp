// After a power cut at any moment of a write (before each of its syncs, or
// each of its file calls, what was not synced dropped, kept or torn at 512
// bytes), the folder opened again holds each table as before the write or as
// after it, every table of a transaction on the same side, and no journal
// or commit record left; and after one at any moment of a repair or a
// rollback, the tables as before the write they undo. Guards R2, R3, R4,
// R5, R6, R7, R12 and R13 against a power cut rather than a killed process.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QDir>
#include <algorithm>
#include <span>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using db::Engine;
using db::execute;
using db::FieldDef;
using db::Value;
using db::filecalls::Call;
using testsupport::CutFate;
using testsupport::CutPoints;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}, {"DENUM", 'C', 20, 0}};

// 200 rows (8 KB, two pages), every tenth deleted.
QByteArray tableBytes()
{
    QList<QByteArray> rows;
    for (int i = 0; i < 200; ++i)
        rows << (i % 10 == 9 ? "*" : " ") + QByteArray::number(i).rightJustified(11)
                    + QByteArray("100").rightJustified(7) + QByteArray("rand").leftJustified(20);
    return testsupport::dbfBytes(kFields, rows);
}

class PowerCut : public ::testing::Test {
protected:
    QString path(const QString &table) const { return m_folder + "/" + table; }
    QString sql(const QString &text, const QString &table = "T0.dbf") const
    {
        return QString(text).replace("$T", db::quote(path(table)));
    }

    // The tables as they were, written afresh, and nothing else.
    void lay(const QStringList &tables)
    {
        QDir(m_folder).removeRecursively();
        for (const QString &t : tables) testsupport::writeFile(path(t), tableBytes());
    }

    // Cuts the steps everywhere, starting each time from the tables laid
    // out, and reading those and the tables read.
    testsupport::CutCount cutEverywhere(const QStringList &laid, const testsupport::Steps &steps, CutPoints points,
                                        const QStringList &read = {})
    {
        return testsupport::CutAtEveryPoint(
            m_home.file("cut"), [&] { lay(laid); }, steps,
            [&] { return testsupport::FolderOpenedAgain(m_folder, laid + read); }, points);
    }

    // The same for an operation that undoes what start() left.
    testsupport::CutCount cutTheUndo(const std::function<void()> &start, const std::function<void()> &operation,
                                     const QStringList &tables, const testsupport::CutOptions &options = {})
    {
        return testsupport::CutAnUndoAtEveryPoint(
            m_home.file("cut"), start, operation, [&] { return testsupport::FolderOpenedAgain(m_folder, tables); },
            CutPoints::EveryChange, options);
    }

    // What a writer killed before the call logged as `at` leaves, started
    // each time on the tables laid out afresh.
    std::function<void()> killedBefore(const QStringList &tables, const std::function<void()> &writer,
                                       const QString &at)
    {
        const QSet<Call> changes{Call::Open, Call::Write, Call::Sync, Call::Truncate, Call::Unlink, Call::Link};
        lay(tables);
        QStringList log;
        testsupport::RunCutAt(m_home.file("cut"), 0, CutFate::Keep, 0, writer, changes, &log);
        const int k = int(log.indexOf(at)) + 1;
        EXPECT_GT(k, 0) << at.toStdString() << " in " << log.join(", ").toStdString();
        return [=, this] {
            lay(tables);
            testsupport::RunCutAt(m_home.file("cut"), k, CutFate::Keep, 0, writer, changes);
            EXPECT_TRUE(!testsupport::journalsLeft(m_folder).isEmpty());
        };
    }

    testsupport::ScratchHome m_home;
    const QString m_folder = m_home.file("data");
};

// The statement in an engine of its own.
std::function<void()> statement(const QString &text)
{
    return [text] {
        Engine engine;
        execute(engine, text);
    };
}

// Each table's first row gets SUMA 7 and a row is appended to it; the
// second table gets a second statement. Locked ahead, as a money operation
// does, every journal goes to the disk in one group with the record.
void transaction(const QStringList &paths, bool lockedAhead)
{
    Engine engine;
    Engine::Transaction tx(engine);
    if (lockedAhead) engine.lockTablesForWrite(paths);
    for (const QString &p : paths) {
        execute(engine, "UPDATE " + db::quote(p) + " SET SUMA=7 WHERE IDDAT=0");
        execute(engine, "INSERT INTO " + db::quote(p) + " VALUES (900, 1, 'nou')");
        if (p == paths[1]) execute(engine, "UPDATE " + db::quote(p) + " SET DENUM='schimbat' WHERE IDDAT > 150");
    }
    tx.commit();
}

} // namespace

TEST_F(PowerCut, AStatementIsWholeOrAbsentAfterACutAtEverySyncOrChange)
{
    for (const char *text : {"UPDATE $T SET SUMA=7, DENUM='nou' WHERE IDDAT IN (3, 60, 150)",
                             "INSERT INTO $T VALUES (900, 1, 'nou')", "DELETE FROM $T WHERE IDDAT < 5"}) {
        SCOPED_TRACE(text);
        const auto cuts = cutEverywhere({"T0.dbf"}, {statement(sql(text))}, CutPoints::EveryChange);
        EXPECT_GT(cuts.before, 0);
        EXPECT_GT(cuts.after, 0);
    }
}

TEST_F(PowerCut, ATransactionIsWholeOrAbsentAfterACutAtEverySyncOrChange)
{
    const QStringList tables{"T0.dbf", "T1.dbf", "T2.dbf"};
    QStringList paths;
    for (const QString &t : tables) paths << path(t);
    // Torn at every change locked table by table; locked ahead (the group
    // of journals synced with the record), so in the collection's test.
    for (const bool lockedAhead : {false, true}) {
        SCOPED_TRACE(lockedAhead ? "locked ahead" : "locked table by table");
        const auto cuts = cutEverywhere(tables, {[&] { transaction(paths, lockedAhead); }},
                                        lockedAhead ? CutPoints::Syncs : CutPoints::EveryChange);
        EXPECT_GT(cuts.before, 0);
        EXPECT_GT(cuts.after, 0);
    }
}

// A table made (written whole under no name, then linked), packed or
// restructured (written whole beside, then renamed over the old one).
TEST_F(PowerCut, ANewTableIsWholeOrAbsentAfterACutAtEverySyncOrChange)
{
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"create", statement(sql("CREATE TABLE $T (IDDAT DECIMAL(11,0), SUMA DECIMAL(7,0))", "T1.dbf"))},
        {"pack", [&] { Engine().packTable(path("T0.dbf")); }},
        {"alter",
         [&] {
             Engine().alterTable(path("T0.dbf"), {kFields[0], {"NOU", 'N', 5, 0}}, {0, -1});
         }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        const auto cuts = cutEverywhere({"T0.dbf"}, {step}, CutPoints::EveryChange, {"T1.dbf"});
        EXPECT_GT(cuts.before, 0);
        EXPECT_GT(cuts.after, 0);
    }
}

// Statements and transactions in a row on the same tables, each taking the
// journals and the record the one before emptied, their names known to last
// (R12): a cut before any of their syncs finds a whole number of them done.
TEST_F(PowerCut, WritesInARowAreEachWholeOrAbsentAfterACutAtEverySync)
{
    const QStringList tables{"T0.dbf", "T1.dbf"};
    QStringList paths;
    for (const QString &t : tables) paths << path(t);
    const auto cuts = cutEverywhere(
        tables,
        {statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT IN (3, 150)")), [&] { transaction(paths, true); },
         statement(sql("INSERT INTO $T VALUES (901, 2, 'doi')", "T1.dbf")), [&] { transaction(paths, false); }},
        CutPoints::Syncs);
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}

// A statement outside a transaction empties its journal and syncs it before
// it returns (R14): a journal a cut brought back would be applied at the next
// open and take the statement back. Cut once it returned, and as the next
// change begins on the same table, on another, or in a transaction on
// others, the folder holds it; so too when the journal cannot be emptied and
// is removed instead (its folder then synced).
TEST_F(PowerCut, AStatementLastsOnceItReturnsAfterACutAtEverySyncOrChange)
{
    const QStringList tables{"T0.dbf", "T1.dbf", "T2.dbf"};
    const QStringList others{path("T1.dbf"), path("T2.dbf")};
    const std::pair<const char *, testsupport::PrepareCut> ends[] = {
        {"emptied", {}},
        {"removed", [](db::FaultInjector &cut) { cut.failCalls(Call::Truncate, "-journal", EIO); }},
    };
    const char *const texts[] = {"UPDATE $T SET SUMA=7, DENUM='nou' WHERE IDDAT IN (3, 60, 150)",
                                 "INSERT INTO $T VALUES (900, 1, 'nou')", "DELETE FROM $T WHERE IDDAT < 5"};
    for (const auto &[end, prepare] : ends)
        for (const char *text : prepare ? std::span(texts, 1) : std::span(texts)) {
            SCOPED_TRACE(std::string(end) + ": " + text);
            testsupport::CutOptions options;
            options.lasting = true;
            options.prepare = prepare;
            const testsupport::Steps steps{
                statement(sql(text)), statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT = 20", "T1.dbf")),
                [&] { transaction(others, true); }, statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT = 150"))};
            const auto cuts = testsupport::CutAtEveryPoint(
                m_home.file("cut"), [&] { lay(tables); }, steps,
                [&] { return testsupport::FolderOpenedAgain(m_folder, tables); }, CutPoints::EveryChange, options);
            EXPECT_GT(cuts.between, 0);
            EXPECT_GT(cuts.after, 0);
        }
}

// A change of a few rows declares in its journal what it leaves, and a
// journal within its file's first sector, found again beside a table that
// holds that, is removed unapplied: its emptying is not synced. One of more
// rows spans two sectors, which the next change's journal, written over it,
// may leave torn (its first sector, its header, the old one's): its emptying
// is synced as any. Cut once each returned, the folder holds both.
TEST_F(PowerCut, ChangesOfAFewRowsLastOnceTheyReturnWhateverTheSizeOfTheirJournals)
{
    const QStringList tables{"T0.dbf"};
    for (const char *rows : {"IDDAT = 20", "IDDAT BETWEEN 10 AND 21"}) {
        SCOPED_TRACE(rows);
        testsupport::CutOptions options;
        options.lasting = true;
        const testsupport::Steps steps{statement(sql(QStringLiteral("UPDATE $T SET SUMA=7 WHERE %1").arg(rows))),
                                       statement(sql(QStringLiteral("UPDATE $T SET SUMA=8 WHERE %1").arg(rows))),
                                       statement(sql("DELETE FROM $T WHERE IDDAT BETWEEN 30 AND 41"))};
        const auto cuts = testsupport::CutAtEveryPoint(
            m_home.file("cut"), [&] { lay(tables); }, steps,
            [&] { return testsupport::FolderOpenedAgain(m_folder, tables); }, CutPoints::EveryChange, options);
        EXPECT_GT(cuts.between, 0);
        EXPECT_GT(cuts.after, 0);
    }
}

// A pack (ALTER TABLE alike) writes the table anew beside it and renames
// it over the old one. Were the table's emptied journal left and the folder
// not synced after the rename, a cut would find the old file beside the
// journal of the write after the pack, or the packed file beside the live
// journal of the write before it, and the engine would refuse the table.
TEST_F(PowerCut, WritesAroundAPackAreEachWholeOrAbsentAfterACutAtEverySyncOrChange)
{
    const auto update = statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT IN (3, 150)"));
    const auto cuts = cutEverywhere({"T0.dbf"}, {update, [&] { Engine().packTable(path("T0.dbf")); }, update},
                                    CutPoints::EveryChange);
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}

// A pack renames the new file over the old one and a create links the new
// table under its name; each syncs the folder before it returns. A later
// transaction that takes a record and journals whose names already last
// syncs no folder, so a cut after it would otherwise find that transaction
// kept and the pack or the table made lost.
TEST_F(PowerCut, APackOrANewTableLastsOnceDoneAfterACutAtEverySync)
{
    const QStringList paths{path("T1.dbf"), path("T2.dbf")};
    const auto later = [&] { transaction(paths, true); };
    const auto cuts =
        cutEverywhere({"T0.dbf", "T1.dbf", "T2.dbf"},
                      {later, [&] { Engine().packTable(path("T0.dbf")); }, later,
                       statement(sql("CREATE TABLE $T (IDDAT DECIMAL(11,0), SUMA DECIMAL(7,0))", "T3.dbf")), later},
                      CutPoints::Syncs, {"T3.dbf"});
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}

namespace {

// A file under the name of a journal or a record, made and left empty by
// a writer killed at once: its name is not on the disk yet.
void leftEmpty(const QString &path)
{
    const int fd = db::filecalls::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path.toStdString();
    ::close(fd);
}

} // namespace

// The repair of a dead writer's journal puts its table back and syncs it
// before the journal goes (R7); a dead transaction's tables are each put
// back so, and its record goes only after them (R6): a cut anywhere in the
// repair, opened from the table the record is named for or from another,
// finds the tables as before the write.
TEST_F(PowerCut, TheRepairOfADeadWriterIsWholeAfterACutAtEverySyncOrChange)
{
    for (const char *text :
         {"UPDATE $T SET SUMA=7, DENUM='nou' WHERE IDDAT IN (3, 60, 150)", "INSERT INTO $T VALUES (900, 1, 'nou')"}) {
        SCOPED_TRACE(text);
        const auto start = killedBefore({"T0.dbf"}, statement(sql(text)), "sync T0.dbf");
        cutTheUndo(start, statement(sql("SELECT COUNT(*) FROM $T")), {"T0.dbf"});
    }
    const QStringList tables{"T0.dbf", "T1.dbf", "T2.dbf"};
    QStringList paths;
    for (const QString &t : tables) paths << path(t);
    const auto start = killedBefore(
        tables, [&] { transaction(paths, true); }, "truncate T0.dbf-tx-journal");
    for (const QString opened : {"T1.dbf", "T0.dbf"}) {
        SCOPED_TRACE("opened from " + opened.toStdString());
        cutTheUndo(
            start, [&] { Engine().table(path(opened)); }, tables);
    }
}

// A statement that fails puts its table back and syncs it before its
// journal goes (R7); a transaction failed by a statement puts back every
// table, the record's own last, then removes the record (R6): a cut
// anywhere finds the tables as before.
TEST_F(PowerCut, ARollbackIsWholeAfterACutAtEverySyncOrChange)
{
    const auto failedStatement = [&] {
        Engine engine;
        testsupport::Statement s(engine);
        auto t = s.write(path("T0.dbf"));
        t->update(3, 1, Value::fromNumber(7));
        t->update(150, 1, Value::fromNumber(7));
        t->append({Value::fromNumber(900), Value::fromNumber(1), Value::fromText("nou")});
        // Left without its commit.
    };
    cutTheUndo([&] { lay({"T0.dbf"}); }, failedStatement, {"T0.dbf"});
    const QStringList tables{"T0.dbf", "T1.dbf", "T2.dbf"};
    const auto failedTransaction = [&] {
        Engine engine;
        Engine::Transaction tx(engine);
        for (const QString &t : tables) {
            execute(engine, "UPDATE " + db::quote(path(t)) + " SET SUMA=7 WHERE IDDAT IN (0, 150)");
            execute(engine, "INSERT INTO " + db::quote(path(t)) + " VALUES (900, 1, 'nou')");
        }
        testsupport::Statement s(engine);
        s.write(path("T1.dbf"))->update(60, 1, Value::fromNumber(7));
        // Left without its commit: the transaction fails whole.
    };
    cutTheUndo([&] { lay(tables); }, failedTransaction, tables);
}

// A record longer than a sector (a transaction of tables with long names)
// is synced before any journal names it (R3): torn with them, it could
// lose a journal that names it. Two long names fill the first sector, so
// that the journals of the short ones are listed in the second alone.
TEST_F(PowerCut, ATransactionWithARecordLongerThanASectorIsWholeOrAbsentAfterACutAtEverySync)
{
    QStringList tables, paths;
    for (int i = 0; i < 2; ++i)
        tables << QStringLiteral("Contribuabil%1_").arg(i) + QString(220, QLatin1Char('x')) + ".dbf";
    tables += QStringList{"T0.dbf", "T1.dbf"};
    for (const QString &t : tables) paths << path(t);
    // Opened again from a short one first, whose journal the torn record
    // would not list; a tear that keeps that journal but not the record's
    // second sector is rare, so each is drawn from more seeds.
    const QStringList opened = tables.mid(2) + tables.mid(0, 2);
    testsupport::CutOptions options;
    options.seeds = std::max(16, testsupport::TearSeeds());
    const auto cuts = testsupport::CutAtEveryPoint(
        m_home.file("cut"), [&] { lay(opened); }, {[&] { transaction(paths, true); }},
        [&] { return testsupport::FolderOpenedAgain(m_folder, opened); }, CutPoints::Syncs, options);
    EXPECT_GT(cuts.before, 0);
    EXPECT_GT(cuts.after, 0);
}

// A record that cannot be emptied at the commit is removed, and the folder
// synced after (R4): else a cut once a later statement's journal was
// synced would find the record back, with the journals the first
// transaction's commit emptied in memory only, and take back that
// transaction from one table while another keeps the later statement.
TEST_F(PowerCut, ACommitWhoseRecordCannotBeEmptiedLastsAfterACutAtEverySync)
{
    const QStringList tables{"T0.dbf", "T1.dbf"};
    QStringList paths;
    for (const QString &t : tables) paths << path(t);
    testsupport::CutOptions options;
    options.prepare = [](db::FaultInjector &cut) { cut.failCalls(Call::Truncate, "-tx-journal", EIO); };
    const auto cuts = testsupport::CutAtEveryPoint(
        m_home.file("cut"), [&] { lay(tables); },
        {[&] { transaction(paths, true); }, statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT IN (3, 150)"))},
        [&] { return testsupport::FolderOpenedAgain(m_folder, tables); }, CutPoints::Syncs, options);
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}

// An emptied journal or record is taken as it is, and its name synced with
// the folder unless this process did so for that very file (R12): one a
// writer made and was killed before syncing its name could be lost in a
// cut, with the journal the next batch wrote into it.
TEST_F(PowerCut, AnEmptyJournalOrRecordLeftByAKilledWriterIsTakenWithItsNameSynced)
{
    const QStringList tables{"T0.dbf", "T1.dbf"};
    QStringList paths;
    for (const QString &t : tables) paths << path(t);
    const auto update = statement(sql("UPDATE $T SET SUMA=SUMA+1 WHERE IDDAT IN (3, 150)"));
    const auto cuts = cutEverywhere(tables,
                                    {[&] {
                                         leftEmpty(path("T0.dbf-journal"));
                                         update();
                                     },
                                     [&] {
                                         leftEmpty(path("T0.dbf-tx-journal"));
                                         leftEmpty(path("T1.dbf-journal"));
                                         transaction(paths, true);
                                     }},
                                    CutPoints::Syncs);
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}
