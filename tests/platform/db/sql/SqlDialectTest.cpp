// The dialect where it differs from standard SQL: double-quoted texts, +
// on texts, "dd.MM.yyyy" dates, trailing blanks, NULL text equal to "",
// truncation, overflow, case-sensitive LIKE, CAST of non-numbers to NULL;
// and the statement forms the program uses, checked on a small fixture.
#include "SqlTestSupport.h"

using namespace sqltest;

namespace {

// Sends SQL texts to the engine and compares what comes back with exact strings, on three small
// tables that SetUp builds in a scratch folder for each test, so a test that writes cannot disturb
// another. Most tests loop over a list of Case entries: query runs the statement, renders its
// rows, and turns a DbError into a text starting with "error:", so results and refusals are
// compared the same way. Tests that need column descriptions, affected-row counts or the exception
// itself call exec instead. The expected values are worked out from the fixture rows, so editing
// one row can change answers in several tests.
class SqlDialect : public SqlFixture {
protected:
    // The expected values lean on gaps in these rows: Datorii row 4 points to IDGOS 9, which
    // Gospodar lacks; Gospodar rows 3 and 4 have no Datorii rows; Datorii row 5 has a blank date;
    // Gospodar row 4 has a blank ROL; and the group Amenzi has no row in CodCL. Filling a gap
    // would take the NULL or the missing match out of the tests that count on it.
    void SetUp() override
    {
        // The base class gives the engine its folders, so it must run before the first CREATE
        // TABLE, whose table name carries no path.
        SqlFixture::SetUp();
        // A statement the engine refuses ends script with a fatal failure, and googletest then
        // skips the test body, so no test runs on a half-built fixture.
        script({
            "CREATE TABLE \"Gospodar\" (IDGOS DECIMAL(10,0), SATUL CHAR(20), ROL CHAR(9), NUMEP CHAR(30), "
            "TIP CHAR(10), STRADA CHAR(20), ADRESA CHAR(20), NRPERS DECIMAL(3,0))",
            "INSERT INTO \"Gospodar\" VALUES (1, \"BIRLOVA\", \"12\", \"POPESCU ION\", \"FIZICA\", \"Morii\", \"Nr. 5\", 3)",
            "INSERT INTO \"Gospodar\" VALUES (2, \"BIRLOVA\", \"7\", \"Ionescu Ana\", \"FIZICA\", \"\", \"Nr. 1\", 1)",
            "INSERT INTO \"Gospodar\" VALUES (3, \"VALEA\", \"A1\", \"SC ALFA SRL\", \"JURIDICA\", \"Mare\", \"\", 0)",
            "INSERT INTO \"Gospodar\" VALUES (4, \"VALEA\", \"\", \"\u0218ERBAN \u0102NA\", \"FIZICA\", \"Mica\", \"2\", 2)",
            "CREATE TABLE \"Datorii\" (IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), GRUPA CHAR(40), DINDATA DATE, SUMA DECIMAL(12,2), TIP CHAR(1))",
            "INSERT INTO \"Datorii\" VALUES (1, 1, \"Impozit pe cladiri\", \"15.01.2022\", 100.5, \"A\")",
            "INSERT INTO \"Datorii\" VALUES (2, 1, \"Alte taxe\", \"01.03.2022\", 20, \"M\")",
            "INSERT INTO \"Datorii\" VALUES (3, 2, \"Impozit pe cladiri\", \"31.12.2021\", 40.25, \"A\")",
            "INSERT INTO \"Datorii\" VALUES (4, 9, \"Amenzi\", \"10.02.2022\", 300, \"M\")",
            "INSERT INTO \"Datorii\" VALUES (5, 2, \"Alte taxe\", \"\", 5, \"M\")",
            "CREATE TABLE \"CodCL\" (GRUPA CHAR(40), CODCLF CHAR(24))",
            "INSERT INTO \"CodCL\" VALUES (\"Impozit pe cladiri\", \"07.02.01\")",
            "INSERT INTO \"CodCL\" VALUES (\"Alte taxe\", \"36.02.50\")",
        });
    }
};

// One statement and what it must give. Both texts are UTF-8 and are converted with fromUtf8 before
// use, which matters for the names with Romanian letters.
struct Case {
    const char *sql;
    // In most tests this is the whole rendered result: cells joined by commas, rows by semicolons,
    // NULL as "~", and an empty string for no rows. In SemanticErrorsAreClear it is only a
    // fragment of the error message.
    const char *expected;
};

TEST_F(SqlDialect, Expressions)
{
    // NULL in a + chain counts as an empty text: row 2 has no STRADA, so "str." + NULL + " " +
    // "Nr. 1" gives "str. Nr. 1" and not NULL. In the numbers, SUMA 40.25 gives 40.25 * 2 - 1 =
    // 79.5 and 40.25 / 4 = 10.0625, while 7 / 0 is NULL instead of an error. In the last case row
    // 1 gives 20000 and row 2 gives 40000, so the day number of the date must be at least 20000
    // and below 40000.
    const Case cases[] = {
        // Double-quoted tokens are texts; + concatenates texts; quotes doubled.
        {"SELECT \"a\"\"b\" + ROL FROM \"Gospodar\" WHERE IDGOS=1", "a\"b12"},
        {"SELECT TRIM(BOTH \" \" FROM \"str.\"+STRADA+\" \"+ADRESA) FROM \"Gospodar\" ORDER BY IDGOS",
         "str.Morii Nr. 5;str. Nr. 1;str.Mare;str.Mica 2"},
        {"SELECT TRIM(TRAILING \" \" FROM \"x\"+ADRESA) AS A FROM \"Gospodar\" WHERE IDGOS=3", "x"},
        {"SELECT TRIM(LEADING \"0\" FROM \"0012\"), TRIM(\"  a  \") FROM \"CodCL\" WHERE GRUPA=\"Alte taxe\"", "12,a"},
        {"SELECT ROL || \"/\" || SATUL FROM \"Gospodar\" WHERE IDGOS=2", "7/BIRLOVA"},
        {"SELECT UPPER(NUMEP), LOWER(NUMEP), SUBSTRING(NUMEP FROM 1 FOR 3), SUBSTRING(NUMEP, 4) FROM \"Gospodar\" WHERE IDGOS=2",
         "IONESCU ANA,ionescu ana,Ion,escu Ana"},
        // CAST: a text that is not a number is NULL; CHAR(n) cuts.
        {"SELECT ROL, CAST(ROL AS FLOAT) FROM \"Gospodar\" ORDER BY IDGOS", "12,12;7,7;A1,~;~,~"},
        {"SELECT CAST(IDGOS AS CHAR(5)), CAST(\"12.7\" AS INTEGER), CAST(\"01.02.2022\" AS DATE), CAST(SUMA AS CHAR(2)), CAST(\"x\" AS DATE) FROM \"Datorii\" WHERE IDDAT=1 AND IDGOS=1",
         "1,12,01.02.2022,10,~"},
        {"SELECT MAX(CAST(ROL AS FLOAT)) AS ROLMAX FROM \"Gospodar\"", "12"},
        // Numbers.
        {"SELECT SUMA * 2 - 1, -SUMA, SUMA / 4, 7 / 0 FROM \"Datorii\" WHERE IDDAT=3", "79.5,-40.25,10.0625,~"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE NRPERS BETWEEN 1 AND 2 ORDER BY 1", "2;4"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS IN (1, 3, 5) ORDER BY IDGOS DESC", "3;1"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS NOT IN (1, 3) ORDER BY IDGOS", "2;4"},
        // A text against a number reads as a number, or as a date's day number.
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS = \"2\" OR IDGOS > \"x\"", "2"},
        {"SELECT IDDAT FROM \"Datorii\" WHERE IDDAT * 20000 > \"01.01.2000\" ORDER BY 1", "2;3;4;5"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing
    // statements, each with its SQL text.
    for (const Case &c : cases) EXPECT_EQ(query(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(SqlDialect, TextRules)
{
    // ROL LIKE "_" finds only "7", although the column is CHAR(9): the padding does not count as
    // characters. ROL>"12" keeps "7" because "7" has a higher byte than "1", and drops row 4,
    // whose ROL is NULL. The name of row 4 is inserted with U+0218 but read back as U+015E, since
    // Windows-1250 has only the cedilla form of that letter.
    const Case cases[] = {
        // NULL and "" are equal for text; a blank text column is NULL.
        {"SELECT IDGOS FROM \"Gospodar\" WHERE ROL=\"\"", "4"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE ROL IS NULL", "4"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE ROL<>\"\" ORDER BY IDGOS", "1;2;3"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE STRADA IS NOT NULL ORDER BY IDGOS", "1;3;4"},
        // Trailing blanks are ignored.
        {"SELECT IDGOS FROM \"Gospodar\" WHERE SATUL=\"VALEA   \" ORDER BY IDGOS", "3;4"},
        // = and LIKE are case-sensitive; % and _.
        {"SELECT IDGOS FROM \"Gospodar\" WHERE NUMEP=\"ionescu ana\"", ""},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE NUMEP LIKE \"Ion%\"", "2"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE NUMEP LIKE \"ion%\"", ""},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE UPPER(NUMEP) LIKE \"%ION%\" ORDER BY IDGOS", "1;2"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE ROL LIKE \"_\"", "2"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE NUMEP NOT LIKE \"%SRL\" ORDER BY IDGOS", "1;2;4"},
        // Text compares by Windows-1250 byte value: "7" > "12", lower case after upper,
        // S with comma below (0xAA) after Z.
        {"SELECT ROL FROM \"Gospodar\" WHERE ROL>\"12\" ORDER BY ROL", "7;A1"},
        {"SELECT NUMEP FROM \"Gospodar\" ORDER BY NUMEP", "Ionescu Ana;POPESCU ION;SC ALFA SRL;\u015eERBAN \u0102NA"},
        {"SELECT NUMEP FROM \"Gospodar\" WHERE NUMEP > \"Z\"", "\u015eERBAN \u0102NA"},
        // Keywords and column names are case-insensitive.
        {"select idgos from \"Gospodar\" where rol = \"7\"", "2"},
    };
    for (const Case &c : cases) EXPECT_EQ(query(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(SqlDialect, DatesAsText)
{
    // Comparison and order follow the calendar, not the characters: 31.12.2021 is the MIN although
    // it would be the largest text. "1.3.2022" without leading zeros is the same day as
    // 01.03.2022, so row 2 fails the strict < test. NULL sorts below any date, which puts row 5
    // last in the descending list. A malformed date in a comparison matches no row and raises no
    // error.
    const Case cases[] = {
        {"SELECT IDDAT FROM \"Datorii\" WHERE DINDATA>=\"01.01.2022\" ORDER BY IDDAT", "1;2;4"},
        {"SELECT IDDAT FROM \"Datorii\" WHERE DINDATA<\"1.3.2022\" ORDER BY DINDATA", "3;1;4"},
        {"SELECT IDDAT FROM \"Datorii\" WHERE DINDATA IS NULL", "5"},
        {"SELECT MAX(DINDATA), MIN(DINDATA) FROM \"Datorii\"", "01.03.2022,31.12.2021"},
        {"SELECT IDDAT FROM \"Datorii\" ORDER BY DINDATA DESC, IDDAT", "2;4;1;3;5"},
        // Only digits in each part: a blank or a sign inside one is no date.
        {"SELECT CAST(\"1.12. 202\" AS DATE), CAST(\"1.2.-001\" AS DATE), CAST(\" 1.2.2024 \" AS DATE), "
         "CAST(\"01.02.2024\" AS DATE) FROM \"CodCL\" WHERE GRUPA=\"Alte taxe\"",
         "~,~,01.02.2024,01.02.2024"},
        {"SELECT IDDAT FROM \"Datorii\" WHERE DINDATA < \"1.3.+2022\"", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(query(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(SqlDialect, AggregatesAndGrouping)
{
    // For TIP "A" the sum is 100.5 + 40.25 = 140.75 and the average 70.375, so AVG is not cut to
    // the two decimals of SUMA. An expression may mix aggregates: IDGOS 2 has (40.25 + 5) * 2 + 2
    // rows = 92.5. HAVING drops Alte taxe, whose sum is 20 + 5 = 25. The column outside GROUP BY
    // is tested on IDGOS 9, which has a single row, so its GRUPA can have only one value.
    const Case cases[] = {
        {"SELECT COUNT(*), SUM(SUMA), MAX(SUMA), MIN(SUMA), AVG(SUMA) FROM \"Datorii\" WHERE TIP=\"A\"",
         "2,140.75,100.5,40.25,70.375"},
        // Aggregates over no rows are NULL; COUNT is 0.
        {"SELECT COUNT(*), SUM(SUMA), MAX(IDDAT) AS XX FROM \"Datorii\" WHERE TIP=\"Z\"", "0,~,~"},
        {"SELECT GRUPA, SUM(SUMA) AS S FROM \"Datorii\" GROUP BY GRUPA HAVING SUM(SUMA)>30 ORDER BY S DESC",
         "Amenzi,300;Impozit pe cladiri,140.75"},
        {"SELECT IDGOS, SUM(SUMA) * 2 + COUNT(*) AS X FROM \"Datorii\" GROUP BY IDGOS ORDER BY 2",
         "2,92.5;1,243;9,601"},
        {"SELECT TIP, COUNT(DISTINCT GRUPA) FROM \"Datorii\" GROUP BY TIP ORDER BY TIP", "A,1;M,2"},
        {"SELECT DISTINCT GRUPA FROM \"Datorii\" ORDER BY GRUPA", "Alte taxe;Amenzi;Impozit pe cladiri"},
        {"SELECT SUM(SUMA) - SUM(IDDAT) AS SOLD FROM \"Datorii\" WHERE IDGOS=1", "117.5"},
        // GROUP BY an output alias or a column number; a column outside GROUP BY.
        {"SELECT TIP AS K, COUNT(*) FROM \"Datorii\" GROUP BY K ORDER BY K DESC", "M,3;A,2"},
        {"SELECT UPPER(GRUPA), MAX(IDDAT) FROM \"Datorii\" GROUP BY 1 ORDER BY 2",
         "IMPOZIT PE CLADIRI,3;AMENZI,4;ALTE TAXE,5"},
        {"SELECT IDGOS, GRUPA, COUNT(*) FROM \"Datorii\" WHERE IDGOS=9 GROUP BY IDGOS", "9,Amenzi,1"},
    };
    for (const Case &c : cases) EXPECT_EQ(query(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(SqlDialect, Joins)
{
    // clang-format off
    const Case cases[] = {
        {"SELECT A.IDDAT, B.NUMEP FROM \"Datorii\" A, \"Gospodar\" B WHERE A.IDGOS=B.IDGOS AND A.TIP=\"A\" ORDER BY A.IDDAT", "1,POPESCU ION;3,Ionescu Ana"},
        {"SELECT A.IDDAT, B.ROL FROM \"Datorii\" A JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS ORDER BY 1", "1,12;2,12;3,7;5,7"},
        {"SELECT A.IDDAT, B.ROL FROM \"Datorii\" A LEFT JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS ORDER BY 1", "1,12;2,12;3,7;4,~;5,7"},
        {"SELECT B.IDGOS, A.IDDAT FROM \"Datorii\" A RIGHT JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS AND A.TIP=\"A\" ORDER BY 1, 2", "1,1;2,3;3,~;4,~"},
        {"SELECT A.IDDAT, B.IDGOS FROM \"Datorii\" A FULL JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS WHERE A.IDDAT IS NULL OR A.IDDAT>3 ORDER BY 2, 1", "4,~;5,2;~,3;~,4"},
        {"SELECT COUNT(*) FROM \"Datorii\" A FULL JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS", "7"},
        {"SELECT A.IDDAT, C.CODCLF FROM \"Datorii\" A JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS LEFT JOIN \"CodCL\" C ON A.GRUPA=C.GRUPA ORDER BY 1", "1,07.02.01;2,36.02.50;3,07.02.01;5,36.02.50"},
        {"SELECT B.*, A.IDDAT FROM \"Datorii\" A, \"CodCL\" B WHERE A.GRUPA=B.GRUPA AND A.IDDAT=1", "Impozit pe cladiri,07.02.01,1"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS IN (SELECT IDGOS FROM \"Datorii\" WHERE TIP=\"M\") ORDER BY IDGOS", "1;2"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS NOT IN (SELECT IDGOS FROM \"Datorii\") ORDER BY IDGOS", "3;4"},
        {"SELECT IDGOS FROM \"Gospodar\" G WHERE EXISTS (SELECT * FROM \"Datorii\" D WHERE D.IDGOS=G.IDGOS AND D.SUMA>50)", "1"},
        {"SELECT IDGOS, (SELECT MAX(SUMA) FROM \"Datorii\" D WHERE D.IDGOS=G.IDGOS) AS M FROM \"Gospodar\" G ORDER BY IDGOS", "1,100.5;2,40.25;3,~;4,~"},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_EQ(query(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// Checks the column descriptions, which render leaves out; that is why the statements go through
// exec and a DbError would fail the test directly.
TEST_F(SqlDialect, OutputNamesAndTypes)
{
    // The join keeps Datorii rows 1, 2, 3 and 5. Their grouping keys all differ, the NULL date of
    // row 5 making a key like any other, so four groups come out.
    const db::ResultSet rs = exec(QStringLiteral(
        "SELECT A.ROL, B.IDGOS, B.GRUPA, SUM(B.SUMA) AS TOT, UPPER(A.NUMEP) AS N, B.DINDATA FROM \"Gospodar\" A, \"Datorii\" B "
        "WHERE A.IDGOS=B.IDGOS GROUP BY A.ROL, B.IDGOS, B.GRUPA, A.NUMEP, B.DINDATA ORDER BY TOT"));
    // Must be an ASSERT: the checks below index the list up to column 5 and would read past its
    // end if it were shorter.
    ASSERT_EQ(rs.columns.size(), 6);
    EXPECT_EQ(rs.columns[0].name, QStringLiteral("ROL"));
    EXPECT_EQ(rs.columns[0].type, 'C');
    // The width comes from the table definition, ROL CHAR(9), and not from the longest value
    // found.
    EXPECT_EQ(rs.columns[0].width, 9);
    EXPECT_EQ(rs.columns[1].type, 'N');
    EXPECT_EQ(rs.columns[3].name, QStringLiteral("TOT"));
    // A sum keeps the scale of its argument, here SUMA DECIMAL(12,2).
    EXPECT_EQ(rs.columns[3].decimals, 2);
    // UPPER keeps the width of its argument, NUMEP CHAR(30), though the column is computed.
    EXPECT_EQ(rs.columns[4].width, 30);
    EXPECT_EQ(rs.columns[5].type, 'D');
    EXPECT_EQ(rs.rows.size(), 4);
    // Lookup by name ignores case: the alias was written TOT.
    EXPECT_EQ(rs.columnIndex(QStringLiteral("tot")), 3);
    // Two columns of one name: the second is renamed.
    const db::ResultSet two =
        exec(QStringLiteral("SELECT * FROM \"Datorii\" A, \"Gospodar\" B WHERE A.IDGOS=B.IDGOS AND A.IDDAT=1"));
    // Datorii supplies columns 0 to 5, so column 6 is the first one of Gospodar, whose IDGOS
    // repeats the name already taken by column 1.
    EXPECT_EQ(two.columns[6].name, QStringLiteral("IDGOS_1"));
}

// The steps build on each other: the sums copied into Work include the +10 made by the first
// UPDATE, and the column dropped by ALTER TABLE must stay unknown afterwards. Moving a step
// changes the expected values after it.
TEST_F(SqlDialect, WritingStatements)
{
    EXPECT_EQ(exec(QStringLiteral("UPDATE \"Datorii\" SET SUMA=SUMA+10, TIP=\"X\" WHERE IDGOS=1")).rowsAffected, 2);
    EXPECT_EQ(query(QStringLiteral("SELECT IDDAT, SUMA, TIP FROM \"Datorii\" WHERE IDGOS=1 ORDER BY 1")),
              QStringLiteral("1,110.5,X;2,30,X"));
    // Correlated scalar subquery in SET with a table alias.
    script({"ALTER TABLE \"Datorii\" ADD CODCLAS CHAR(24), ADD NR DECIMAL(6,0), DROP TIP"});
    // The count is 5 although only four rows find a code. For row 4 the subquery has no match for
    // Amenzi, and the row is still updated, with NULL.
    EXPECT_EQ(exec(QStringLiteral(
                       "UPDATE \"Datorii\" F SET F.CODCLAS=(SELECT CODCLF FROM \"CodCL\" C WHERE C.GRUPA=F.GRUPA)"))
                  .rowsAffected,
              5);
    // NR was added to a table that already had rows, and reads as NULL in them.
    EXPECT_EQ(query(QStringLiteral("SELECT IDDAT, CODCLAS, NR FROM \"Datorii\" ORDER BY IDDAT")),
              QStringLiteral("1,07.02.01,~;2,36.02.50,~;3,07.02.01,~;4,~,~;5,36.02.50,~"));
    // Only the prefix is compared, so the wording of the message for the dropped column is left
    // open.
    EXPECT_EQ(query(QStringLiteral("SELECT TIP FROM \"Datorii\"")).left(6), QStringLiteral("error:"));
    // INSERT ... SELECT with constants, into a quoted short name.
    script({"CREATE TABLE \"Work\" (K CHAR(2), IDGOS DECIMAL(10,0), T DECIMAL(12,2), D DATE)"});
    // One row goes in for each of the groups 1, 2 and 9. The constants stand beside the grouped
    // columns without being in GROUP BY, and the text "01.01.2022" becomes a date on its way into
    // D.
    EXPECT_EQ(
        exec(
            QStringLiteral(
                "INSERT INTO \"Work\" (K, IDGOS, T, D) SELECT \"BD\", IDGOS, SUM(SUMA), \"01.01.2022\" FROM \"Datorii\" GROUP BY IDGOS"))
            .rowsAffected,
        3);
    // For IDGOS 1 the total is 110.5 + 30 = 140.5, for IDGOS 2 it is 40.25 + 5 = 45.25.
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM \"Work\" ORDER BY IDGOS")),
              QStringLiteral("BD,1,140.5,01.01.2022;BD,2,45.25,01.01.2022;BD,9,300,01.01.2022"));
    // Gospodar has 1 and 2 but no 9, so the row for 9 is the one left over.
    EXPECT_EQ(exec(QStringLiteral("DELETE FROM \"Work\" WHERE IDGOS IN (SELECT IDGOS FROM \"Gospodar\")")).rowsAffected,
              2);
    EXPECT_EQ(query(QStringLiteral("SELECT IDGOS FROM \"Work\"")), QStringLiteral("9"));
    script({"DROP TABLE \"Work\""});
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM \"Work\"")).startsWith(QLatin1String("error:")));
}

TEST_F(SqlDialect, TruncationAndOverflow)
{
    script({"CREATE TABLE \"T\" (C CHAR(3), N DECIMAL(3,1), D DATE)"});
    // A text longer than its column is cut; extra decimals are truncated toward zero.
    script({"INSERT INTO \"T\" VALUES (\"abcdef\", 12.39, \"02.03.2022\")",
            "INSERT INTO \"T\" VALUES (\"x\", -1.99, NULL)"});
    // Truncation toward zero shows in both signs: 12.39 becomes 12.3 where rounding would give
    // 12.4, and -1.99 becomes -1.9 where rounding or flooring would give -2.
    EXPECT_EQ(query(QStringLiteral("SELECT C, N, D FROM \"T\" ORDER BY N")),
              QStringLiteral("x,-1.9,~;abc,12.3,02.03.2022"));
    // A number that does not fit is an error naming table and column, and the
    // statement changes nothing (the first row fits, the second does not).
    const QString err = query(QStringLiteral("UPDATE \"T\" SET N = N * 60"));
    EXPECT_TRUE(err.startsWith(QLatin1String("error:"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(QLatin1String("N"))) << qPrintable(err);
    // The products would be 738 and -114. Reading the old values back shows that no row kept a new
    // one after the error.
    EXPECT_EQ(query(QStringLiteral("SELECT N FROM \"T\" ORDER BY N")), QStringLiteral("-1.9;12.3"));
    // INSERT ... SELECT whose second row does not fit adds no row.
    EXPECT_TRUE(query(QStringLiteral("INSERT INTO \"T\" (C, N) SELECT C, N * 60 FROM \"T\""))
                    .startsWith(QLatin1String("error:")));
    // Storing a text that is no number into a number column is refused, unlike CAST, which turns
    // such a text into NULL.
    const QString bad = query(QStringLiteral("INSERT INTO \"T\" (N) VALUES (\"abc\")"));
    EXPECT_TRUE(bad.contains(QLatin1String("column N of table T.dbf"))) << qPrintable(bad);
    // Still the two rows of the start, so neither of the failed INSERT statements left one behind.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM \"T\"")), QStringLiteral("2"));
}

TEST_F(SqlDialect, BoundParameters)
{
    // Values fill the question marks from left to right. The rows come back in table order, row 2
    // before row 3, although the value matching row 3 is given first.
    EXPECT_EQ(query(QStringLiteral("SELECT NUMEP FROM \"Gospodar\" WHERE IDGOS=? OR ROL=?"),
                    {db::Value::fromNumber(3), db::Value::fromText(QStringLiteral("7"))}),
              QStringLiteral("Ionescu Ana;SC ALFA SRL"));
    // A bound text is taken as it is: the quote inside it needs no doubling, as it would in a
    // literal.
    EXPECT_EQ(exec(QStringLiteral("INSERT INTO \"CodCL\" (GRUPA, CODCLF) VALUES (?, ?)"),
                   {db::Value::fromText(QStringLiteral("a\"b")), db::Value::fromText(QStringLiteral("x"))})
                  .rowsAffected,
              1);
    EXPECT_EQ(query(QStringLiteral("SELECT CODCLF FROM \"CodCL\" WHERE GRUPA=?"),
                    {db::Value::fromText(QStringLiteral("a\"b"))}),
              QStringLiteral("x"));
    // Too few values must be refused with both counts in the message, here one question mark and
    // no value.
    EXPECT_TRUE(
        query(QStringLiteral("SELECT * FROM \"CodCL\" WHERE GRUPA=?")).contains(QLatin1String("1 parameters but 0")));
}

TEST_F(SqlDialect, SemanticErrorsAreClear)
{
    const Case cases[] = {
        {"SELECT NOPE FROM \"Gospodar\"", "Unknown column NOPE"},
        {"SELECT X.ROL FROM \"Gospodar\" G", "Unknown table or alias X"},
        {"SELECT * FROM \"Missing\"", "Missing"},
        {"SELECT FOO(ROL) FROM \"Gospodar\"", "Unknown function FOO"},
        {"SELECT * FROM \"Gospodar\" WHERE SUM(IDGOS)>1", "not allowed"},
        {"SELECT SUM(NUMEP) FROM \"Gospodar\"", "SUM needs a number"},
        {"UPDATE \"Gospodar\" SET NOPE=1", "Unknown column NOPE in table Gospodar.dbf"},
        {"INSERT INTO \"Gospodar\" (IDGOS, ROL) VALUES (1)", "1 values for 2 columns"},
        {"ALTER TABLE \"Gospodar\" DROP NOPE", "Unknown column NOPE"},
        {"ALTER TABLE \"Gospodar\" ADD ROL CHAR(3)", "already exists"},
        {"CREATE TABLE \"Gospodar\" (A CHAR(3))", "Gospodar"},
        {"SELECT ROL FROM \"Gospodar\" ORDER BY 5", "out of range"},
        {"SELECT IDGOS FROM \"Gospodar\" WHERE IDGOS = (SELECT IDGOS, ROL FROM \"Gospodar\")", "one column"},
    };
    // Both conditions are needed. The fragment alone could also turn up in rows that a statement
    // returned by mistake, and the prefix alone would accept an error about something else.
    for (const Case &c : cases) {
        const QString r = query(QString::fromUtf8(c.sql));
        EXPECT_TRUE(r.startsWith(QLatin1String("error:")) && r.contains(QString::fromUtf8(c.expected)))
            << c.sql << " -> " << qPrintable(r);
    }
}

// Statements mangled one character or one word at a time run to a result
// or to a DbError; nothing else escapes and nothing crashes.
TEST_F(SqlDialect, MangledStatementsRunOrFailCleanly)
{
    // Between them these cover joins, grouping, subqueries, functions and the three writing
    // statements. The writes really run when a mangled form is still valid, so later statements
    // may see changed tables.
    const QStringList statements = {
        "SELECT A.IDDAT, B.ROL, C.CODCLF FROM \"Datorii\" A JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS LEFT JOIN \"CodCL\" C ON A.GRUPA=C.GRUPA WHERE A.SUMA>1 ORDER BY 1",
        "SELECT GRUPA, SUM(SUMA) AS S, COUNT(*) FROM \"Datorii\" GROUP BY GRUPA HAVING SUM(SUMA)>30 ORDER BY S DESC",
        "SELECT IDGOS, (SELECT MAX(SUMA) FROM \"Datorii\" D WHERE D.IDGOS=G.IDGOS) AS M FROM \"Gospodar\" G WHERE G.IDGOS IN (SELECT IDGOS FROM \"Datorii\")",
        "SELECT DISTINCT TRIM(BOTH \" \" FROM \"str.\"+STRADA+\" \"+ADRESA), CAST(ROL AS FLOAT), UPPER(NUMEP) FROM \"Gospodar\" WHERE NUMEP LIKE \"%A%\" AND ROL IS NOT NULL",
        "SELECT A.IDDAT, B.IDGOS FROM \"Datorii\" A FULL JOIN \"Gospodar\" B ON A.IDGOS=B.IDGOS WHERE A.DINDATA>=\"01.01.2022\" OR B.NRPERS BETWEEN 1 AND 2",
        "UPDATE \"Datorii\" F SET SUMA=SUMA+1, GRUPA=(SELECT MAX(CODCLF) FROM \"CodCL\" C WHERE C.GRUPA=F.GRUPA) WHERE IDDAT=2",
        "INSERT INTO \"CodCL\" (GRUPA, CODCLF) SELECT GRUPA, \"x\" FROM \"Datorii\" WHERE TIP=\"M\"",
        "DELETE FROM \"CodCL\" WHERE CODCLF=\"x\" AND GRUPA NOT IN (\"a\", \"b\")",
    };
    // Mostly characters that mean something to the SQL reader, such as brackets, quotes, operators
    // and the parameter mark, so that one replacement often changes how the rest of the statement
    // is read.
    const QString junk = QStringLiteral("(),\"'*?.=<>+-|;/ 0aZ");
    // A fixed start value gives the same mangled statements in each run, so a failure can be
    // repeated.
    quint32 seed = 777;
    // A linear congruential generator on 32-bit unsigned arithmetic, where overflow simply wraps.
    // The lowest eight bits are dropped because they repeat quickly in such a generator. The
    // argument n must not be zero; the callers pass sizes of texts and lists that are not empty.
    auto rnd = [&](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int errors = 0, results = 0;
    for (const QString &s : statements) {
        const QStringList words = s.split(QLatin1Char(' '));
        // Of the 40 rounds, the 20 odd ones replace a character, the 10 with k % 4 == 2 drop a
        // word and the 10 with k % 4 == 0 repeat a word somewhere. With 8 statements that makes
        // 320 runs.
        for (int k = 0; k < 40; ++k) {
            QString m;
            if (k % 2) {
                m = s;
                m[int(rnd(quint32(m.size())))] = junk[int(rnd(quint32(junk.size())))];
            } else {
                // Works on a copy, since the word list serves the other rounds of this statement.
                QStringList w = words;
                const int at = int(rnd(quint32(w.size())));
                if (k % 4) w.removeAt(at);
                else w.insert(at, w[int(rnd(quint32(w.size())))]);
                m = w.join(QLatin1Char(' '));
            }
            try {
                // One value is passed along because the junk holds a "?", which can turn into a
                // parameter. An exception of another type is not caught here and fails the test.
                exec(m, {db::Value::fromNumber(1)});
                ++results;
            } catch (const db::DbError &) {
                ++errors;
            }
        }
    }
    // Both lower bounds keep the test meaningful: if nearly everything failed, or nearly
    // everything ran, one of the two paths would hardly be exercised.
    EXPECT_GT(errors, 50);
    EXPECT_GT(results, 10);
}

// Equalities served by the column index (from the second statement on) give
// what a scan gives, in table order, also after writes move rows between keys.
TEST_F(SqlDialect, IndexedLookupsMatchScans)
{
    // The equality on IDGOS is joined with a second condition, so rows found by key still have to
    // pass the rest of the WHERE.
    const QString q = QStringLiteral("SELECT IDDAT FROM \"Datorii\" WHERE IDGOS=1 AND SUMA>0");
    const QString t = QStringLiteral("SELECT IDDAT FROM \"Datorii\" WHERE GRUPA=\"Alte taxe\"");
    // Each round repeats the same lookups, and the first two end with a write that moves row 5 to
    // another key. The next round therefore fails if a lookup still uses the old key.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(query(q), round == 0 ? QStringLiteral("1;2") : QStringLiteral("1;2;5"));
        // The immediate repeat must give the same rows whether or not an index came into use in
        // between.
        EXPECT_EQ(query(q), round == 0 ? QStringLiteral("1;2") : QStringLiteral("1;2;5"));
        EXPECT_EQ(query(t), round < 2 ? QStringLiteral("2;5") : QStringLiteral("2"));
        EXPECT_EQ(query(t), round < 2 ? QStringLiteral("2;5") : QStringLiteral("2"));
        // Row 5 leaves key 2 for key 1, so the first query goes from "1;2" to "1;2;5".
        if (round == 0) exec(QStringLiteral("UPDATE \"Datorii\" SET IDGOS=1 WHERE IDDAT=5"));
        // The new text "Alte taxe x" begins with the searched one but is not equal to it, so only
        // row 2 is left for the second query.
        if (round == 1) exec(QStringLiteral("UPDATE \"Datorii\" SET GRUPA=\"Alte taxe \" + \"x\" WHERE IDDAT=5"));
    }
    // A text value against a number column must match by number in the lookup too, as "2" does in
    // Expressions.
    EXPECT_EQ(query(QStringLiteral("SELECT IDDAT FROM \"Datorii\" WHERE IDGOS=?"),
                    {db::Value::fromText(QStringLiteral("1"))}),
              QStringLiteral("1;2;5"));
}

TEST_F(SqlDialect, TablesOfDifferentFoldersAndSpellings)
{
    QTemporaryDir other;
    const QString path = other.filePath(QStringLiteral("Volume.dbf"));
    // The quoted name may be a full path, which is how a table gets created outside the private
    // folder.
    script({QStringLiteral("CREATE TABLE \"%1\" (IDGOS DECIMAL(10,0), LOCALIT CHAR(20))").arg(path),
            QStringLiteral("INSERT INTO \"%1\" VALUES (2, \"Deal\")").arg(path)});
    // A comma join of a table in the private folder, named by its full path
    // in another spelling, with one in another folder.
    const QString mine = dir.filePath(QStringLiteral("GOSPODAR.DBF"));
    // The only row of Volume has IDGOS 2, which picks ROL 7 from Gospodar.
    EXPECT_EQ(query(QStringLiteral("SELECT I.ROL, V.LOCALIT FROM \"%1\" I, \"%2\" V WHERE I.IDGOS=V.IDGOS")
                        .arg(mine, other.filePath(QStringLiteral("volume.dbf")))),
              QStringLiteral("7,Deal"));
    // Without quotes the name may carry its extension as well, and the dot must not be read as an
    // alias separator.
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM gospodar.dbf")), QStringLiteral("4"));
}

} // namespace
