// The ROL account sheets in bulk, printed or written into one workbook.
#include "enforcement/reports/registers/RolSheets.h"
#include "collections/print/RollSheetPrint.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "platform/ShellOpen.h"
#include "platform/db/dataset/TQuery.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include "widgets/StepProgressBar.h"
#include <QCoreApplication>
#include <QLabel>

namespace enforcement::reports {

namespace {
// Lists the account sheets of the selected taxpayers, either one print job after another or
// stacked in a single workbook. The selection is read completely into memory first, then each
// sheet is read and output in turn. The row counter links the steps of the workbook mode: it says
// where the next sheet starts, feeds the limit check and finally decides whether there is a file
// to save. PrepareRolWorkbook must run before the first sheet is written.
const int ColumnWidths[10] = {12, 12, 13, 11, 12, 13, 10, 10, 10, 10};
} // namespace

QStringList RolSheetStatement(const RolChoice &choice)
{
    // Works on a copy so that the caller's choice keeps its interval. With a start of 50 and an
    // end of 0 both bounds are cleared and all roll numbers qualify.
    RolChoice c = choice;
    if (c.rol1 < 1) c.rol0 = c.rol1 = 0; // the interval counts only with an end of at least 1
    QStringList lines{QStringLiteral("SELECT ROL, SATUL, IDGOS, CAST(ROL AS FLOAT) AS ROLN FROM ")
                      + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))};
    lines << rolConditions(c, QString(), true);
    // Sorts by the numeric form of the roll number, so that 9 comes before 10 within a village.
    lines << QStringLiteral("ORDER BY SATUL, ROLN");
    return lines;
}

QVector<RolSheetRow> SelectRolSheets(TFInstiintari &w, const RolChoice &choice)
{
    QVector<RolSheetRow> rows;
    db::TQuery taxpayers;
    w.Open(taxpayers, RolSheetStatement(choice));
    // Copies the rows out so that the query is closed before the sheets are read and progress
    // events are handled.
    for (taxpayers.First(); !taxpayers.Eof(); taxpayers.Next())
        rows.append({taxpayers.FieldByName(QStringLiteral("ROL")).AsString(),
                     taxpayers.FieldByName(QStringLiteral("SATUL")).AsString(),
                     qint64(taxpayers.FieldByName(QStringLiteral("IDGOS")).AsInteger())});
    taxpayers.Close();
    return rows;
}

void PrepareRolWorkbook(TgxSheetWriter &xls, const QString &file)
{
    xls.New();
    xls.SetFileName(file);
    for (auto [size, bold] : {std::pair{8, false}, std::pair{10, false}, std::pair{10, true}}) {
        TgxFont f;
        f.name = QStringLiteral("Arial");
        f.size = size;
        f.bold = bold;
        xls.AddFont(&f);
    }
    xls.SetLeftMargin(0.6);
    xls.SetRightMargin(0.4);
    xls.SetTopMargin(0.3);
    xls.SetBottomMargin(0.4);
    xls.SetHeaderText(QString());
    xls.SetFooterText(QString());
    // Sheet columns count from 1 while the width array counts from 0.
    for (int c = 0; c < 10; ++c) xls.SetColumnWidth(c + 1, ColumnWidths[c]);
}

int PrintRolSheets(TFInstiintari &w, const RolChoice &choice, bool printDirectly, const RolSheetPrinter &printer)
{
    int made = 0;
    const bool ran = RunReport(w, QStringLiteral("Registrul de ROL"), [&](ReportGuard &g) {
        const QVector<RolSheetRow> rows = SelectRolSheets(w, choice);
        if (rows.isEmpty()) {
            TErori::ShowMessageBox(QStringLiteral("Selectare ROL-uri"),
                                   QStringLiteral("Nu exista nici un ROL in intervalul specificat!"), MsgKind::Error,
                                   MsgButton::OK);
            return;
        }
        // Asked only for direct printing. An answer other than Da leaves the callback before
        // anything is printed, and the count stays 0.
        if (printDirectly
            && TErori::ShowMessageBox(
                   QStringLiteral("Listare ROL-uri"),
                   QStringLiteral("Am pregatit pentru listare %1 ROL-uri.\rDoriti sa le trimit la imprimanta ?")
                       .arg(rows.size()),
                   MsgKind::Confirmation, MsgButton::Da | MsgButton::Nu)
                   != mrDa)
            return;
        const QString file = printDirectly ? QString() : g.tempFile(QStringLiteral("ROL"), QStringLiteral(".xls"));

        TContor &progress = TContor::instance();
        progress.Bar->setMaximum(int(rows.size()));
        progress.Descr->setText(QStringLiteral("Listare ROL-uri..."));
        progress.ShowProgress();
        // The next free row of the workbook, counted from 1. Printing leaves it at 0, so the save
        // step at the end is skipped. If it stands at 41, then 40 rows are taken, and a sheet of
        // 30 rows is checked against the limit as 70.
        int row = printDirectly ? 0 : 1;
        if (!printDirectly) PrepareRolWorkbook(w.XLS1, file);
        for (const RolSheetRow &t : rows) {
            progress.StepIt();
            QCoreApplication::processEvents();
            const collections::RollSheet sheet = collections::ReadRollSheet(t.rol, t.satul, t.idgos);
            if (printDirectly) {
                // A printer passed by the caller replaces the standard form. When a job fails the
                // loop ends, and the failed sheet is not counted while the earlier ones are.
                const bool printed = printer ? printer(sheet) : collections::PrintRollSheetForm(sheet, false);
                if (!printed) break;
            } else {
                // Checked before the sheet is written: nothing is saved past the limit.
                CheckSheetRows(qint64(row) - 1 + collections::RollSheetRowCount(sheet));
                collections::WriteRollSheetRows(w.XLS1, sheet, row);
                ++row; // two empty rows between sheets
            }
            ++made;
        }
        progress.HideProgress();
        // True only in workbook mode after at least one sheet has moved the counter on.
        if (row > 1) {
            w.XLS1.Close();
            w.XLS1.SaveToFile();
            // The file came from the guard's temp names and another program will go on using it
            // after the run, so it is marked to be kept before it is opened.
            g.keep(w.XLS1.FileName());
            QCoreApplication::processEvents();
            platform::openWithAssociatedProgram(w.XLS1.FileName());
        }
    });
    // A run stopped by an error reports 0, even if some sheets had already been counted.
    return ran ? made : 0;
}

} // namespace enforcement::reports
