// The vehicle register: the scratch table MatMT of debt lines and exemption
// lines, listed through template RMAUTO.
#include "enforcement/reports/registers/VehicleRegister.h"
#include "core/TextServices.h"
#include "core/ui/Errori.h"
#include "data/records/TaxGroups.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace enforcement::reports {

namespace {

// The terms joined with AND; empty when none.
QString joined(const QStringList &terms) { return core::JoinFilters(terms.join(QString())); }

} // namespace

// Gathers debt lines and exemption lines in one scratch table, so that a single sorted SELECT can
// list both kinds together under each taxpayer. Both INSERTs use the same column list, the zero
// rows are removed afterwards unless asked for, and the template is opened only once rows are
// known to exist.
bool ReportVehicleRegister(TFInstiintari &w, const RolChoice &c)
{
    const QString heading = QStringLiteral("Matricola Auto");
    return RunReport(w, heading, [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("MatMT"));
        const QString copy = g.tempFile(QStringLiteral("RMAuto"), QStringLiteral(".xls"));
        const QString t = TFInstiintari::Quoted(table);
        // Amounts sized for any sum of whole lei.
        w.CreateTable(table, QStringLiteral("IDGOS DECIMAL(10,0), SATUL CHAR(32), ROL CHAR(9), ROLN DECIMAL(10,0), "
                                            "DENUM CHAR(50), CANT DECIMAL(9,4), UM CHAR(8), SUMA DECIMAL(12,0), "
                                            "NUMEP CHAR(40), CNP CHAR(13)"));
        const QString columns = QStringLiteral(" (IDGOS, SATUL, ROL, ROLN, DENUM, CANT, UM, SUMA, NUMEP, CNP)");
        // Used for either table's ROL: the first arg replaces each %1 and the next two fill %2 and
        // %3, so D.ROL with 10 and 20 keeps rolls 10 to 20 inclusive. The IS NULL branch keeps
        // rolls that give no number, whatever the interval.
        const QString interval =
            QStringLiteral("(((CAST(%1 AS FLOAT)>=%2) AND (CAST(%1 AS FLOAT)<=%3)) OR (CAST(%1 AS FLOAT) IS NULL))");

        QStringList debtTerms;
        if (c.villageChosen()) debtTerms << QStringLiteral("(D.SATUL=%1)").arg(db::quote(c.village));
        if (!c.personType().isEmpty()) debtTerms << QStringLiteral("(G.TIP=%1)").arg(db::quote(c.personType()));
        // These terms are added for any choice, so the WHERE below is never empty. They test D,
        // which also drops the taxpayers without a debt line that the FULL JOIN brings in. The OR
        // pair sits inside one pair of brackets because joined() runs the terms together with no
        // separator of its own.
        debtTerms << QStringLiteral("(D.TIP=\"A\")")
                  << QStringLiteral("(D.GRUPA=") + db::quote(records::VehicleTax)
                         + QStringLiteral(" OR D.DENUM=\"Alte autovehicule\")");
        if (c.intervalSet()) debtTerms << interval.arg(QStringLiteral("D.ROL")).arg(c.rol0).arg(c.rol1);
        w.Exec({QStringLiteral("INSERT INTO ") + t + columns,
                QStringLiteral("SELECT D.IDGOS, D.SATUL, D.ROL, CAST(D.ROL AS FLOAT), D.DENUM, D.CANT, D.UM, D.SUMA, "
                               "G.NUMEP, G.CNP"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf"))
                    + QStringLiteral(" D FULL JOIN ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                    + QStringLiteral(" G ON D.IDGOS=G.IDGOS"),
                QStringLiteral("WHERE ") + joined(debtTerms)});

        QStringList exemptionTerms;
        if (c.villageChosen()) exemptionTerms << QStringLiteral("(G.SATUL=%1)").arg(db::quote(c.village));
        if (!c.personType().isEmpty()) exemptionTerms << QStringLiteral("(G.TIP=%1)").arg(db::quote(c.personType()));
        if (c.intervalSet()) exemptionTerms << interval.arg(QStringLiteral("G.ROL")).arg(c.rol0).arg(c.rol1);
        // The constants 1 and "-" fill the quantity and unit columns of an exemption line. A
        // taxpayer without a ScVeterani row still comes through the FULL JOIN, with null IDGOS and
        // SUMA.
        QStringList exemption = {
            QStringLiteral("INSERT INTO ") + t + columns,
            QStringLiteral("SELECT D.IDGOS, G.SATUL, G.ROL, CAST(G.ROL AS FLOAT), \"Scutire veterani\", 1, \"-\", "
                           "D.SCAUTO, G.NUMEP, G.CNP"),
            QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("ScVeterani.dbf"))
                + QStringLiteral(" D FULL JOIN ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                + QStringLiteral(" G ON D.IDGOS=G.IDGOS")};
        // With no village, person type or interval chosen there is no condition at all, and a bare
        // WHERE would be invalid SQL.
        if (!exemptionTerms.isEmpty()) exemption << QStringLiteral("WHERE ") + joined(exemptionTerms);
        w.Exec(exemption);

        // Without siZero this also removes the taxpayers that had no exemption row, as their SUMA
        // is null.
        if (!c.siZero) w.Exec({QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE SUMA=0 OR SUMA IS NULL")});

        db::TQuery vehicles;
        // ROLN is the numeric form of ROL, so roll 9 sorts before roll 10, which text order would
        // reverse.
        w.Open(vehicles, {QStringLiteral("SELECT * FROM ") + t, QStringLiteral("ORDER BY SATUL, ROLN, IDGOS")});
        if (vehicles.IsEmpty()) {
            vehicles.Close();
            TErori::ShowMessageBox(heading, QStringLiteral("Nu exista nici un ROL in intervalul specificat!"),
                                   MsgKind::Error, MsgButton::OK);
            return;
        }
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("RMAUTO"));
        xls.SetKeyText(QStringLiteral("#LOC"), LocalityText(c.villageChosen(), c.village));
        FillDetailRows(xls, vehicles);
        xls.SaveAndOpen();
        vehicles.Close();
    });
}

} // namespace enforcement::reports
