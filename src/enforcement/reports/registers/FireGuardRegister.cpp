// The fire-protection and guard register: four INSERTs of fee lines into
// Psi, summed per village and roll number of the taxpayers that carry them,
// listed through template PAZAPSI.
#include "enforcement/reports/registers/FireGuardRegister.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QFile>
#include <QLabel>

namespace enforcement::reports {

// Splits each selected fee line of Datorii.dbf into current and arrears amounts, then totals them
// for the village and roll pairs found in Gospodar.dbf. The INSERTs share one scratch table and
// put zeros in the columns they do not serve, so one grouped query can sum the four amounts side
// by side. Village, interval and zero filters act on the fee lines, while the person type acts
// only on the key table. Both tables must therefore be filled before the joining query opens.
// Everything runs inside the RunReport callback, whose guard supplies the scratch and temp names.
bool ReportFireGuardRegister(TFInstiintari &w, const RolChoice &c)
{
    return RunReport(w, QStringLiteral("Matricola PSI/Paza"), [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("Psi"));
        const QString keys = g.tempFile(QStringLiteral("PsiRol"), QStringLiteral(".dbf"));
        QFile::remove(keys);
        const QString copy = g.tempFile(QStringLiteral("PSI"), QStringLiteral(".xls"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral(" Calculez ..."));
        progress.Bar->setMaximum(5);
        progress.ShowProgress();

        const QString t = TFInstiintari::Quoted(table);
        // Amounts sized for any sum of whole lei.
        w.CreateTable(table, QStringLiteral("SATUL CHAR(32), ROL CHAR(9), PSIC DECIMAL(12,0), PSIR DECIMAL(12,0), "
                                            "PAZAC DECIMAL(12,0), PAZAR DECIMAL(12,0)"));
        // Extra conditions shared by the INSERTs; each starts with AND because it follows the
        // group test in the WHERE. A bound of 0 leaves that side open: 100 and 0 select every roll
        // number from 100 up.
        QStringList own;
        if (!c.siZero) own << QStringLiteral("AND (SUMA2<>0 OR RESTINI<>0)");
        if (c.villageChosen()) own << QStringLiteral("AND SATUL=") + db::quote(c.village);
        if (c.rol0 > 0) own << QStringLiteral("AND CAST(ROL AS FLOAT)>=%1").arg(c.rol0);
        if (c.rol1 > 0) own << QStringLiteral("AND CAST(ROL AS FLOAT)<=%1").arg(c.rol1);
        // Lines dated exactly at the year start supply the current columns and earlier ones are
        // arrears only. A line dated later matches no step and stays out of the register.
        const QString yearStart = db::quote(core::YearStartText());
        struct Step {
            QString group, date, values;
        };
        // With SUMA2 30 and RESTINI 12, a PSI line dated at the year start adds 30 to PSIC and 12
        // to PSIR. The same line with an earlier date adds 42 to PSIR and nothing to PSIC. The
        // values must keep the column order of the INSERT below.
        const Step steps[] = {
            {"GRUPA=\"PSI\"", "DINDATA=" + yearStart, "SUMA2, RESTINI, 0, 0"},
            {"GRUPA=\"PSI\"", "DINDATA<" + yearStart, "0, SUMA2+RESTINI, 0, 0"},
            {"UPPER(GRUPA)=\"PAZA\"", "DINDATA=" + yearStart, "0, 0, SUMA2, RESTINI"},
            {"UPPER(GRUPA)=\"PAZA\"", "DINDATA<" + yearStart, "0, 0, 0, SUMA2+RESTINI"},
        };
        for (const Step &s : steps) {
            QStringList lines = {QStringLiteral("INSERT INTO ") + t
                                     + QStringLiteral(" (SATUL, ROL, PSIC, PSIR, PAZAC, PAZAR)"),
                                 QStringLiteral("SELECT SATUL, ROL, ") + s.values,
                                 QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")),
                                 QStringLiteral("WHERE ") + s.group};
            lines << own << QStringLiteral("AND ") + s.date;
            w.Exec(lines);
            progress.StepIt();
        }

        // Each village and roll number once, so that two taxpayers sharing
        // them do not count a fee line twice; the person type is that of a
        // matching taxpayer.
        w.CreateTable(keys, QStringLiteral("SATUL CHAR(32), ROL CHAR(9)"));
        QStringList keyLines = {
            QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(keys) + QStringLiteral(" (SATUL, ROL)"),
            QStringLiteral("SELECT SATUL, ROL FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))};
        if (!c.personType().isEmpty()) keyLines << QStringLiteral("WHERE TIP=") + db::quote(c.personType());
        keyLines << QStringLiteral("GROUP BY SATUL, ROL");
        w.Exec(keyLines);

        // The inner join drops fee lines whose village and roll number have no key, which is how
        // the person type reaches the amounts. Keys without fee lines do not appear either.
        db::TQuery fireGuard;
        w.Open(fireGuard, {QStringLiteral("SELECT A.ROL, SUM(A.PSIC) AS PSICURENT, SUM(A.PSIR) AS PSIREST, "
                                          "SUM(A.PAZAC) AS PAZACURENT, SUM(A.PAZAR) AS PAZAREST, B.SATUL"),
                           QStringLiteral("FROM ") + t + QStringLiteral(" A, ") + TFInstiintari::Quoted(keys)
                               + QStringLiteral(" B"),
                           QStringLiteral("WHERE A.ROL=B.ROL AND A.SATUL=B.SATUL"),
                           QStringLiteral("GROUP BY B.SATUL, A.ROL"), QStringLiteral("ORDER BY B.SATUL, A.ROL")});
        progress.HideProgress();
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("PAZAPSI"));
        QString title = QStringLiteral("MATRICOLA PSI / Paza");
        if (!c.personType().isEmpty()) title += QStringLiteral(", persoana ") + c.personType().toLower();
        xls.SetKeyText(QStringLiteral("#TITLU"), title);
        // Reads the open query, so the rows are filled in before the workbook is saved and the
        // query closed.
        FillDetailRows(xls, fireGuard);
        xls.SaveAndOpen();
        fireGuard.Close();
    });
}

} // namespace enforcement::reports
