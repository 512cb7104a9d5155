// The summary of amounts to collect: the split of every main tax (with the
// in-year debit lines of its group, compared by name) and of every fee line
// of each taxpayer (the selection's rows read once), summed in memory per group and person type, written to
// the scratch table and grouped into CENRES.
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/ListAmounts.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/WaitPump.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>
#include <QMap>

namespace enforcement::reports {

bool ReportToCollectSummary(TFInstiintari &w, const CollectionListParams &p)
{
    return RunReport(w, QStringLiteral("Lista de incasat"), [&](ReportGuard &g) {
        const QString scratch = g.scratchName(QStringLiteral("Lista"));
        const QString copy = g.tempFile(QStringLiteral("CenRes"), QStringLiteral(".xls"));
        const QString table = TFInstiintari::Quoted(scratch);
        const QDate today = platform::Clock::today();

        TContor &progress = TContor::instance();
        const QString description = QStringLiteral("Calculez Lista de incasat...");
        progress.Descr->setText(description);
        progress.ShowProgress();

        QStringList select = {QStringLiteral("SELECT IDGOS, TIP, NOTAX"),
                              QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))};
        QStringList where;
        if (p.villageChosen()) where << QStringLiteral("SATUL=") + db::quote(p.village);
        if (!p.personType().isEmpty()) where << QStringLiteral("TIP=") + db::quote(p.personType());
        if (!where.isEmpty()) select << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
        select << QStringLiteral("ORDER BY IDGOS");
        db::TQuery q;
        for (const QString &l : select) q.SQL.Add(l);
        q.Open();
        progress.Bar->setMaximum(q.RecordCount());
        progress.Bar->setPosition(0);
        w.CreateTable(scratch, QStringLiteral("GRUPA CHAR(60), TIP CHAR(8), RAM DECIMAL(10,0), CUR DECIMAL(10,0), "
                                              "MAJ DECIMAL(10,0), AVANS DECIMAL(10,0)"));

        struct Sums {
            qint64 ram = 0, cur = 0, maj = 0, avans = 0;
        };
        QMap<QPair<QString, QString>, Sums> sums;
        const records::RowsByTaxpayer owed(DataFolderAmountTables(today), TaxpayersOf(q));
        int recNo = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString tip = q.FieldByName(QStringLiteral("TIP")).AsString();
            const AmountsAtDate a = ComputeAmountsDue(
                owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()), tip == QStringLiteral("FIZICA"), today,
                q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"), false);
            const TaxpayerAmounts t = ReadTaxpayerAmounts(a, DebitIncrease::Computed, today);
            auto add = [&](const QString &group, const taxes::ListSplit &l) {
                Sums &s = sums[{group, tip}];
                s.ram += l.ram;
                s.cur += l.cur;
                s.maj += l.maj;
                s.avans += l.avans;
            };
            // A main tax owing nothing still counts its debit lines.
            for (const ListMainTaxRow &r : t.mainTaxes)
                if (r.values.deplata != 0 || r.hasDebits) add(r.group, taxes::SplitMainTax(r.values));
            for (const ListFeeRow &f : t.fees)
                if (f.deplata != 0) add(f.group, taxes::SplitFee(f.deplata, f.rest1, f.cur1));
            // The bar drawn every 50 ms, not at every taxpayer.
            progress.StepTo(++recNo, description);
            platform::WaitPump::idle();
        }
        q.Close();
        for (auto it = sums.begin(); it != sums.end(); ++it)
            w.Exec({QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (GRUPA, TIP, RAM, CUR, MAJ, AVANS)"),
                    QStringLiteral("VALUES (?, ?, ?, ?, ?, ?)")},
                   {db::Value::fromText(it.key().first), db::Value::fromText(it.key().second),
                    db::Value::fromNumber(double(it->ram)), db::Value::fromNumber(double(it->cur)),
                    db::Value::fromNumber(double(it->maj)), db::Value::fromNumber(double(it->avans))});

        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("CENRES"));
        xls.SetKeyText(QStringLiteral("#LADATA"),
                       QStringLiteral("la data de ") + today.toString(QStringLiteral("dd.MM.yyyy")));
        db::TQuery summary;
        w.Open(summary, {QStringLiteral("SELECT GRUPA, TIP, SUM(RAM) AS RAM, SUM(CUR) AS CUR, SUM(MAJ) AS MAJ, "
                                        "SUM(AVANS) AS AVANS"),
                         QStringLiteral("FROM ") + table, QStringLiteral("GROUP BY GRUPA, TIP"),
                         QStringLiteral("ORDER BY GRUPA, TIP")});
        FillDetailRows(xls, summary);
        // Saved while the progress shows, the window answering meanwhile.
        xls.SaveAndOpen();
        progress.HideProgress();
        summary.Close();
    });
}

} // namespace enforcement::reports
