// After a power cut at any moment of a write (before each of its syncs, or
// each of its file calls, what was not synced dropped, kept or torn at 512
// bytes), the folder opened again holds each table as before the write or as
// after it, every table of a transaction on the same side, and no journal
// or commit record left. Guards R2, R3, R4, R5, R7, R12 and R13 against a
// power cut rather than a killed process.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QDir>
#include <gtest/gtest.h>

using db::Engine;
using db::execute;
using db::FieldDef;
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
