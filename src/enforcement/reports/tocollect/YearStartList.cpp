// The opening list of amounts to collect: seven grouped INSERTs, the budget
// codes of CODCL.dbf per person type, the group names of the split taxes.
#include "enforcement/reports/tocollect/YearStartList.h"
#include "core/AdminSettings.h"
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
#include "core/TownHallSettings.h"
#include "taxes/CollectionListAmounts.h"
#include <QSet>
#include <QLabel>

namespace enforcement::reports {

namespace {

struct Insert {
    QString source; // data-folder table
    QString own;    // "WHERE ..." or empty
    bool byGroup;   // grouped by A.GRUPA too (else only by B.TIP)
    QString grupa, lr, lrmaj, cur;
    QString ordine; // empty: not written
};

} // namespace

bool ReportToCollectAtYearStart(TFInstiintari &w)
{
    return RunReport(w, QStringLiteral("Lista de incasat"), [&](ReportGuard &g) {
        const QString scratch = g.scratchName(QStringLiteral("Lista"));
        const QString copy = g.tempFile(QStringLiteral("ListInc"), QStringLiteral(".xls"));
        const QString table = TFInstiintari::Quoted(scratch);

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Lista de incasat..."));
        progress.Bar->setMaximum(8);
        progress.ShowProgress();

        w.CreateTable(scratch, QStringLiteral("GRUPA CHAR(60), TIP CHAR(8), CODCL CHAR(24), LR DECIMAL(10,0), "
                                              "LRMAJ DECIMAL(10,0), LRMAJC DECIMAL(10,0), CUR DECIMAL(10,0), "
                                              "ORDINE CHAR(1)"));
        const QString yearStart = db::quote(core::YearStartText());
        const QString vet = QStringLiteral("ScVeterani.dbf"), dat = QStringLiteral("Datorii.dbf");
        const QList<Insert> inserts = {
            {"SoldCalc.dbf", {}, true, "A.GRUPA", "SUM(A.DATORI-A.DEPOZI)", "SUM(A.MAJORI)", "0", "A"},
            {vet, {}, false, db::quote(core::TaxKindNames[0]), "0", "0", "SUM(A.SCCLAD)", "A"},
            {vet, {}, false, db::quote(core::TaxKindNames[1]), "0", "0", "SUM(A.SCCC+A.SCTI)", "A"},
            {vet, {}, false, db::quote(core::TaxKindNames[3]), "0", "0", "SUM(A.SCAUTO)", "A"},
            {vet, {}, false, db::quote(core::TaxKindNames[2]), "0", "0", "SUM(A.SCTE)", "A"},
            {dat, "WHERE A.DINDATA=" + yearStart, true, "A.GRUPA", "0", "0", "SUM(A.SUMA2)", {}},
            {dat, "WHERE A.DINDATA<" + yearStart, true, "A.GRUPA", "SUM(A.RESTINI+A.SUMA2)", "0", "0", {}},
        };
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));
        for (int i = 0; i < inserts.size(); ++i) {
            const Insert &s = inserts[i];
            const bool ordered = !s.ordine.isEmpty();
            QStringList lines = {QStringLiteral("INSERT INTO ") + table
                                     + QStringLiteral(" (GRUPA, TIP, CODCL, LR, LRMAJ, CUR")
                                     + (ordered ? QStringLiteral(", ORDINE)") : QStringLiteral(")")),
                                 QStringLiteral("SELECT ") + s.grupa + QStringLiteral(", B.TIP, \"\", ") + s.lr
                                     + QStringLiteral(", ") + s.lrmaj + QStringLiteral(", ") + s.cur
                                     + (ordered ? QStringLiteral(", ") + db::quote(s.ordine) : QString()),
                                 QStringLiteral("FROM ") + TFInstiintari::DataTable(s.source)
                                     + QStringLiteral(" A JOIN ") + gospodar + QStringLiteral(" B ON A.IDGOS=B.IDGOS")};
            if (!s.own.isEmpty()) lines << s.own;
            lines << (s.byGroup ? QStringLiteral("GROUP BY A.GRUPA, B.TIP") : QStringLiteral("GROUP BY B.TIP"));
            w.Exec(lines);
            if (i == 0) {
                // The current increase on the carried ones, for the rows of
                // the balances only.
                QSet<qint64> carried;
                db::TQuery increases;
                w.Open(increases,
                       {QStringLiteral("SELECT LRMAJ FROM ") + table + QStringLiteral(" WHERE LRMAJ IS NOT NULL")});
                for (increases.First(); !increases.Eof(); increases.Next())
                    carried.insert(increases.Fields(0).AsInteger());
                increases.Close();
                for (qint64 lrmaj : carried)
                    w.Exec({QStringLiteral("UPDATE ") + table + QStringLiteral(" SET LRMAJC=")
                            + QString::number(taxes::OnePercentOfCarriedIncreases(Currency::fromLei(lrmaj)))
                            + QStringLiteral(" WHERE LRMAJ=") + QString::number(lrmaj)});
            }
            progress.StepIt();
        }

        const QString codes = TFInstiintari::DataTable(QStringLiteral("CODCL.dbf"));
        w.Exec({QStringLiteral("UPDATE ") + table + QStringLiteral(" T SET CODCL=(SELECT MAX(C.CODCLF) FROM ") + codes
                    + QStringLiteral(" C WHERE C.GRUPA=T.GRUPA)"),
                QStringLiteral("WHERE TIP=\"FIZICA\"")});
        w.Exec({QStringLiteral("UPDATE ") + table + QStringLiteral(" T SET CODCL=(SELECT MAX(C.CODCLJ) FROM ") + codes
                    + QStringLiteral(" C WHERE C.GRUPA=T.GRUPA)"),
                QStringLiteral("WHERE TIP<>\"FIZICA\" OR TIP IS NULL")});
        progress.StepIt();

        const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        w.Exec({update + QStringLiteral("LRMAJC=0 WHERE LRMAJC IS NULL")});
        w.Exec({update + QStringLiteral("ORDINE=\"B\"")});
        w.Exec({update + QStringLiteral("ORDINE=\"A\" WHERE GRUPA LIKE \"Impozit%\"")});
        w.Exec({update + QStringLiteral("TIP=\"PF\" WHERE TIP=\"FIZICA\"")});
        w.Exec({update + QStringLiteral("TIP=\"PJ\" WHERE TIP<>\"PF\" OR TIP IS NULL")});
        w.Exec({update + QStringLiteral("GRUPA=GRUPA+\" \"+TIP WHERE GRUPA=") + db::quote(core::TaxKindNames[0])
                + QStringLiteral(" OR GRUPA=") + db::quote(core::TaxKindNames[1]) + QStringLiteral(" OR GRUPA=")
                + db::quote(core::TaxKindNames[3])});
        progress.HideProgress();

        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("LISTADEINC"));
        xls.SetKeyText(QStringLiteral("[LADATA]"), QStringLiteral("la data de 01.01.") + core::FiscalYear);
        xls.SetKeyText(QStringLiteral("[UAT]"), TownHallName());
        xls.SetKeyText(QStringLiteral("[PRIMAR]"), core::townHallIdentity().mayor);
        xls.SetKeyText(QStringLiteral("[OPERAT]"), core::userName());
        db::TQuery startList;
        w.Open(startList, {QStringLiteral("SELECT GRUPA, CODCL, ORDINE, SUM(LR) AS LR, SUM(LRMAJ) AS LRMAJ, "
                                          "SUM(LRMAJC) AS LRMAJC, SUM(CUR) AS CUR"),
                           QStringLiteral("FROM ") + table, QStringLiteral("GROUP BY GRUPA, CODCL, ORDINE"),
                           QStringLiteral("ORDER BY ORDINE, GRUPA")});
        FillDetailRows(xls, startList);
        xls.SaveAndOpen();
        startList.Close();
    });
}

} // namespace enforcement::reports
