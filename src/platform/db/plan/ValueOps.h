// The dialect's rules for values: comparison (Windows-1250 byte order,
// trailing blanks ignored, NULL text equal to ""), dates as "dd.MM.yyyy",
// number parsing and formatting, and keys for hashing.
#pragma once
#include "platform/db/Value.h"
#include <optional>

namespace db::plan {

// Static type of an expression, as far as the binder knows it.
enum class SqlType { Unknown, Text, Number, Date, Bool };

SqlType typeOfField(char dbfType);

// Text order of the dialect: Windows-1250 byte value, trailing blanks
// ignored, case-sensitive.
int compareText(const QString &a, const QString &b);
QString rightTrimmed(const QString &s);

// "dd.MM.yyyy" (also d.M.yyyy) to a date, as dates::parse reads it;
// invalid QDate when not one.
QDate parseDate(const QString &text);
// A whole text that reads as a number ("12", " 1.5 ", "-3e2"); nullopt otherwise.
std::optional<double> parseNumber(const QString &text);
// Shortest decimal text of a number ("12", "12.5").
QString formatNumber(double d);
QString toText(const Value &v); // NULL -> ""
// Day number: days since 30.12.1899, as the tables keep dates in numbers.
double dayNumber(const QDate &d);

// SQL comparison: nullopt when unknown (a NULL that is not text). When
// textual is set (either side is statically text) a NULL counts as "".
std::optional<int> compareValues(const Value &a, const Value &b, bool textual);

// Total order for sorting, MIN and MAX: NULL first, then by type.
int orderValues(const Value &a, const Value &b);

// A hashable key equal exactly when the dialect's "=" holds for values of
// one static type (NULL text is ""; trailing blanks dropped).
void appendKey(QString &key, const Value &v, SqlType type);

// Converts a value to a static type for storing or comparing (text "12"
// to 12, "01.02.2022" to a date); nullopt when it does not convert.
std::optional<Value> coerce(const Value &v, SqlType type);

bool truthy(const Value &v); // Bool/number non-zero; NULL false

} // namespace db::plan
