// The building register: one query over the buildings and their taxpayers,
// written cell by cell into template RMCLADIRI from row 8.
#include "enforcement/reports/registers/BuildingRegister.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/BuildingTax.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/StepProgressBar.h"
#include <QCoreApplication>
#include <QLabel>

namespace enforcement::reports {

namespace {

// Lists buildings one per sheet row, with the tax computed here from each building's record and
// the configured rates. The whole report runs inside RunReport: the template is opened and its
// keys set, the query is opened and counted, the formatted row is copied, and the loop then fills
// the cells. The loop depends on the query's order, because a taxpayer's details are written only
// where the taxpayer changes. FirstRow is the template's formatted row and must match the layout
// of RMCLADIRI.
const int FirstRow = 8;

QString destination(int d)
{
    switch (d) {
    case 1: return QStringLiteral("locuinta");
    case 2: return QStringLiteral("anexa");
    case 3: return QStringLiteral("mansrd.loc.");
    case 4: return QStringLiteral("mansrd.neloc.");
    default: return {};
    }
}

} // namespace

// Adds the validity period to the evaluation date and compares it with 1 January. For 2024, an
// evaluation of 10 March 2019 holds for a natural person, since 60 months lead to 10 March 2024,
// but not for others, whose 36 months end on 10 March 2022. A period ending exactly on 1 January
// still counts, and a missing date never does.
bool EvaluatedRecently(const QDate &evaluated, bool naturalPerson, int workingYear)
{
    if (!evaluated.isValid()) return false;
    return evaluated.addMonths(naturalPerson ? 60 : 36) >= QDate(workingYear, 1, 1);
}

bool ReportBuildingRegister(TFInstiintari &w, const RolChoice &c)
{
    const QString heading = QStringLiteral("Listare Matricola");
    return RunReport(w, heading, [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("RMCLADIRI"), QStringLiteral("RMCladiri"));
        xls.SetKeyText(QStringLiteral("#LOC"), LocalityText(c.villageChosen(), c.village));
        xls.SetKeyText(QStringLiteral("#AN"), core::FiscalYear);
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Matricola Cladiri..."));
        progress.ShowProgress();

        // Despite the full join, taxpayers without a building drop out, because their P.DATAIN is
        // NULL and fails the date test. A building without a taxpayer has NULL in the G columns
        // and can remain unless a later condition on G excludes it. ROLN is the roll number as a
        // number, so that 9 sorts before 10.
        QStringList lines = {
            QStringLiteral("SELECT P.*, G.SATUL, G.TIP, G.CNP, G.NUMEP, G.ROL, CAST(G.ROL AS FLOAT) AS ROLN"),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Pag2.dbf"))
                + QStringLiteral(" P FULL JOIN ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                + QStringLiteral(" G ON P.IDGOS=G.IDGOS"),
            QStringLiteral("WHERE P.DATAIN<") + db::quote(core::YearStartText())};
        QStringList terms;
        if (!c.siZero) terms << QStringLiteral("(P.TIPC<>\"\")");
        RolChoice noInterval = c;
        // The bounds are blanked in a copy, so rolTerms works without the real interval, which
        // enters only through intervalCondition. That condition gets no AND from this code, unlike
        // the terms, so it has to bring its own.
        noInterval.rol0 = noInterval.rol1 = 0;
        terms << rolTerms(noInterval, QStringLiteral("G"));
        for (const QString &t : terms) lines << QStringLiteral("AND ") + t;
        lines << intervalCondition(c, QStringLiteral("G"));
        lines << QStringLiteral("ORDER BY G.SATUL, ROLN, P.IDMANUAL");
        db::TQuery buildings;
        w.Open(buildings, lines);
        const int n = buildings.RecordCount();
        // Leaving here means that nothing is saved or opened, and that the row copy below is never
        // asked for -1 rows. The progress window is hidden before the message appears.
        if (n == 0) {
            buildings.Close();
            progress.HideProgress();
            TErori::ShowMessageBox(heading, QStringLiteral("Nu exista nici un ROL in intervalul specificat!"),
                                   MsgKind::Error, MsgButton::OK);
            return;
        }
        CheckSheetRows(n, FirstRow, xls.XCell.MaxRow() - FirstRow);
        // One step is made per ten rows, so 47 buildings give a maximum of 4 and four steps.
        progress.Bar->setMaximum(n / 10);
        // The template row itself takes the first building, so only n - 1 copies are needed: five
        // buildings use rows 8 to 12 and need four copies. Copying before the fill gives each row
        // the template's format.
        xls.XCell.InsertAndCopyRows(FirstRow, FirstRow, FirstRow, n - 1);

        const taxes::BuildingTaxRates rates = taxes::BuildingTaxRatesFromSettings();
        const int year = core::FiscalYear.toInt();
        xls::TWorkbookImport &book = xls.XCell;
        auto text = [&](int r, int col, const QString &v) { book.SetCellValue(r, col, v); };
        auto number = [&](int r, int col, double v) { book.SetCellValue(r, col, v); };
        QString previous = QStringLiteral("-");
        int r = FirstRow;
        for (buildings.First(); !buildings.Eof(); buildings.Next(), ++r) {
            const records::BuildingRow b = records::read<records::BuildingRow>(buildings);
            const QString tip = buildings.FieldByName(QStringLiteral("TIP")).AsString().trimmed();
            const QString idgos = buildings.FieldByName(QStringLiteral("IDGOS")).AsString();
            // Compares with the row just before only. The query sorts by village and roll number,
            // not by IDGOS, so details would be repeated if households sharing both were
            // interleaved.
            if (idgos != previous) {
                number(r, 1, double(buildings.FieldByName(QStringLiteral("ROLN")).AsInteger()));
                text(r, 2, buildings.FieldByName(QStringLiteral("NUMEP")).AsString());
                text(r, 3, buildings.FieldByName(QStringLiteral("CNP")).AsString());
                previous = idgos;
            }
            text(r, 4, b.mixta);
            text(r, 5, destination(b.destinatie));
            const bool person = tip == QLatin1String("FIZICA");
            const bool residential = b.tipc == QLatin1String("R");
            // Residential buildings of natural persons are described by material, area, year, zone
            // and rank in columns 6 to 11. Every other case is described by its value in columns
            // 14 to 16, and columns of the unused group are not written.
            if (person && residential) {
                text(r, 6, b.codmat == 0 ? QStringLiteral("beton") : QStringLiteral("lemn"));
                number(r, 7, double(b.suprafd));
                number(r, 8, b.anul);
                if (b.cuutil == QLatin1String("DA")) text(r, 9, QStringLiteral("X"));
                text(r, 10, b.zona);
                number(r, 11, b.rang);
            } else {
                if (EvaluatedRecently(b.dataeval, person, year)) text(r, 14, QStringLiteral("X"));
                // VALOAREJR applies only when the owner is not a natural person and the building
                // is residential. A non-residential building uses VALOAREN whoever owns it.
                number(r, 15, double(!person && residential ? b.valoarejr : b.valoaren));
                if (!residential && b.actagr == QLatin1String("DA")) text(r, 16, QStringLiteral("X"));
            }
            qint64 tax = 0;
            // A row with a blank TIP has no taxpayer kind to compute with, so its tax is written
            // as 0.
            if (!tip.isEmpty()) tax = taxes::ComputeBuildingTax(tip, b, rates).roundedTax();
            number(r, 17, double(tax));
            text(r, 18, b.adresa);
            // The first step comes at row 17, the tenth building. Events are processed so that the
            // progress window can repaint during the loop, and only if an application object
            // exists.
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

QString BuildingDestinationText(int destinatie) { return destination(destinatie); }

} // namespace enforcement::reports
