// A table dropped after a write (its change log, emptied journals and
// stored indexes removed, then the table, then the folder synced), and made
// anew under its name: after a power cut anywhere the folder opened again
// holds the table as before the drop, whole, or none, never a table the
// engine refuses; once the drop has returned, none.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using testsupport::CutFate;
using testsupport::FolderState;

namespace {

const QVector<db::FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}};

// 50 rows.
QByteArray tableBytes()
{
    QList<QByteArray> rows;
    for (int i = 0; i < 50; ++i)
        rows << " " + QByteArray::number(i).rightJustified(11) + QByteArray("100").rightJustified(7);
    return testsupport::dbfBytes(kFields, rows);
}

std::function<void()> statement(const QString &text)
{
    return [text] {
        db::Engine engine;
        db::execute(engine, text);
    };
}

class DropTablePowerCut : public ::testing::Test {
protected:
    void lay()
    {
        QDir(m_folder).removeRecursively();
        testsupport::writeFile(m_table, tableBytes());
    }
    FolderState now() const { return testsupport::FolderOpenedAgain(m_folder, {"T0.dbf"}); }

    testsupport::ScratchHome m_home;
    const QString m_scratch = m_home.file("cut");
    const QString m_folder = m_home.file("data");
    const QString m_table = m_folder + "/T0.dbf";
    const QString m_update = "UPDATE " + db::quote(m_table) + " SET SUMA=7 WHERE IDDAT < 3";
};

} // namespace

TEST_F(DropTablePowerCut, AWriteADropAndATableMadeAnewAreEachWholeOrAbsentAfterACutAtEverySyncOrChange)
{
    const QString t = db::quote(m_table);
    const auto cuts = testsupport::CutAtEveryPoint(
        m_scratch, [&] { lay(); },
        {statement(m_update), [&] { db::Engine().dropTable(m_table); },
         statement("CREATE TABLE " + t + " (IDDAT DECIMAL(11,0), SUMA DECIMAL(7,0))"),
         statement("INSERT INTO " + t + " VALUES (1, 2)")},
        [&] { return now(); }, testsupport::CutPoints::EveryChange);
    EXPECT_GT(cuts.between, 0);
    EXPECT_GT(cuts.after, 0);
}

// A cut before the table's removal finds it there, whole; one after the
// removal but before the folder's sync finds it there when what was not
// synced is dropped, gone when it is kept, either when torn; once the drop
// has returned, gone.
TEST_F(DropTablePowerCut, ACutAtTheRemovalLeavesTheTableThereWholeOrGone)
{
    const auto drop = [&] {
        statement(m_update)();
        db::Engine().dropTable(m_table);
    };
    // The table there, whole: the write's emptied journal may lose its
    // emptying to the cut (it is never synced), which undoes the write.
    lay();
    const FolderState untouched = now();
    lay();
    testsupport::RunCutAt(m_scratch, 0, CutFate::Keep, 0, statement(m_update), {});
    const FolderState written = now();
    const auto there = [&](const FolderState &found) { return found == untouched || found == written; };
    lay();
    QStringList log;
    const int calls = testsupport::RunCutAt(m_scratch, 0, CutFate::Keep, 0, drop, {}, &log);
    const FolderState gone = now();
    ASSERT_EQ(gone.value("T0.dbf"), QByteArray("absent"));
    ASSERT_NE(written, untouched);
    const int removal = int(log.indexOf("unlink T0.dbf")) + 1; // the call's number
    ASSERT_GT(removal, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.value(removal), "sync data") << log.join('\n').toStdString();

    enum Expect { There, Gone, Either };
    const struct {
        int k;
        CutFate fate;
        Expect expect;
    } points[] = {
        {removal, CutFate::Drop, There},     {removal, CutFate::Keep, There},    {removal, CutFate::Tear, There},
        {removal + 1, CutFate::Drop, There}, {removal + 1, CutFate::Keep, Gone}, {removal + 1, CutFate::Tear, Either},
        {calls + 1, CutFate::Drop, Gone},    {calls + 1, CutFate::Keep, Gone},   {calls + 1, CutFate::Tear, Gone},
    };
    int foundThere = 0, foundGone = 0;
    for (const auto &p : points) {
        for (quint64 seed = 1; seed <= (p.fate == CutFate::Tear ? 6u : 1u); ++seed) {
            SCOPED_TRACE(std::string("before call ") + std::to_string(p.k) + ", " + db::PowerCut::fateName(p.fate)
                         + ", seed " + std::to_string(seed));
            lay();
            testsupport::RunCutAt(m_scratch, p.k, p.fate, seed, drop, {});
            const FolderState found = now();
            if (p.expect == There) {
                EXPECT_TRUE(there(found)) << found.value("T0.dbf").left(200).toStdString();
            } else if (p.expect == Gone) {
                EXPECT_EQ(found, gone);
            } else {
                EXPECT_TRUE(there(found) || found == gone) << found.value("T0.dbf").left(200).toStdString();
            }
            foundThere += there(found);
            foundGone += found == gone;
        }
    }
    EXPECT_GT(foundThere, 0);
    EXPECT_GT(foundGone, 0);
}
