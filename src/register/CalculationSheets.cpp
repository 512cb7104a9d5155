// The land and vehicle calculation sheets.
#include "register/CalculationSheets.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "data/records/TaxGroups.h"
#include "documents/ExpXLSOLE.h"
#include "platform/Currency.h"
#include "platform/Dates.h"
#include "platform/Resources.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/taxpayers/TGospodarii.h"
#include "taxes/TariffsFromSettings.h"
#include "core/TownHallSettings.h"
#include <QLabel>

namespace reg {

namespace {

const char *const Letters = "ABCDEF";

// The template written afresh to Temp and opened in the engine.
TExpXLSOLE &openSheet(const QString &id, const QString &prefix, bool forceLibrary)
{
    CalculationSheets::registerResources();
    const QString file = core::TempFileName(prefix, QStringLiteral(".xls"));
    platform::Resources::saveToFile(id, QStringLiteral("MODEL"), file);
    TExpXLSOLE &x = TExpXLSOLE::instance();
    x.OpenTemplate(file, forceLibrary);
    return x;
}

double amount(const QString &text) { return Currency::fromText(text).toDouble(); }

QString caption(TGospodarii &g, const QString &label)
{
    auto *l = qobject_cast<QLabel *>(g.control(label));
    return l ? l->text() : QString();
}

void header(TExpXLSOLE &x, TGospodarii &g)
{
    x.ReplaceAll(QStringLiteral("[ROL]"), g.Gx.text(QStringLiteral("ROL")));
    x.ReplaceAll(QStringLiteral("[LOC]"), g.Gx.text(QStringLiteral("SATUL")));
    x.ReplaceAll(QStringLiteral("[NUME]"), g.Gx.text(QStringLiteral("NUMEP")));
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

QString CalculationSheets::LandInside(TGospodarii &g)
{
    TExpXLSOLE &x = openSheet(QStringLiteral("CALCULTI"), QStringLiteral("CalculTI"), false);
    const taxes::AssessmentTariffs t = taxes::AssessmentTariffsFromSettings();
    header(x, g);
    for (int z = 1; z <= 6; ++z)
        x.ReplaceAll(QStringLiteral("[I%1]").arg(z), caption(g, QStringLiteral("TIZR%1").arg(z)));
    for (int z = 1; z <= 6; ++z) {
        const QString yard = QStringLiteral("ICC") + QLatin1Char(Letters[z - 1]);
        x.SetCell(9, 2 * z, amount(g.valueText(yard)));
        x.SetCell(9, 2 * z + 1, double(t.icc[z - 1]));
    }
    for (int n = 1; n <= 6; ++n)
        for (int m = 1; m <= 8; ++m) {
            const QString name = QStringLiteral("IA%1%2").arg(m).arg(n);
            x.SetCell(m + 9, 2 * n, amount(g.valueText(name)));
            x.SetCell(m + 9, 2 * n + 1, double(t.ia[m][n - 1]));
        }
    return finish(x);
}

QString CalculationSheets::LandOutside(TGospodarii &g)
{
    TExpXLSOLE &x = openSheet(QStringLiteral("CALCULTE"), QStringLiteral("CalculTE"), false);
    const taxes::AssessmentTariffs t = taxes::AssessmentTariffsFromSettings();
    header(x, g);
    for (int z = 1; z <= 5; ++z)
        x.ReplaceAll(QStringLiteral("[E%1]").arg(z), caption(g, QStringLiteral("TEZR%1").arg(z)));
    for (int i = 1; i <= 5; ++i)
        for (int m = 1; m <= 11; ++m) {
            const QString name = QStringLiteral("EC%1Z").arg(m) + QLatin1Char(Letters[i - 1]);
            x.SetCell(m + 8, 2 * i, amount(g.valueText(name)));
            x.SetCell(m + 8, 2 * i + 1, t.ec[m][i - 1].toDouble());
        }
    return finish(x);
}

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
    files.SQL.Add(QStringLiteral("WHERE IDGOS=? AND DATAIN<? AND (DATAOUT<1 OR DATAOUT>=?)"));
    files.SQL.Add(QStringLiteral("ORDER BY TipAuto"));
    files.Params.Add(db::Value::fromNumber(double(idgos)));
    files.Params.Add(db::Value::fromNumber(d));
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
