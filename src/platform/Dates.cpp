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

QDate parse(const QString &text)
{
    const QStringList parts = text.trimmed().split('.');
    if (parts.size() != 3 || parts[2].size() != 4) return {};
    bool okD = false, okM = false, okY = false;
    int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || parts[0].size() > 2 || parts[1].size() > 2) return {};
    return QDate(y, m, d);
}

QDate endOfMonth(const QDate &date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

} // namespace dates
