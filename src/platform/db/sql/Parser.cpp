// Recursive-descent parser of the dialect: SELECT with joins, grouping and
// ordering; INSERT, UPDATE, DELETE; CREATE, ALTER and DROP TABLE.
#include "platform/db/sql/Parser.h"
#include "platform/db/sql/Lexer.h"
#include <QSet>
#include <algorithm>
#include <QCoreApplication>

namespace db::sql {
namespace {

// Words that end a table or column alias written without AS.
const QSet<QString> &reservedWords()
{
    // The words are in upper case, so a lookup must raise its text first, as isName() does. A
    // clause word missing here would be swallowed as an alias: in FROM a JOIN b the table a would
    // be named JOIN. Words outside the set, such as COUNT or DATE, may name columns.
    static const QSet<QString> words = {
        "SELECT", "FROM",   "WHERE",  "GROUP",  "BY",    "HAVING", "ORDER",   "ON",   "JOIN",     "INNER",  "LEFT",
        "RIGHT",  "FULL",   "OUTER",  "CROSS",  "AND",   "OR",     "NOT",     "AS",   "SET",      "VALUES", "UNION",
        "ASC",    "DESC",   "INTO",   "IN",     "IS",    "LIKE",   "BETWEEN", "NULL", "DISTINCT", "ALL",    "EXISTS",
        "INSERT", "UPDATE", "DELETE", "CREATE", "ALTER", "DROP",   "TABLE",   "ADD",  "ESCAPE"};
    return words;
}

// One cursor, m_at, runs over a token list that is complete before parsing starts. A method is
// entered with the cursor on its first token and leaves it behind its last one. Methods decide by
// peek(), consume by next() and give up by fail(), which throws, so no caller has to test for an
// error. The only step back is in predicate().
class Parser {
public:
    explicit Parser(const QString &sql) : m_sql(sql), m_tokens(tokenize(sql)) {}

    Statement statement()
    {
        Statement st;
        const Token &t = peek();
        if (t.is("SELECT")) {
            st.kind = StatementKind::Select;
            st.select = select();
        } else if (t.is("INSERT")) {
            insert(st);
        } else if (t.is("UPDATE")) {
            update(st);
        } else if (t.is("DELETE")) {
            remove(st);
        } else if (t.is("CREATE")) {
            create(st);
        } else if (t.is("ALTER")) {
            alter(st);
        } else if (t.is("DROP")) {
            // DROP TABLE has nothing but a name, so it needs no method of its own.
            next();
            expectWord("TABLE");
            st.kind = StatementKind::DropTable;
            st.table = tableRef(false);
        } else {
            fail(t, QCoreApplication::translate(
                        "db", "expected a statement (SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER or DROP)"));
        }
        while (peek().isSymbol(";")) next();
        // One text holds one statement. Closing semicolons are skipped, but anything behind them
        // is an error and not a second statement.
        if (peek().type != TokenType::End)
            fail(peek(), QCoreApplication::translate("db", "unexpected text after the end of the statement"));
        // This is read only after the whole statement is parsed, as primary() counts the markers
        // while it meets them.
        st.paramCount = m_params;
        return st;
    }

private:
    // This is a reference to the caller's text, kept for the line and column in fail(), so the
    // text must outlive the parser.
    const QString &m_sql;
    // The list does not change after construction. Methods rely on that when they hold a reference
    // to a token across later next() calls.
    QVector<Token> m_tokens;
    int m_at = 0;
    // The number of ? markers read so far, which is also the index of the next one.
    int m_params = 0;
    int m_depth = 0;

    // Nesting is bounded so that a hostile text cannot exhaust the stack.
    struct Nest {
        Parser &p;
        explicit Nest(Parser &parser) : p(parser)
        {
            // expression(), notExpr() and unary() each hold a Nest while they run. A pair of
            // parentheses passes through expression() and unary() and so costs two: the innermost
            // value of 99 nested pairs sits at depth 200, and one more pair fails.
            if (++p.m_depth > 200) p.fail(p.peek(), QCoreApplication::translate("db", "expressions nested too deeply"));
        }
        ~Nest() { --p.m_depth; }
    };

    // Looking past the end yields the End token, so a lookahead of one or two needs no check.
    const Token &peek(int ahead = 0) const { return m_tokens[std::min<int>(m_at + ahead, int(m_tokens.size()) - 1)]; }
    // The cursor stays on the End token once it is there, while the caller still gets the token it
    // stood on.
    const Token &next()
    {
        const Token &t = peek();
        if (m_at < m_tokens.size() - 1) ++m_at;
        return t;
    }

    [[noreturn]] void fail(const Token &t, const QString &what) const
    {
        QString found;
        switch (t.type) {
        case TokenType::End: found = QCoreApplication::translate("db", "the end of the statement"); break;
        case TokenType::DoubleQuoted: found = QStringLiteral("\"%1\"").arg(t.text); break;
        case TokenType::SingleQuoted: found = QStringLiteral("'%1'").arg(t.text); break;
        default: found = QStringLiteral("'%1'").arg(t.text);
        }
        // The last two texts go in with one arg() call. Qt then fills both places in a single
        // pass, so a "%4" inside a quoted text of the statement is not taken for a place to fill.
        throw DbError(QCoreApplication::translate("db", "SQL syntax error at %1 (offset %2): %3, found %4")
                          .arg(describePosition(m_sql, t.pos))
                          .arg(t.pos)
                          .arg(what, found));
    }

    bool acceptWord(const char *w)
    {
        if (peek().is(w)) {
            next();
            return true;
        }
        return false;
    }
    bool acceptSymbol(const char *s)
    {
        if (peek().isSymbol(s)) {
            next();
            return true;
        }
        return false;
    }
    void expectWord(const char *w)
    {
        // The cursor has not moved when the word is missing, so the message shows the token found
        // in its place.
        if (!acceptWord(w)) fail(peek(), QCoreApplication::translate("db", "expected %1").arg(QLatin1String(w)));
    }
    void expectSymbol(const char *s)
    {
        if (!acceptSymbol(s)) fail(peek(), QCoreApplication::translate("db", "expected '%1'").arg(QLatin1String(s)));
    }

    // Quoted texts are not names here. tableRef() and the alias after AS accept them through tests
    // of their own.
    bool isName(const Token &t) const
    {
        return t.type == TokenType::Word && !reservedWords().contains(t.text.toUpper());
    }
    // The text in what is translated here, at run time. Callers therefore wrap it in
    // QT_TRANSLATE_NOOP, which only marks it for the translation files.
    QString name(const char *what)
    {
        const Token &t = peek();
        if (!isName(t))
            fail(t, QCoreApplication::translate("db", "expected %1").arg(QCoreApplication::translate("db", what)));
        next();
        return t.text;
    }

    // A table: a quoted path or short name, or a bare name with dots
    // (Gospodar.dbf), followed by an optional alias.
    TableRef tableRef(bool allowAlias = true)
    {
        TableRef r;
        const Token &t = peek();
        r.pos = t.pos;
        if (t.type == TokenType::DoubleQuoted || t.type == TokenType::SingleQuoted) {
            if (t.text.trimmed().isEmpty()) fail(t, QCoreApplication::translate("db", "expected a table name"));
            r.name = t.text;
            r.quoted = true;
            next();
        } else if (isName(t)) {
            r.name = next().text;
            // The lexer splits Gospodar.dbf into a word, a point and a word, which are joined
            // again here. Behind a point any word will do, even a reserved one.
            while (peek().isSymbol(".") && peek(1).type == TokenType::Word) {
                next();
                r.name += QLatin1Char('.') + next().text;
            }
        } else {
            fail(t, QCoreApplication::translate("db", "expected a table name"));
        }
        // Without AS only an unreserved word can be an alias, so in FROM a WHERE the table a stays
        // without one. INSERT, CREATE, ALTER and DROP pass false and take no alias at all.
        if (allowAlias) {
            if (acceptWord("AS")) r.alias = name(QT_TRANSLATE_NOOP("db", "a table alias"));
            else if (isName(peek())) r.alias = next().text;
        }
        return r;
    }

    // Also used for subqueries, so it stops at the first token it cannot use, such as a closing
    // parenthesis, and leaves that to the caller. The clauses are accepted in this fixed order
    // only.
    SelectPtr select()
    {
        auto s = std::make_shared<Select>();
        s->pos = peek().pos;
        expectWord("SELECT");
        if (acceptWord("DISTINCT")) s->distinct = true;
        else acceptWord("ALL");
        do {
            SelectItem item;
            if (peek().isSymbol("*")) {
                next();
                item.star = true;
            } else if (peek().type == TokenType::Word && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
                // Three tokens are checked before any is consumed, since "t.x" and "t.*" begin
                // alike and the first belongs to expression().
                item.star = true;
                item.starQualifier = next().text;
                next();
                next();
            } else {
                item.expr = expression();
                if (acceptWord("AS")) {
                    const Token &t = peek();
                    // After AS the intent is plain, so even a reserved word or a double-quoted
                    // text may be the alias. Without AS only isName() words count, or FROM would
                    // become the alias of the last column.
                    if (t.type == TokenType::Word || t.type == TokenType::DoubleQuoted) item.alias = next().text;
                    else fail(t, QCoreApplication::translate("db", "expected a column alias"));
                } else if (isName(peek())) {
                    item.alias = next().text;
                }
            }
            s->items.push_back(item);
        } while (acceptSymbol(","));
        if (acceptWord("FROM")) fromList(*s);
        if (acceptWord("WHERE")) s->where = expression();
        if (peek().is("GROUP")) {
            next();
            expectWord("BY");
            do s->groupBy.push_back(expression());
            while (acceptSymbol(","));
        }
        if (acceptWord("HAVING")) s->having = expression();
        if (peek().is("ORDER")) {
            next();
            expectWord("BY");
            do {
                OrderItem o;
                o.expr = expression();
                // Ascending is the default, so ASC is read and then dropped.
                if (acceptWord("DESC")) o.desc = true;
                else acceptWord("ASC");
                s->orderBy.push_back(o);
            } while (acceptSymbol(","));
        }
        return s;
    }

    // Fills a flat list in the order written. Each entry says how it joins what stands before it;
    // the first has nothing before it and is marked First.
    void fromList(Select &s)
    {
        FromItem first;
        first.join = JoinType::First;
        first.table = tableRef();
        s.from.push_back(first);
        for (;;) {
            FromItem item;
            if (acceptSymbol(",")) {
                item.join = JoinType::Comma;
                item.table = tableRef();
                s.from.push_back(item);
                continue;
            }
            // CROSS JOIN is stored as Comma: both forms pair the tables without a condition and
            // leave the "on" member null.
            if (acceptWord("CROSS")) {
                expectWord("JOIN");
                item.join = JoinType::Comma;
                item.table = tableRef();
                s.from.push_back(item);
                continue;
            }
            if (peek().is("JOIN") || peek().is("INNER")) {
                // INNER may be left out, so a bare JOIN is an inner join. JOIN itself is checked
                // further down, once for all the kinds with a condition.
                acceptWord("INNER");
                item.join = JoinType::Inner;
            } else if (peek().is("LEFT")) {
                next();
                acceptWord("OUTER");
                item.join = JoinType::Left;
            } else if (peek().is("RIGHT")) {
                next();
                acceptWord("OUTER");
                item.join = JoinType::Right;
            } else if (peek().is("FULL")) {
                next();
                acceptWord("OUTER");
                item.join = JoinType::Full;
            } else {
                break;
            }
            expectWord("JOIN");
            item.table = tableRef();
            // ON is required for these joins, so every Inner, Left, Right or Full entry has a
            // condition.
            expectWord("ON");
            item.on = expression();
            s.from.push_back(item);
        }
    }

    void insert(Statement &st)
    {
        next();
        expectWord("INTO");
        st.kind = StatementKind::Insert;
        st.table = tableRef(false);
        // A parenthesis may open the column list or a query, and the next word tells which. INSERT
        // INTO t (SELECT ...) must not read SELECT as a column.
        if (peek().isSymbol("(") && !peek(1).is("SELECT")) {
            next();
            do st.columns << name(QT_TRANSLATE_NOOP("db", "a column name"));
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            // The rows are taken as written. Their lengths are not compared here, neither with
            // each other nor with the column list.
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do row.push_back(expression());
                while (acceptSymbol(","));
                expectSymbol(")");
                st.rows.push_back(row);
            } while (acceptSymbol(","));
        } else if (peek().is("SELECT")) {
            st.select = select();
        } else if (peek().isSymbol("(") && peek(1).is("SELECT")) {
            next();
            st.select = select();
            expectSymbol(")");
        } else {
            fail(peek(), QCoreApplication::translate("db", "expected VALUES or SELECT"));
        }
    }

    void update(Statement &st)
    {
        next();
        st.kind = StatementKind::Update;
        st.table = tableRef();
        expectWord("SET");
        do {
            Assignment a;
            a.pos = peek().pos;
            a.column = name(QT_TRANSLATE_NOOP("db", "a column name"));
            if (acceptSymbol(".")) {
                // The first name turns out to be the table only when a point follows, so it is
                // moved over: in SET g.IME = 1 the column is first "g", then the qualifier is "g"
                // and the column "IME".
                a.qualifier = a.column;
                a.column = name(QT_TRANSLATE_NOOP("db", "a column name"));
            }
            expectSymbol("=");
            a.value = expression();
            st.assignments.push_back(a);
        } while (acceptSymbol(","));
        if (acceptWord("WHERE")) st.where = expression();
    }

    void remove(Statement &st)
    {
        next();
        expectWord("FROM");
        st.kind = StatementKind::Delete;
        st.table = tableRef();
        if (acceptWord("WHERE")) st.where = expression();
    }

    // Turns a type name into a dBASE field: letter, width in characters and decimals. tok stays on
    // the type name, so a wrong range is reported there and not at the number.
    TypeName typeName()
    {
        TypeName t;
        const Token &tok = peek();
        if (tok.type != TokenType::Word) fail(tok, QCoreApplication::translate("db", "expected a column type"));
        t.name = next().text.toUpper();
        auto number = [&]() {
            const Token &n = peek();
            // A minus sign is a token of its own, so negative sizes fail here too. "1e2" is a
            // Number token without a point, but toInt() refuses it.
            if (n.type != TokenType::Number || n.text.contains(QLatin1Char('.')))
                fail(n, QCoreApplication::translate("db", "expected a whole number"));
            next();
            bool ok = false;
            const int v = n.text.toInt(&ok);
            if (!ok || v > 255) fail(n, QCoreApplication::translate("db", "expected a size of at most 255"));
            return v;
        };
        if (t.name == QLatin1String("CHAR") || t.name == QLatin1String("VARCHAR")
            || t.name == QLatin1String("CHARACTER")) {
            t.dbfType = 'C';
            // A plain CHAR holds one character.
            t.width = 1;
            if (acceptSymbol("(")) {
                t.width = number();
                expectSymbol(")");
            }
            if (t.width < 1 || t.width > 254)
                fail(tok, QCoreApplication::translate("db", "a text column holds 1 to 254 characters"));
        } else if (t.name == QLatin1String("DECIMAL") || t.name == QLatin1String("NUMERIC")) {
            // p digits, a sign and the point always fit.
            int p = 15, s = 0;
            if (acceptSymbol("(")) {
                p = number();
                if (acceptSymbol(",")) s = number();
                expectSymbol(")");
            }
            // Scale may equal precision but not exceed it. With at most 18 digits the widest field
            // is 20 characters.
            if (p < 1 || s > p || p > 18)
                fail(tok, QCoreApplication::translate("db", "a decimal column has 1 to 18 digits"));
            t.dbfType = 'N';
            // DECIMAL(8,2) gets width 10, enough for "-123456.78": eight digits, the sign and the
            // point. Without decimals the point is not counted, so DECIMAL(8) gets 9.
            t.width = s == 0 ? p + 1 : p + 2;
            t.decimals = s;
        } else if (t.name == QLatin1String("DATE")) {
            t.dbfType = 'D';
            t.width = 8;
        } else if (t.name == QLatin1String("FLOAT") || t.name == QLatin1String("DOUBLE")
                   || t.name == QLatin1String("REAL")) {
            // PRECISION is read after any of the three names, not only after DOUBLE.
            acceptWord("PRECISION");
            t.dbfType = 'N';
            t.width = 20;
            t.decimals = 4;
        } else if (t.name == QLatin1String("INTEGER") || t.name == QLatin1String("INT")
                   || t.name == QLatin1String("SMALLINT")) {
            t.dbfType = 'N';
            // Eleven characters hold a sign and ten digits, as in "-2147483648". SMALLINT gets the
            // same width.
            t.width = 11;
        } else if (t.name == QLatin1String("BOOLEAN") || t.name == QLatin1String("LOGICAL")) {
            t.dbfType = 'L';
            t.width = 1;
        } else {
            fail(tok,
                 QCoreApplication::translate("db", "expected a column type (CHAR, DECIMAL, DATE, FLOAT, INTEGER)"));
        }
        return t;
    }

    void create(Statement &st)
    {
        next();
        expectWord("TABLE");
        st.kind = StatementKind::CreateTable;
        st.table = tableRef(false);
        expectSymbol("(");
        // At least one column is required. Repeated names pass, since names are not compared here.
        do {
            ColumnDef c;
            c.name = name(QT_TRANSLATE_NOOP("db", "a column name"));
            c.type = typeName();
            st.columnDefs.push_back(c);
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    void alter(Statement &st)
    {
        next();
        expectWord("TABLE");
        st.kind = StatementKind::AlterTable;
        st.table = tableRef(false);
        do {
            // The actions keep the order written. For a DROP only the column name is set and the
            // type keeps its defaults.
            AlterAction a;
            if (acceptWord("ADD")) {
                // COLUMN is optional and not reserved. A column with that very name therefore
                // needs the word twice: DROP COLUMN COLUMN.
                acceptWord("COLUMN");
                a.add = true;
                a.column.name = name(QT_TRANSLATE_NOOP("db", "a column name"));
                a.column.type = typeName();
            } else if (acceptWord("DROP")) {
                acceptWord("COLUMN");
                a.column.name = name(QT_TRANSLATE_NOOP("db", "a column name"));
            } else {
                fail(peek(), QCoreApplication::translate("db", "expected ADD or DROP"));
            }
            st.actions.push_back(a);
        } while (acceptSymbol(","));
    }

    // Expressions, lowest precedence first.
    ExprPtr make(ExprKind k, int pos)
    {
        auto e = std::make_shared<Expr>();
        e->kind = k;
        e->pos = pos;
        return e;
    }

    // The entry for a full expression. It also runs for each part in parentheses, each function
    // argument and each member of an IN list, so the Nest here bounds that recursion.
    ExprPtr expression()
    {
        Nest n(*this);
        return orExpr();
    }

    // A chain of one operator builds a tree as deep as it is long.
    void chainGuard(int &links)
    {
        if (++links > 2000) fail(peek(), QCoreApplication::translate("db", "expression too long"));
    }

    // A node's height over its arguments. The tree is walked by recursion
    // (evaluation, grouping keys, copies), so its height is bounded: far
    // above the program's own statements (a few dozen conditions joined by
    // the report frame and the filters), far below what a thread's stack
    // holds in a sanitizer build.
    static constexpr int kMaxHeight = 1000;
    ExprPtr grown(ExprPtr e)
    {
        // The arguments must be in place before this call, since the height is taken from them. A
        // node without arguments gets 1. With conditions like a = 1, each of height 2, a chain of
        // 999 joined by AND reaches the limit of 1000.
        int h = 0;
        for (const auto &a : e->args)
            if (a) h = std::max(h, a->height);
        e->height = h + 1;
        if (e->height > kMaxHeight)
            fail(peek(), QCoreApplication::translate("db", "expression too long or nested too deeply"));
        return e;
    }

    // A loop, not recursion, so a long chain costs no stack while parsing. The operands come from
    // andExpr(), which is what makes a OR b AND c mean a OR (b AND c).
    ExprPtr orExpr()
    {
        int links = 0;
        ExprPtr left = andExpr();
        while (peek().is("OR")) {
            chainGuard(links);
            // next() consumes the operator and supplies its offset, so the node points at the
            // operator and not at its left side.
            auto e = make(ExprKind::Binary, next().pos);
            e->op = QStringLiteral("OR");
            e->args = {left, andExpr()};
            left = grown(e);
        }
        return left;
    }

    ExprPtr andExpr()
    {
        int links = 0;
        ExprPtr left = notExpr();
        while (peek().is("AND")) {
            chainGuard(links);
            auto e = make(ExprKind::Binary, next().pos);
            e->op = QStringLiteral("AND");
            e->args = {left, notExpr()};
            left = grown(e);
        }
        return left;
    }

    ExprPtr notExpr()
    {
        // NOT EXISTS is left to predicate(), which stores it as a flag on the Exists node instead
        // of a separate Unary node.
        if (peek().is("NOT") && !peek(1).is("EXISTS")) {
            // NOT NOT NOT ... calls this method again without passing through expression(), so it
            // needs a Nest of its own.
            Nest n(*this);
            auto e = make(ExprKind::Unary, next().pos);
            e->op = QStringLiteral("NOT");
            // The operand is a whole predicate, so NOT a = 1 means NOT (a = 1).
            e->args = {notExpr()};
            return grown(e);
        }
        return predicate();
    }

    // Reads one operand and then any tests that follow it. Each test takes the result so far as
    // its left side, so a = b = c becomes (a = b) = c.
    ExprPtr predicate()
    {
        if (peek().is("EXISTS") || (peek().is("NOT") && peek(1).is("EXISTS"))) {
            auto e = make(ExprKind::Exists, peek().pos);
            if (acceptWord("NOT")) e->negated = true;
            expectWord("EXISTS");
            expectSymbol("(");
            e->subquery = select();
            expectSymbol(")");
            return e;
        }
        ExprPtr left = additive();
        int links = 0;
        for (;;) {
            chainGuard(links);
            const Token &t = peek();
            static const char *cmp[] = {"=", "<>", "!=", "<", "<=", ">", ">="};
            bool isCmp = false;
            for (const char *c : cmp)
                if (t.isSymbol(c)) isCmp = true;
            if (isCmp) {
                auto e = make(ExprKind::Binary, next().pos);
                // Both spellings are stored as "<>", so the tree has a single operator for "not
                // equal".
                e->op = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
                e->args = {left, additive()};
                left = grown(e);
                continue;
            }
            bool negated = false;
            // A NOT is consumed before it is known whether LIKE, BETWEEN or IN follows. If none
            // does, the cursor returns to this mark and the NOT is left to the caller.
            int save = m_at;
            if (t.is("NOT")) {
                next();
                negated = true;
            }
            const Token &k = peek();
            if (k.is("LIKE")) {
                auto e = make(ExprKind::Like, next().pos);
                e->negated = negated;
                e->args = {left, additive()};
                // The escape character, when given, becomes the third argument.
                if (acceptWord("ESCAPE")) e->args.push_back(additive());
                left = grown(e);
            } else if (k.is("BETWEEN")) {
                auto e = make(ExprKind::Between, next().pos);
                e->negated = negated;
                // The bounds are read by additive(), which stops at AND. In x BETWEEN 1 AND 5 AND
                // y = 2 the first AND separates the bounds, and the second is left for andExpr()
                // to join the two conditions.
                ExprPtr lo = additive();
                expectWord("AND");
                e->args = {left, lo, additive()};
                left = grown(e);
            } else if (k.is("IN")) {
                const int pos = next().pos;
                expectSymbol("(");
                // One word after the parenthesis decides between a query and a list. Both branches
                // leave the closing parenthesis to the shared check below.
                if (peek().is("SELECT")) {
                    auto e = make(ExprKind::InSelect, pos);
                    e->negated = negated;
                    e->args = {left};
                    e->subquery = select();
                    left = grown(e);
                } else {
                    auto e = make(ExprKind::InList, pos);
                    e->negated = negated;
                    e->args = {left};
                    do e->args.push_back(expression());
                    while (acceptSymbol(","));
                    left = grown(e);
                }
                expectSymbol(")");
            } else if (!negated && k.is("IS")) {
                auto e = make(ExprKind::IsNull, next().pos);
                if (acceptWord("NOT")) e->negated = true;
                expectWord("NULL");
                e->args = {left};
                left = grown(e);
            } else {
                m_at = save;
                break;
            }
        }
        return left;
    }

    // Groups from the left, so 10 - 3 - 2 is (10 - 3) - 2 = 5. "||" has the same rank as + and -.
    ExprPtr additive()
    {
        int links = 0;
        ExprPtr left = multiplicative();
        while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
            chainGuard(links);
            const Token &t = next();
            auto e = make(ExprKind::Binary, t.pos);
            e->op = t.text;
            e->args = {left, multiplicative()};
            left = grown(e);
        }
        return left;
    }

    // Its operands come from unary(), so a sign binds tighter than * and /: -a * b is (-a) * b.
    ExprPtr multiplicative()
    {
        int links = 0;
        ExprPtr left = unary();
        while (peek().isSymbol("*") || peek().isSymbol("/")) {
            chainGuard(links);
            const Token &t = next();
            auto e = make(ExprKind::Binary, t.pos);
            e->op = t.text;
            e->args = {left, unary()};
            left = grown(e);
        }
        return left;
    }

    ExprPtr unary()
    {
        Nest n(*this);
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const Token &t = next();
            ExprPtr arg = unary();
            // A minus before a number is worked into the literal, so -5 stays a Literal and not an
            // operation on 5. The node was just made and has no other holder, so it may be changed
            // in place. The offset moves to the sign.
            if (t.text == QLatin1String("-") && arg->kind == ExprKind::Literal
                && arg->value.type == ValueType::Number) {
                arg->value.number = -arg->value.number;
                arg->pos = t.pos;
                return arg;
            }
            auto e = make(ExprKind::Unary, t.pos);
            e->op = t.text;
            e->args = {arg};
            return grown(e);
        }
        return primary();
    }

    ExprPtr primary()
    {
        const Token &t = peek();
        switch (t.type) {
        case TokenType::Number: {
            next();
            auto e = make(ExprKind::Literal, t.pos);
            bool ok = false;
            // A number too large for a double, such as 1e999, clears ok and is refused.
            e->value = Value::fromNumber(t.text.toDouble(&ok));
            if (!ok) fail(t, QCoreApplication::translate("db", "expected a number"));
            return e;
        }
        case TokenType::DoubleQuoted:
        case TokenType::SingleQuoted: {
            next();
            auto e = make(ExprKind::Literal, t.pos);
            e->value = Value::fromText(t.text);
            e->quoted = true;
            return e;
        }
        case TokenType::Param: {
            next();
            auto e = make(ExprKind::Param, t.pos);
            // Indexes start at 0 and follow the text, not the tree. In TRIM(? FROM ?) the
            // characters are parameter 0 and the text is parameter 1, although the text comes
            // first in args.
            e->paramIndex = m_params++;
            return e;
        }
        case TokenType::Symbol:
            if (t.isSymbol("(")) {
                next();
                // Parentheses shape the tree but leave no node: (a) is just a. Only a query in
                // parentheses gets a node, a Subquery.
                ExprPtr e;
                if (peek().is("SELECT")) {
                    e = make(ExprKind::Subquery, t.pos);
                    e->subquery = select();
                } else {
                    e = expression();
                }
                expectSymbol(")");
                return e;
            }
            fail(t, QCoreApplication::translate("db", "expected an expression"));
        case TokenType::End: fail(t, QCoreApplication::translate("db", "expected an expression"));
        case TokenType::Word: break;
        }
        // NULL is reserved, so it has to be caught before the name test below would refuse it.
        if (t.is("NULL")) {
            next();
            return make(ExprKind::Literal, t.pos);
        }
        if (peek(1).isSymbol("(")) {
            const QString fn = t.text.toUpper();
            // These three have words inside their parentheses, such as AS or FROM, that a plain
            // argument list cannot hold. Each method expects the cursor still on the function
            // name.
            if (fn == QLatin1String("CAST")) return cast();
            if (fn == QLatin1String("TRIM")) return trim();
            if (fn == QLatin1String("SUBSTRING")) return substring();
            // A reserved word before a parenthesis is no function, so LEFT(...) is refused here.
            // Any other name passes, known or not.
            if (!isName(t)) fail(t, QCoreApplication::translate("db", "expected an expression"));
            next();
            next();
            const bool aggregate = fn == QLatin1String("COUNT") || fn == QLatin1String("SUM")
                                   || fn == QLatin1String("MAX") || fn == QLatin1String("MIN")
                                   || fn == QLatin1String("AVG");
            auto e = make(aggregate ? ExprKind::Aggregate : ExprKind::Function, t.pos);
            e->name = fn;
            if (aggregate) {
                // Only COUNT takes a star; SUM(*) fails because * starts no expression. An
                // aggregate has exactly one argument, so MAX(a, b) stops at the comma.
                if (fn == QLatin1String("COUNT") && acceptSymbol("*")) {
                    e->star = true;
                } else {
                    if (acceptWord("DISTINCT")) e->distinct = true;
                    else acceptWord("ALL");
                    e->args.push_back(expression());
                }
            } else if (!peek().isSymbol(")")) {
                do e->args.push_back(expression());
                while (acceptSymbol(","));
            }
            expectSymbol(")");
            return grown(e);
        }
        if (!isName(t)) fail(t, QCoreApplication::translate("db", "expected an expression"));
        next();
        auto e = make(ExprKind::Column, t.pos);
        e->name = t.text;
        // Any word may follow the point, even a reserved one, so t.ORDER is a column. Only one
        // point is taken.
        if (peek().isSymbol(".") && peek(1).type == TokenType::Word) {
            next();
            e->qualifier = e->name;
            e->name = next().text;
        }
        return e;
    }

    ExprPtr cast()
    {
        auto e = make(ExprKind::Cast, next().pos);
        expectSymbol("(");
        // The argument ends at AS, which is reserved and continues no expression.
        e->args.push_back(expression());
        expectWord("AS");
        e->castType = typeName();
        expectSymbol(")");
        return grown(e);
    }

    ExprPtr trim()
    {
        auto e = make(ExprKind::Trim, next().pos);
        expectSymbol("(");
        if (acceptWord("BOTH")) e->trimMode = TrimMode::Both;
        else if (acceptWord("LEADING")) e->trimMode = TrimMode::Leading;
        else if (acceptWord("TRAILING")) e->trimMode = TrimMode::Trailing;
        // What comes first may be the characters or the text itself, and only a following FROM
        // tells which. TRIM(LEADING '0' FROM KOD) gives the arguments KOD and '0'; TRIM(KOD) gives
        // KOD alone.
        ExprPtr first;
        if (!peek().is("FROM")) first = expression();
        if (acceptWord("FROM")) {
            e->args.push_back(expression());
            if (first) e->args.push_back(first);
        } else {
            // Reached without an expression only when neither a text nor a FROM part was read.
            if (!first) fail(peek(), QCoreApplication::translate("db", "expected an expression"));
            e->args.push_back(first);
        }
        expectSymbol(")");
        return grown(e);
    }

    ExprPtr substring()
    {
        auto e = make(ExprKind::Function, next().pos);
        e->name = QStringLiteral("SUBSTRING");
        expectSymbol("(");
        e->args.push_back(expression());
        // Both spellings give the same node: SUBSTRING(a FROM 2 FOR 3) and SUBSTRING(a, 2, 3) each
        // have the arguments a, 2 and 3. The comma form does not limit their number here.
        if (acceptWord("FROM")) {
            e->args.push_back(expression());
            if (acceptWord("FOR")) e->args.push_back(expression());
        } else {
            while (acceptSymbol(",")) e->args.push_back(expression());
        }
        expectSymbol(")");
        return grown(e);
    }
};

} // namespace

// Throws DbError for a fault in the tokens or in the grammar, so a returned Statement is complete.
// It keeps its own texts and nodes and does not depend on the parser or on sql afterwards.
Statement parse(const QString &sql)
{
    Parser p(sql);
    return p.statement();
}

} // namespace db::sql
