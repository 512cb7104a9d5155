// The non-residential buildings whose valuation is too old ("Cladiri
// neevaluate"), with the building tax their old value gives.
#pragma once
#include <QDate>

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

// Buildings valued before this day are listed: 1 January of the working
// year less 5 years for natural persons, less the whole years of the
// revaluation period for legal persons.
QDate UnvaluedLimit(bool naturalPersons, int workingYear, double evalYears);

bool ReportUnvaluedBuildings(TFInstiintari &w, bool naturalPersons);

} // namespace enforcement::reports
