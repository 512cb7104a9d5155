// The building register ("Registrul Matricol" > "Cladiri"): one line per
// declared building with its kind, the data its tax is computed from and
// the tax of the working year.
#pragma once
#include "enforcement/RolConditions.h"

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

bool ReportBuildingRegister(TFInstiintari &worker, const RolChoice &choice);

// "X" in the register's "Evaluata" column: the evaluation date plus 60
// months (persons) or 36 months (everyone else) falls on or after 1 January
// of the working year.
bool EvaluatedRecently(const QDate &evaluated, bool naturalPerson, int workingYear);

// The word of a building's DESTINATIE (1 "locuinta" ... 4 "mansrd.neloc."),
// empty for other values.
QString BuildingDestinationText(int destinatie);

} // namespace enforcement::reports
