// The late-payment increase over its three periods and the calendar-month
// count it uses.
#include "taxes/LatePaymentIncrease.h"

namespace taxes {

namespace {
const QDate FirstBoundary(2010, 7, 1);
const QDate SecondBoundary(2015, 12, 31);
}

int CalendarMonthsBetween(const QDate &from, const QDate &to)
{
    return (to.year() * 12 + to.month()) - (from.year() * 12 + from.month());
}

Currency LatePaymentIncrease(Currency amount, const QDate &at, const QDate &due, bool noIncrease, int fiscalYear)
{
    QDate c = at;
    if (c >= QDate(fiscalYear + 1, 1, 1)) c = QDate(fiscalYear, 12, 31);
    if (noIncrease || !c.isValid() || !due.isValid() || c <= due || amount.raw() <= 0) return {};

    // The rate in per mille of the amount: 2 % a month is 20, 0.1 % a day
    // is 1, 1 % a month is 10.
    QDate d = due;
    qint64 perMille = 0;
    if (d < FirstBoundary) {
        const QDate u = std::min(c, FirstBoundary);
        perMille += 20 * qint64(CalendarMonthsBetween(d, u)) + d.daysTo(u);
        d = u;
    }
    if (c != d) {
        if (d < SecondBoundary) {
            const QDate u = std::min(c, SecondBoundary);
            perMille += 20 * qint64(CalendarMonthsBetween(d, u));
            d = u;
        }
        perMille += 10 * qint64(CalendarMonthsBetween(d, c));
    }
    const qint64 lei = money::divRoundHalfAway(__int128(amount.raw()) * perMille, __int128(Currency::Scale) * 1000);
    return Currency::fromLei(lei);
}

} // namespace taxes
