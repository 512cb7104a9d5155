// The enforcement situation: the scratch table SitExec filled from
// Somatii.dbf, Instiintari.dbf and Popriri.dbf, then the rows of SITEXEC.
#include "enforcement/reports/simple/EnforcementSituation.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Resources.h"
#include "platform/db/Value.h"

namespace enforcement::reports {

namespace {

// The workbook is written afresh at each run (not an editable template).
void registerTemplate()
{
    // A static local is initialised once per process, so the template is registered at the first
    // report and later calls do nothing.
    static const bool done = [] {
        platform::Resources::addWorkbookTemplates(QStringLiteral("MODEL"), {"SITEXEC"});
        return true;
    }();
    (void)done;
}

} // namespace

// Copies three kinds of document into one scratch table by three INSERTs, each leaving the number
// and date columns of the other two kinds null. The header keys are then set and the rows, sorted
// by name, are written through the template. The three statements share one filter and one
// parameter list.
bool ReportEnforcementSituation(TFInstiintari &w, const QDate &from, const QDate &to, const QString &personType)
{
    return RunReport(w, QStringLiteral("Situatia executarilor silite"), [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("SitExec"));
        const QString copy = g.tempFile(QStringLiteral("SitExec"), QStringLiteral(".xls"));
        const QString t = TFInstiintari::Quoted(table);
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));
        // The last letter pairs a number with its date and its source: NRI and DATAI come from
        // Instiintari, NRS and DATAS from Somatii, NRP and DATAP from Popriri.
        w.CreateTable(table, QStringLiteral("NRI DECIMAL(10,0), NRS DECIMAL(10,0), NRP DECIMAL(10,0), DATAI DATE, "
                                            "DATAS DATE, DATAP DATE, NUMEP CHAR(40), ROL CHAR(9), OBS CHAR(32)"));
        // Ends each of the three statements, so each must name the document table A and Gospodar B
        // and have its WHERE already open. The question marks match params in order, and both end
        // days are included.
        const QString filter = QStringLiteral("AND B.TIP=? AND A.DINDATA>=? AND A.DINDATA<=?");
        const QVector<db::Value> params = {db::Value::fromText(personType), db::Value::fromDate(from),
                                           db::Value::fromDate(to)};
        w.Exec({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (NRS, DATAS, OBS, NUMEP, ROL)"),
                QStringLiteral("SELECT A.NR, A.DINDATA, A.OBS, A.NUMEP, B.ROL"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Somatii.dbf"))
                    + QStringLiteral(" A, ") + gospodar + QStringLiteral(" B"),
                QStringLiteral("WHERE A.IDGOS=B.IDGOS AND A.ANULAT<>\"DA\""), filter},
               params);
        w.Exec({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (NRI, DATAI, NUMEP, ROL)"),
                QStringLiteral("SELECT A.NR, A.DINDATA, A.NUMEP, B.ROL"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Instiintari.dbf"))
                    + QStringLiteral(" A, ") + gospodar + QStringLiteral(" B"),
                QStringLiteral("WHERE A.IDGOS=B.IDGOS"), filter},
               params);
        // Here the number comes from NRTITLU and the name from Gospodar, while the other two
        // statements take the name stored with the document.
        w.Exec({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (NRP, DATAP, NUMEP, ROL)"),
                QStringLiteral("SELECT A.NRTITLU, A.DINDATA, B.NUMEP, B.ROL"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Popriri.dbf"))
                    + QStringLiteral(" A, ") + gospodar + QStringLiteral(" B"),
                QStringLiteral("WHERE A.IDGOS=B.IDGOS"), filter},
               params);

        // Has to come before the open below, which asks for SITEXEC by name.
        registerTemplate();
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("SITEXEC"));
        xls.SetKeyText(QStringLiteral("[UAT]"), QStringLiteral("U.A.T. ") + TownHallName());
        const QString format = QStringLiteral("dd.MM.yyyy");
        xls.SetKeyText(QStringLiteral("#PERIOADA"), QStringLiteral("in perioada ") + from.toString(format)
                                                        + QStringLiteral(" - ") + to.toString(format));
        db::TQuery acts;
        // Sorting by name first brings the documents under one name together whatever their kind;
        // the dates then order them inside the name.
        w.Open(acts, {QStringLiteral("SELECT * FROM ") + t, QStringLiteral("ORDER BY NUMEP, DATAP, DATAS, DATAI")});
        FillDetailRows(xls, acts);
        xls.SaveAndOpen();
        acts.Close();
    });
}

} // namespace enforcement::reports
