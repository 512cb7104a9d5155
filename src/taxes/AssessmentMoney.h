// The money rules of the assessment: exemption (truncated), the early-
// payment bonus of a line in its whole-lei and four-decimal forms, the
// group bonus of a balance, how a fraction lands in a whole-lei column, and
// the started fractions of 200 cm³ that vehicle tariffs multiply.
#pragma once
#include "platform/Currency.h"

namespace taxes {

// Trunc(amount × percent / 100) in whole lei; 0 when the percent is not > 0.
qint64 ExemptedLei(Currency amount, qint64 percent);
// RoundHalfAway(p × A / 100), less exactly 1 leu when it exceeds A / 10.
qint64 WholeLeiBonus(Currency percent, qint64 amount);
// p × A / 100 to four decimals (ties to even), less 1 leu when it exceeds A / 10.
Currency FourDecimalBonus(Currency percent, Currency amount);
// Group bonus of a balance: RoundHalfAway(p × T / 100), or Trunc(T / 10)
// when that exceeds T / 10.
qint64 GroupBonus(Currency percent, qint64 total);
// A value as a whole-lei column stores it: the fraction truncated.
qint64 StoredWholeLei(Currency value);
// Started fractions of 200 cm³: a capacity of 0 gives 0; a negative one
// the quotient toward zero, or 0 when `negativeAsZero`.
qint64 CapacityFractions(qint64 capacity, bool negativeAsZero = false);

} // namespace taxes
