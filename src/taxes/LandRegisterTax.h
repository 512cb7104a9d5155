// The land tax of one use category as the land register shows it: the sum
// over the zones of surface times tariff, rounded half up to whole lei.
#pragma once
#include "platform/Currency.h"

namespace taxes {

// tax = Trunc(sum over zones of surface[z] * tariff[z] + 0.5), on the exact
// decimal product of the four-decimal surface and tariff, so that an exact
// half (1.15 ha at 10 lei/ha = 11.5) rounds up and never down to binary
// noise. Surfaces are never negative.
qint64 LandCategoryTax(const Currency *surfaces, const Currency *tariffs, int zones);

} // namespace taxes
