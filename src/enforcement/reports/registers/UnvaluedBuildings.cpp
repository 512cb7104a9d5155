// Unvalued buildings: the selection walked row by row into template
// NeCladiri, the roll number, name and code on a taxpayer's first row only.
#include "enforcement/reports/registers/UnvaluedBuildings.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/ui/Contor.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/registers/BuildingRegister.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/BuildingTax.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/StepProgressBar.h"
#include <QCoreApplication>
#include <QLabel>
#include <cmath>

namespace enforcement::reports {

namespace {
// Builds the list of buildings whose valuation is older than a limit day, with the tax their
// recorded value gives. UnvaluedLimit turns the person type and working year into that day, a
// joined query picks and sorts the buildings, and the loop writes one sheet row for each of them.
// The template is taken to hold a single detail row, at this sheet row, which is copied before
// cells are filled, so the row count has to be known before the loop starts.
const int FirstRow = 6;
}

QDate UnvaluedLimit(bool naturalPersons, int workingYear, double evalYears)
{
    // The fraction of evalYears is cut off, not rounded: working year 2024 with 3.7 gives 1
    // January 2021. Natural persons ignore evalYears and get 1 January 2019 for the same year.
    return QDate(workingYear - (naturalPersons ? 5 : int(std::trunc(evalYears))), 1, 1);
}

bool ReportUnvaluedBuildings(TFInstiintari &w, bool naturalPersons)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Cladiri neevaluate"), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("NeCladiri"), QStringLiteral("NeCladiri"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Lista..."));
        progress.ShowProgress();

        const int year = core::FiscalYear.toInt();
        const QDate limit =
            UnvaluedLimit(naturalPersons, year, double(taxes::BuildingTaxRatesFromSettings().evalYears));
        db::TQuery buildings;
        // The parameters follow the order of the question marks: start of the working year, person
        // type, limit. The WHERE terms on both tables drop the unmatched rows a FULL JOIN would
        // add, and a building with no DATAEVAL fails the comparison and is not listed.
        w.Open(buildings,
               {QStringLiteral("SELECT P.*, G.SATUL, G.TIP, G.CNP, G.NUMEP, G.ROL, CAST(G.ROL AS FLOAT) AS ROLN"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Pag2.dbf"))
                    + QStringLiteral(" P FULL JOIN ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                    + QStringLiteral(" G ON P.IDGOS=G.IDGOS"),
                QStringLiteral("WHERE P.DATAIN<? AND P.TIPC=\"N\" AND G.TIP=? AND DATAEVAL<?"),
                QStringLiteral("ORDER BY G.SATUL, ROLN, P.IDMANUAL")},
               {db::Value::fromDate(QDate(year, 1, 1)),
                db::Value::fromText(naturalPersons ? QStringLiteral("FIZICA") : QStringLiteral("JURIDICA")),
                db::Value::fromDate(limit)});
        const int n = buildings.RecordCount();
        progress.Bar->setMaximum(n / 10);
        CheckSheetRows(n, FirstRow, xls.XCell.MaxRow() - FirstRow);
        // The template's own row serves the first building, so n - 1 copies are needed: 25
        // buildings take 24. With none or one nothing is inserted, and an empty selection still
        // goes on to be saved as a workbook.
        if (n > 1) xls.XCell.InsertAndCopyRows(FirstRow, FirstRow, FirstRow, n - 1);

        const taxes::BuildingTaxRates rates = taxes::BuildingTaxRatesFromSettings();
        xls::TWorkbookImport &book = xls.XCell;
        QString previous;
        // A null QString compares equal to an empty one, so without this flag a first row with an
        // empty IDGOS would lose its taxpayer cells.
        bool first = true;
        int r = FirstRow;
        for (buildings.First(); !buildings.Eof(); buildings.Next(), ++r) {
            const records::BuildingRow b = records::read<records::BuildingRow>(buildings);
            const QString idgos = buildings.FieldByName(QStringLiteral("IDGOS")).AsString();
            if (first || idgos != previous) {
                // A roll number that is no number keeps its text.
                const db::TField &roln = buildings.FieldByName(QStringLiteral("ROLN"));
                if (roln.IsNull())
                    book.SetCellValue(r, 1, buildings.FieldByName(QStringLiteral("ROL")).AsString().trimmed());
                else book.SetCellValue(r, 1, double(std::trunc(roln.AsFloat())));
                book.SetCellValue(r, 2, buildings.FieldByName(QStringLiteral("NUMEP")).AsString());
                book.SetCellValue(r, 3, buildings.FieldByName(QStringLiteral("CNP")).AsString());
                previous = idgos;
                first = false;
            }
            const QString destination = BuildingDestinationText(b.destinatie);
            if (!destination.isEmpty()) book.SetCellValue(r, 5, destination);
            book.SetCellValue(r, 12,
                              b.dataeval.isValid() ? b.dataeval.toString(QStringLiteral("dd.MM.yyyy")) : QString());
            book.SetCellValue(r, 13, double(b.valoaren));
            if (b.actagr == QLatin1String("DA")) book.SetCellValue(r, 14, QStringLiteral("X"));
            const QString tip = buildings.FieldByName(QStringLiteral("TIP")).AsString().trimmed();
            book.SetCellValue(r, 15, double(taxes::ComputeBuildingTax(tip, b, rates).roundedTax()));
            // The bar moves once per ten rows, matching its maximum of n / 10: 25 buildings give a
            // maximum of 2 and steps at sheet rows 15 and 25.
            if ((r - FirstRow + 1) % 10 == 0) {
                progress.StepIt();
                if (QCoreApplication::instance()) QCoreApplication::processEvents();
            }
        }
        buildings.Close();
        progress.HideProgress();
        xls.SaveAndOpen();
    });
}

} // namespace enforcement::reports
