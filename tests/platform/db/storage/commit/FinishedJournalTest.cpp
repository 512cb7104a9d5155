// A change of a few rows declares in its journal what it leaves in the
// table, and its commit does not sync the emptied journal (R14). Such a
// journal found again (the emptying lost) beside the table its batch
// finished is removed unapplied, and a copy of the table holds the change;
// beside a table short of one of the batch's writes, it puts the table back.
// Guards R14 and R7.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/files/FileCalls.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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

} // namespace

TEST(FinishedJournal, FoundAgainBesideTheTableItsBatchFinishedItIsRemovedUnappliedElseItPutsTheTableBack)
{
    testsupport::ScratchHome home;
    const QString path = home.file("data/T.dbf"), journal = Journal::pathFor(path);
    QDir().mkpath(home.file("data"));
    const QByteArray original = tableOf(50);
    writeFile(path, original);
    QByteArray left, finished;
    {
        Engine engine;
        AtEmptying at(path);
        execute(engine, "UPDATE " + quote(path) + " SET SUMA=7 WHERE IDDAT=20");
        left = at.journal;
        finished = at.table;
    }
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

// The declaration is made only where it spares the commit the emptied
// journal's sync: a batch whose journal, declaration included, lies within
// its file's first sector, while the syncs are made (a hook sees them).
// With the syncs skipped, or a journal past the first sector, the header
// carries no sum, and nothing is computed for it.
TEST(FinishedJournal, OnlyABatchWhoseDeclarationSparesASyncDeclares)
{
    struct Case {
        const char *what;
        int rows;  // rows the UPDATE changes
        bool seen; // a hook sees the syncs
        bool declared;
    };
    const Case cases[] = {{"one row, syncs made", 1, true, true},
                          {"a few rows within a sector", 3, true, true},
                          {"rows past the first sector", 10, true, false},
                          {"one row, syncs skipped", 1, false, false}};
    QByteArray magic; // a journal's first bytes, which its emptying covers
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchHome home;
        const QString path = home.file("T.dbf"), journal = Journal::pathFor(path);
        writeFile(path, tableOf(50));
        const QString update = "UPDATE " + quote(path) + " SET SUMA=7 WHERE IDDAT<" + QString::number(c.rows);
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
        EXPECT_EQ(sumaOf(path, c.rows - 1), 7);
    }
}
