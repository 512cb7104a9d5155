// The Partizi register: sixteen grouped INSERTs of the year's movements,
// the balances of every taxpayer at the report date (summed in memory per
// roll number and group), the budget accounts, then the grouping per group
// and account into PARTIZI.
#include "enforcement/reports/PartiziRegister.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "core/EditableTemplates.h"
#include "core/ui/Contor.h"
#include "documents/ExpXLSOLE.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/ListAmounts.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>

namespace enforcement::reports {

namespace {

const QStringList Amounts = {"LRAVANS", "LR",       "LRMAJ",  "DEBIT",  "BD",      "BS",      "INCDEB",  "INCBON",  "INCLR",
                             "INCMAJC", "INCMAJLR", "INCFD",  "INCNUM", "SOLDDEB", "SOLDMAJ", "SOLDAVANS", "SOLDLR"};

QString columnList()
{
    return QStringLiteral("ROL, GRUPA, CODCL, ") + Amounts.join(QStringLiteral(", "));
}

QString tableLayout()
{
    return QStringLiteral("ROL CHAR(9), GRUPA CHAR(60), CODCL CHAR(24), ")
           + Amounts.join(QStringLiteral(" DECIMAL(10,0), ")) + QStringLiteral(" DECIMAL(10,0)");
}

// The amounts in column order: the named ones, 0 for the rest.
QString values(const QMap<QString, QString> &named)
{
    QStringList v;
    for (const QString &c : Amounts) v << named.value(c, QStringLiteral("0"));
    return v.join(QStringLiteral(", "));
}

} // namespace

bool ReportPartiziRegister(TFInstiintari &w, int p)
{
    return RunReport(w, QStringLiteral("Registru Partizi"), [&](ReportGuard &g) {
        const QString first = g.scratchName(QStringLiteral("PartiziT"));
        const QString grouped = g.tempFile(QStringLiteral("Partizi"), QStringLiteral(".dbf"));
        QFile::remove(grouped);
        const QString copy = g.tempFile(QStringLiteral("RegPartizi"), QStringLiteral(".xls"));
        const QString t = TFInstiintari::Quoted(first);
        w.CreateTable(first, tableLayout());

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez..."));
        progress.Bar->setMaximum(4);
        progress.ShowProgress();

        const QString tipB = p == 1 ? QStringLiteral("B.TIP=\"FIZICA\"")
                             : p == 2 ? QStringLiteral("B.TIP=\"JURIDICA\"") : QString();
        const QString tipF = p == 1 ? QStringLiteral("TIPF=\"F\"") : p == 2 ? QStringLiteral("TIPF=\"J\"") : QString();
        const QString y0 = db::quote(core::YearStartText());
        QStringList notMain;
        for (int k = 0; k < 4; ++k) notMain << QStringLiteral("A.GRUPA<>") + db::quote(core::TaxKindNames[k]);
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));

        auto joined = [&](const QString &source, const QString &grupa, const QMap<QString, QString> &named,
                          QStringList conds, bool byGroup) {
            if (!tipB.isEmpty()) conds << tipB;
            QStringList lines = {QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columnList() + QLatin1Char(')'),
                                 QStringLiteral("SELECT B.ROL, ") + grupa + QStringLiteral(", \"\", ") + values(named),
                                 QStringLiteral("FROM ") + TFInstiintari::DataTable(source) + QStringLiteral(" A FULL JOIN ")
                                     + gospodar + QStringLiteral(" B ON A.IDGOS=B.IDGOS")};
            if (!conds.isEmpty()) lines << QStringLiteral("WHERE ") + conds.join(QStringLiteral(" AND "));
            lines << (byGroup ? QStringLiteral("GROUP BY B.ROL, A.GRUPA") : QStringLiteral("GROUP BY B.ROL"));
            w.Exec(lines);
        };
        auto receipts = [&](const QMap<QString, QString> &named, QStringList conds) {
            if (!tipF.isEmpty()) conds << tipF;
            w.Exec({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columnList() + QLatin1Char(')'),
                    QStringLiteral("SELECT ROL, GRUPA, \"\", ") + values(named),
                    QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Chitante.dbf")),
                    QStringLiteral("WHERE ") + conds.join(QStringLiteral(" AND ")), QStringLiteral("GROUP BY ROL, GRUPA")});
        };
        const QString dat = QStringLiteral("Datorii.dbf"), deb = QStringLiteral("Debit.dbf");
        joined(dat, "A.GRUPA", {{"LRAVANS", "SUM(A.RESTINI+A.SUMA2)"}},
               QStringList{"A.RESTINI+A.SUMA2<0", "A.DINDATA<" + y0, "A.DINDATA<=" + y0} + notMain, true);
        joined(dat, "A.GRUPA", {{"LR", "SUM(A.RESTINI+A.SUMA2)"}},
               QStringList{"A.DINDATA<" + y0, "A.RESTINI+A.SUMA2>0", "A.DINDATA<=" + y0} + notMain, true);
        joined("SoldCalc.dbf", "A.GRUPA", {{"LRAVANS", "-SUM(A.DEPOZI)"}, {"LR", "SUM(A.DATORI)"}, {"LRMAJ", "SUM(A.MAJORI)"}}, {}, true);
        progress.StepIt();
        joined(dat, "A.GRUPA", {{"DEBIT", "SUM(A.SUMA2)"}}, {"A.DINDATA=" + y0}, true);
        const QStringList exemptions = {"A.SCCLAD", "A.SCCC+A.SCTI", "A.SCTE", "A.SCAUTO"};
        for (int k = 0; k < 4; ++k)
            joined("ScVeterani.dbf", db::quote(core::TaxKindNames[k]),
                   {{"DEBIT", "SUM(" + exemptions[k] + ")"}, {"BS", "-SUM(" + exemptions[k] + ")"}}, {}, false);
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET DEBIT=0 WHERE DEBIT IS NULL")});
        w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET BS=0 WHERE BS IS NULL")});
        progress.StepIt();
        joined(deb, "A.GRUPA", {{"BD", "SUM(A.SUMAINI)"}}, {"A.SUMAINI>0"}, true);
        joined(deb, "A.GRUPA", {{"BS", "SUM(A.SUMAINI)"}}, {"A.SUMAINI<0"}, true);
        joined(dat, "A.GRUPA", {{"BD", "SUM(A.SUMA2)"}}, {"A.SUMA2>0", "A.DINDATA>" + y0}, true);
        joined(dat, "A.GRUPA", {{"BS", "-SUM(A.REDUC)"}}, {"A.REDUC>0", "A.DINDATA>" + y0}, true);
        progress.StepIt();
        const QString cv = QStringLiteral("(TIP=\"C\" OR TIP=\"V\")");
        receipts({{"INCDEB", "SUM(CURENT+DEPOZIT-REDUCERE)"}, {"INCBON", "SUM(REDUCERE)"}, {"INCLR", "SUM(RESTANTA)"},
                  {"INCMAJC", "SUM(MAJOR)"}, {"INCMAJLR", "SUM(MAJOREST)"}},
                 {cv, "IDGOS>=0"});
        receipts({{"INCFD", "SUM(TOTAL)"}}, {cv, "IDGOS=-1"});
        receipts({{"INCNUM", "SUM(TOTAL)"}}, {"TIP=\"C\""});
        progress.StepIt();

        // Balances at the report date, capped at 31 December.
        QDate r = platform::Clock::today();
        const QDate yearEnd(core::FiscalYear.toInt(), 12, 31);
        if (r > yearEnd) r = yearEnd;
        QStringList select = {QStringLiteral("SELECT IDGOS, ROL, TIP, NOTAX"), QStringLiteral("FROM ") + gospodar};
        if (p == 1 || p == 2) select << QStringLiteral("WHERE ") + QString(tipB).remove(QStringLiteral("B."));
        select << QStringLiteral("ORDER BY IDGOS");
        db::TQuery q;
        for (const QString &l : select) q.SQL.Add(l);
        q.Open();
        progress.Bar->setMaximum(q.RecordCount() / 100);
        progress.Bar->setPosition(0);
        struct Balance { qint64 deb = 0, maj = 0, avans = 0, lr = 0; };
        QMap<QPair<QString, QString>, Balance> balances;
        const records::RowsByTaxpayer owed(DataFolderAmountTables());
        int recNo = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            ++recNo;
            const QString rol = q.FieldByName(QStringLiteral("ROL")).AsString();
            const AmountsAtDate due = ComputeAmountsDue(owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()),
                                                        q.FieldByName(QStringLiteral("TIP")).AsString() == QStringLiteral("FIZICA"),
                                                        r, q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"),
                                                        false);
            const TaxpayerAmounts a = ReadTaxpayerAmounts(due, DebitIncrease::Computed, r);
            // A main tax owing nothing still counts its debit lines.
            for (const ListMainTaxRow &row : a.mainTaxes) {
                if (row.values.deplata == 0 && !row.hasDebits) continue;
                const taxes::ListSplit s = taxes::SplitMainTax(row.values);
                Balance &b = balances[{rol, row.group}];
                b.maj += s.maj;
                b.lr += s.ram;
                if (s.balance < 1) b.avans += -s.avans;
                else b.deb += s.cur;
            }
            for (const ListFeeRow &f : a.fees) {
                if (f.deplata == 0) continue;
                Balance &b = balances[{rol, f.group}];
                b.lr += f.rest1;
                if (f.deplata < 1) b.avans += f.cur1;
                else b.deb += f.cur1;
            }
            if (recNo % 100 == 0) {
                progress.StepIt();
                if (QCoreApplication::instance()) QCoreApplication::processEvents();
            }
        }
        q.Close();
        // The balances in one append, every amount column written.
        QVector<QVector<db::Value>> balanceRows;
        balanceRows.reserve(balances.size());
        for (auto it = balances.begin(); it != balances.end(); ++it) {
            QVector<db::Value> row = {db::Value::fromText(it.key().first), db::Value::fromText(it.key().second),
                                      db::Value::fromText(QString())};
            for (const QString &c : Amounts) {
                const qint64 v = c == QLatin1String("SOLDDEB")     ? it->deb
                                 : c == QLatin1String("SOLDMAJ")   ? it->maj
                                 : c == QLatin1String("SOLDAVANS") ? it->avans
                                 : c == QLatin1String("SOLDLR")    ? it->lr
                                                                   : 0;
                row << db::Value::fromNumber(double(v));
            }
            balanceRows << row;
        }
        if (!balanceRows.isEmpty())
            db::Engine::global().appendRows(first, columnList().split(QStringLiteral(", ")), balanceRows);

        w.Exec({QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE GRUPA IS NULL")});
        if (p == 3) {
            w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" SET CODCL=\"-\"")});
        } else {
            w.Exec({QStringLiteral("UPDATE ") + t + QStringLiteral(" T SET CODCL=(SELECT MAX(C.")
                        + (p == 1 ? QStringLiteral("CODCLF") : QStringLiteral("CODCLJ")) + QStringLiteral(") FROM ")
                        + TFInstiintari::DataTable(QStringLiteral("CODCL.dbf")) + QStringLiteral(" C WHERE C.GRUPA=T.GRUPA)")});
        }
        progress.HideProgress();

        RegisterReportTemplates();
        core::EditableTemplates::SaveResourceToFile(QStringLiteral("PARTIZI"), QStringLiteral("MODEL"), copy);
        w.CreateTable(grouped, tableLayout());
        QStringList sums;
        for (const QString &c : Amounts)
            sums << (c == QLatin1String("INCBON") ? QStringLiteral("-SUM(INCBON)") : QStringLiteral("SUM(%1)").arg(c));
        const QString gt = TFInstiintari::Quoted(grouped);
        w.Exec({QStringLiteral("INSERT INTO ") + gt + QStringLiteral(" (") + columnList() + QLatin1Char(')'),
                QStringLiteral("SELECT ROL, GRUPA, CODCL, ") + sums.join(QStringLiteral(", ")), QStringLiteral("FROM ") + t,
                QStringLiteral("GROUP BY ROL, GRUPA, CODCL")});
        g.dropNow(first);
        w.ScratchTable = grouped;
        w.Exec({QStringLiteral("UPDATE ") + gt + QStringLiteral(" SET SOLDAVANS=SOLDAVANS+SOLDLR WHERE SOLDLR<0")});
        w.Exec({QStringLiteral("UPDATE ") + gt + QStringLiteral(" SET SOLDLR=0 WHERE SOLDLR<0")});
        QStringList selected;
        for (const QString &c : Amounts)
            selected << (c == QLatin1String("INCBON") ? QStringLiteral("-SUM(INCBON) AS INCBON")
                                                      : QStringLiteral("SUM(%1) AS %1").arg(c));
        w.Open(w.Sx, {QStringLiteral("SELECT GRUPA, CODCL, ") + selected.join(QStringLiteral(", ")),
                      QStringLiteral("FROM ") + gt, QStringLiteral("GROUP BY GRUPA, CODCL"),
                      QStringLiteral("ORDER BY GRUPA, CODCL")});
        TExpXLSOLE &xls = TExpXLSOLE::instance();
        if (!xls.OpenTemplate(copy, false))
            throw ReportStop(QStringLiteral("Modelul \"%1\" nu poate fi deschis.").arg(copy));
        xls.FillFromDataSet(w.Sx);
        xls.Finish(true);
        w.Sx.Close();
    });
}

} // namespace enforcement::reports
