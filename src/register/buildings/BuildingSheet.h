// The calculation sheet of one building: the lines of the computation
// written to Temp/FisCCladiri<n>.txt (Windows-1250, CR LF) and opened with
// the associated program.
#pragma once
#include "taxes/BuildingTax.h"
#include <QString>
#include <QStringList>

namespace reg {

// Writes the lines to the first free FisCCladiri<n>.txt of Temp, whole,
// and returns its path. Throws PlatformError when no name is free or the
// file cannot be written (nothing is left under the name).
QString WriteBuildingSheetFile(const QStringList &lines);

// Computes the building with its sheet, writes the sheet and opens it.
// Returns the sheet's path; a sheet that cannot be written throws and is
// not opened.
QString ShowBuildingSheet(const QString &personType, const records::BuildingRow &row,
                          const taxes::BuildingTaxRates &rates, const taxes::BuildingSheetTexts &texts,
                          taxes::BuildingTaxResult *result = nullptr);

// The descriptive texts of a row for the sheet, with the header lines.
taxes::BuildingSheetTexts SheetTextsFor(const records::BuildingRow &row, bool naturalPerson, const QString &village,
                                        const QString &name, const QString &rol);

} // namespace reg
