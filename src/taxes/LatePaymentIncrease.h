// The late-payment increase of an amount paid after its due date, split
// over the three periods of the law, in exact integer arithmetic; and the
// count of calendar months between two days.
#pragma once
#include "platform/Currency.h"
#include <QDate>

namespace taxes {

// (year(to) × 12 + month(to)) − (year(from) × 12 + month(from)); days play
// no part, so 31.03 to 01.04 is one month and 01.03 to 31.03 none.
int CalendarMonthsBetween(const QDate &from, const QDate &to);

// Increase in whole lei of `amount` due on `due`, computed at `at`:
//   at is capped to 31.12 of `fiscalYear`;
//   0 when `noIncrease`, at <= due or amount <= 0;
//   before 01.07.2010: amount × (2 % × months + 0.1 % × days);
//   up to 31.12.2015: amount × 2 % × months; after: amount × 1 % × months;
//   the sum rounded once, half away from zero.
// The sum is kept in thousandths of a percent of ten-thousandths of a leu,
// so an exact half rounds up.
Currency LatePaymentIncrease(Currency amount, const QDate &at, const QDate &due, bool noIncrease, int fiscalYear);

} // namespace taxes
