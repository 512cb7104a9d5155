// The land register: one row per declaration row appended to RMTerenT with
// its surfaces and taxes, grouped per taxpayer into RMTeren, listed through
// template RMTEREN.
#include "enforcement/reports/registers/LandRegister.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/LandRegisterTax.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/StepProgressBar.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>

namespace enforcement::reports {

namespace {

// A built-up category: the stem of its zone columns and its tariffs.
struct Category {
    QString stem;  // "CC", "AL1", ... or "L1", ...
    int tariffRow; // index into the tariff table
};

// The stem plus a zone letter is a field name of the declaration page, so AL1 with zones A to F
// reads AL1A to AL1F. The position in the array fixes the output column, the first entry going to
// C1 and I1.
const Category BuiltUp[9] = {{"CC", 0},  {"AL1", 1}, {"AL2", 2}, {"AL3", 3}, {"AL4", 4},
                             {"AL5", 5}, {"AL6", 6}, {"AL7", 7}, {"AL8", 8}};
// Position and tariff row differ here: L5 is the fourth entry, so it fills C14 and I14, but it
// takes tariff row 5. Reordering the entries would move surfaces to other columns of the template.
const Category Outside[9] = {{"L1", 1}, {"L2", 2}, {"L3", 3},   {"L5", 5},  {"L7", 7},
                             {"L8", 8}, {"L9", 9}, {"L10", 10}, {"L11", 11}};

// The first four names identify the taxpayer and the rest are amounts, a split that the grouping
// relies on through mid(4). C10 and C20 hold tax totals instead of surfaces, so there is no I10 or
// I20.
QStringList tableColumns()
{
    QStringList c = {QStringLiteral("IDGOS"), QStringLiteral("ROL"), QStringLiteral("NUMEP"), QStringLiteral("CNP")};
    for (int k = 1; k <= 20; ++k) c << QStringLiteral("C%1").arg(k);
    for (int k = 1; k <= 19; ++k)
        if (k != 10) c << QStringLiteral("I%1").arg(k);
    return c;
}

// Must name the same columns as tableColumns, since rows are appended and summed by those names.
QString tableLayout()
{
    // Surfaces and taxes sized for any sum of their sources.
    QStringList c = {QStringLiteral("IDGOS DECIMAL(10,0)"), QStringLiteral("ROL CHAR(9)"),
                     QStringLiteral("NUMEP CHAR(40)"), QStringLiteral("CNP CHAR(13)")};
    // C10 and C20 are whole numbers because they hold taxes; the other C columns hold surfaces
    // with four decimals.
    for (int k = 1; k <= 20; ++k)
        c << QStringLiteral("C%1 %2").arg(k).arg(k == 10 || k == 20 ? QStringLiteral("DECIMAL(12,0)")
                                                                    : QStringLiteral("DECIMAL(12,4)"));
    for (int k = 1; k <= 19; ++k)
        if (k != 10) c << QStringLiteral("I%1 DECIMAL(12,0)").arg(k);
    return c.join(QStringLiteral(", "));
}

Currency stored(db::TQuery &q, const QString &column) { return Currency::fromStored(q.FieldByName(column).AsFloat()); }

} // namespace

// Works in two stages. Each declaration row of the two pages first becomes one row of the
// temporary table, taxed on its own, and then an INSERT with GROUP BY merges the rows of a
// taxpayer. Taxes are therefore whole numbers per declaration row and category before they are
// added, and are not worked out again from the summed surfaces.
bool ReportLandRegister(TFInstiintari &w, const RolChoice &c)
{
    return RunReport(w, QStringLiteral("Registrul Matricol"), [&](ReportGuard &g) {
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Matricole Teren..."));
        progress.Bar->setMaximum(4);
        progress.ShowProgress();
        const QString rows = g.tempFile(QStringLiteral("RMTerenT"), QStringLiteral(".dbf"));
        const QString table = g.scratchName(QStringLiteral("RMTeren"));
        QFile::remove(rows);
        const QString copy = g.tempFile(QStringLiteral("RMTeren"), QStringLiteral(".xls"));
        w.CreateTable(rows, tableLayout());
        w.CreateTable(table, tableLayout());
        progress.StepIt();

        const taxes::AssessmentTariffs tariffs = taxes::AssessmentTariffsFromSettings();
        // Both are indexed by tariff row, then zone. Row 0 of the built-up table comes from a
        // separate tariff array, the one for CC. Outside rows start at 1 to match the tariffRow
        // values, so row 0 there is not filled or used.
        Currency builtUpTariff[9][6], outsideTariff[12][5];
        for (int z = 0; z < 6; ++z) builtUpTariff[0][z] = taxes::toCurrency(tariffs.icc[z]);
        for (int k = 1; k <= 8; ++k)
            for (int z = 0; z < 6; ++z) builtUpTariff[k][z] = taxes::toCurrency(tariffs.ia[k][z]);
        for (int k = 1; k <= 11; ++k)
            for (int z = 0; z < 5; ++z) outsideTariff[k][z] = tariffs.ec[k][z];

        const QStringList columns = tableColumns();
        // The conditions are written for the alias G and continue the WHERE of the page query.
        const QStringList dialog = rolConditions(c, QStringLiteral("G"));
        // Handles one declaration page. The flag selects the categories, the number of zones, the
        // tariffs and the output columns together, so it must agree with the page name passed in.
        auto readPage = [&](const QString &page, bool builtUp) {
            const int zones = builtUp ? 6 : 5;
            QStringList select;
            for (const Category &cat : builtUp ? BuiltUp : Outside)
                for (int z = 0; z < zones; ++z) select << QStringLiteral("D.") + cat.stem + QChar('A' + z);
            db::TQuery landRows;
            w.Open(landRows,
                   QStringList{QStringLiteral("SELECT G.IDGOS, G.ROL, G.NUMEP, G.CNP, ")
                                   + select.join(QStringLiteral(", ")),
                               QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                                   + QStringLiteral(" G, ") + TFInstiintari::DataTable(page) + QStringLiteral(" D"),
                               QStringLiteral("WHERE G.IDGOS=D.IDGOS")}
                       + dialog);
            QVector<QVector<db::Value>> out;
            out.reserve(landRows.RecordCount());
            for (landRows.First(); !landRows.Eof(); landRows.Next()) {
                // Starts with 0 in all columns because a page fills only its own half. A row of
                // Pag4.dbf keeps 0 in C11 to C20, which lets the sums and the later test on C10
                // and C20 work on numbers instead of nulls.
                QVector<db::Value> r(columns.size(), db::Value::fromNumber(0));
                r[0] = landRows.FieldByName(QStringLiteral("IDGOS")).AsValue();
                r[1] = db::Value::fromText(landRows.FieldByName(QStringLiteral("ROL")).AsString());
                r[2] = db::Value::fromText(landRows.FieldByName(QStringLiteral("NUMEP")).AsString());
                r[3] = db::Value::fromText(landRows.FieldByName(QStringLiteral("CNP")).AsString());
                qint64 total = 0;
                for (int k = 0; k < 9; ++k) {
                    const Category &cat = builtUp ? BuiltUp[k] : Outside[k];
                    // Has room for six zones; with an outside page only the first five are filled,
                    // and the zone count passed on keeps the last from being read.
                    Currency s[6];
                    Currency surface;
                    for (int z = 0; z < zones; ++z) {
                        s[z] = stored(landRows, cat.stem + QChar('A' + z));
                        surface += s[z];
                    }
                    const qint64 tax = taxes::LandCategoryTax(
                        s, builtUp ? builtUpTariff[cat.tariffRow] : outsideTariff[cat.tariffRow], zones);
                    total += tax;
                    // Built-up categories go to 1 to 9 and outside ones to 11 to 19, leaving 10
                    // and 20 free for the totals. For k = 3 that means C4 and I4, or C14 and I14.
                    const int n = builtUp ? k + 1 : k + 11;
                    r[columns.indexOf(QStringLiteral("C%1").arg(n))] = db::Value::fromNumber(surface.toDouble());
                    r[columns.indexOf(QStringLiteral("I%1").arg(n))] = db::Value::fromNumber(double(tax));
                }
                r[columns.indexOf(builtUp ? QStringLiteral("C10") : QStringLiteral("C20"))] =
                    db::Value::fromNumber(double(total));
                out << r;
                // Lets the window repaint during long reads, once every 500 rows, and is skipped
                // when no application object exists.
                if (out.size() % 500 == 0 && QCoreApplication::instance()) QCoreApplication::processEvents();
            }
            landRows.Close();
            // The values of each row stand in the order of the column list, so the two must change
            // together.
            db::Engine::global().appendRows(rows, columns, out);
            progress.StepIt();
        };
        readPage(QStringLiteral("Pag4.dbf"), true);
        readPage(QStringLiteral("Pag1.dbf"), false);

        QStringList sums;
        for (const QString &col : columns.mid(4)) sums << QStringLiteral("SUM(%1)").arg(col);
        // A taxpayer with C1 of 0.5 and 0.25 in two built-up rows and C11 of 2 in an outside row
        // ends as one row with C1 0.75 and C11 2. The texts need MAX only because they are not
        // part of the GROUP BY.
        w.Exec({QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(table) + QStringLiteral(" (")
                    + columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
                QStringLiteral("SELECT IDGOS, MAX(ROL), MAX(NUMEP), MAX(CNP), ") + sums.join(QStringLiteral(", ")),
                QStringLiteral("FROM ") + TFInstiintari::Quoted(rows), QStringLiteral("GROUP BY IDGOS")});
        g.dropNow(rows);
        // The test looks at the tax totals alone, so a taxpayer with declared surfaces but no tax
        // is also left out unless zero rows were asked for.
        if (!c.siZero)
            w.Exec({QStringLiteral("DELETE FROM ") + TFInstiintari::Quoted(table)
                    + QStringLiteral(" WHERE C10=0 AND C20=0")});

        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("RMTEREN"));
        xls.SetKeyText(QStringLiteral("#LOC"), LocalityText(c.villageChosen(), c.village));
        progress.HideProgress();
        db::TQuery totals;
        // The roll number is selected as a number, since as text 10 would come before 9. TOTALG
        // adds the built-up and outside tax totals.
        w.Open(totals, {QStringLiteral("SELECT IDGOS, CAST(ROL AS FLOAT) AS ROL, NUMEP, CNP, ")
                            + columns.mid(4).join(QStringLiteral(", ")) + QStringLiteral(", C10+C20 AS TOTALG"),
                        QStringLiteral("FROM ") + TFInstiintari::Quoted(table), QStringLiteral("ORDER BY ROL")});
        FillDetailRows(xls, totals);
        xls.SaveAndOpen();
        totals.Close();
    });
}

} // namespace enforcement::reports
