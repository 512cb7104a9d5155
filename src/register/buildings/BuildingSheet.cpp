// Calculation sheet file of a building.
#include "register/buildings/BuildingSheet.h"
#include "core/TempFiles.h"
#include "platform/ShellOpen.h"

namespace reg {

// Runs a building's tax computation with its working recorded as text lines, saves the lines to a
// temp file and hands that file to the program associated with it. SheetTextsFor prepares the
// descriptive texts that ShowBuildingSheet passes into the computation.
QString WriteBuildingSheetFile(const QStringList &lines)
{
    return core::WriteTempText(QStringLiteral("FisCCladiri"), lines);
}

QString ShowBuildingSheet(const QString &personType, const records::BuildingRow &row,
                          const taxes::BuildingTaxRates &rates, const taxes::BuildingSheetTexts &texts,
                          taxes::BuildingTaxResult *result)
{
    QStringList lines;
    const taxes::BuildingTaxResult r = taxes::ComputeBuildingTax(personType, row, rates, &lines, texts);
    // Set before the file is written, so a caller that passed a result has the figures even when
    // the write throws.
    if (result) *result = r;
    const QString path = WriteBuildingSheetFile(lines);
    platform::openWithAssociatedProgram(path);
    return path;
}

taxes::BuildingSheetTexts SheetTextsFor(const records::BuildingRow &row, bool naturalPerson, const QString &village,
                                        const QString &name, const QString &rol)
{
    taxes::BuildingSheetTexts t;
    t.village = village;
    t.heading = name + QStringLiteral(", nr.ROL: ") + rol;
    t.destination = taxes::DestinationText(row.destinatie);
    t.material = taxes::MaterialText(row.codmat, naturalPerson);
    return t;
}

} // namespace reg
