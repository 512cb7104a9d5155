// The land register's tax of a category.
#include "taxes/LandRegisterTax.h"

namespace taxes {

qint64 LandCategoryTax(const Currency *surfaces, const Currency *tariffs, int zones)
{
    __int128 sum = 0; // in 1e-8 lei
    for (int z = 0; z < zones; ++z) sum += __int128(surfaces[z].raw()) * tariffs[z].raw();
    const __int128 scale = __int128(Currency::Scale) * Currency::Scale;
    if (sum < 0) return -qint64((-sum + scale / 2) / scale);
    return qint64((sum + scale / 2) / scale);
}

} // namespace taxes
