// Splits an SQL text into tokens: words, quoted texts, numbers, the ?
// parameter marker and operators, each with its offset in the text.
#pragma once
#include <QString>
#include <QVector>

namespace db::sql {

enum class TokenType { Word, DoubleQuoted, SingleQuoted, Number, Param, Symbol, End };

struct Token {
    TokenType type = TokenType::End;
    QString text;                    // word as written, text without quotes, symbol
    int pos = 0;                     // offset in the statement text
    bool is(const char *word) const; // a word, case-insensitive
    bool isSymbol(const char *s) const { return type == TokenType::Symbol && text == QLatin1String(s); }
};

// Throws db::DbError with the position for a character that starts no
// token or a quoted text without its closing quote.
QVector<Token> tokenize(const QString &sql);

// "line L, column C" of an offset, for error messages.
QString describePosition(const QString &sql, int pos);

} // namespace db::sql
