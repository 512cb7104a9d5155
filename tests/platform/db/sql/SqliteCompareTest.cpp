// The program's kinds of statements run against our engine and against
// SQLite on the same random data, where the two dialects agree (texts
// never blank, single-quoted literals, case-sensitive LIKE).
#include "SqliteSupport.h"
#include "SqlTestSupport.h"
#include "support/TestSupport.h"
#include <sqlite3.h>
#include <QRandomGenerator>
#include <cmath>

using namespace sqltest;

namespace {

// Runs the same SQL on the engine and on an in-memory SQLite database and compares the rows as
// text. SetUp builds two tables from a seeded generator and sends identical statements to both
// sides, so a difference in the rows comes from how a statement is executed and not from the data.
// One test queries the engine directly, one goes through the dbsql program and parses its CSV with
// csvCells, and one runs writes on both sides before comparing the full tables. The function cell
// gives engine values the text form that the comparison uses.
QString cell(const db::Value &v)
{
    switch (v.type) {
    case db::ValueType::Null: return QStringLiteral("~");
    case db::ValueType::Number:
    // Booleans share the form of numbers because SQLite has no boolean type of its own and returns
    // 0 or 1.
    case db::ValueType::Bool: return sqltest::numberCell(v.number);
    default: return db::plan::toText(v);
    }
}

// The query table, run on both engines.
const char *const kQueries[] = {
    "SELECT IDGOS, SATUL, ROL, NUMEP FROM \"G\" WHERE IDGOS = 17",
    "SELECT * FROM \"D\" WHERE IDGOS = 17 ORDER BY IDDAT",
    "SELECT COUNT(*) AS TOT FROM \"G\" WHERE ROL = 'R12' AND IDGOS <> 5",
    "SELECT SATUL FROM \"G\" WHERE TIP = 'FIZICA' GROUP BY SATUL ORDER BY SATUL",
    "SELECT IDGOS, SUM(SUMA) FROM \"D\" WHERE SUMA > 0 GROUP BY IDGOS",
    "SELECT IDGOS, SUM(REST - SUMA) FROM \"D\" WHERE REST > 0 GROUP BY IDGOS HAVING SUM(REST - SUMA) > 0",
    "SELECT A.IDDAT, B.NUMEP FROM \"D\" A, \"G\" B WHERE A.IDGOS = B.IDGOS AND A.TIP = 'A'",
    "SELECT A.IDDAT, B.ROL FROM \"D\" A LEFT JOIN \"G\" B ON A.IDGOS = B.IDGOS",
    "SELECT A.IDDAT, B.IDGOS FROM \"D\" A FULL JOIN \"G\" B ON A.IDGOS = B.IDGOS",
    "SELECT B.IDGOS, A.IDDAT FROM \"D\" A RIGHT JOIN \"G\" B ON A.IDGOS = B.IDGOS AND A.TIP = 'A'",
    "SELECT B.ROL, A.GRUPA, SUM(A.SUMA), COUNT(*) FROM \"D\" A FULL JOIN \"G\" B ON A.IDGOS = B.IDGOS WHERE B.TIP = 'FIZICA' GROUP BY B.ROL, A.GRUPA",
    "SELECT A.IDDAT, B.ROL FROM \"D\" A JOIN \"G\" B ON A.IDGOS = B.IDGOS WHERE A.SUMA > 500 ORDER BY B.ROL, A.IDDAT",
    "SELECT A.IDDAT, B.NUMEP, C.SATUL FROM \"D\" A JOIN \"G\" B ON A.IDGOS = B.IDGOS LEFT JOIN \"G\" C ON B.IDGOS = C.IDGOS + 1 ORDER BY A.IDDAT",
    "SELECT DISTINCT GRUPA FROM \"D\" ORDER BY GRUPA",
    "SELECT DISTINCT SATUL, TIP FROM \"G\"",
    "SELECT MAX(IDGOS) AS XX FROM \"G\"",
    "SELECT MAX(SUMA), MIN(SUMA), SUM(SUMA), COUNT(*) FROM \"D\" WHERE TIP = 'Z'",
    "SELECT IDGOS FROM \"G\" WHERE IDGOS IN (SELECT IDGOS FROM \"D\" WHERE TIP = 'M')",
    "SELECT IDGOS FROM \"G\" WHERE IDGOS NOT IN (SELECT IDGOS FROM \"D\")",
    "SELECT IDGOS FROM \"G\" WHERE IDGOS IN (3, 5, 7, 500) AND SATUL NOT IN ('VALEA')",
    "SELECT NUMEP, UPPER(NUMEP), LOWER(NUMEP) FROM \"G\" WHERE NUMEP LIKE 'Ab%'",
    "SELECT NUMEP FROM \"G\" WHERE NUMEP LIKE '%an_u%' AND NOT (NUMEP LIKE 'PO%')",
    "SELECT GRUPA, TIP, SUM(SUMA) AS S, COUNT(*) FROM \"D\" GROUP BY GRUPA, TIP ORDER BY GRUPA, TIP",
    "SELECT IDGOS, SUM(SUMA) * 2 + COUNT(*) AS X FROM \"D\" GROUP BY IDGOS ORDER BY X DESC, IDGOS",
    "SELECT ROL, NUMEP FROM \"G\" WHERE (NRPERS BETWEEN 1 AND 3) AND SATUL IN ('BIRLOVA', 'ALBA') ORDER BY NUMEP, IDGOS",
    "SELECT IDGOS, (SELECT MAX(SUMA) FROM \"D\" D WHERE D.IDGOS = G.IDGOS) AS M FROM \"G\" G",
    "SELECT IDGOS FROM \"G\" G WHERE EXISTS (SELECT * FROM \"D\" D WHERE D.IDGOS = G.IDGOS AND D.SUMA > 900)",
    "SELECT SUBSTRING(NUMEP, 2, 3), ROL || '-' || SATUL, TRIM(SATUL) FROM \"G\"",
    "SELECT COUNT(DISTINCT GRUPA), AVG(SUMA), MIN(NUMEP), MAX(NUMEP) FROM \"D\", \"G\" WHERE D.IDGOS = G.IDGOS",
    "SELECT IDGOS, COUNT(*) FROM \"D\" GROUP BY IDGOS HAVING COUNT(*) > 5 ORDER BY 2 DESC, 1",
    "SELECT TIP, SUM(SUMA) - SUM(REST) AS SOLD FROM \"D\" WHERE SUMA > REST GROUP BY TIP ORDER BY TIP",
    "SELECT ROL, IDGOS FROM \"G\" WHERE ROL > 'R4' OR ROL < 'R1' ORDER BY ROL DESC, IDGOS",
    "SELECT B.SATUL, SUM(A.SUMA) FROM \"D\" A, \"G\" B WHERE A.IDGOS = B.IDGOS AND B.NRPERS > 2 GROUP BY B.SATUL",
};

// Cells of one CSV line (quoted fields may hold commas and doubled quotes),
// numbers in the comparison's form, NULL as an empty cell.
QStringList csvCells(const QString &line)
{
    // Walks the line once with one bit of state, inside or outside quotes. The line a,"b,""c"""
    // gives two cells: a and b,"c".
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one, otherwise its first half
            // would end the field. The increment skips the second half.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) cur += line[++i];
            else if (c == QLatin1Char('"')) quoted = false;
            else cur += c;
        } else if (c == QLatin1Char('"')) quoted = true;
        else if (c == QLatin1Char(',')) {
            cells << cur;
            cur.clear();
        } else cur += c;
    }
    // The last cell has no comma after it, so it is added here; an empty line therefore gives one
    // empty cell.
    cells << cur;
    for (QString &cellText : cells) {
        bool number = false;
        // Numbers are parsed and written again so that different spellings of one value compare
        // equal. An empty cell does not parse and stays empty, and the ROL values stay texts
        // because of their leading R.
        const double v = cellText.toDouble(&number);
        if (number) cellText = cell(db::Value::fromNumber(v));
    }
    return cells;
}

class SqliteCompare : public SqlFixture {
protected:
    // Opened in SetUp and closed in TearDown. It starts as null because googletest calls TearDown
    // even after a failed SetUp, and sqlite3_close accepts null.
    sqlite3 *lite = nullptr;

    void SetUp() override
    {
        SqlFixture::SetUp();
        ASSERT_EQ(sqlite3_open(":memory:", &lite), SQLITE_OK);
        // By default SQLite's LIKE ignores the case of ASCII letters, while the engine's does not;
        // without this the LIKE queries could differ for that reason alone.
        liteExec("PRAGMA case_sensitive_like = ON");
        // SQLite does not enforce the lengths and decimals declared here, whereas the engine cuts
        // to them. The generated values must therefore fit their columns: a name has at most 9
        // characters in a CHAR(20).
        const QStringList ddl = {
            "CREATE TABLE \"G\" (IDGOS DECIMAL(10,0), SATUL CHAR(12), ROL CHAR(6), NUMEP CHAR(20), TIP CHAR(8), NRPERS DECIMAL(3,0))",
            "CREATE TABLE \"D\" (IDDAT DECIMAL(10,0), IDGOS DECIMAL(10,0), GRUPA CHAR(30), SUMA DECIMAL(10,2), REST DECIMAL(10,2), TIP CHAR(1))",
        };
        for (const QString &s : ddl) {
            exec(s);
            liteExec(s);
        }
        // The fixed seed makes the rows the same in each run.
        QRandomGenerator rng(20220101);
        const char *villages[] = {"BIRLOVA", "VALEA", "Sat Nou", "ALBA"};
        const char *groups[] = {"Impozit pe cladiri", "Impozit pe teren", "Alte taxe", "Amenzi", "Taxa apa"};
        const char *syll[] = {"Ab", "an", "PO", "pe", "Ion", "ESC", "u", "Mar"};
        exec(QStringLiteral("SELECT 1 FROM \"G\"")); // opened once
        for (int g = 1; g <= 120; ++g) {
            QString name;
            for (int k = 0; k < 3; ++k) name += QLatin1String(syll[rng.bounded(8)]);
            // The text is built once and sent to both sides, so the random draws cannot differ
            // between them. The two-argument arg call fills %4 and %5 together.
            const QString sql = QStringLiteral("INSERT INTO \"G\" VALUES (%1, '%2', 'R%3', '%4', '%5', %6)")
                                    .arg(g)
                                    .arg(QLatin1String(villages[rng.bounded(4)]))
                                    .arg(rng.bounded(60))
                                    .arg(name, rng.bounded(5) ? QStringLiteral("FIZICA") : QStringLiteral("JURIDICA"))
                                    .arg(rng.bounded(6));
            exec(sql);
            liteExec(sql);
        }
        for (int d = 1; d <= 500; ++d) {
            // IDGOS is drawn from 1 to 130 while G stops at 120, so some rows can lack a partner
            // for the outer joins and NOT IN. SUMA runs from 0.00 to 999.99 and REST from -200.00
            // to 799.99, both in whole hundredths.
            const QString sql = QStringLiteral("INSERT INTO \"D\" VALUES (%1, %2, '%3', %4, %5, '%6')")
                                    .arg(d)
                                    .arg(rng.bounded(130) + 1)
                                    .arg(QLatin1String(groups[rng.bounded(5)]))
                                    .arg(double(rng.bounded(100000)) / 100, 0, 'f', 2)
                                    .arg(double(rng.bounded(100000) - 20000) / 100, 0, 'f', 2)
                                    .arg(QLatin1String(rng.bounded(3) ? "A" : "M"));
            exec(sql);
            liteExec(sql);
        }
    }
    void TearDown() override { sqlite3_close(lite); }

    void liteExec(const QString &sql) { sqltest::sqliteExec(lite, sql); }

    QStringList liteRows(const QString &sql) { return sqltest::sqliteRows(lite, sql); }

    // A statement the engine refuses is recorded as a failure by textRows and gives no rows here.
    QStringList ourRows(const QString &sql) { return textRows(sql, cell); }

    void compare(const QString &sql)
    {
        QStringList ours = ourRows(sql), theirs = liteRows(sql);
        // Without ORDER BY the two sides may return rows in any order, so both lists are sorted.
        // With it the order is part of the check, and the sort keys of the query must leave no
        // ties, or the sides could differ and both be right.
        if (!sql.contains(QLatin1String("ORDER BY"))) {
            ours.sort();
            theirs.sort();
        }
        EXPECT_FALSE(theirs.isEmpty() && ours.isEmpty() && sql.contains(QLatin1String("NOT EMPTY"))) << qPrintable(sql);
        // One row a line as std::string, which googletest can print readably when the sides
        // differ.
        EXPECT_EQ(ours.join(QLatin1Char('\n')).toStdString(), theirs.join(QLatin1Char('\n')).toStdString())
            << qPrintable(sql);
    }
};

TEST_F(SqliteCompare, QueriesGiveTheSameRows)
{
    for (const char *s : kQueries) compare(QString::fromUtf8(s));
}

// The same queries through the dbsql harness, which reads the tables the
// engine wrote from its private folder and prints CSV.
TEST_F(SqliteCompare, HarnessPrintsTheSameRows)
{
    // The tables are closed before another process opens their files.
    engine.closeAll();
    const QString dbsql = QStringLiteral(BIRLOVA_BINARY_DIR "/tools/dbsql/dbsql");
    for (const char *s : kQueries) {
        const QString sql = QString::fromUtf8(s);
        const auto r = testsupport::run(dbsql, {dir.path()}, sql.toUtf8() + "\n");
        // Stops the test at the first query the program fails on, with its error output in the
        // message.
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << " in " << s;
        QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
        ASSERT_FALSE(lines.isEmpty()) << s;
        QStringList header;
        // The expected names come from the engine's own result, since SQLite may name a computed
        // column without an alias differently.
        for (const db::FieldDef &f : exec(sql).columns) header << f.name;
        // Taking the header off here leaves only data lines for the comparison below.
        EXPECT_EQ(csvCells(lines.takeFirst()), header) << s;
        // Drops the empty text that split leaves after the last line break.
        lines.removeAll(QString());
        QStringList ours;
        for (const QString &line : lines) ours << csvCells(line).join(QLatin1Char('|'));
        // The CSV shows NULL as an empty cell, so the "~" of the SQLite rows is blanked to match.
        // The generated texts contain no tilde of their own.
        QStringList theirs = liteRows(sql).replaceInStrings(QStringLiteral("~"), QString());
        if (!sql.contains(QLatin1String("ORDER BY"))) {
            ours.sort();
            theirs.sort();
        }
        EXPECT_EQ(ours.join(QLatin1Char('\n')).toStdString(), theirs.join(QLatin1Char('\n')).toStdString()) << s;
    }
}

TEST_F(SqliteCompare, WritesLeaveTheSameTables)
{
    // The order matters. The third statement removes the D rows of the JURIDICA entries, so the
    // sixth then finds those entries without rows and deletes them from G. The copies get IDDAT +
    // 10000, which keeps IDDAT unique for the sorted comparison at the end.
    const char *statements[] = {
        "UPDATE \"D\" SET SUMA = SUMA + 1, TIP = 'X' WHERE IDGOS = 3",
        "UPDATE \"D\" SET REST = 0 WHERE REST < 100 AND TIP = 'M'",
        "DELETE FROM \"D\" WHERE IDGOS IN (SELECT IDGOS FROM \"G\" WHERE TIP = 'JURIDICA')",
        "INSERT INTO \"D\" (IDDAT, IDGOS, GRUPA, SUMA, REST, TIP) SELECT IDDAT + 10000, IDGOS, 'Copie', SUMA, 0, 'C' FROM \"D\" WHERE TIP = 'M'",
        "UPDATE \"D\" AS F SET GRUPA = (SELECT MAX(SATUL) FROM \"G\" G WHERE G.IDGOS = F.IDGOS) WHERE TIP = 'A'",
        "DELETE FROM \"G\" AS X WHERE NOT EXISTS (SELECT * FROM \"D\" D WHERE D.IDGOS = X.IDGOS)",
        "UPDATE \"G\" SET NRPERS = NRPERS * 2, NUMEP = NUMEP || 'x' WHERE IDGOS = 40",
    };
    for (const char *s : statements) {
        const QString sql = QString::fromUtf8(s);
        try {
            exec(sql);
        } catch (const db::DbError &e) {
            ADD_FAILURE() << qPrintable(e.message()) << " in " << s;
        }
        // Runs even when the engine refused the statement; the failure is already recorded, and
        // the remaining statements still get their turn.
        liteExec(sql);
    }
    // Comparing whole tables also catches rows that a statement changed without being meant to,
    // which a count of affected rows would miss.
    compare(QStringLiteral("SELECT * FROM \"D\" ORDER BY IDDAT"));
    compare(QStringLiteral("SELECT * FROM \"G\" ORDER BY IDGOS"));
}

} // namespace
