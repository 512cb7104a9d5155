// The table dataset: append, edit, post, delete, locate, the text filter,
// pack and restructure through an exclusive open, and the grid model.
#include "platform/db/dataset/DatasetModel.h"
#include "platform/db/dataset/TTable.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QTableView>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Runs the table dataset, its text filter and the grid model against a small real table written
// afresh for each test. SetUp points the engine at the scratch folder and writes four rows with
// IDGOS 1 to 4, so the tests name expected rows by that number. Each test opens its own TTable on
// the fixture's engine and checks the result through the cursor, a second dataset, a direct
// DbfTable open or the model. Members are destroyed in reverse order, so the engine goes before
// the scratch folder it works in.
class TTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = home.file("Gospodar.dbf");
        engine.setPrivateFolder(home.path());
        engine.setDataFolder(home.path());
        auto t = DbfTable::create(path, {{"IDGOS", 'N', 11, 0},
                                         {"SATUL", 'C', 32, 0},
                                         {"ROL", 'C', 9, 0},
                                         {"NUMEP", 'C', 40, 0},
                                         {"DATA", 'D', 8, 0}});
        // The blank ROL in the last row is what the NULL cases match: Locate with a null value, IS
        // NULL and ='' all expect row 4.
        const char *rows[][3] = {{"VALEA", "12", "POPESCU ION"},
                                 {"VALEA", "7", "POPA MARIA"},
                                 {"DEALU", "12", "IONESCU ANA"},
                                 {"DEALU", "", "ŞTEFAN"}};
        int id = 1;
        // A braced list is evaluated left to right, so id++ has run before the date is built:
        // IDGOS 1 is dated 2 January and IDGOS 4 is dated 5 January. The date checks in the tests
        // count on this shift.
        for (auto &r : rows)
            t->append({Value::fromNumber(id++), Value::fromText(r[0]), Value::fromText(r[1]),
                       Value::fromText(QString::fromUtf8(r[2])), Value::fromDate(QDate(2022, 1, id))});
    }
    testsupport::ScratchHome home;
    QString path;
    Engine engine;
};

// Moves the dataset's own cursor and leaves it at Eof, so a caller must reposition before reading
// fields.
QStringList names(TTable &t)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName("NUMEP").AsString();
    return out;
}

} // namespace

TEST_F(TTableTest, AppendEditDeleteAndNavigate)
{
    TTable t(engine);
    t.setTableName("gospodar"); // short name, any case, in the private folder
    t.Open();
    EXPECT_EQ(t.RecordCount(), 4);
    t.Append();
    t.FieldByName("IDGOS").SetAsInteger(5);
    t.FieldByName("numep").SetAsString("NOU");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 5);
    t.First();
    t.Edit();
    t.FieldByName("NUMEP").SetAsString("SCHIMBAT");
    t.Post();
    t.Next();
    t.Delete();
    EXPECT_EQ(names(t), (QStringList{"SCHIMBAT", "IONESCU ANA", QString::fromUtf8("ŞTEFAN"), "NOU"}));
    // Last reports Eof while still standing on the final record, IDGOS 5, so one Prior lands on 4.
    t.Last();
    EXPECT_TRUE(t.Eof());
    t.Prior();
    EXPECT_EQ(t.FieldByName("IDGOS").AsInteger(), 4);
    EXPECT_THROW(t.FieldByName("NUMEP").SetAsString("x"), DbError); // not editing
    EXPECT_THROW(t.FieldByName("NOSUCH"), DbError);

    TTable again(engine);
    again.setTableName(path);
    again.Open();
    EXPECT_EQ(names(again), names(t));
    again.First();
    EXPECT_EQ(again.FieldByName("DATA").AsDateTime(), QDate(2022, 1, 2));
}

TEST_F(TTableTest, LocateOnOneOrSeveralColumnsAndPartialKey)
{
    TTable t(engine);
    t.setTableName(path);
    t.Open();
    struct Case {
        const char *fields;
        QVector<Value> values;
        int options;
        // 0 means no match is expected, which is free to use because the ids start at 1.
        int expectedId;
    };
    const Case cases[] = {
        {"SATUL;ROL", {Value::fromText("DEALU"), Value::fromText("12")}, 0, 3},
        {"ROL", {Value::fromText("12")}, 0, 1},
        {"NUMEP", {Value::fromText("POPA")}, 0, 0},
        {"NUMEP", {Value::fromText("POPA")}, loPartialKey, 2},
        {"NUMEP", {Value::fromText("popescu ion")}, 0, 0},
        {"NUMEP", {Value::fromText("popescu ion")}, loCaseInsensitive, 1},
        {"SATUL;ROL", {Value::fromText("DEALU"), Value::null()}, 0, 4},
        {"IDGOS", {Value::fromNumber(3)}, 0, 3},
    };
    // The cases share one cursor: the first leaves it on row 3 and the second expects row 1, so a
    // search may not simply run forward from the current record.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        const bool found = t.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        if (found) {
            EXPECT_EQ(t.FieldByName("IDGOS").AsInteger(), c.expectedId);
        }
    }
}

TEST_F(TTableTest, TextFilter)
{
    TTable t(engine);
    t.setTableName(path);
    t.Open();
    struct Case {
        const char *filter;
        QList<int> ids;
    };
    const Case cases[] = {
        {"(SATUL='VALEA')", {1, 2}},
        {"(SATUL='DEALU') AND (ROL='12')", {3}},
        {"(SATUL='VALEA') OR (ROL='12')", {1, 2, 3}},
        {"(NUMEP='POP*')", {1, 2}},
        {"(NUMEP='*')", {1, 2, 3, 4}},
        {"(ROL IS NULL)", {4}},
        {"(ROL='')", {4}},
        {"(ROL IS NOT NULL) AND NOT (SATUL='VALEA')", {3}},
        {"(IDGOS>=2) AND (IDGOS<4)", {2, 3}},
        {"(DATA>'03.01.2022')", {3, 4}},
        {"satul = \"VALEA\" and rol <> '12'", {2}},
        {"(SATUL='valea')", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        t.setFilter(c.filter);
        t.setFiltered(true);
        QList<int> ids;
        for (t.First(); !t.Eof(); t.Next()) ids << int(t.FieldByName("IDGOS").AsInteger());
        EXPECT_EQ(ids, c.ids);
        t.setFiltered(false);
    }
    for (const char *bad : {"(SATUL='VALEA'", "(NOSUCH='x')", "(SATUL='x) AND", "SATUL ~ 'x'", "(IDGOS='abc')"}) {
        // This call stands outside EXPECT_THROW, so bad text must be accepted while filtering is
        // off and refused only when it is turned on.
        t.setFilter(bad);
        EXPECT_THROW(t.setFiltered(true), DbError) << bad;
        t.setFiltered(false);
    }
}

TEST_F(TTableTest, ExclusiveOpenPacksAndWidensAColumn)
{
    {
        TTable t(engine);
        t.setTableName(path);
        t.Open();
        t.Locate("IDGOS", Value::fromNumber(2));
        t.Delete();
        TTable other(engine);
        other.setTableName(path);
        other.setExclusive(true);
        EXPECT_THROW(other.Open(), DbError); // in use
    }
    // Both datasets are gone by now; the exclusive open below needs the table free of shared
    // opens, as the refusal above shows.
    engine.closeAll();
    TTable t(engine);
    t.setTableName(path);
    t.setExclusive(true);
    t.Open();
    EXPECT_THROW(DbfTable::open(path, OpenMode::Shared), DbError); // held exclusively
    t.Pack();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.GetFieldDescriptor("ROL").width, 9);
    t.RestructureField("ROL", {QString(), 0, 12, 0});
    EXPECT_EQ(t.GetFieldDescriptor("ROL").width, 12);
    // The exclusive hold must end first, or the shared open that follows would be refused as it
    // was above.
    t.Close();
    auto reopened = DbfTable::open(path);
    EXPECT_EQ(reopened->recordCount(), 3);
    // Record and field count from 0. With row 2 packed away, record 1 is the old row 3, whose ROL
    // is 12; unpacked it would be 7.
    EXPECT_EQ(reopened->value(1, 2).text, "12");
}

TEST_F(TTableTest, GridModelReadsOnlyTheCellsShown)
{
    {
        auto table = engine.writableTable(path);
        table->beginWrite();
        for (int i = 0; i < 5000; ++i)
            table->append({Value::fromNumber(100 + i), Value::fromText("SAT"), Value::fromText("1"),
                           Value::fromText("NUME"), Value::null()});
        table->commitWrite();
    }
    TTable t(engine);
    t.setTableName(path);
    t.Open();
    DatasetModel model(&t);
    EXPECT_EQ(model.rowCount(), 5004);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "NUMEP");
    QTableView view;
    view.resize(400, 300);
    view.setModel(&model);
    view.show();
    view.scrollToBottom();
    QCoreApplication::processEvents();
    // The last of 4 + 5000 rows has index 5003 and holds 100 + 4999.
    EXPECT_EQ(model.data(model.index(5003, 0)).toString(), "5099");
    // The table has 5004 x 5 = 25020 cells, so a view that read them all would far exceed this
    // bound.
    EXPECT_LT(model.cellsRead(), 2000);
}
