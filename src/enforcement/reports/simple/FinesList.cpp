// The list of fines and fees: the scratch table AmTmp filled from the debt
// lines of the group, the 48-hour mark, listed through template AMENZI1.
#include "enforcement/reports/simple/FinesList.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"

namespace enforcement::reports {

// Lists the fines and fees of one group with assessed amount, balance and a 48-hour mark. Debt
// lines joined to their taxpayers are first copied into a scratch table, a second statement sets
// the mark there from the document text, and a sorted SELECT feeds the detail rows of the
// template. Optional conditions are appended to the statement and their values to the parameter
// list side by side, so the two must grow in the same order.
bool ReportFines(TFInstiintari &w, const GroupChoice &c)
{
    return RunReport(w, QStringLiteral("Lista Amenzi / Taxe"), [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("AmTmp"));
        const QString copy = g.tempFile(QStringLiteral("AmenziLis"), QStringLiteral(".xls"));
        const QString t = TFInstiintari::Quoted(table);
        // Amounts sized for any sum of whole lei.
        w.CreateTable(table, QStringLiteral("SATUL CHAR(32), CNP CHAR(13), NUMEP CHAR(40), STRADA CHAR(40), "
                                            "ADRESA CHAR(160), ROL CHAR(9), DINDATA DATE, DOCJUS CHAR(50), "
                                            "NR DECIMAL(10,0), VAL1 DECIMAL(12,0), SOLD1 DECIMAL(12,0), A48 CHAR(1)"));
        // A null part counts as 0, so SUMA2 100 with a null RESTINI gives VAL1 100 rather than
        // null. A48 starts empty for the UPDATE below to fill.
        QStringList lines = {
            QStringLiteral("INSERT INTO ") + t
                + QStringLiteral(" (SATUL, CNP, NUMEP, STRADA, ADRESA, ROL, DINDATA, DOCJUS, NR, VAL1, SOLD1, A48)"),
            QStringLiteral("SELECT A.SATUL, A.CNP, A.NUMEP, A.STRADA, A.ADRESA, B.ROL, B.DINDATA, B.DOCJUS, B.NR, "
                           "COALESCE(B.SUMA2,0)+COALESCE(B.RESTINI,0), COALESCE(B.SUMA,0)+COALESCE(B.REST,0), \"\""),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")) + QStringLiteral(" B, ")
                + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")) + QStringLiteral(" A"),
            QStringLiteral("WHERE B.IDGOS=A.IDGOS AND B.GRUPA=?"), QStringLiteral("AND (B.SUMA2>0 OR B.RESTINI>0)")};
        QVector<db::Value> params = {db::Value::fromText(c.group)};
        // One positive part is enough to keep the line. This term adds no parameter, so the group
        // stays first and the person type second.
        if (c.doarCuSold) lines << QStringLiteral("AND (B.SUMA>0 OR B.REST>0)");
        if (!c.personType().isEmpty()) {
            lines << QStringLiteral("AND A.TIP=?");
            params << db::Value::fromText(c.personType());
        }
        w.Exec(lines, params);
        // UPPER makes the match ignore case, and the two patterns accept the text with or without
        // one space: "Amenda 48h" and "amenda 48 H" both get the X.
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET A48=\"X\""),
                QStringLiteral("WHERE UPPER(DOCJUS) LIKE \"%48H%\" OR UPPER(DOCJUS) LIKE \"%48 H%\"")});

        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("AMENZI1"));
        QString title = QStringLiteral("Lista ") + c.group;
        if (!c.personType().isEmpty()) title += QStringLiteral(", persoana ") + c.personType().toLower();
        xls.SetKeyText(QStringLiteral("#LISTA"), title);
        xls.SetKeyText(QStringLiteral("#DATA"),
                       QStringLiteral("la data de ") + platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
        db::TQuery fines;
        // With both address parts null the column shows just "str.", as TRIM removes the blank
        // after it. ROLN is there for the sort, which puts roll 9 before roll 10.
        w.Open(
            fines,
            {QStringLiteral(
                 "SELECT SATUL, CNP, NUMEP, TRIM(BOTH FROM \"str.\"+COALESCE(STRADA,\"\")+\" \"+COALESCE(ADRESA,\"\")) AS ADRESA, "
                 "ROL, DINDATA, DOCJUS, NR, VAL1, SOLD1, A48, CAST(ROL AS FLOAT) AS ROLN"),
             QStringLiteral("FROM ") + t, QStringLiteral("ORDER BY SATUL, ROLN")});
        FillDetailRows(xls, fines);
        xls.SaveAndOpen();
        fines.Close();
    });
}

} // namespace enforcement::reports
