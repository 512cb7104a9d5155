// The seven simple lists: statement, template, header keys, detail rows.
#include "enforcement/reports/simple/SimpleLists.h"
#include "core/AppState.h"
#include "data/records/TaxGroups.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace enforcement::reports {

namespace {

// Fills workbook templates from the data tables, one SELECT per list. Each report opens its
// template and sets the header keys it has, then calls fill, which runs the query, writes the
// detail rows and saves. Since fill also opens the finished workbook, a header key has to be set
// before it. The two dispatch lists share dispatchList, which opens an editable template by path,
// whereas the others go through OpenReportTemplate after RegisterListTemplates.
QString T(const char *file) { return TFInstiintari::DataTable(QLatin1String(file)); }

// The selection written into an opened template, then saved and opened.
void fill(TFInstiintari &w, TExportXLSModel &xls, const QStringList &select, const QVector<db::Value> &params = {})
{
    // The rows are closed before the save, once FillDetailRows has written them. The number of
    // params must equal the question marks in select; lists without such marks leave it empty.
    db::TQuery rows;
    w.Open(rows, select, params);
    FillDetailRows(xls, rows);
    rows.Close();
    xls.SaveAndOpen();
}

// Lists the rows of one document table issued by the logged-in operator between two days, both
// included. The caller supplies the table and the template, and the table must have DINDATA, NR
// and OPERAT, which the statement names.
bool dispatchList(TFInstiintari &w, const QString &heading, const char *table, const QString &templateFile,
                  const QDate &from, const QDate &to)
{
    return RunReport(w, heading, [&](ReportGuard &) {
        const QString path = core::dataFile(templateFile);
        TExportXLSModel &xls = TExportXLSModel::instance();
        // Stops the report with instructions for restoring the template, because this file lies in
        // the data folder and may be missing. Throwing leaves the body before a key or row is
        // written.
        if (!xls.OpenTemplate(path))
            throw ReportStop(
                QStringLiteral("Lipseste modelul %1 din folderul de date!\r"
                               "Refaceti-l din Utilitare > Modele listare - Editare > Refa modelul initial.")
                    .arg(templateFile));
        xls.SetKeyText(QStringLiteral("[UAT]"), TownHallName());
        fill(w, xls,
             {QStringLiteral("SELECT * FROM ") + T(table),
              QStringLiteral("WHERE DINDATA>=? AND DINDATA<=? AND OPERAT=?"), QStringLiteral("ORDER BY DINDATA, NR")},
             {db::Value::fromDate(from), db::Value::fromDate(to), db::Value::fromText(core::userName())});
    });
}

} // namespace

bool ReportVehicleList(TFInstiintari &w)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Lista Auto"), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("ListaAuto"), QStringLiteral("ListaT"));
        // The comma join keeps vehicles whose IDGOS is found in Gospodar. COALESCE is needed in
        // the address because one null part would make the whole concatenation null.
        fill(w, xls,
             {QStringLiteral(
                  "SELECT A.NRDOS, A.MARCA, A.COMBUS, A.ANULF, A.CAPACIT, A.DATAIN, A.DATAOUT, B.ROL, B.NUMEP, "
                  "B.CNP, B.SATUL, TRIM(BOTH \" \" FROM \"str.\"+COALESCE(B.STRADA,\"\")+\" \"+"
                  "COALESCE(B.ADRESA,\"\")) AS ADRESA, B.TIP"),
              QStringLiteral("FROM ") + T("AutoDet.dbf") + QStringLiteral(" A, ") + T("Gospodar.dbf")
                  + QStringLiteral(" B"),
              QStringLiteral("WHERE A.IDGOS=B.IDGOS ORDER BY B.TIP, B.ROL")});
    });
}

bool ReportExemptions(TFInstiintari &w)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Lista Scutiri impozit"), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("Scutiri"), QStringLiteral("Scut"));
        // Both tables have columns with the same names, so the aliases tell them apart: V1 to V5
        // hold the ScVeterani values and P1 to P5 the Gospodar ones, in the same order of SCCLAD,
        // SCCC, SCTI, SCTE, SCAUTO.
        fill(
            w, xls,
            {QStringLiteral("SELECT B.SCCLAD AS V1, B.SCCC AS V2, B.SCTI AS V3, B.SCTE AS V4, B.SCAUTO AS V5, A.SATUL, "
                            "A.ROL, A.NUMEP, A.TIP, A.SCCLAD AS P1, A.SCCC AS P2, A.SCTI AS P3, A.SCTE AS P4, "
                            "A.SCAUTO AS P5"),
             QStringLiteral("FROM ") + T("ScVeterani.dbf") + QStringLiteral(" B, ") + T("Gospodar.dbf")
                 + QStringLiteral(" A"),
             QStringLiteral("WHERE B.IDGOS=A.IDGOS ORDER BY A.TIP, A.SATUL, A.NUMEP")});
    });
}

bool ReportHeavyVehicles(TFInstiintari &w)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Auto peste 12t pentru C.J."), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("Peste12"), QStringLiteral("Lista12"));
        xls.SetKeyText(QStringLiteral("#UAT"), QStringLiteral("U.A.T. ") + TownHallName());
        // The debt lines of one taxpayer collapse to one row: lines with CANT 1 and 2 and SUMA2
        // 300 and 500 give NRX 3 and IMP 800. The two LIKE tests keep names that begin with
        // "Vehicule " except those that go on with "nein".
        fill(w, xls,
             {QStringLiteral("SELECT A.ROL, A.NUMEP, A.TIP, SUM(B.CANT) AS NRX, SUM(B.SUMA2) AS IMP"),
              QStringLiteral("FROM ") + T("Gospodar.dbf") + QStringLiteral(" A, ") + T("Datorii.dbf")
                  + QStringLiteral(" B"),
              QStringLiteral("WHERE A.IDGOS=B.IDGOS AND (B.GRUPA=") + db::quote(records::VehicleTax) + QLatin1Char(')'),
              QStringLiteral(
                  "AND (B.DENUM LIKE \"Vehicule %\") AND (NOT (B.DENUM LIKE \"Vehicule nein%\")) AND (B.SUMA2>0)"),
              QStringLiteral("GROUP BY A.ROL, A.NUMEP, A.TIP ORDER BY A.ROL")});
    });
}

bool ReportPersons(TFInstiintari &w, bool legalPersons)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Lista persoane fizice/juridice"), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("ListaPers"), QStringLiteral("LisPers"));
        xls.SetKeyText(QStringLiteral("#LISTA"), legalPersons ? QStringLiteral("Lista persoane juridice")
                                                              : QStringLiteral("Lista persoane fizice"));
        // The TIP parameter and the #LISTA title come from the same flag, so they must be changed
        // together.
        fill(w, xls,
             {QStringLiteral("SELECT * FROM ") + T("Gospodar.dbf"), QStringLiteral("WHERE TIP=?"),
              QStringLiteral("ORDER BY NUMEP")},
             {db::Value::fromText(legalPersons ? QStringLiteral("JURIDICA") : QStringLiteral("FIZICA"))});
    });
}

bool ReportPersonCount(TFInstiintari &w, int localityIndex, const QString &localityText)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Lista numar persoane"), [&](ReportGuard &g) {
        TExportXLSModel &xls = OpenReportTemplate(g, QStringLiteral("NrPers"), QStringLiteral("NrPersT"));
        xls.SetKeyText(QStringLiteral("[LOCALIT]"), localityText);
        QStringList select = {
            QStringLiteral("SELECT ROL, NUMEP, CNP, TRIM(TRAILING \" \" FROM \"str.\"+COALESCE(STRADA,\"\")+\" \"+"
                           "COALESCE(ADRESA,\"\")) AS ADRESA, NRPERS"),
            QStringLiteral("FROM ") + T("Gospodar.dbf"), QStringLiteral("WHERE TIP=\"FIZICA\"")};
        QVector<db::Value> params;
        // The condition and its parameter are added together, and before ORDER BY, which has to
        // end the statement. At index 0 the text is still shown in the header but filters nothing.
        if (localityIndex > 0) {
            select << QStringLiteral("AND SATUL=?");
            params << db::Value::fromText(localityText);
        }
        select << QStringLiteral("ORDER BY NUMEP");
        fill(w, xls, select, params);
    });
}

// Differs from ReportSummonsDispatch in heading, table and template; the selection itself is in
// dispatchList.
bool ReportNoticeDispatch(TFInstiintari &w, const QDate &from, const QDate &to)
{
    return dispatchList(w, QStringLiteral("Listare Borderou note de plata"), "Instiintari.dbf",
                        QStringLiteral("BordInstiintari.xls"), from, to);
}

bool ReportSummonsDispatch(TFInstiintari &w, const QDate &from, const QDate &to)
{
    return dispatchList(w, QStringLiteral("Listare Borderou somatii"), "Somatii.dbf", QStringLiteral("BordSomatii.xls"),
                        from, to);
}

} // namespace enforcement::reports
