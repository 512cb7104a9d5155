// Four-decimal values of floating rates.
#include "taxes/AssessmentTariffs.h"
#include <cmath>

namespace taxes {

Currency toCurrency(long double value)
{
    // Binary noise below a millionth of a ten-thousandth is removed first.
    const long double scaled = roundl(value * Currency::Scale * 1000000.0L) / 1000000.0L;
    long double whole = std::floor(scaled);
    const long double frac = scaled - whole;
    qint64 n = qint64(whole);
    if (frac > 0.5L || (frac == 0.5L && (n & 1))) ++n;
    return Currency::fromRaw(n);
}

} // namespace taxes
