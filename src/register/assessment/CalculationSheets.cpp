// The land and vehicle calculation sheets.
#include "register/assessment/CalculationSheets.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "data/records/TaxGroups.h"
#include "documents/ExpXLSOLE.h"
#include "platform/Currency.h"
#include "platform/Dates.h"
#include "platform/Resources.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/TariffsFromSettings.h"
#include "core/TownHallSettings.h"

namespace reg {

namespace {

// The template written afresh to Temp and opened in the engine.
TExpXLSOLE &openSheet(const QString &id, const QString &prefix, bool forceLibrary)
{
    // Registered here so that saveToFile finds the id without the caller having to call
    // registerResources first.
    CalculationSheets::registerResources();
    const QString file = core::TempFileName(prefix, QStringLiteral(".xls"));
    platform::Resources::saveToFile(id, QStringLiteral("MODEL"), file);
    // The sheets all fill this one engine instance, so a sheet has to be finished before the next
    // one is opened.
    TExpXLSOLE &x = TExpXLSOLE::instance();
    x.OpenTemplate(file, forceLibrary);
    return x;
}

// Row and zone count from 0; value() gives a default entry past the end of either list, so short
// input reads 0 instead of failing.
double area(const LandSheetInput &in, int row, int zone) { return in.areas.value(row).value(zone).toDouble(); }

// The marks shared by the two land sheets; Vehicles fills its own, since its template has [NUMEP]
// for the name.
void header(TExpXLSOLE &x, const LandSheetInput &in)
{
    x.ReplaceAll(QStringLiteral("[ROL]"), in.rol);
    x.ReplaceAll(QStringLiteral("[LOC]"), in.locality);
    x.ReplaceAll(QStringLiteral("[NUME]"), in.name);
}

QString finish(TExpXLSOLE &x)
{
    x.Finish(true);
    return x.WorkFileName;
}

} // namespace

void CalculationSheets::registerResources()
{
    platform::Resources::addWorkbookTemplates(QStringLiteral("MODEL"), {"CALCULTI", "CALCULTE", "FISACALCAUTO"});
}

QString CalculationSheets::LandInside(const LandSheetInput &in)
{
    TExpXLSOLE &x = openSheet(QStringLiteral("CALCULTI"), QStringLiteral("CalculTI"), false);
    const taxes::AssessmentTariffs t = taxes::AssessmentTariffsFromSettings();
    header(x, in);
    // The marks count from 1 and the captions from 0: [I1] takes zones[0]. A caption not given
    // replaces its mark with an empty text, so no mark is left in the sheet.
    for (int z = 1; z <= 6; ++z) x.ReplaceAll(QStringLiteral("[I%1]").arg(z), in.zones.value(z - 1));
    for (int z = 1; z <= 6; ++z) {
        // Each zone takes two columns, area then tariff: zone 1 is in columns 2 and 3, zone 6 in
        // 12 and 13.
        x.SetCell(9, 2 * z, area(in, 0, z - 1));
        x.SetCell(9, 2 * z + 1, double(t.icc[z - 1]));
    }
    // Row 0 of the areas holds the yards, so category m is row m of both the areas and the
    // tariffs. Category 1 in zone 6 reads areas[1][5] and ia[1][5] and lands on row 10, columns 12
    // and 13.
    for (int n = 1; n <= 6; ++n)
        for (int m = 1; m <= 8; ++m) {
            x.SetCell(m + 9, 2 * n, area(in, m, n - 1));
            x.SetCell(m + 9, 2 * n + 1, double(t.ia[m][n - 1]));
        }
    return finish(x);
}

QString CalculationSheets::LandOutside(const LandSheetInput &in)
{
    TExpXLSOLE &x = openSheet(QStringLiteral("CALCULTE"), QStringLiteral("CalculTE"), false);
    const taxes::AssessmentTariffs t = taxes::AssessmentTariffsFromSettings();
    header(x, in);
    for (int z = 1; z <= 5; ++z) x.ReplaceAll(QStringLiteral("[E%1]").arg(z), in.zones.value(z - 1));
    // There is no yards row here, so the areas start at category 1 while the tariffs still count
    // from 1: m = 11 reads areas[10] and ec[11] and lands on row 19.
    for (int i = 1; i <= 5; ++i)
        for (int m = 1; m <= 11; ++m) {
            x.SetCell(m + 8, 2 * i, area(in, m - 1, i - 1));
            x.SetCell(m + 8, 2 * i + 1, t.ec[m][i - 1].toDouble());
        }
    return finish(x);
}

// The name is written as it comes; nothing here turns it into capitals.
QString CalculationSheets::Vehicles(qint64 idgos, const QString &rol, const QString &upperName)
{
    TExpXLSOLE &x = openSheet(QStringLiteral("FISACALCAUTO"), QStringLiteral("FisaCalcAuto"), true);
    x.ReplaceAll(QStringLiteral("[UAT]"), core::townHallIdentity().name);
    x.ReplaceAll(QStringLiteral("[ANUL]"), core::FiscalYear);
    x.ReplaceAll(QStringLiteral("[ROL]"), rol);
    x.ReplaceAll(QStringLiteral("[NUMEP]"), upperName);
    // In the register at 1 January: taken in before it, not taken out before it.
    const int d = dates::dayNumber(QDate(core::FiscalYear.toInt(), 1, 1));
    db::TQuery files;
    files.SQL.Add("SELECT * FROM " + db::quote(core::dataFile(QStringLiteral("AutoDet.dbf"))));
    // A DATAOUT below 1 counts as not taken out. A vehicle taken in on 1 January itself is left
    // out, one taken out on that day is still listed.
    files.SQL.Add(QStringLiteral("WHERE IDGOS=? AND DATAIN<? AND (DATAOUT<1 OR DATAOUT>=?)"));
    files.SQL.Add(QStringLiteral("ORDER BY TipAuto"));
    files.Params.Add(db::Value::fromNumber(double(idgos)));
    files.Params.Add(db::Value::fromNumber(d));
    // The day is added twice because the parameters follow the order of the question marks: IDGOS,
    // DATAIN, DATAOUT.
    files.Params.Add(db::Value::fromNumber(d));
    files.Open();
    x.FillFromDataSet(files);
    db::TQuery lines;
    lines.SQL.Add("SELECT DENUM, SUMA2, CANT, UM FROM " + db::quote(core::dataFile(QStringLiteral("Datorii.dbf"))));
    lines.SQL.Add(QStringLiteral("WHERE IDGOS=? AND SUMA2<>0 AND GRUPA=") + db::quote(records::VehicleTax));
    lines.SQL.Add(QStringLiteral("ORDER BY DENUM"));
    lines.Params.Add(db::Value::fromNumber(double(idgos)));
    lines.Open();
    x.FillFromDataSet(lines);
    return finish(x);
}

} // namespace reg
