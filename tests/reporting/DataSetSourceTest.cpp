// Report expressions over an engine table: field classes by column type,
// a name found in the first dataset that has it, the current record.
#include "platform/db/dataset/TTable.h"
#include "platform/db/storage/table/DbfTable.h"
#include "reporting/expr/RepDataSource.h"
#include "reporting/expr/TRepEvaluator.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace rep;

// Writes a two-row DBF file, opens it again through the engine by table name, and evaluates
// expressions while the table cursor moves.
TEST(TDataSetSource, ExpressionsReadTheCurrentRecord)
{
    testsupport::ScratchHome home;
    db::Engine engine;
    engine.setPrivateFolder(home.path());
    engine.setDataFolder(home.path());
    auto t = db::DbfTable::create(
        home.file("Fisa.dbf"),
        {{"GRUPA", 'C', 40, 0}, {"NR", 'N', 5, 0}, {"SUMA", 'N', 12, 2}, {"DATA", 'D', 8, 0}, {"PLATIT", 'L', 1, 0}});
    t->append({db::Value::fromText("Impozit pe cladiri"), db::Value::fromNumber(3), db::Value::fromNumber(125.5),
               db::Value::fromDate(QDate(2022, 3, 31)), db::Value::fromBool(true)});
    t->append({db::Value::fromText("Alte taxe"), db::Value::fromNumber(4), db::Value::fromNumber(10),
               db::Value::fromDate(QDate(2022, 9, 30)), db::Value::fromBool(false)});
    // Gives up the writer's handle before the engine opens the same file as Fisa.
    t.reset();
    db::TTable table(engine);
    table.setTableName("Fisa");
    table.Open();
    TDataSetSource source(table, "FISA");
    RepDataSourceList list{&source};

    TRepEvaluator group, kinds;
    group.AttachDataSets(&list);
    group.PrepareExpression("GRUPA");
    kinds.AttachDataSets(&list);
    // NR has no decimals and reads as INTEGER, SUMA has two and reads as FLOAT. A date column
    // reads as text, hence STRING.
    kinds.PrepareExpression("TYPEOF(NR) + ' ' + TYPEOF(SUMA) + ' ' + TYPEOF(DATA) + ' ' + TYPEOF(PLATIT)");
    EXPECT_EQ(kinds.Result().StrResult, "INTEGER FLOAT STRING BOOLEAN");
    QStringList seen;
    // The expression is prepared once; each Result call reads the row the cursor stands on.
    for (table.First(); !table.Eof(); table.Next()) seen << group.Result().StrResult;
    EXPECT_EQ(seen, QStringList({"Impozit pe cladiri", "Alte taxe"}));

    TRepEvaluator sum;
    sum.AttachDataSets(&list);
    // Takes a qualified and a bare field name in one product. Each Accumulate adds the current
    // row: 376.5 + 40 = 416.5.
    sum.PrepareExpression("SUM(FISA.SUMA * NR)");
    for (table.First(); !table.Eof(); table.Next()) sum.Accumulate();
    EXPECT_DOUBLE_EQ(sum.Result().FloatResult, 125.5 * 3 + 10 * 4);
    // The loop left the table at Eof, so it goes back to the row dated 31 March.
    table.First();
    TRepEvaluator date;
    date.AttachDataSets(&list);
    date.PrepareExpression("DATA");
    EXPECT_EQ(date.Result().StrResult, "31.03.2022");
}
