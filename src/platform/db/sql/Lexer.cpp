// The dialect's lexer: double-quoted texts, '...' texts, numbers, words,
// comments and the operators of the dialect.
#include "platform/db/sql/Lexer.h"
#include "platform/db/Value.h"
#include <QCoreApplication>

namespace db::sql {

// Only bare words match, so a quoted "SELECT" is never taken for a keyword.
bool Token::is(const char *word) const
{
    return type == TokenType::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString describePosition(const QString &sql, int pos)
{
    int line = 1, col = 1;
    for (int i = 0; i < pos && i < sql.size(); ++i) {
        if (sql[i] == QLatin1Char('\n')) {
            ++line;
            col = 1;
        } else ++col;
    }
    return QCoreApplication::translate("db", "line %1, column %2").arg(line).arg(col);
}

static bool isWordStart(QChar c)
{
    // isLetter() covers letters outside ASCII, so accented names need no quotes. Digits are
    // missing on purpose: a word may hold them, but a token that starts with one goes through the
    // number branch first.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
static bool isWordChar(QChar c) { return isWordStart(c) || c.isDigit(); }

// The operators' texts, shared rather than made for each token; null for
// none.
static QString twoCharSymbol(QChar a, QChar b)
{
    if (b == QLatin1Char('>') && a == QLatin1Char('<')) return QStringLiteral("<>");
    if (b == QLatin1Char('=') && a == QLatin1Char('<')) return QStringLiteral("<=");
    if (b == QLatin1Char('=') && a == QLatin1Char('>')) return QStringLiteral(">=");
    if (b == QLatin1Char('=') && a == QLatin1Char('!')) return QStringLiteral("!=");
    if (b == QLatin1Char('|') && a == QLatin1Char('|')) return QStringLiteral("||");
    return {};
}
static QString oneCharSymbol(QChar c)
{
    switch (c.unicode()) {
    case '(': return QStringLiteral("(");
    case ')': return QStringLiteral(")");
    case ',': return QStringLiteral(",");
    case '.': return QStringLiteral(".");
    case ';': return QStringLiteral(";");
    case '=': return QStringLiteral("=");
    case '<': return QStringLiteral("<");
    case '>': return QStringLiteral(">");
    case '+': return QStringLiteral("+");
    case '-': return QStringLiteral("-");
    case '*': return QStringLiteral("*");
    case '/': return QStringLiteral("/");
    case ':': return QStringLiteral(":");
    default: return {};
    }
}

// Each pass either skips a blank or a comment, or cuts one token at i and moves i past it. The
// order of the branches matters, since comments begin with characters that are also operators.
QVector<Token> tokenize(const QString &sql)
{
    QVector<Token> out;
    const int n = int(sql.size());
    // One token per four characters is an estimate that spares most regrowth; a wrong guess costs
    // only memory or a reallocation.
    out.reserve(n / 4 + 2);
    int i = 0;
    auto fail = [&](const QString &what, int at) {
        throw DbError(
            QCoreApplication::translate("db", "SQL syntax error at %1: %2").arg(describePosition(sql, at), what));
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // This has to come before the symbols, or "--" would become two minus signs. The newline
        // is left for the blank test of the next pass.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) fail(QCoreApplication::translate("db", "unterminated comment"), i);
            i = end + 2;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote inside the text is doubled. The runs between quotes
            // are taken whole: a path or a long text is copied once.
            QString text;
            int j = i + 1;
            bool closed = false;
            // For 'it''s' the first quote found is followed by another, so "it" and one quote are
            // added and j jumps over the pair. The next quote stands alone: "s" is added and the
            // text is closed.
            while (j < n) {
                const qsizetype quote = sql.indexOf(c, j);
                if (quote < 0) {
                    j = n;
                    break;
                }
                // A text without doubled quotes takes this branch once, and that is its only copy.
                if (quote > j && text.isEmpty() && (quote + 1 >= n || sql[quote + 1] != c))
                    text = sql.mid(j, quote - j);
                else if (quote > j) text += QStringView(sql).mid(j, quote - j);
                j = int(quote);
                if (j + 1 < n && sql[j + 1] == c) {
                    text += c;
                    j += 2;
                    continue;
                }
                closed = true;
                ++j;
                break;
            }
            if (!closed) fail(QCoreApplication::translate("db", "text without its closing quote"), i);
            t.type = c == QLatin1Char('"') ? TokenType::DoubleQuoted : TokenType::SingleQuoted;
            t.text = text;
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit()) ++j;
            // The point may open or close a number: ".5" and "12." are one token each.
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit()) ++j;
            }
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // k runs ahead on trial. The exponent joins the number only if a digit follows the
                // "e" and its sign; otherwise j stays in front of the "e".
                int k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-'))) ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit()) ++k;
                    j = k;
                }
            }
            if (j < n && isWordStart(sql[j]) && !(sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // A word that starts with digits ("2A") is a name.
                while (j < n && isWordChar(sql[j])) ++j;
                t.type = TokenType::Word;
            } else {
                t.type = TokenType::Number;
            }
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j])) ++j;
            t.type = TokenType::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            t.type = TokenType::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            t.type = TokenType::Symbol;
            // Two characters are tried before one, or "<=" would fall apart into "<" and "=". A
            // null text means that there is no such operator.
            t.text = i + 1 < n ? twoCharSymbol(c, sql[i + 1]) : QString();
            if (!t.text.isNull()) {
                i += 2;
            } else {
                t.text = oneCharSymbol(c);
                if (t.text.isNull()) fail(QCoreApplication::translate("db", "unexpected character '%1'").arg(c), i);
                ++i;
            }
        }
        out.push_back(t);
    }
    // The closing End token lets the parser look ahead without a length check, and its offset
    // gives errors at the end of the text a position.
    Token end;
    end.type = TokenType::End;
    end.pos = n;
    out.push_back(end);
    return out;
}

} // namespace db::sql
