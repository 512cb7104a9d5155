// Money rules of the assessment, in exact integer arithmetic.
#include "taxes/AssessmentMoney.h"

namespace taxes {

namespace {
// Raw currency units in one leu. A percent held as Currency carries this scale too, so the
// divisions by 100 * S below end in whole lei.
constexpr qint64 S = Currency::Scale;
}

qint64 ExemptedLei(Currency amount, qint64 percent)
{
    if (percent <= 0) return 0;
    return qint64((__int128(amount.raw()) * percent) / (__int128(100) * S));
}

qint64 WholeLeiBonus(Currency percent, qint64 amount)
{
    qint64 b = money::divRoundHalfAway(__int128(amount) * percent.raw(), __int128(100) * S);
    // One leu comes off once; this is no cap. 15 % of 200 gives 30, then 29.
    if (b * 10 > amount) b -= 1;
    return b;
}

Currency FourDecimalBonus(Currency percent, Currency amount)
{
    Currency b = amount.percent(percent);
    if (__int128(b.raw()) * 10 > amount.raw()) b -= Currency::fromLei(1);
    return b;
}

qint64 GroupBonus(Currency percent, qint64 total)
{
    qint64 b = money::divRoundHalfAway(__int128(total) * percent.raw(), __int128(100) * S);
    // Here the tenth is a true cap: 15 % of 200 gives 30, then 20.
    if (b * 10 > total) b = total / 10;
    return b;
}

qint64 StoredWholeLei(Currency value) { return value.raw() / S; }

qint64 CapacityFractions(qint64 capacity, bool negativeAsZero)
{
    // Rounds up, so 200 gives 1 and 201 gives 2.
    if (capacity > 0) return (capacity + 199) / 200;
    if (capacity < 0 && !negativeAsZero) return capacity / 200;
    return 0;
}

} // namespace taxes
