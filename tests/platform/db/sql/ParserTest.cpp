// The parser over the corpus of the program's statements, and malformed
// statements that must give a clear error with the position.
#include "platform/db/sql/Parser.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace db;
using namespace db::sql;

// Feeds SQL text to parse() and checks either the tree it returns or the DbError it throws; no
// statement is executed and no table is opened. corpus() supplies one statement per line of the
// fixture, without blank lines and "--" lines, both to the test that requires each to parse and to
// the one that damages them. The other tests use inline SQL for tree fields, error texts and
// limits on expression height. The file check is an EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value.
static QStringList corpus()
{
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/sql/fixtures/corpus.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QString s = QString::fromUtf8(line).trimmed();
        if (!s.isEmpty() && !s.startsWith(QLatin1String("--"))) out << s;
    }
    return out;
}

TEST(SqlParser, ParsesEveryStatementOfTheCorpus)
{
    const QStringList statements = corpus();
    // Without a minimum count, an empty list would skip the loop and pass.
    ASSERT_GT(statements.size(), 100);
    for (const QString &s : statements) {
        try {
            parse(s);
        } catch (const DbError &e) {
            // A non-fatal failure, so one run lists every statement that does not parse.
            ADD_FAILURE() << qPrintable(s) << "\n  -> " << qPrintable(e.message());
        }
    }
}

TEST(SqlParser, ShapesOfTheTree)
{
    Statement st = parse(QStringLiteral(
        "SELECT P.*, CAST(G.ROL AS FLOAT) AS ROLN FROM Pag2.dbf P FULL JOIN \"/d/Gospodar.dbf\" G ON P.IDGOS=G.IDGOS "
        "WHERE P.TIPC=\"N\" ORDER BY G.SATUL DESC, 2"));
    // Fatal, because the select member is dereferenced next.
    ASSERT_EQ(st.kind, StatementKind::Select);
    const Select &s = *st.select;
    ASSERT_EQ(s.from.size(), 2u);
    EXPECT_EQ(s.from[0].table.name, QStringLiteral("Pag2.dbf"));
    EXPECT_FALSE(s.from[0].table.quoted);
    EXPECT_EQ(s.from[0].table.alias, QStringLiteral("P"));
    EXPECT_EQ(s.from[1].join, JoinType::Full);
    EXPECT_TRUE(s.from[1].table.quoted);
    EXPECT_TRUE(s.items[0].star);
    EXPECT_EQ(s.items[0].starQualifier, QStringLiteral("P"));
    EXPECT_EQ(s.items[1].alias, QStringLiteral("ROLN"));
    EXPECT_EQ(s.items[1].expr->castType.name, QStringLiteral("FLOAT"));
    EXPECT_TRUE(s.orderBy[0].desc);
    // A double-quoted token in an expression is a text literal.
    EXPECT_EQ(s.where->args[1]->kind, ExprKind::Literal);
    EXPECT_EQ(s.where->args[1]->value.text, QStringLiteral("N"));

    st = parse(QStringLiteral(
        "ALTER TABLE \"t.dbf\" DROP IDSOM, DROP IDGOS, ADD DEBIT DECIMAL(10,0), ADD C CHAR(24), ADD X DECIMAL(12,2)"));
    // Actions keep the written order: the two drops are 0 and 1, the added columns 2 to 4.
    ASSERT_EQ(st.actions.size(), 5u);
    EXPECT_FALSE(st.actions[0].add);
    EXPECT_EQ(st.actions[2].column.type.width, 11); // p digits and a sign
    EXPECT_EQ(st.actions[3].column.type.width, 24);
    EXPECT_EQ(st.actions[4].column.type.width, 14); // p digits, sign and point
    EXPECT_EQ(st.actions[4].column.type.decimals, 2);

    // Lower-case keywords and an alias without AS are accepted. The parameter count covers the
    // whole statement: one "?" in SET and one in WHERE give 2.
    st = parse(QStringLiteral(
        "update \"t\" f set codclas=(select codclf from \"c\" c where c.grupa=f.grupa), A = ? where X = ?"));
    EXPECT_EQ(st.table.alias, QStringLiteral("f"));
    EXPECT_EQ(st.assignments[0].value->kind, ExprKind::Subquery);
    EXPECT_EQ(st.paramCount, 2);

    // Without the C++ escapes the literal is "it""s"; the doubled quote stands for one quote
    // character inside the text.
    st = parse(QStringLiteral("SELECT \"it\"\"s\" FROM x"));
    EXPECT_EQ(st.select->items[0].expr->value.text, QStringLiteral("it\"s"));
}

TEST(SqlParser, MalformedStatementsGiveThePosition)
{
    struct Case {
        const char *sql;
        const char *inMessage;
    };
    const Case cases[] = {
        {"", "expected a statement"},
        {"SELEC * FROM x", "line 1, column 1"},
        {"SELECT * FROM", "expected a table name"},
        {"SELECT * FROM x WHERE", "expected an expression"},
        {"SELECT a b c FROM x", "column 12"},
        {"SELECT * FROM x WHERE a = \"open", "closing quote"},
        {"SELECT * FROM x WHERE a IN (1, 2", "expected ')'"},
        {"SELECT * FROM x\nWHERE a = = 1", "line 2, column 11"},
        {"SELECT CAST(a AS BLOB) FROM x", "column type"},
        {"SELECT TRIM(BOTH FROM) FROM x", "expected an expression"},
        {"CREATE TABLE x (A CHAR(300))", "at most 255"},
        {"CREATE TABLE x (A CHAR(0))", "1 to 254"},
        {"ALTER TABLE x RENAME A", "expected ADD or DROP"},
        {"INSERT INTO x (A, B) VALUES (1,", "expected an expression"},
        {"UPDATE x SET WHERE A=1", "expected a column name"},
        {"DELETE x WHERE A=1", "expected FROM"},
        {"SELECT * FROM x ORDER BY", "expected an expression"},
        {"SELECT * FROM x GROUP a", "expected BY"},
        {"SELECT * FROM x LEFT JOIN y", "expected ON"},
        {"SELECT * FROM x WHERE a = 1 garbage", "unexpected text"},
        {"SELECT a FROM x WHERE b = @", "unexpected character '@'"},
        {"SELECT * FROM \"\"", "expected a table name"},
    };
    for (const Case &c : cases) {
        try {
            parse(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error for: " << c.sql;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage)))
                << c.sql << " -> " << qPrintable(e.message());
            // Checked for each case, so the right fragment in a message without the position
            // prefix still fails.
            EXPECT_TRUE(e.message().startsWith(QLatin1String("SQL syntax error at line"))) << qPrintable(e.message());
        }
    }
}

// Every cut of every corpus statement and some mangled ones either parse or
// give a syntax error; nothing else escapes.
TEST(SqlParser, CutAndMangledStatementsNeverCrash)
{
    const QStringList statements = corpus();
    const QString junk = QStringLiteral("(),\"'*?.=<>+-|;/ ");
    // A fixed seed gives the same mangled statements on every run, so a failure can be repeated.
    quint32 seed = 12345;
    for (const QString &s : statements) {
        // Prefix lengths are 0, 3, 6 and so on, below the full length. A prefix that happens to
        // parse is fine too.
        for (int cut = 0; cut < s.size(); cut += 3) {
            try {
                parse(s.left(cut));
            } catch (const DbError &) {
            }
        }
        for (int k = 0; k < 20; ++k) {
            QString m = s;
            // Unsigned arithmetic wraps at 32 bits by definition. The first step turns 12345 into
            // 3554416254; shifted right by 20 that is 3389, and modulo the 17 junk characters it
            // is 6, a "?".
            seed = seed * 1103515245u + 12345u;
            // The modulo needs a non-empty statement, which corpus() ensures by dropping blank
            // lines.
            const int at = int((seed >> 8) % quint32(m.size()));
            m[at] = junk[int((seed >> 20) % quint32(junk.size()))];
            try {
                parse(m);
            } catch (const DbError &) {
            }
        }
    }
}

TEST(SqlParser, DeepOrLongExpressionsAreRefused)
{
    const QString deep = QStringLiteral("SELECT ") + QString(5000, QLatin1Char('(')) + QStringLiteral("1")
                         + QString(5000, QLatin1Char(')'));
    // A chain has no parentheses, yet each link adds to the height of the tree, so it needs a
    // bound just as nesting does.
    const QString longChain = QStringLiteral("SELECT 1") + QStringLiteral("+1").repeated(50000);
    const QString negations =
        QStringLiteral("SELECT * FROM x WHERE ") + QStringLiteral("NOT ").repeated(50000) + QStringLiteral("A");
    for (const QString &s : {deep, longChain, negations}) {
        try {
            parse(s);
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("too"))) << qPrintable(e.message());
        }
    }
    // The bound must still let ordinary long chains through: 500 links parse.
    EXPECT_NO_THROW(parse(QStringLiteral("SELECT 1") + QStringLiteral("+1").repeated(500)));
}
