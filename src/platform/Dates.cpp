// Day numbers and the "dd.MM.yyyy" date text.
#include "platform/Dates.h"
#include <QStringList>

namespace dates {

int dayNumber(const QDate &date) { return date.isValid() ? int(epoch().daysTo(date)) : 0; }

QDate fromDayNumber(qint64 day) { return day == 0 ? QDate() : epoch().addDays(day); }

QString format(const QDate &date)
{
    if (!date.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

// A part is its digits alone: a sign or a blank inside it (a slip of the
// keyboard, "1.12. 202") makes the text no date rather than another date.
static int digitsOf(QStringView part, qsizetype least, qsizetype most)
{
    if (part.size() < least || part.size() > most) return -1;
    int n = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

QDate parse(const QString &text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split('.');
    if (parts.size() != 3) return {};
    const int d = digitsOf(parts[0], 1, 2), m = digitsOf(parts[1], 1, 2), y = digitsOf(parts[2], 4, 4);
    if (d < 0 || m < 0 || y < 0) return {};
    return QDate(y, m, d);
}

QDate endOfMonth(const QDate &date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

} // namespace dates
