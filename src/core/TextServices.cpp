// Text helpers.
#include "core/TextServices.h"

namespace core {

// Each helper builds a new string from its argument and keeps no state.
QString FormatAddress(const QString &street, const QString &rest)
{
    const QString s = street.trimmed();
    if (s.isEmpty()) return rest.trimmed();
    return (QStringLiteral("str.") + s + QLatin1Char(' ') + rest).trimmed();
}

QString FirstWord(const QString &text)
{
    const int i = int(text.indexOf(' '));
    // Text starting with a blank has an empty first word: for " Ion", i is 0 and left(0) is empty.
    return i < 0 ? text : text.left(i);
}

QString AfterFirstWord(const QString &text)
{
    const int i = int(text.indexOf(' '));
    return i < 0 ? QString() : text.mid(i + 1).trimmed();
}

QString NormalizeSpaces(const QString &text)
{
    QString out;
    // True while inside a run of blanks, of which only the first is copied; inner tabs stay.
    bool blank = false;
    for (QChar c : text.trimmed()) {
        if (c == ' ') {
            if (!blank) out += c;
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    return out;
}

QString JoinFilters(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1String(")("), QLatin1String(") AND ("));
    return t;
}

} // namespace core
