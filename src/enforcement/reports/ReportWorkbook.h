// The workbook steps the reports share: the template resources of the
// reports, a template copied to the temp folder and opened in the detail-row
// engine, and the detail rows filled after the sheet-limit check.
#pragma once
#include <QString>

class TExportXLSModel;
namespace db {
class TQuery;
}

namespace enforcement {
class ReportGuard;
}

namespace enforcement::reports {

// Registers the report templates (id, "MODEL") once.
void RegisterReportTemplates();
// Registers the templates of the simple lists, the land movements and the
// unvalued buildings (id, "MODEL") once.
void RegisterListTemplates();

// Writes the template resource into a temp copy (prefix, ".xls"; deleted by
// the guard) and opens it on sheet 1. Throws ReportStop when it cannot be
// opened.
TExportXLSModel &OpenReportTemplate(ReportGuard &guard, const QString &templateId, const QString &prefix);
// The same on a copy name taken before (guard.tempFile), so that every name
// is taken before the first statement runs.
TExportXLSModel &OpenReportTemplateAt(const QString &copy, const QString &templateId);
// Opens a template file as it stands (an editable template of the data folder).
TExportXLSModel &OpenTemplateFile(const QString &path);

// The "#DBF" row grown into one row per record of the query, after
// checking that the rows fit the sheet (SheetLimitError otherwise).
void FillDetailRows(TExportXLSModel &xls, db::TQuery &query);

// The administration window's locality, or the chosen village.
QString LocalityText(bool villageChosen, const QString &village);
// The town hall's name.
QString TownHallName();

} // namespace enforcement::reports
