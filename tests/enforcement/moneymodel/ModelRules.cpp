// The money model's arithmetic.
#include "ModelRules.h"
#include <algorithm>

namespace moneymodel {

qint64 roundHalfAway(qint64 num, qint64 den)
{
    // Adding half of den before the truncating division rounds up from the half; a negative num is
    // mirrored, so -5 over 10 gives -1. den must be above 0.
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

qint64 groupBonus(qint64 tax, qint64 percent)
{
    qint64 b = roundHalfAway(percent * tax, 100);
    // At 10 %, a tax of 55 rounds to 6, above its tenth, and gets 5.
    if (b * 10 > tax) b = tax / 10;
    return b;
}

qint64 lateIncrease(qint64 amount, const QDate &due, const QDate &at)
{
    const QDate until = std::min(at, YearEnd);
    if (amount <= 0 || until <= due) return 0;
    // 31.03 to 01.04 already counts as one month.
    const qint64 months = (until.year() * 12 + until.month()) - (due.year() * 12 + due.month());
    return roundHalfAway(amount * months, 100);
}

qint64 shareOf(qint64 a, qint64 b)
{
    const qint64 q = a * 10000 / b, r = a * 10000 % b;
    // 3 of 20000 is 1.5 ten-thousandths and gives 2; 1 of 20000 gives 0.
    return 2 * r > b || (2 * r == b && q % 2 == 1) ? q + 1 : q;
}

qint64 atShare(qint64 x, qint64 share) { return roundHalfAway(x * share, 10000); }

std::pair<qint64, qint64> unpaidInstalments(qint64 tax, qint64 rest)
{
    if (tax < 50) return {rest, 0};
    const qint64 second = tax - tax / 2;
    // Of a tax of 101, 80 unpaid gives 29 and 51.
    return rest >= second ? std::pair{rest - second, second} : std::pair<qint64, qint64>{0, rest};
}

std::pair<qint64, qint64> summonsInstalments(qint64 tax, qint64 paid)
{
    // A tax of 51 splits into 26 and 25 here, but 25 and 26 in unpaidInstalments.
    const qint64 first = tax > 50 ? roundHalfAway(tax, 2) : tax, second = tax - first;
    const qint64 onFirst = std::clamp<qint64>(paid, 0, first);
    const qint64 onSecond = std::clamp<qint64>(paid - onFirst, 0, second);
    return {first - onFirst, second - onSecond};
}

} // namespace moneymodel
