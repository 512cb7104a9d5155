// Maintenance of the tables: a table made once whoever comes first, packing
// past a lost production index, the village list, rows of villages no
// longer known, widening a column, a work table removed (never a money
// table given as one).
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/DbfFiles.h"
#include "support/TableMadeMeanwhile.h"
#include "support/TableRows.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <sys/stat.h>

using testsupport::column;
using testsupport::exec;

namespace {

// Runs the maintenance calls on real DBF files in a temporary folder, made anew for each test with
// the five tables of SetUp. The tests put rows in through SQL, call the function under test, and
// check the outcome through queries or from the file itself. The engine is one global object
// shared by all tests, so closeAll is called before a file it may hold open is changed behind its
// back. Rows of Datorii, SoldCalc and Chitante are written inside a MoneyFixtureScope, since the
// engine refuses writes of money tables outside such a scope.
class Maintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *t : {"Gospodar.dbf", "DefZone.dbf", "Datorii.dbf", "SoldCalc.dbf", "Chitante.dbf"})
            data::createIfMissing(dir.path(), t);
    }
    // Runs before the members are destroyed, so the tables are closed by the time the temporary
    // folder is removed.
    void TearDown() override { db::Engine::global().closeAll(); }
    QString p(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(Maintenance, VillageListAndOrphans)
{
    exec("INSERT INTO " + db::quote(p("Gospodar.dbf")) + " (IDGOS, SATUL, ROL) VALUES (1, \"B\", \"1\")");
    exec("INSERT INTO " + db::quote(p("Gospodar.dbf")) + " (IDGOS, SATUL, ROL) VALUES (2, \"A\", \"2\")");
    exec("INSERT INTO " + db::quote(p("Gospodar.dbf")) + " (IDGOS, SATUL, ROL) VALUES (3, \"\", \"3\")");
    // The name contains double quotes, so it goes through db::quote instead of being written into
    // the text like the plain ones.
    exec("INSERT INTO " + db::quote(p("DefZone.dbf")) + " (ID, LOCALIT) VALUES (1, " + db::quote("SAT \"NOU\"") + ")");
    exec("INSERT INTO " + db::quote(p("DefZone.dbf")) + " (ID, LOCALIT) VALUES (2, \"A\")");
    const QStringList villages = data::villageList(dir.path());
    // The names of both tables are merged and sorted: A, present in both, comes once, and the
    // empty village of the third taxpayer is left out.
    EXPECT_EQ(villages, QStringList({"A", "B", "SAT \"NOU\""}));

    struct Row {
        const char *satul, *rol;
        bool kept;
    } rows[] = {{"A", "1", true}, {"C", "2", false}, {"C", "", true}, {"", "3", true}, {"SAT \"NOU\"", "4", true}};
    for (const char *table : {"Datorii.dbf", "SoldCalc.dbf", "Chitante.dbf"}) {
        const testsupport::MoneyFixtureScope fixture;
        const QString idCol = QString(table) == "Datorii.dbf"    ? "IDDAT"
                              : QString(table) == "SoldCalc.dbf" ? "IDRES"
                                                                 : "IDCHIT";
        int id = 1;
        for (const Row &r : rows)
            exec(QString("INSERT INTO %1 (%2, SATUL, ROL) VALUES (%3, %4, %5)")
                     .arg(db::quote(p(table)), idCol)
                     .arg(id++)
                     .arg(db::quote(r.satul), db::quote(r.rol)));
    }
    data::DeleteOrphanRows(dir.path(), {}); // nothing known: nothing deleted
    EXPECT_EQ(column(p("Datorii.dbf"), "SATUL").size(), 5);
    data::DeleteOrphanRows(dir.path(), villages);
    // Of the five rows only the one with village C and ROL 2 goes. C without a ROL stays, and so
    // does the row with no village.
    for (const char *table : {"Datorii.dbf", "SoldCalc.dbf"})
        EXPECT_EQ(column(p(table), "SATUL"), QStringList({"A", "C", "", "SAT \"NOU\""})) << table;
    EXPECT_EQ(column(p("Chitante.dbf"), "SATUL").size(), 5); // receipts are never deleted
}

TEST_F(Maintenance, PackPastLostProductionIndex)
{
    {
        const testsupport::MoneyFixtureScope fixture;
        for (int i = 1; i <= 4; ++i)
            exec(QString("INSERT INTO %1 (IDDAT, IDGOS) VALUES (%2, %2)").arg(db::quote(p("Datorii.dbf"))).arg(i));
        // DELETE only marks the records: the file still counts 4 until it is packed.
        exec("DELETE FROM " + db::quote(p("Datorii.dbf")) + " WHERE IDDAT=2 OR IDDAT=3");
    }
    // The engine must let go of the table before its header is changed directly.
    db::Engine::global().closeAll();
    {
        QFile f(p("Datorii.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Byte 28 of a DBF header is the production index flag. Setting it makes the file claim an
        // index; the pack has to get past that and leave the flag at zero.
        f.seek(28);
        f.write("\x01", 1);
    }
    EXPECT_EQ(testsupport::dbfRecordCount(p("Datorii.dbf")), 4);
    // The name is in capitals while the file is Datorii.dbf, so the pack must also find it
    // whatever the case.
    data::PackTable(dir.path() + "/DATORII.DBF");
    EXPECT_EQ(testsupport::dbfRecordCount(p("Datorii.dbf")), 2);
    EXPECT_EQ(column(p("Datorii.dbf"), "IDDAT"), QStringList({"1", "4"}));
    QFile f(p("Datorii.dbf"));
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.read(29).at(28), '\0');
    f.close();

    // Nothing deleted: the file is left as it is, not rewritten.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(QFile::encodeName(p("Datorii.dbf")).constData(), &before), 0);
    data::PackTable(p("Datorii.dbf"));
    ASSERT_EQ(::stat(QFile::encodeName(p("Datorii.dbf")).constData(), &after), 0);
    // The same inode means the file was not replaced by a new one.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(column(p("Datorii.dbf"), "IDDAT"), QStringList({"1", "4"}));
}

TEST_F(Maintenance, ATableAnotherWorkstationMadeMeanwhileIsUsed)
{
    // Its maker has written a row in it already; its header comes at once,
    // or after this process's first try to open it.
    QTemporaryDir other;
    // The other workstation's table is prepared in a separate folder with row 1, which must
    // survive in the result.
    const QString made = other.filePath("Pag1.dbf");
    data::createTable(*data::layout("Pag1.dbf"), made);
    exec("INSERT INTO " + db::quote(made) + " (IDGOS) VALUES (1)");
    for (const bool headerLate : {false, true}) {
        SCOPED_TRACE(headerLate ? "header late" : "header at once");
        // Each round starts without the table; it is closed first so that the engine does not keep
        // using the removed file.
        db::Engine::global().closeAll();
        QFile::remove(p("Pag1.dbf"));
        {
            testsupport::TableMadeMeanwhile meanwhile("Pag1.dbf", made, headerLate);
            // False means that this call did not make the table.
            EXPECT_FALSE(data::createIfMissing(dir.path(), "Pag1.dbf"));
            // A late header costs one more open: 3 instead of 2.
            EXPECT_EQ(meanwhile.opens(), headerLate ? 3 : 2);
        }
        exec("INSERT INTO " + db::quote(p("Pag1.dbf")) + " (IDGOS) VALUES (2)");
        // Row 1 is the maker's and row 2 ours; a table created over the maker's would hold only 2.
        EXPECT_EQ(column(p("Pag1.dbf"), "IDGOS"), QStringList({"1", "2"}));
    }
    EXPECT_TRUE(data::createIfMissing(dir.path(), "Pag2.dbf")); // the first to come makes it
}

// Another workstation has just made the file and not yet written its
// header when this one looks: it waits for the header rather than using
// a table it would find damaged.
TEST_F(Maintenance, ATableWhoseHeaderIsStillBeingWrittenIsWaitedFor)
{
    QTemporaryDir other;
    const QString made = other.filePath("Pag1.dbf");
    data::createTable(*data::layout("Pag1.dbf"), made);
    exec("INSERT INTO " + db::quote(made) + " (IDGOS) VALUES (1)");
    db::Engine::global().closeAll();
    QFile m(made);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray bytes = m.readAll();
    QFile f(p("Pag1.dbf"));
    // Opening for writing leaves an empty file on disk, the state between the making of a table
    // and the writing of its header.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.flush());
    // The thread uses f and bytes by reference, so it must be joined before they go. Only EXPECT
    // is used up to the join: an ASSERT would return early and destroy a joinable thread, which
    // ends the program.
    std::thread maker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        f.write(bytes);
        f.close();
    });
    EXPECT_FALSE(data::createIfMissing(dir.path(), "Pag1.dbf"));
    // Runs before the join, so it succeeds only if the call above really waited for the header.
    EXPECT_NO_THROW(exec("INSERT INTO " + db::quote(p("Pag1.dbf")) + " (IDGOS) VALUES (2)"));
    maker.join();
    EXPECT_EQ(column(p("Pag1.dbf"), "IDGOS"), QStringList({"1", "2"}));
}

TEST_F(Maintenance, WidenColumnKeepsRows)
{
    exec("CREATE TABLE " + db::quote(p("Pag7.dbf")) + " (IDGOS DECIMAL(10,0), LIN1 DECIMAL(6,0))");
    exec("INSERT INTO " + db::quote(p("Pag7.dbf")) + " (IDGOS, LIN1) VALUES (7, 123456)");
    db::FieldDef d = data::GetFieldDescriptor(p("Pag7.dbf"), "LIN1");
    // DECIMAL(6,0) takes 7 characters in the file, one more than its digits.
    EXPECT_EQ(d.width, 7);
    d.width = 12;
    d.decimals = 4;
    data::RestructureField(p("Pag7.dbf"), "LIN1", d);
    d = data::GetFieldDescriptor(p("Pag7.dbf"), "LIN1");
    EXPECT_EQ(d.width, 12);
    EXPECT_EQ(d.decimals, 4);
    // The only row has IDGOS 7, so this statement runs on the rebuilt table without matching a
    // row, and LIN1 is still 123456 below.
    exec("UPDATE " + db::quote(p("Pag7.dbf")) + " SET LIN1=2.5 WHERE IDGOS=8");
    EXPECT_EQ(column(p("Pag7.dbf"), "LIN1").size(), 1);
    EXPECT_EQ(column(p("Pag7.dbf"), "LIN1").first().toDouble(), 123456.0);
    EXPECT_EQ(data::maxValue(p("Pag7.dbf"), "IDGOS"), 7);
    // A missing table counts as having no values: the result is 0 and not an exception.
    EXPECT_EQ(data::maxValue(p("Missing.dbf"), "IDGOS"), 0);
}

} // namespace

// A work table is removed, a damaged one as a file; a money table given as
// a work table (by its name, damaged, or by a link of another name) stays
// as it was, the engine's refusal standing.
TEST_F(Maintenance, AWorkTableGoesAndAMoneyTableStays)
{
    exec("INSERT INTO " + db::quote(p("Gospodar.dbf")) + " (IDGOS, ROL) VALUES (1, \"1\")");
    data::CreateDebtsTable(p("Lucru.dbf"));
    EXPECT_TRUE(data::DropWorkTable(p("Lucru.dbf")));
    EXPECT_FALSE(QFile::exists(p("Lucru.dbf")));
    QFile damaged(p("Stricat.dbf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Eight bytes cannot hold even the 32-byte DBF header, so this can be removed only as a plain
    // file.
    damaged.write("no table");
    damaged.close();
    EXPECT_TRUE(data::DropWorkTable(p("Stricat.dbf")));
    EXPECT_FALSE(QFile::exists(p("Stricat.dbf")));

    {
        // The scope ends with this block, so the calls below run without leave to write money
        // tables.
        const testsupport::MoneyFixtureScope fixture;
        exec("INSERT INTO " + db::quote(p("Datorii.dbf")) + " (IDDAT, IDGOS) VALUES (1, 1)");
    }
    QDir().mkpath(p("an"));
    // As damaged as Stricat.dbf above, but bearing a money table's name, which is enough to keep
    // it.
    QFile notATable(p("an/SoldCalc.dbf"));
    ASSERT_TRUE(notATable.open(QIODevice::WriteOnly));
    notATable.write("no table");
    notATable.close();
    ASSERT_TRUE(QFile::link(p("Datorii.dbf"), p("Legat.dbf")));
    for (const QString &money : {p("Datorii.dbf"), p("an/SoldCalc.dbf"), p("Legat.dbf")}) {
        SCOPED_TRACE(money.toStdString());
        // Closed before each of the two readings, so that the bytes compared are those on disk and
        // not state held by the engine.
        db::Engine::global().closeAll();
        QFile f(money);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        EXPECT_FALSE(data::DropWorkTable(money));
        db::Engine::global().closeAll();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    EXPECT_EQ(column(p("Datorii.dbf"), "IDGOS"), QStringList{"1"});
}
