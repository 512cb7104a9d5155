// The collection degree: four grouped INSERTs into the scratch table, then
// one row per (group, person type) into GRAD.
#include "enforcement/reports/tocollect/CollectionDegree.h"
#include "core/EditableTemplates.h"
#include "core/ui/Contor.h"
#include "data/records/TaxGroups.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>

namespace enforcement::reports {

// Builds the collection degree sheet in two stages that meet in a scratch table. Each insert joins
// one source table with Gospodar for the person type, fills its own amount columns and writes
// zeros into the others, so the partial rows can be added up without a join between the sources.
// The closing SELECT folds these partial rows into one row per group and person type, and that
// open query fills a temporary copy of the template. All of it runs in the body given to
// RunReport, which supplies the guard that hands out the scratch and file names.
bool ReportCollectionDegree(TFInstiintari &w)
{
    return RunReport(w, QStringLiteral("Gradul de colectare impozite"), [&](ReportGuard &g) {
        const QString scratch = g.scratchName(QStringLiteral("Grad"));
        const QString copy = g.tempFile(QStringLiteral("GradRec"), QStringLiteral(".xls"));
        const QString table = TFInstiintari::Quoted(scratch);
        // Amounts are whole numbers of at most ten digits. TIP has exactly the eight characters
        // that "JURIDICA" needs, so a longer person type would not fit.
        w.CreateTable(scratch, QStringLiteral("TIP CHAR(8), GRUPA CHAR(60), MAT0 DECIMAL(10,0), BDEB DECIMAL(10,0), "
                                              "BSCAZ DECIMAL(10,0), BONIF DECIMAL(10,0), INCAS DECIMAL(10,0)"));

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Matricola..."));
        progress.Bar->setMaximum(4);
        progress.ShowProgress();

        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));
        // `values` must hold five expressions in the order MAT0, BDEB, BSCAZ, BONIF, INCAS, since
        // B.TIP is appended as the sixth and matched with TIP by position only. A source row whose
        // IDGOS is not in Gospodar drops out in the join.
        auto insert = [&](const QString &source, const QString &values, const QString &own) {
            QStringList lines = {QStringLiteral("INSERT INTO ") + table
                                     + QStringLiteral(" (GRUPA, MAT0, BDEB, BSCAZ, BONIF, INCAS, TIP)"),
                                 QStringLiteral("SELECT A.GRUPA, ") + values + QStringLiteral(", B.TIP"),
                                 QStringLiteral("FROM ") + TFInstiintari::DataTable(source) + QStringLiteral(" A, ")
                                     + gospodar + QStringLiteral(" B"),
                                 QStringLiteral("WHERE A.IDGOS=B.IDGOS")};
            // The extra condition lands right after the join condition, so its text has to begin
            // with AND.
            if (!own.isEmpty()) lines << own;
            lines << QStringLiteral("GROUP BY A.GRUPA, B.TIP");
            w.Exec(lines);
        };
        insert(QStringLiteral("SoldCalc.dbf"), QStringLiteral("SUM(A.SUMA), 0, 0, 0, 0"), {});
        progress.StepIt();
        progress.Descr->setText(QStringLiteral("Adaug Borderourile..."));
        insert(QStringLiteral("Debit.dbf"), QStringLiteral("0, SUM(A.SUMAINI), 0, 0, 0"),
               QStringLiteral("AND SUMAINI>0"));
        progress.StepIt();
        // Debit is read a second time for the negative amounts. The sign is turned so that BSCAZ
        // holds a positive figure: slips of -300 and -200 give 500, while the insert before counts
        // only the amounts above zero.
        insert(QStringLiteral("Debit.dbf"), QStringLiteral("0, 0, -SUM(A.SUMAINI), 0, 0"),
               QStringLiteral("AND SUMAINI<0"));
        // The last insert splits each receipt into the reduction and the money without it: DEPOZIT
        // 20, CURENT 100 and REDUCERE 10 add 10 to BONIF and 110 to INCAS.
        progress.Descr->setText(QStringLiteral("Adaug Bonificatiile..."));
        progress.StepIt();
        // Bonuses and collections count on the four main taxes only.
        insert(QStringLiteral("Chitante.dbf"),
               QStringLiteral("0, 0, 0, SUM(A.REDUCERE), SUM(A.DEPOZIT+A.CURENT-A.REDUCERE)"),
               QStringLiteral("AND (A.GRUPA=") + db::quote(records::OuterLandTax) + QStringLiteral(" OR A.GRUPA=")
                   + db::quote(records::InnerLandTax) + QStringLiteral("\nOR A.GRUPA=")
                   + db::quote(records::BuildingTax) + QStringLiteral(" OR A.GRUPA=") + db::quote(records::VehicleTax)
                   + QLatin1Char(')'));
        db::TQuery degree;
        // A group and person type can have up to four partial rows here, one from each insert, and
        // SUM merges them; the zeros keep one source from disturbing another's column. BDEB and
        // BSCAZ leave the query as DEBITE and SCAZ, so a change to these aliases changes the field
        // names FillFromDataSet is given.
        w.Open(degree, {QStringLiteral("SELECT GRUPA, TIP, SUM(MAT0) AS MAT0, SUM(BDEB) AS DEBITE, SUM(BSCAZ) AS SCAZ, "
                                       "SUM(BONIF) AS BONIF,"),
                        QStringLiteral("SUM(INCAS) AS INCAS"), QStringLiteral("FROM ") + table,
                        QStringLiteral("WHERE GRUPA<>\"\""), QStringLiteral("GROUP BY GRUPA, TIP"),
                        QStringLiteral("ORDER BY GRUPA, TIP")});
        progress.HideProgress();

        RegisterReportTemplates();
        core::EditableTemplates::SaveResourceToFile(QStringLiteral("GRAD"), QStringLiteral("MODEL"), copy);
        TExpXLSOLE &xls = TExpXLSOLE::instance();
        // Throwing leaves the body at once, so neither the filling nor Finish runs on a workbook
        // that did not open.
        if (!xls.OpenTemplate(copy, false))
            throw ReportStop(QStringLiteral("Modelul \"%1\" nu poate fi deschis.").arg(copy));
        xls.ReplaceAll(QStringLiteral("#LADATA"),
                       QStringLiteral("la data de ") + platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
        // The query must still be open here, because the rows are taken from it directly; it is
        // closed only after the workbook is finished.
        xls.FillFromDataSet(degree);
        xls.Finish(true);
        degree.Close();
    });
}

} // namespace enforcement::reports
