// The vehicle register ("Registrul Matricol" > "Mijloace de transport"):
// per taxpayer the assessed vehicle-tax lines of the year and a line with
// the vehicle-tax exemption.
#pragma once
#include "enforcement/RolConditions.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportVehicleRegister(TFInstiintari &worker, const RolChoice &choice);

} // namespace enforcement::reports
