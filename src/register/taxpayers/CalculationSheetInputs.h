// What the land calculation sheets take, read off the register window: the
// taxpayer shown, the captions of the zones and the areas of the land pages.
#pragma once
#include "register/assessment/CalculationSheets.h"

namespace reg {

class TGospodarii;

LandSheetInput LandInsideSheetInput(const TGospodarii &g);
LandSheetInput LandOutsideSheetInput(const TGospodarii &g);

} // namespace reg
