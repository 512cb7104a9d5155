// The query dataset: SQL text line by line, a line replaced and reused,
// Open/ExecSQL, fields by name in every form, navigation, bound values.
#include "platform/db/dataset/TQuery.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace db;

TEST(TQuery, RunsTextBuiltLineByLineAndReadsFieldsByName)
{
    testsupport::ScratchHome home;
    Engine engine;
    engine.setPrivateFolder(home.path());
    engine.setDataFolder(home.path());
    TQuery q(engine);
    q.SQL.Add("CREATE TABLE \"Chit\" (");
    q.SQL.Add("IDCHIT DECIMAL(10,0), SUMA DECIMAL(8,2), DATAI DATE, NUMEP CHAR(20))");
    q.ExecSQL();
    q.SQL.Clear();
    q.SQL.Add("INSERT INTO \"Chit\" VALUES (1, 12.34, \"31.03.2022\", \"Ţuţu\")");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    q.SQL.Set(0, "INSERT INTO \"chit\" VALUES (?, ?, NULL, ?)"); // the line reused
    q.Params.Add(Value::fromNumber(2));
    q.Params.Add(Value::fromNumber(-5));
    q.Params.Add(Value::fromText("Ion"));
    q.ExecSQL();
    q.Params.Clear();
    q.SQL.Set(0, "SELECT * FROM \"CHIT.dbf\" ORDER BY IDCHIT");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("idchit").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("SUMA").AsCurrency(), Currency::fromRaw(123400));
    EXPECT_EQ(q.FieldByName("SUMA").AsString(), "12.34");
    EXPECT_EQ(q.FieldByName("DATAI").AsDateTime(), QDate(2022, 3, 31));
    EXPECT_EQ(q.FieldByName("DATAI").AsString(), "31.03.2022");
    EXPECT_EQ(q.FieldByName("NUMEP").AsString(), QString::fromUtf8("Ţuţu"));
    q.Next();
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("SUMA").AsFloat(), -5);
    EXPECT_TRUE(q.FieldByName("DATAI").IsNull());
    EXPECT_EQ(q.FieldByName("DATAI").AsString(), "");
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Prior();
    q.Prior();
    EXPECT_EQ(q.FieldByName("IDCHIT").AsInteger(), 1);
    EXPECT_THROW(q.Edit(), DbError); // a result set is read-only
    q.SQL.Set(0, "SELECT MAX(IDCHIT) AS XX FROM \"Chit\" WHERE IDCHIT > 5");
    EXPECT_FALSE(q.Active()); // changing the text closes the query
    q.Open();
    EXPECT_EQ(q.FieldByName("XX").AsInteger(), 0); // no value, read as 0
    q.Close();
    q.SQL.Set(0, "SELEC * FROM \"Chit\"");
    EXPECT_THROW(q.Open(), DbError);
}
