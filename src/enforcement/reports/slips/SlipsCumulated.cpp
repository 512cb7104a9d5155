// The cumulated slips: the lines in BD_BS, one pair of columns per group
// made in the template (descending group order from column F), the rows
// pivoted into BDBSF and summed per slip, date and taxpayer.
#include "enforcement/reports/slips/SlipsCumulated.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/TextServices.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "documents/TemplateMarkers.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>

namespace enforcement::reports {

namespace {
// Data passes through three stages in one guarded run: slip lines are inserted into a scratch
// table, rewritten into a wide table with two columns per group, then summed into the query that
// fills the workbook. The list of distinct groups is read once, and a group's position in it gives
// the number k in the template markers, the pivot columns and the SUM aliases. Those three uses
// must stay in step, and the scratch table must not change after the groups are read.
QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

bool ReportSlipsCumulated(TFInstiintari &w, const QDate &from, const QDate &to)
{
    return RunReport(w, QStringLiteral("Borderouri cumulate"), [&](ReportGuard &g) {
        const QString lines = g.scratchName(QStringLiteral("BD_BS"));
        const QString pivot = g.tempFile(QStringLiteral("BDBSF"), QStringLiteral(".dbf"));
        // CreateTable makes the pivot at this path later, so any file already there is cleared
        // first.
        QFile::remove(pivot);
        const QString l = TFInstiintari::Quoted(lines);
        // Amounts sized for any sum of whole lei.
        w.CreateTable(lines,
                      QStringLiteral("ROL CHAR(9), NUMEP CHAR(40), STRADA CHAR(40), ADRESA CHAR(160), GRUPA CHAR(60), "
                                     "NR DECIMAL(10,0), ZIUA DATE, BD DECIMAL(12,0), BS DECIMAL(12,0)"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Prelucrare date ..."));
        progress.ShowProgress();
        progress.Bar->setMaximum(4);

        // The values fill the two question marks of the last WHERE line in this order. Both ends
        // count, so equal dates select a single day.
        const QVector<db::Value> period = {db::Value::fromDate(from), db::Value::fromDate(to)};
        struct Source {
            QString table, own, bd, bs;
        };
        // Each entry holds a table, its row filter and the expressions for the debit and credit
        // amounts. One Datorii.dbf row can pass both of its filters: RESTINI 100, SUMA2 20 and
        // REDUC 30 give one line with BD 120, BS 0 and another with BD 0, BS 30. A SUMAINI of -50
        // becomes BS 50, and zero gives no line. The progress maximum of 4 matches these entries.
        const Source sources[] = {
            {"Datorii.dbf", "A.TIP=\"M\" AND (A.RESTINI>0 OR A.SUMA2>0)", "COALESCE(A.RESTINI,0)+COALESCE(A.SUMA2,0)",
             "0"},
            {"Datorii.dbf", "A.TIP=\"M\" AND A.REDUC>0", "0", "A.REDUC"},
            {"Debit.dbf", "A.SUMAINI>0", "A.SUMAINI", "0"},
            {"Debit.dbf", "A.SUMAINI<0", "0", "-A.SUMAINI"},
        };
        for (const Source &s : sources) {
            // The SELECT list must keep the order of the INSERT columns, with %1 landing in BD and
            // %2 in BS. The join is an inner one, so a line whose IDGOS is not in Gospodar.dbf is
            // left out.
            w.Exec({QStringLiteral("INSERT INTO ") + l
                        + QStringLiteral(" (GRUPA, NR, ZIUA, BD, BS, ROL, NUMEP, STRADA, ADRESA)"),
                    QStringLiteral("SELECT A.GRUPA, A.NR, A.DINDATA, %1, %2, B.ROL, B.NUMEP, B.STRADA, B.ADRESA")
                        .arg(s.bd, s.bs),
                    QStringLiteral("FROM ") + TFInstiintari::DataTable(s.table) + QStringLiteral(" A, ")
                        + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")) + QStringLiteral(" B"),
                    QStringLiteral("WHERE A.IDGOS=B.IDGOS AND ") + s.own,
                    QStringLiteral("AND A.DINDATA>=? AND A.DINDATA<=?")},
                   period);
            progress.StepIt();
        }

        // The editable template: written once, an edited copy used as it is.
        const QString model = core::dataFile(QStringLiteral("BDBS.xls"));
        // An existing file is opened without a look at its layout, so an edited copy must keep the
        // group pair in columns 6 and 7, the group title in row 6 and the markers in row 8.
        if (!QFile::exists(model)) {
            RegisterReportTemplates();
            core::EditableTemplates::SaveResourceToFile(QStringLiteral("BDBS"), QStringLiteral("Model"), model);
        }
        TExportXLSModel &xls = OpenTemplateFile(model);
        xls.SetKeyText(QStringLiteral("#PRIMARIA"), TownHallName());
        xls.SetKeyText(QStringLiteral("#PERIOADA"),
                       QStringLiteral("perioada ") + dateText(from) + QStringLiteral(" - ") + dateText(to));

        db::TQuery groupRows;
        w.Open(groupRows, {QStringLiteral("SELECT DISTINCT GRUPA FROM ") + l, QStringLiteral("ORDER BY GRUPA")});
        QStringList groups;
        for (groupRows.First(); !groupRows.Eof(); groupRows.Next())
            groups << groupRows.FieldByName(QStringLiteral("GRUPA")).AsString();
        groupRows.Close();
        for (int k = 1; k <= groups.size(); ++k) {
            if (k > 1) xls.XCell.InsertAndCopyCols(6, 7, 8, 1);
            xls.XCell.SetCellValue(6, 6, groups[k - 1]);
            xls.XCell.SetCellValue(8, 6, QStringLiteral("#A%1BD").arg(k));
            xls.XCell.SetCellValue(8, 7, QStringLiteral("#A%1BS").arg(k));
        }

        progress.Bar->setPosition(0);
        progress.Descr->setText(QStringLiteral("Finalizez..."));
        // The definitions here and the names in the next list must keep the same order, because
        // the row vectors are filled by position: 0 to 4 for these fixed fields, then two places
        // per group.
        QStringList layout = {QStringLiteral("ROL CHAR(9)"), QStringLiteral("NR DECIMAL(10,0)"),
                              QStringLiteral("ZIUA DATE"), QStringLiteral("NUMEP CHAR(40)"),
                              QStringLiteral("ADRESA CHAR(200)")};
        QStringList columns = {QStringLiteral("ROL"), QStringLiteral("NR"), QStringLiteral("ZIUA"),
                               QStringLiteral("NUMEP"), QStringLiteral("ADRESA")};
        for (int k = 1; k <= groups.size(); ++k)
            for (const char *side : {"BD", "BS"}) {
                layout << QStringLiteral("A%1%2 DECIMAL(12,0)").arg(k).arg(QLatin1String(side));
                columns << QStringLiteral("A%1%2").arg(k).arg(QLatin1String(side));
            }
        w.CreateTable(pivot, layout.join(QStringLiteral(", ")));
        db::TQuery slipLines;
        w.Open(slipLines, {QStringLiteral("SELECT ROL, NUMEP, STRADA, ADRESA, GRUPA, NR, ZIUA, BD, BS FROM ") + l,
                           QStringLiteral("ORDER BY GRUPA")});
        // The bar moves once per hundred rows, so 250 rows give a maximum of 2 and two steps.
        progress.Bar->setMaximum(slipLines.RecordCount() / 100);
        // Values go in as values: names and addresses with quotes are safe.
        QVector<QVector<db::Value>> rows;
        rows.reserve(slipLines.RecordCount());
        int read = 0;
        for (slipLines.First(); !slipLines.Eof(); slipLines.Next()) {
            // Every place starts as the number 0, not null, so groups a line does not belong to
            // add nothing to the sums and cannot turn the total into null.
            QVector<db::Value> r(columns.size(), db::Value::fromNumber(0));
            r[0] = db::Value::fromText(slipLines.FieldByName(QStringLiteral("ROL")).AsString());
            r[1] = db::Value::fromNumber(double(slipLines.FieldByName(QStringLiteral("NR")).AsInteger()));
            r[2] = db::Value::fromDate(slipLines.FieldByName(QStringLiteral("ZIUA")).AsDateTime());
            r[3] = db::Value::fromText(slipLines.FieldByName(QStringLiteral("NUMEP")).AsString());
            r[4] = db::Value::fromText(core::FormatAddress(slipLines.FieldByName(QStringLiteral("STRADA")).AsString(),
                                                           slipLines.FieldByName(QStringLiteral("ADRESA")).AsString()));
            // Here k counts from 0, while the column names count from 1: the second group has k =
            // 1 and writes r[7] and r[8], which are A2BD and A2BS. The lookup must succeed, since
            // -1 would overwrite the name and address in r[3] and r[4]; it relies on both texts
            // coming from the same unchanged column.
            const int k = int(groups.indexOf(slipLines.FieldByName(QStringLiteral("GRUPA")).AsString()));
            r[5 + 2 * k] = db::Value::fromNumber(slipLines.FieldByName(QStringLiteral("BD")).AsFloat());
            r[6 + 2 * k] = db::Value::fromNumber(slipLines.FieldByName(QStringLiteral("BS")).AsFloat());
            rows << r;
            if (++read % 100 == 0) {
                progress.StepIt();
                // Pending events are handled so the window can repaint during a long loop; the
                // check covers a run without an application object.
                if (QCoreApplication::instance()) QCoreApplication::processEvents();
            }
        }
        slipLines.Close();
        db::Engine::global().appendRows(pivot, columns, rows);
        progress.HideProgress();

        // An empty group list must also stay away from the query below, where the total would
        // become SUM() with nothing inside.
        if (groups.isEmpty()) {
            // No slip line: the detail row goes, as for an empty selection,
            // so that no marker is left and the totals read 0.
            int col = 0;
            if (const int row = documents::findDetailRow(xls.XCell, col)) xls.XCell.DeleteRows(row, 1);
        } else {
            QStringList select = {QStringLiteral("NR"), QStringLiteral("ZIUA AS DINDATA"), QStringLiteral("ROL"),
                                  QStringLiteral("NUMEP"), QStringLiteral("ADRESA")};
            QStringList total;
            for (int k = 1; k <= groups.size(); ++k) {
                select << QStringLiteral("SUM(A%1BD) AS A%1BD").arg(k) << QStringLiteral("SUM(A%1BS) AS A%1BS").arg(k);
                // Credits are subtracted inside one sum. Two groups give SUM(A1BD-A1BS+A2BD-A2BS),
                // so 120 debited in the first and 30 credited in the second make a TOTAL of 90.
                total << QStringLiteral("A%1BD-A%1BS").arg(k);
            }
            select << QStringLiteral("SUM(") + total.join(QLatin1Char('+')) + QStringLiteral(") AS TOTAL");
            db::TQuery bySlip;
            // Name and address are selected without an aggregate, so they belong to the grouping
            // too. ZIUA is grouped under its own name but reaches the template as DINDATA.
            w.Open(bySlip, {QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")),
                            QStringLiteral("FROM ") + TFInstiintari::Quoted(pivot),
                            QStringLiteral("GROUP BY NR, ZIUA, ROL, NUMEP, ADRESA"),
                            QStringLiteral("ORDER BY ZIUA, NR, NUMEP")});
            FillDetailRows(xls, bySlip);
        }
        xls.SaveAndOpen();
    });
}

} // namespace enforcement::reports
