// The workbook steps the reports share.
#include "enforcement/reports/ReportWorkbook.h"
#include "core/AdminSettings.h"
#include "core/EditableTemplates.h"
#include "documents/ExportXLSModel.h"
#include "documents/TemplateMarkers.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "platform/Resources.h"
#include "platform/db/dataset/TQuery.h"
#include "core/TownHallSettings.h"

namespace enforcement::reports {

// Turns a stored template into an open workbook and fills its detail rows. Template names are
// registered once per process, the chosen template is written out to a file, and that file is
// opened in the single TExportXLSModel instance. Callers therefore hold a reference to a shared
// object, and opening a second template reuses the same one. A template that cannot be opened ends
// the report through ReportStop.
void RegisterReportTemplates()
{
    static bool done = false;
    if (done) return;
    done = true;
    platform::Resources::addWorkbookTemplates(
        QStringLiteral("MODEL"), {"MATRICTOT", "RMTEREN", "RMCLADIRI", "RMAUTO", "PAZAPSI", "AMENZI1", "GRAD",
                                  "LISTADEINC", "MODELRAM", "CENRES", "PARTIZI", "DEINCASAT", "SANALITICA", "BDBS"});
}

void RegisterListTemplates()
{
    static bool done = false;
    if (done) return;
    done = true;
    platform::Resources::addWorkbookTemplates(
        QStringLiteral("MODEL"), {"ListaAuto", "Scutiri", "Peste12", "ListaPers", "NrPers", "TE", "NeCladiri"});
}

TExportXLSModel &OpenTemplateFile(const QString &path)
{
    TExportXLSModel &xls = TExportXLSModel::instance();
    if (!xls.OpenTemplate(path)) throw ReportStop(QStringLiteral("Modelul \"%1\" nu poate fi deschis.").arg(path));
    return xls;
}

TExportXLSModel &OpenReportTemplate(ReportGuard &guard, const QString &templateId, const QString &prefix)
{
    return OpenReportTemplateAt(guard.tempFile(prefix, QStringLiteral(".xls")), templateId);
}

TExportXLSModel &OpenReportTemplateAt(const QString &copy, const QString &templateId)
{
    // Only the report set is registered here; an id from the list set needs RegisterListTemplates
    // to have run before this call.
    RegisterReportTemplates();
    core::EditableTemplates::SaveResourceToFile(templateId, QStringLiteral("MODEL"), copy);
    return OpenTemplateFile(copy);
}

void FillDetailRows(TExportXLSModel &xls, db::TQuery &query)
{
    int col = 0;
    const int row = documents::findDetailRow(xls.XCell, col);
    // Without a marker row there is nothing to measure from, so the check is skipped. Otherwise
    // the room is what lies below the marker: with the marker on row 8 of a 1000-row sheet, 992 is
    // passed. The check has to precede the fill, which grows the sheet.
    if (row > 0) CheckSheetRows(query.RecordCount(), row, xls.XCell.MaxRow() - row);
    xls.FillDetailRows(query);
}

QString LocalityText(bool villageChosen, const QString &village)
{
    return villageChosen ? village : core::townHallIdentity().locality;
}

QString TownHallName() { return core::townHallIdentity().name; }

} // namespace enforcement::reports
