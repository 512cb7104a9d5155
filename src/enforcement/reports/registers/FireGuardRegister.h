// The fire-protection and guard fee register ("Registrul Matricol" >
// "PSI / Paza"): per village and roll number the "PSI" and "Paza" fees of
// the year and their arrears as they stood on 1 January.
#pragma once
#include "enforcement/RolConditions.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportFireGuardRegister(TFInstiintari &worker, const RolChoice &choice);

} // namespace enforcement::reports
