// The land register ("Registrul Matricol" > "Terenuri"): per taxpayer the
// declared surfaces by use category inside and outside the built-up area,
// each with the tax the current tariffs give for it.
#pragma once
#include "enforcement/RolConditions.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportLandRegister(TFInstiintari &worker, const RolChoice &choice);

} // namespace enforcement::reports
