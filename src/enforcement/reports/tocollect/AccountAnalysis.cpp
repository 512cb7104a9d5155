// The analytic account situation: the scratch table SAN gathered from the
// balances, the fee and fine lines and the receipts, narrowed by the group
// dialog, listed through template SANALITICA.
#include "enforcement/reports/tocollect/AccountAnalysis.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>

namespace enforcement::reports {

namespace {
// Rows from three sources go into one scratch table, where type texts are unified, rows without
// ROL removed and INCAS derived, before the callback is asked for a choice. Its answer becomes
// optional filters on a grouped query that fills the workbook. The clean-up must come first,
// because the callback receives the table and the filter compares the final TIP texts. Column
// values pass through this helper since a full join leaves nulls on the unmatched side, and one
// null would empty a whole sum.
QString nz(const QString &column) { return QStringLiteral("COALESCE(%1,0)").arg(column); }
} // namespace

bool ReportAccountAnalysis(TFInstiintari &w, const AnalyticGroupChooser &choose)
{
    return RunReport(w, QStringLiteral("Situatia analitica"), [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("SAN"));
        const QString copy = g.tempFile(QStringLiteral("ModSA"), QStringLiteral(".xls"));
        const QString t = TFInstiintari::Quoted(table);
        // Amounts sized for any sum of whole lei.
        w.CreateTable(table,
                      QStringLiteral("ROL CHAR(9), NUMEP CHAR(40), NRPERS DECIMAL(6,0), TIP CHAR(8), CNP CHAR(13), "
                                     "SAT CHAR(32), ADRESA CHAR(160), GRUPA CHAR(60), LR DECIMAL(12,0), "
                                     "CURENT DECIMAL(12,0), INCAS DECIMAL(12,0), SOLDF DECIMAL(12,0)"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Creez raportul..."));
        progress.Bar->setPosition(0);
        progress.Bar->setMaximum(4);
        progress.ShowProgress();

        // Each of the three SELECT lists must deliver its values in this order: group, four
        // amounts, then the seven taxpayer fields.
        const QString columns =
            QStringLiteral(" (GRUPA, LR, CURENT, INCAS, SOLDF, ROL, NUMEP, NRPERS, TIP, CNP, SAT, ADRESA)");
        const QString taxpayer = QStringLiteral("B.ROL, B.NUMEP, B.NRPERS, B.TIP, B.CNP, B.SATUL, B.ADRESA");
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));
        // The full join keeps a taxpayer with no balance row, with zero amounts and no group; a
        // balance row with no taxpayer has no ROL and is deleted below. For example, DATORI 100,
        // DEPOZI 20, SUMA 50, DATOR 60, DEPOZ 0 and REST 10 give LR 80, CURENT 50 and SOLDF 70.
        w.Exec({QStringLiteral("INSERT INTO ") + t + columns,
                QStringLiteral("SELECT A.GRUPA, %1-%2, %3, 0, %4-%5+%6, ")
                        .arg(nz("A.DATORI"), nz("A.DEPOZI"), nz("A.SUMA"), nz("A.DATOR"), nz("A.DEPOZ"), nz("A.REST"))
                    + taxpayer,
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("SoldCalc.dbf"))
                    + QStringLiteral(" A FULL JOIN ") + gospodar + QStringLiteral(" B ON A.IDGOS=B.IDGOS")});
        // The first insert counts as two steps, so the three inserts together reach the maximum of
        // 4.
        progress.StepIt();
        progress.StepIt();
        w.Exec({QStringLiteral("INSERT INTO ") + t + columns,
                QStringLiteral("SELECT A.GRUPA, %1, %2, 0, %3+%4, ")
                        .arg(nz("A.RESTINI"), nz("A.SUMA2"), nz("A.REST"), nz("A.SUMA"))
                    + taxpayer,
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf"))
                    + QStringLiteral(" A FULL JOIN ") + gospodar + QStringLiteral(" B ON A.IDGOS=B.IDGOS"),
                QStringLiteral("WHERE NOT (A.GRUPA LIKE \"Impozit %\")")});
        progress.StepIt();
        // These rows carry only zeros, so they can add a taxpayer and group to the list without
        // changing a sum. The 0 for NRPERS cannot lower a positive count, because the final query
        // takes the maximum.
        w.Exec({QStringLiteral("INSERT INTO ") + t + columns,
                QStringLiteral("SELECT GRUPA, 0, 0, 0, 0, ROL, NUMEP, 0, TIPF, CNP, SATUL, ADRESA"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Chitante.dbf"))});
        progress.StepIt();
        // TIP is part of the final grouping, so a short and a long spelling would split one
        // taxpayer into two rows.
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET TIP=\"FIZICA\" WHERE TIP=\"F\"")});
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET TIP=\"JURIDICA\" WHERE TIP=\"J\"")});
        w.Exec({QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE ROL=\"\" OR ROL IS NULL")});
        // INCAS was inserted as 0 and is worked out only now: LR 80 plus CURENT 50 minus SOLDF 70
        // gives 60.
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET INCAS=LR+CURENT-SOLDF")});
        progress.HideProgress();

        GroupChoice c;
        // A false answer ends the run here, before any template is opened.
        if (!choose(table, c)) return;
        QStringList terms;
        QVector<db::Value> params;
        // An index of 0 or less sets no condition. Each term adds its value at the same moment,
        // which keeps the values in the order of the question marks.
        if (c.personIndex > 0) {
            terms << QStringLiteral("(TIP=?)");
            params << db::Value::fromText(c.personText);
        }
        if (c.groupIndex > 0) {
            terms << QStringLiteral("(GRUPA=?)");
            params << db::Value::fromText(c.group);
        }
        // NRPERS repeats on several rows of one taxpayer, so it takes the maximum while the
        // amounts are summed: two rows with 4 persons stay 4, not 8.
        QStringList lines = {
            QStringLiteral("SELECT ROL, NUMEP, MAX(NRPERS) AS NRPERS, TIP, CNP, SAT, ADRESA, GRUPA, SUM(LR) AS LR, "
                           "SUM(CURENT) AS CURENT, SUM(INCAS) AS INCAS, SUM(SOLDF) AS SOLDF"),
            QStringLiteral("FROM ") + t};
        if (!terms.isEmpty()) lines << QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
        lines << QStringLiteral("GROUP BY ROL, NUMEP, TIP, CNP, SAT, ADRESA, GRUPA")
              << QStringLiteral("ORDER BY SAT, TIP, NUMEP, ROL, GRUPA");
        db::TQuery analysis;
        w.Open(analysis, lines, params);
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("SANALITICA"));
        xls.SetKeyText(QStringLiteral("[TIP]"), c.personText);
        xls.SetKeyText(QStringLiteral("[ANUL]"), core::FiscalYear);
        FillDetailRows(xls, analysis);
        xls.SaveAndOpen();
        analysis.Close();
    });
}

} // namespace enforcement::reports
