// Long and deep statements: operator chains up to the parser's bound are
// bound and evaluated on a small stack (grouped too), taller ones refused
// with the parser's error; repeated output names are numbered as before,
// each in one step.
#include "SqlTestSupport.h"
#include <QThread>

using namespace sqltest;

namespace {

class LongStatements : public SqlFixture {
protected:
    void SetUp() override
    {
        SqlFixture::SetUp();
        script({"CREATE TABLE \"T\" (A DECIMAL(5,0), S CHAR(10))", "INSERT INTO \"T\" VALUES (1, \"BIRLOVA\")",
                "INSERT INTO \"T\" VALUES (2, \"VALEA\")", "INSERT INTO \"T\" VALUES (3, \"BIRLOVA\")"});
    }
    // The query run on a thread of the given stack, as a report's worker
    // would run it.
    QString queryOnStack(const QString &sql, uint stackBytes)
    {
        QString out;
        QThread *t = QThread::create([&] { out = query(sql); });
        t->setStackSize(stackBytes);
        t->start();
        t->wait();
        delete t;
        return out;
    }
};

QString repeated(const QString &first, const QString &link, int times) { return first + link.repeated(times); }

// Enough for a statement at the parser's bound, with room to spare; a
// sanitizer build's frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint kSmallStack = 8u << 20;
#else
constexpr uint kSmallStack = 1u << 20;
#endif

} // namespace

TEST_F(LongStatements, ChainsUpToTheBoundRunOnASmallStackTallerOnesAreRefused)
{
    // The program's own longest conditions: a few dozen terms joined by
    // AND, each with ORs inside, as the report frame and the filters join them.
    QStringList terms;
    for (int i = 0; i < 40; ++i) terms << QStringLiteral("(S=\"BIRLOVA\" OR S=\"X%1\" OR A IS NULL)").arg(i);
    const struct {
        const char *what;
        QString sql;
        const char *expected;
    } cases[] = {
        {"own conditions", "SELECT A FROM \"T\" WHERE " + terms.join(" AND ") + " ORDER BY A", "1;3"},
        {"998 ORs", repeated("SELECT A FROM \"T\" WHERE A=9", " OR A=9", 997) + " OR A=2", "2"},
        {"998 additions", repeated("SELECT A", "+A", 998) + " FROM \"T\" WHERE A=1", "999"},
        {"998 concatenations", repeated("SELECT S", "+\"\"", 998) + " FROM \"T\" WHERE A=2", "VALEA"},
        {"999 IS NULL links", repeated("SELECT COUNT(*) FROM \"T\" WHERE A IS NULL", " IS NULL", 998), "0"},
        {"998 additions over groups", repeated("SELECT COUNT(*)", "+A", 998) + " FROM \"T\" GROUP BY A ORDER BY 1",
         "999;1997;2995"},
        {"998 additions over a grouping key", repeated("SELECT A+1", "+1", 997) + " FROM \"T\" GROUP BY A+1 ORDER BY 1",
         "999;1000;1001"},
        {"1,000 additions", repeated("SELECT A", "+A", 1000) + " FROM \"T\"", "error"},
        {"2,000 ORs", repeated("SELECT A FROM \"T\" WHERE A=1", " OR A=1", 2000), "error"},
        {"nested: 120 parentheses of 10 links",
         QString("SELECT ") + repeated("", "(A+A+A+A+A+A+A+A+A+A+", 120) + "A" + QString(120, ')') + " FROM \"T\"",
         "error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString got = queryOnStack(c.sql, kSmallStack);
        if (QLatin1String(c.expected) == QLatin1String("error")) {
            EXPECT_TRUE(got.startsWith("error: ") && got.contains("too")) << qPrintable(got.left(200));
        } else {
            EXPECT_EQ(got, QString::fromUtf8(c.expected));
        }
    }
}

TEST_F(LongStatements, RepeatedOutputNamesAreNumberedInOneStepEach)
{
    db::ResultSet rs = exec("SELECT A, A, A AS A_2, A, a FROM \"T\" WHERE A=1");
    QStringList names;
    for (const db::FieldDef &f : rs.columns) names << f.name;
    EXPECT_EQ(names.join(','), "A,A_1,A_2,A_3,a_4");
    rs = exec(repeated("SELECT S", ", S", 7999) + " FROM \"T\" WHERE A=1");
    ASSERT_EQ(rs.columns.size(), 8000);
    EXPECT_EQ(rs.columns[1].name, "S_1");
    EXPECT_EQ(rs.columns[7999].name, "S_7999");
    EXPECT_EQ(rs.rows[0][7999].text, "BIRLOVA");
}
