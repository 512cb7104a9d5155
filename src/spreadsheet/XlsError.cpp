// Building and raising the library's messages.
#include "spreadsheet/XlsError.h"
#include <vector>

namespace xls {

void raise(const char *message) { throw XlsError(text(message)); }

void raise(const char *message, const QString &a) { raiseWith(message, {a}); }

void raise(const char *message, qint64 a) { raiseWith(message, {QString::number(a)}); }

// Chaining arg() works for numbers because their digits never contain a percent sign that the next
// arg() could take for a marker.
void raise(const char *message, qint64 a, qint64 b) { throw XlsError(text(message).arg(a).arg(b)); }

void raise(const char *message, qint64 a, qint64 b, qint64 c) { throw XlsError(text(message).arg(a).arg(b).arg(c)); }

void raiseWith(const char *message, std::initializer_list<QString> args)
{
    // One pass, so that a "%1" inside an argument stays as it is.
    const QString pattern = text(message);
    const std::vector<QString> values(args);
    // This local hides the text() function from here on, so the pattern has to be looked up before
    // it.
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no next character and gets -1, so it is copied as it
        // stands.
        const int n = i + 1 < pattern.size() ? pattern[i + 1].digitValue() : -1;
        // Only one digit is read: with one argument "A", "%12" gives "A2", while "%0" and "%2"
        // stay unchanged.
        if (pattern[i] == QLatin1Char('%') && n >= 1 && size_t(n) <= values.size()) {
            text += values[size_t(n - 1)];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    throw XlsError(text);
}

void raiseIndex(qint64 index, const QString &property, qint64 low, qint64 high)
{
    throw XlsError(text(msg::IndexOutOfRange).arg(index).arg(property).arg(low).arg(high));
}

// A value with more digits than width is kept whole, not cut.
QString hex(quint32 value, int width) { return QString::number(value, 16).rightJustified(width, QLatin1Char(' ')); }

} // namespace xls
