// Rounding, due dates and tax kinds.
#include "core/Computation.h"
#include "core/AppState.h"
#include <cmath>

namespace core {

// Small money, date and tax-kind helpers that keep no state of their own; the year text and the
// kind index rest on the application-wide FiscalYear and TaxKindNames.
qint64 RoundHalfAway(Currency amount) { return amount.roundHalfAway().wholeLei(); }

qint64 RoundHalfAway(long double amount)
{
    // floor rounds toward minus infinity, so a negative amount is negated first: -2.5 gives
    // floor(3.0), then -3, where floor(-2.5 + 0.5) would give -2.
    return amount >= 0 ? qint64(std::floor(amount + 0.5L)) : -qint64(std::floor(-amount + 0.5L));
}

QDate FirstDueDate(int year) { return (year == 2016 || year == 2020) ? QDate(year, 6, 30) : QDate(year, 3, 31); }

QDate SecondDueDate(int year) { return QDate(year, 9, 30); }

QString YearStartText() { return QStringLiteral("01.01.") + FiscalYear; }

int TaxKindIndex(const QString &group)
{
    const QString g = group.toUpper();
    for (int i = 0; i < 4; ++i)
        if (TaxKindNames[i].toUpper() == g) return i + 1;
    return 5;
}

} // namespace core
