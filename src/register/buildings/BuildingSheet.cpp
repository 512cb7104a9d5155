// Calculation sheet file of a building.
#include "register/buildings/BuildingSheet.h"
#include "core/TempFiles.h"
#include "platform/ReadableText.h"
#include "platform/PlatformError.h"
#include "platform/ShellOpen.h"
#include <QFile>

namespace reg {

QString WriteBuildingSheetFile(const QStringList &lines)
{
    const QString path = core::TempFileName(QStringLiteral("FisCCladiri"), QStringLiteral(".txt"));
    if (path.isEmpty())
        throw platform::PlatformError(
            QStringLiteral("Nu se poate crea fisa de calcul: nu exista un nume liber in Temp."));
    const QByteArray bytes = platform::readableText(lines);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw platform::PlatformError(QStringLiteral("Nu se poate scrie fisierul %1.").arg(path));
    f.close();
    return path;
}

QString ShowBuildingSheet(const QString &personType, const records::BuildingRow &row,
                          const taxes::BuildingTaxRates &rates, const taxes::BuildingSheetTexts &texts,
                          taxes::BuildingTaxResult *result)
{
    QStringList lines;
    const taxes::BuildingTaxResult r = taxes::ComputeBuildingTax(personType, row, rates, &lines, texts);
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
