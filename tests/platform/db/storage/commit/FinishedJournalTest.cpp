// A change of a few rows declares in its journal what it leaves in the
// table, and its commit does not sync the emptied journal (R14). Such a
// journal found again (the emptying lost) beside the table its batch
// finished is removed unapplied, and a copy of the table holds the change;
// beside a table short of one of the batch's writes, it puts the table and
// a copy back. Its declaration says this version wrote it: without its mark
// again it is damage, refused. The commit syncs the emptied journal when
// the table does not hold what was declared. Guards R14, R13 and R7.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/table/DbfTableFile.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <utility>
#include <unistd.h>

using namespace db;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}, {"DENUM", 'C', 20, 0}};

// The journal and the table as they are when the commit empties the journal.
class AtEmptying : public filecalls::Hook {
public:
    AtEmptying(QString table) : m_table(std::move(table)) { filecalls::setHook(this); }
    ~AtEmptying() override { filecalls::setHook(nullptr); }
    int before(filecalls::Call call, const QString &file) override
    {
        if (call == filecalls::Call::Truncate && file.endsWith(QLatin1String("-journal")) && journal.isEmpty()) {
            journal = readFile(file);
            table = readFile(m_table);
        }
        return 0;
    }
    QByteArray journal, table;

private:
    QString m_table;
};

// Runs `sql` on an engine of its own: the journal and the table as they
// are when its commit empties the journal.
std::pair<QByteArray, QByteArray> atItsEmptying(const QString &path, const QString &sql)
{
    Engine engine;
    AtEmptying at(path);
    execute(engine, sql);
    return {at.journal, at.table};
}

// A table of `count` rows whose IDDAT is 0 to count-1.
QByteArray tableOf(int count)
{
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i)
        rows << " " + QByteArray::number(i).rightJustified(11) + QByteArray("100").rightJustified(7)
                    + QByteArray("rand").leftJustified(20);
    return testsupport::dbfBytes(kFields, rows);
}

double sumaOf(const QString &path, int iddat)
{
    Engine engine;
    const auto rows =
        execute(engine, QStringLiteral("SELECT SUMA FROM %1 WHERE IDDAT=%2").arg(quote(path)).arg(iddat)).rows;
    return rows.isEmpty() ? -1 : rows[0][0].number;
}

// Where a table of fifty rows' header ends, and a row's length.
constexpr qsizetype kHeader = 32 + 3 * 32 + 1, kRow = 1 + 11 + 7 + 20;
const QString kThreeRows = QStringLiteral("UPDATE %1 SET SUMA=7 WHERE IDDAT=10 OR IDDAT=20 OR IDDAT=30");

// The three-row UPDATE of fifty rows in a scratch folder, stopped at its
// last call, the journal's emptying: the table written and synced, the
// journal whole, as a power cut leaves them when the emptying is lost. Then
// the table holds what it finished with, the journal is gone, and a folder
// waits for a copy.
struct StoppedAtItsEmptying {
    StoppedAtItsEmptying()
    {
        QDir().mkpath(home.file("copy"));
        writeFile(path, original);
        std::tie(left, finished) = atItsEmptying(path, kThreeRows.arg(quote(path)));
    }
    testsupport::ScratchHome home;
    const QString path = home.file("T.dbf"), journal = Journal::pathFor(path), copy = home.file("copy/T.dbf");
    const QByteArray original = tableOf(50);
    QByteArray finished, left;
};

QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

} // namespace

TEST(FinishedJournal, FoundAgainBesideTheTableItsBatchFinishedItIsRemovedUnappliedElseItPutsTheTableBack)
{
    testsupport::ScratchHome home;
    const QString path = home.file("data/T.dbf"), journal = Journal::pathFor(path);
    QDir().mkpath(home.file("data"));
    const QByteArray original = tableOf(50);
    writeFile(path, original);
    const auto [left, finished] = atItsEmptying(path, "UPDATE " + quote(path) + " SET SUMA=7 WHERE IDDAT=20");
    ASSERT_FALSE(left.isEmpty());
    ASSERT_NE(finished, original);
    const qsizetype row = finished.size() - 1 - 30 * 39; // record 20 of 50, before the end marker

    // The change stands, and the journal is gone; so in a copy of the table.
    writeFile(journal, left);
    const QString copy = home.file("copy/T.dbf");
    QDir().mkpath(home.file("copy"));
    Engine::copyTable(path, copy);
    EXPECT_EQ(sumaOf(copy, 20), 7);
    EXPECT_FALSE(testsupport::journalLeft(Journal::pathFor(copy)));
    EXPECT_EQ(sumaOf(path, 20), 7);
    EXPECT_FALSE(testsupport::journalLeft(journal));
    EXPECT_EQ(readFile(path), finished);

    // The batch's id written but not its row, or its row but not its id:
    // the table is put back as the batch found it.
    QByteArray idOnly = finished;
    idOnly.replace(row, 39, original.mid(row, 39));
    QByteArray rowOnly = original;
    rowOnly.replace(row, 39, finished.mid(row, 39));
    for (const QByteArray &torn : {idOnly, rowOnly}) {
        writeFile(path, torn);
        writeFile(journal, left);
        EXPECT_EQ(sumaOf(path, 20), 100);
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(testsupport::journalLeft(journal));
    }
}

// Guards R14 for rows appended: a one-row INSERT declares the rows it
// leaves past the table's end too. Its journal found again beside the
// table it finished is removed unapplied and the row stays, in the table
// and in a copy; beside a table short of any of its writes (the header
// alone, the row torn, the row without the header's count, the end marker
// missing) it puts the table back as the INSERT found it.
TEST(FinishedJournal, AnInsertsJournalFoundAgainKeepsTheRowOnlyWhereItWasWrittenWhole)
{
    testsupport::ScratchHome home;
    const QString path = home.file("T.dbf"), journal = Journal::pathFor(path), copy = home.file("copy/T.dbf");
    QDir().mkpath(home.file("copy"));
    const QByteArray original = tableOf(50);
    writeFile(path, original);
    const auto [left, finished] = atItsEmptying(path, "INSERT INTO " + quote(path) + " VALUES (900, 1, 'nou')");
    ASSERT_EQ(finished.size(), original.size() + kRow);
    ASSERT_FALSE(commit::parseJournal(left, "T.dbf", "T.dbf-journal", -1).after.isEmpty());

    writeFile(journal, left);
    Engine::copyTable(path, copy);
    EXPECT_EQ(sumaOf(copy, 900), 1);
    EXPECT_EQ(sumaOf(path, 900), 1);
    EXPECT_EQ(readFile(path), finished);
    EXPECT_FALSE(testsupport::journalLeft(journal));

    const qsizetype rowAt = original.size() - 1;
    QByteArray headerOnly = original;
    headerOnly.replace(0, 32, finished.left(32));
    QByteArray rowTorn = finished;
    rowTorn.replace(rowAt + 12, 20, QByteArray(20, '\0'));
    QByteArray rowWithoutCount = finished;
    rowWithoutCount.replace(0, 32, original.left(32));
    const std::pair<const char *, QByteArray> torn[] = {
        {"the header alone", headerOnly},
        {"the row torn", rowTorn},
        {"the row without the header's count", rowWithoutCount},
        {"the end marker missing", finished.left(finished.size() - 1)},
    };
    for (const auto &[what, table] : torn) {
        SCOPED_TRACE(what);
        writeFile(path, table);
        writeFile(journal, left);
        QFile::remove(copy);
        Engine::copyTable(path, copy);
        EXPECT_EQ(readFile(copy), original) << "the copy as the INSERT found the table";
        EXPECT_EQ(sumaOf(path, 900), -1);
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(testsupport::journalLeft(journal));
    }
}

// Guards R13 and R14: a journal that declares what its batch leaves was
// written by this version, which closes with the mark again what it synced
// before its first write to the table. Beside the table that holds its
// batch's id, with a bit of that mark flipped or its bytes ending among
// the rows' entries before it, it is damage, not an earlier version's
// journal: a read, a write and a copy are refused naming table and journal,
// and both stay as the UPDATE left them (neither the finished change taken
// back nor one row of three put back).
TEST(FinishedJournal, ADeclaredJournalWithoutItsMarkAgainIsRefused)
{
    const StoppedAtItsEmptying u;
    const QString &path = u.path, &journal = u.journal, &copy = u.copy;
    // Its entries: the mark, the header's first 32 bytes, the three rows,
    // the mark again.
    const qsizetype markAgain = u.left.size() - 16, rows = markAgain - 3 * (16 + kRow);
    ASSERT_TRUE(u.left.endsWith(commit::journalMark(u.left.mid(8, 8))));
    ASSERT_NE(u.left.mid(24, commit::kAfterSize), QByteArray(commit::kAfterSize, '\0')) << "it declares";
    const qint64 firstRow = kHeader + 10 * kRow;
    ASSERT_EQ(u.left.mid(rows, 8), QByteArray(reinterpret_cast<const char *>(&firstRow), 8));
    QList<std::pair<QString, QByteArray>> damaged;
    for (qsizetype b = 0; b < 16; ++b)
        damaged.append(
            {QStringLiteral("a bit flipped in byte %1 of its mark again").arg(b), flipped(u.left, markAgain + b)});
    const std::pair<const char *, qsizetype> cuts[] = {
        {"cut in its first row's entry", rows + 20},
        {"cut after its first row's entry", rows + 16 + kRow},
        {"cut in its second row's checksum", rows + 2 * (16 + kRow) - 2},
        {"cut in its last row's entry", markAgain - 30},
        {"cut before its mark again", markAgain},
    };
    for (const auto &[what, at] : cuts) damaged.append({what, u.left.left(at)});
    for (const auto &[what, bytes] : damaged) {
        SCOPED_TRACE(what.toStdString());
        for (const char *sql : {"SELECT SUM(SUMA) FROM %1", "UPDATE %1 SET SUMA=8 WHERE IDDAT=40"}) {
            writeFile(path, u.finished);
            writeFile(journal, bytes);
            Engine engine;
            try {
                execute(engine, QString(sql).arg(quote(path)));
                ADD_FAILURE() << "the journal was taken by " << sql;
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains("T.dbf ")) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("T.dbf-journal")) << e.message().toStdString();
            }
            engine.closeAll();
            EXPECT_EQ(readFile(path), u.finished) << "the table as the UPDATE left it";
            EXPECT_EQ(readFile(journal), bytes) << "the journal as it was";
        }
        EXPECT_THROW(Engine::copyTable(path, copy), DbError);
        EXPECT_FALSE(QFile::exists(copy));
    }
}

// Guards R14 and R13 for a copy (Engine::copyTable, as the backup takes
// it): a declared journal beside a table its batch left part written is of
// no finished batch; the copy is put back as the batch found the table,
// holding none of its rows, and the table and journal copied from stay.
TEST(FinishedJournal, ACopyBesideAPartWrittenDeclaredBatchHoldsNoneOfItsRows)
{
    const StoppedAtItsEmptying u;
    const QString &path = u.path, &journal = u.journal, &copy = u.copy;
    // The batch's id and the rows written so far, each as the batch left it.
    auto written = [&](bool id, QList<int> rows) {
        QByteArray table = u.original;
        if (id) table.replace(0, 32, u.finished.left(32));
        for (const int row : rows)
            table.replace(kHeader + row * kRow, kRow, u.finished.mid(kHeader + row * kRow, kRow));
        return table;
    };
    const std::pair<const char *, QByteArray> torn[] = {
        {"its id and one row of three", written(true, {10})},
        {"its id and two rows of three", written(true, {10, 20})},
        {"its three rows without its id", written(false, {10, 20, 30})},
    };
    for (const auto &[what, table] : torn) {
        SCOPED_TRACE(what);
        ASSERT_NE(table, u.finished);
        writeFile(path, table);
        writeFile(journal, u.left);
        Engine::copyTable(path, copy);
        EXPECT_EQ(readFile(copy), u.original) << "the copy as the batch found the table";
        EXPECT_FALSE(testsupport::journalLeft(Journal::pathFor(copy)));
        EXPECT_EQ(readFile(path), table);
        EXPECT_EQ(readFile(journal), u.left);
        QFile::remove(copy);
    }
}

namespace {

// Follows the calls for a power cut, and after each write the statement
// makes into the table, changes what it wrote (`tamper`, under the engine
// as a faulty program might).
class WrittenOtherThanDeclared : public filecalls::Hook {
public:
    using Tamper = std::function<void(const filecalls::CallInfo &)>;
    WrittenOtherThanDeclared(FaultInjector &cut, QString table, Tamper tamper)
        : m_cut(cut), m_table(std::move(table)), m_tamper(std::move(tamper))
    {
        filecalls::setHook(this);
    }
    ~WrittenOtherThanDeclared() override { filecalls::setHook(&m_cut); }
    int before(filecalls::Call call, const QString &file) override { return m_cut.before(call, file); }
    int beforeCall(const filecalls::CallInfo &call) override { return m_cut.beforeCall(call); }
    void afterCall(const filecalls::CallInfo &call, qint64 result) override
    {
        m_cut.afterCall(call, result);
        if (call.call == filecalls::Call::Write && call.file.endsWith(m_table) && result > 0) m_tamper(call);
    }

private:
    FaultInjector &m_cut;
    QString m_table;
    Tamper m_tamper;
};

// One byte of each row written made other: the last of the row's text.
void tamperRows(const filecalls::CallInfo &call)
{
    if (call.offset < kHeader) return;
    const qint64 last = kHeader + (call.offset - kHeader) / kRow * kRow + kRow - 1;
    if (::pwrite(call.fd, "X", 1, last) != 1) ADD_FAILURE() << "cannot write the table";
}

// The date of the header an append writes made other: its day moved.
void tamperHeaderDate(const filecalls::CallInfo &call)
{
    if (call.offset != 1) return;
    char day = 0;
    if (::pread(call.fd, &day, 1, 3) != 1) ADD_FAILURE() << "cannot read the table";
    day = day == 1 ? 2 : 1;
    if (::pwrite(call.fd, &day, 1, 3) != 1) ADD_FAILURE() << "cannot write the table";
}

} // namespace

// Guards R14: the commit leaves a declared journal emptied without a sync
// only once it read back from the table what was declared. When the table
// holds other bytes, the emptying is synced, so that a power cut as the
// statement returns brings back no journal that would take the change
// back: the three rows keep SUMA 7, whether or not the table holds what was
// declared.
TEST(FinishedJournal, ATableOtherThanDeclaredHasItsEmptiedJournalSynced)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data"), path = folder + "/T.dbf";
    QDir().mkpath(folder);
    for (const bool other : {false, true}) {
        SCOPED_TRACE(other ? "the rows other than declared" : "the rows as declared");
        writeFile(path, tableOf(50));
        std::optional<WrittenOtherThanDeclared> hook;
        testsupport::RunCutAt(
            home.file("cut"), 0, testsupport::CutFate::Drop, 0,
            [&] {
                Engine engine;
                execute(engine, kThreeRows.arg(quote(path)));
            },
            {}, nullptr,
            [&](FaultInjector &cut) {
                if (other) hook.emplace(cut, QStringLiteral("/T.dbf"), tamperRows);
            });
        for (const int iddat : {10, 20, 30}) EXPECT_EQ(sumaOf(path, iddat), 7) << iddat;
        EXPECT_FALSE(testsupport::journalLeft(Journal::pathFor(path)));
        EXPECT_EQ(readFile(path).mid(kHeader + 21 * kRow - 1, 1), other ? "X" : " ");
    }
}

// The declaration is made only where it spares the commit the emptied
// journal's sync: a batch whose journal, declaration included, lies within
// its file's first sector, while the syncs are made (a hook sees them).
// With the syncs skipped, or a journal past the first sector, the header
// carries no sum, and nothing is computed for it.
TEST(FinishedJournal, OnlyABatchWhoseDeclarationSparesASyncDeclares)
{
    struct Case {
        const char *what;
        int rows;  // rows the UPDATE changes, or the INSERT appends
        bool seen; // a hook sees the syncs
        bool declared;
        bool insert = false;
    };
    const Case cases[] = {{"one row, syncs made", 1, true, true},
                          {"a few rows within a sector", 3, true, true},
                          {"rows past the first sector", 10, true, false},
                          {"one row, syncs skipped", 1, false, false},
                          {"one row inserted", 1, true, true, true},
                          {"a few rows inserted", 64, true, true, true},
                          {"more than a few rows inserted", 65, true, false, true},
                          {"one row inserted, syncs skipped", 1, false, false, true}};
    QByteArray magic; // a journal's first bytes, which its emptying covers
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchHome home;
        const QString path = home.file("T.dbf"), journal = Journal::pathFor(path);
        writeFile(path, tableOf(50));
        QString update = "UPDATE " + quote(path) + " SET SUMA=7 WHERE IDDAT<" + QString::number(c.rows);
        if (c.insert) {
            QStringList rows;
            for (int i = 0; i < c.rows; ++i) rows << QStringLiteral("(%1, 7, 'nou')").arg(900 + i);
            update = "INSERT INTO " + quote(path) + " VALUES " + rows.join(", ");
        }
        Engine engine;
        QByteArray left;
        if (c.seen) {
            AtEmptying at(path);
            ASSERT_EQ(execute(engine, update).rowsAffected, c.rows);
            left = at.journal;
            magic = left.left(8);
        } else {
            ASSERT_EQ(execute(engine, update).rowsAffected, c.rows);
            // Emptied over its first bytes: the header behind them as written.
            left = readFile(journal);
            ASSERT_FALSE(magic.isEmpty());
            left.replace(0, magic.size(), magic);
        }
        const commit::JournalPlan plan = commit::parseJournal(left, "T.dbf", "T.dbf-journal", -1);
        EXPECT_EQ(plan.nonce.size(), 8);
        EXPECT_EQ(!plan.after.isEmpty(), c.declared);
        EXPECT_EQ(sumaOf(path, (c.insert ? 900 : 0) + c.rows - 1), 7);
    }
}

namespace {

// The journal and the table as they are when the commit empties the
// journal, and midnight passing as the journal is first written: after the
// batch declared what it leaves, before it writes the table.
class MidnightAtTheJournal : public AtEmptying {
public:
    using AtEmptying::AtEmptying;
    int before(filecalls::Call call, const QString &file) override
    {
        if (call == filecalls::Call::Write && file.endsWith(QLatin1String("-journal"))) midnight = true;
        return AtEmptying::before(call, file);
    }
    bool midnight = false;
};

} // namespace

// Guards R14 for rows appended: the commit reads back the header an append
// declared. When the table holds another, the emptied journal is synced, so
// that a power cut as the INSERT returns brings back no journal that would
// take its row back.
TEST(FinishedJournal, AnInsertWhoseHeaderIsOtherThanDeclaredHasItsEmptiedJournalSynced)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data"), path = folder + "/T.dbf";
    QDir().mkpath(folder);
    for (const bool other : {false, true}) {
        SCOPED_TRACE(other ? "the header other than declared" : "the header as declared");
        writeFile(path, tableOf(50));
        std::optional<WrittenOtherThanDeclared> hook;
        testsupport::RunCutAt(
            home.file("cut"), 0, testsupport::CutFate::Drop, 0,
            [&] {
                Engine engine;
                execute(engine, "INSERT INTO " + quote(path) + " VALUES (900, 1, 'nou')");
            },
            {}, nullptr,
            [&](FaultInjector &cut) {
                if (other) hook.emplace(cut, QStringLiteral("/T.dbf"), tamperHeaderDate);
            });
        EXPECT_EQ(sumaOf(path, 900), 1);
        EXPECT_FALSE(testsupport::journalLeft(Journal::pathFor(path)));
        EXPECT_EQ(readFile(path).size(), tableOf(50).size() + kRow);
    }
}

// An INSERT across midnight writes the header with the date it declared
// (the statement's one date): its journal found again beside the table it
// finished is removed unapplied, and the row stays.
TEST(FinishedJournal, AnInsertAcrossMidnightLeavesTheHeaderItDeclared)
{
    testsupport::ScratchHome home;
    const QString path = home.file("T.dbf"), journal = Journal::pathFor(path);
    writeFile(path, tableOf(50));
    const QDate before(2022, 12, 31), after(2023, 1, 1);
    QByteArray left, finished;
    {
        Engine engine;
        MidnightAtTheJournal at(path);
        dbffile::setTodayForTests([&] { return at.midnight ? after : before; });
        execute(engine, "INSERT INTO " + quote(path) + " VALUES (900, 1, 'nou')");
        dbffile::setTodayForTests({});
        ASSERT_TRUE(at.midnight);
        left = at.journal;
        finished = at.table;
    }
    ASSERT_FALSE(commit::parseJournal(left, "T.dbf", "T.dbf-journal", -1).after.isEmpty());
    EXPECT_EQ(finished.mid(1, 3), QByteArray("\x7A\x0C\x1F", 3)) << "31.12.2022";
    writeFile(journal, left);
    EXPECT_EQ(sumaOf(path, 900), 1);
    EXPECT_EQ(readFile(path), finished);
    EXPECT_FALSE(testsupport::journalLeft(journal));
}
