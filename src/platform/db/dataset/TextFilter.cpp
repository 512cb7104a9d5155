// Parser and evaluator of table filters.
#include "platform/db/dataset/TextFilter.h"
#include "platform/Cp1250.h"
#include "platform/Dates.h"
#include <QDate>
#include <vector>
#include <QCoreApplication>

namespace db {

struct TextFilter::Node {
    enum Kind { And, Or, Not, Compare, IsNull } kind = Compare;
    std::unique_ptr<Node> left, right;
    int column = -1;
    QString op; // = <> < > <= >=
    Value literal;
    bool prefix = false; // text ending in '*'
    bool negate = false; // IS NOT NULL
};

namespace {

struct Token {
    enum Kind { End, Ident, Text, Number, Op, LParen, RParen } kind = End;
    QString text;
    int pos = 0;
};

class FilterParser {
public:
    FilterParser(const QString &text, const QVector<FieldDef> &fields) : m_text(text), m_fields(fields) { tokenize(); }

    std::unique_ptr<TextFilter::Node> parseAll()
    {
        auto n = parseOr();
        if (peek().kind != Token::End) fail(QCoreApplication::translate("db", "unexpected \"%1\"").arg(peek().text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw DbError(QCoreApplication::translate("db", "filter \"%1\" at position %2: %3")
                          .arg(m_text)
                          .arg(peek().pos + 1)
                          .arg(why));
    }
    const Token &peek() const { return m_tokens[m_at]; }
    Token take() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }
    bool keyword(const char *word)
    {
        if (peek().kind == Token::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_at;
            return true;
        }
        return false;
    }

    void tokenize()
    {
        int i = 0;
        const int n = int(m_text.size());
        while (i < n) {
            const QChar c = m_text[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('(')) {
                t.kind = Token::LParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = Token::RParen;
                t.text = c;
                ++i;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.kind = Token::Text;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (m_text[i] == c) {
                        if (i + 1 < n && m_text[i + 1] == c) {
                            t.text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += m_text[i++];
                }
                if (!closed) {
                    m_tokens.push_back(t);
                    m_at = m_tokens.size() - 1;
                    fail(QCoreApplication::translate("db", "text not closed"));
                }
            } else if (c.isDigit()
                       || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && m_text[i + 1].isDigit())) {
                t.kind = Token::Number;
                t.text += m_text[i++];
                while (i < n && (m_text[i].isDigit() || m_text[i] == QLatin1Char('.'))) t.text += m_text[i++];
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                t.kind = Token::Ident;
                while (i < n && (m_text[i].isLetterOrNumber() || m_text[i] == QLatin1Char('_'))) t.text += m_text[i++];
            } else if (QStringLiteral("=<>!").contains(c)) {
                t.kind = Token::Op;
                t.text = c;
                ++i;
                if (i < n
                    && (m_text[i] == QLatin1Char('=') || (c == QLatin1Char('<') && m_text[i] == QLatin1Char('>'))))
                    t.text += m_text[i++];
                if (t.text == QLatin1String("!=")) t.text = QStringLiteral("<>");
                if (t.text == QLatin1String("!")) {
                    m_tokens.push_back(t);
                    m_at = m_tokens.size() - 1;
                    fail(QCoreApplication::translate("db", "unknown operator"));
                }
            } else {
                t.text = c;
                m_tokens.push_back(t);
                m_at = m_tokens.size() - 1;
                fail(QCoreApplication::translate("db", "unexpected \"%1\"").arg(c));
            }
            m_tokens.push_back(t);
        }
        Token end;
        end.pos = n;
        m_tokens.push_back(end);
    }

    std::unique_ptr<TextFilter::Node> binary(TextFilter::Node::Kind kind, std::unique_ptr<TextFilter::Node> l,
                                             std::unique_ptr<TextFilter::Node> r)
    {
        auto n = std::make_unique<TextFilter::Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<TextFilter::Node> parseOr()
    {
        auto n = parseAnd();
        while (keyword("OR")) n = binary(TextFilter::Node::Or, std::move(n), parseAnd());
        return n;
    }

    std::unique_ptr<TextFilter::Node> parseAnd()
    {
        auto n = parseNot();
        while (keyword("AND")) n = binary(TextFilter::Node::And, std::move(n), parseNot());
        return n;
    }

    std::unique_ptr<TextFilter::Node> parseNot()
    {
        if (keyword("NOT")) return binary(TextFilter::Node::Not, parseNot(), nullptr);
        if (peek().kind == Token::LParen) {
            take();
            auto n = parseOr();
            if (peek().kind != Token::RParen) fail(QCoreApplication::translate("db", "\")\" expected"));
            take();
            return n;
        }
        return parseCondition();
    }

    std::unique_ptr<TextFilter::Node> parseCondition()
    {
        if (peek().kind != Token::Ident) fail(QCoreApplication::translate("db", "column name expected"));
        const Token name = take();
        int column = -1;
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name.compare(name.text, Qt::CaseInsensitive) == 0) column = i;
        if (column < 0) {
            --m_at;
            fail(QCoreApplication::translate("db", "unknown column %1").arg(name.text));
        }
        auto n = std::make_unique<TextFilter::Node>();
        n->column = column;
        if (keyword("IS")) {
            n->kind = TextFilter::Node::IsNull;
            n->negate = keyword("NOT");
            if (!keyword("NULL")) fail(QCoreApplication::translate("db", "NULL expected"));
            return n;
        }
        if (peek().kind != Token::Op) fail(QCoreApplication::translate("db", "comparison expected"));
        n->op = take().text;
        const Token lit = take();
        const FieldDef &f = m_fields[column];
        if (lit.kind == Token::Text) {
            QString text = lit.text;
            if (f.type == 'C' || f.type == 'M') {
                if (text.endsWith(QLatin1Char('*'))) {
                    text.chop(1);
                    n->prefix = true;
                }
                while (text.endsWith(QLatin1Char(' '))) text.chop(1);
                n->literal = Value::fromText(text);
            } else if (f.type == 'D') {
                const QDate d = dates::parse(text);
                if (!d.isValid()) fail(QCoreApplication::translate("db", "\"%1\" is not a date").arg(text));
                n->literal = Value::fromDate(d);
            } else {
                bool ok = false;
                const double d = text.trimmed().toDouble(&ok);
                if (!ok && !text.trimmed().isEmpty())
                    fail(QCoreApplication::translate("db", "\"%1\" is not a number").arg(text));
                n->literal = ok ? Value::fromNumber(d) : Value::null();
            }
        } else if (lit.kind == Token::Number) {
            if (f.type == 'C') n->literal = Value::fromText(lit.text);
            else n->literal = Value::fromNumber(lit.text.toDouble());
        } else if (lit.kind == Token::Ident && lit.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            n->kind = TextFilter::Node::IsNull;
            n->negate = n->op == QLatin1String("<>");
        } else {
            --m_at;
            fail(QCoreApplication::translate("db", "value expected"));
        }
        return n;
    }

    QString m_text;
    const QVector<FieldDef> &m_fields;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

int compareValues(const Value &a, const Value &b)
{
    if (a.type == ValueType::Text || b.type == ValueType::Text) {
        const QByteArray x = cp1250::encode(a.type == ValueType::Text ? a.text : QString());
        const QByteArray y = cp1250::encode(b.type == ValueType::Text ? b.text : QString());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.type == ValueType::Date && b.type == ValueType::Date) return a.julian < b.julian ? -1 : (a.julian > b.julian);
    return a.number < b.number ? -1 : (a.number > b.number);
}

bool evaluate(const TextFilter::Node &n, const std::function<Value(int)> &valueOf)
{
    switch (n.kind) {
    case TextFilter::Node::And: return evaluate(*n.left, valueOf) && evaluate(*n.right, valueOf);
    case TextFilter::Node::Or: return evaluate(*n.left, valueOf) || evaluate(*n.right, valueOf);
    case TextFilter::Node::Not: return !evaluate(*n.left, valueOf);
    case TextFilter::Node::IsNull: return valueOf(n.column).isNull() != n.negate;
    case TextFilter::Node::Compare: break;
    }
    Value v = valueOf(n.column);
    if (n.literal.type == ValueType::Text) {
        // For text NULL and "" are one value.
        QString text = v.isNull() ? QString() : (v.type == ValueType::Text ? v.text : QString());
        if (v.type == ValueType::Number || v.type == ValueType::Date) return false;
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        v = Value::fromText(text);
        if (n.prefix) {
            const bool starts = text.startsWith(n.literal.text);
            if (n.op == QLatin1String("=")) return starts;
            if (n.op == QLatin1String("<>")) return !starts;
        }
    } else if (v.isNull() || n.literal.isNull()) {
        return false;
    }
    const int c = compareValues(v, n.literal);
    if (n.op == QLatin1String("=")) return c == 0;
    if (n.op == QLatin1String("<>")) return c != 0;
    if (n.op == QLatin1String("<")) return c < 0;
    if (n.op == QLatin1String(">")) return c > 0;
    if (n.op == QLatin1String("<=")) return c <= 0;
    if (n.op == QLatin1String(">=")) return c >= 0;
    return false;
}

} // namespace

TextFilter::TextFilter() = default;
TextFilter::~TextFilter() = default;
TextFilter::TextFilter(TextFilter &&) noexcept = default;
TextFilter &TextFilter::operator=(TextFilter &&) noexcept = default;

TextFilter TextFilter::parse(const QString &text, const QVector<FieldDef> &fields)
{
    TextFilter f;
    if (text.trimmed().isEmpty()) return f;
    f.m_root = FilterParser(text, fields).parseAll();
    return f;
}

bool TextFilter::matches(const std::function<Value(int)> &valueOf) const
{
    return !m_root || evaluate(*m_root, valueOf);
}

} // namespace db
