// The cumulative register: fourteen INSERTs into MatCum, grouped into
// MatCumul by roll number, name and code, listed by numeric roll number.
#include "enforcement/reports/registers/CumulativeRegister.h"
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
#include <QMap>

namespace enforcement::reports {

namespace {

// Builds one line per taxpayer from amounts scattered over several tables. Each Step becomes one
// INSERT that fills its own columns and puts 0 in the others, so a taxpayer first has several
// partial rows in a scratch table. A second table adds these up by roll number, name and code, and
// the template is filled from a query over it. The file names are taken from the guard before the
// first statement runs, and the first table is dropped as soon as it has been summed.
const QString Heading = QStringLiteral("Registrul Matricol");

QStringList amountColumns()
{
    // The order A1 to A28 is shared by the table definitions, the INSERT column lists and the
    // SELECT values. SQL matches those lists by position, so all of them must be built from this
    // one.
    QStringList c;
    for (int i = 1; i <= 28; ++i) c << QStringLiteral("A%1").arg(i);
    return c;
}

// A blank number of a declaration row is NULL; it counts as 0.
QString nz(const QString &column) { return QStringLiteral("COALESCE(%1,0)").arg(column); }

// Six zone columns A..F (or five, A..E) of a category: "P.AL1A+P.AL1B+...".
QString zones(const QString &alias, const QString &stem, int count)
{
    // Each zone is wrapped on its own, because a single NULL would make the whole sum NULL. For
    // alias A, stem L1 and count 2 the result is "COALESCE(A.L1A,0)+COALESCE(A.L1B,0)".
    QStringList parts;
    for (int z = 0; z < count; ++z) parts << nz(alias + QLatin1Char('.') + stem + QChar('A' + z));
    return parts.join(QLatin1Char('+'));
}

// Describes one INSERT into the first table as data. The source table has the alias A and
// Gospodar.dbf the alias B, so expressions and conditions must use these. The own conditions are
// placed after an existing WHERE, which is why they start with AND.
struct Step {
    QString source; // data-folder table
    QString own;    // own conditions ("AND ..."), may be empty
    // Must be true when the values contain COUNT or SUM, because roll number, name and code are
    // selected beside them. When false, each source record gives its own row, and the later
    // grouping adds these up.
    bool grouped;
    QMap<QString, QString> values; // column -> expression
    bool step;                     // progress step after it
};

} // namespace

bool ReportCumulativeRegister(TFInstiintari &w, const RolChoice &c)
{
    return RunReport(w, Heading, [&](ReportGuard &g) {
        const QString first = g.scratchName(QStringLiteral("MatCum"));
        const QString grouped = g.tempFile(QStringLiteral("MatCumul"), QStringLiteral(".dbf"));
        // The table is created under this name further down, so a file left there has to go first.
        QFile::remove(grouped);
        const QString copy = g.tempFile(QStringLiteral("XLSTmp"), QStringLiteral(".xls"));
        const QString year = core::YearStartText();
        // The join puts the type between the names, so the last column would have none; it is
        // appended separately. The same text defines both tables, which keeps their amount columns
        // alike.
        const QString columns =
            amountColumns().join(QStringLiteral(" DECIMAL(12,4), ")) + QStringLiteral(" DECIMAL(12,4)");
        w.CreateTable(first, QStringLiteral("ROL CHAR(9), NUMEP CHAR(40), CNP CHAR(13), ") + columns);

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez matricola..."));
        progress.Bar->setMaximum(18);
        progress.ShowProgress();

        // Limits the building counts to declarations dated before the start of the working year.
        const QString notBought = QStringLiteral("AND A.DATAIN<") + db::quote(year);
        // Used only in the step for the first tax kind. With the box ticked no condition is added;
        // otherwise only debts with a SUMA2 above 0 are summed.
        const QString sumZero = c.siZero ? QString() : QStringLiteral("AND A.SUMA2>0");
        const QString datorii = QStringLiteral("Datorii.dbf"), vet = QStringLiteral("ScVeterani.dbf");
        auto assessed = [](const QString &group) {
            return QStringLiteral("AND A.GRUPA=") + db::quote(group) + QStringLiteral(" AND A.TIP=\"A\"");
        };
        // The steps pick entries 0 to 3 by position, so the list needs at least four names, and
        // their order decides which debts land in A9, A17, A26 and A27.
        const QStringList kinds = core::TaxKindNames;
        // clang-format off
        const QList<Step> steps = {
            {"Pag2.dbf", "AND A.TIPC=\"R\" AND A.DESTINATIE=1 " + notBought, true, {{"A1", "COUNT(A.IDCLAD)"}}, true},
            {"Pag2.dbf", "AND A.TIPC=\"R\" AND A.DESTINATIE<>1 " + notBought, true, {{"A3", "COUNT(A.IDCLAD)"}}, true},
            {"Pag2.dbf", "AND A.TIPC=\"N\" AND A.DESTINATIE=1 " + notBought, true, {{"A5", "COUNT(A.IDCLAD)"}}, true},
            {"Pag2.dbf", "AND A.TIPC=\"N\" AND A.DESTINATIE<>1 " + notBought, true, {{"A7", "COUNT(A.IDCLAD)"}}, true},
            {datorii, assessed(kinds[0]) + " " + sumZero, true, {{"A9", "SUM(A.SUMA2)"}}, false},
            {vet, {}, false, {{"A9", nz("A.SCCLAD")}}, true},
            {datorii, assessed(kinds[1]), true, {{"A17", "SUM(A.SUMA2)"}}, true},
            {"Pag4.dbf", {}, false,
             {{"A10", zones("A", "CC", 6)}, {"A11", zones("A", "AL1", 6)},
              {"A12", zones("A", "AL2", 6) + "+" + zones("A", "AL3", 6)}, {"A13", zones("A", "AL4", 6)},
              {"A14", zones("A", "AL5", 6)}, {"A15", zones("A", "AL7", 6)}, {"A16", zones("A", "AL8", 6)},
              {"A28", zones("A", "AL6", 6)}},
             true},
            {vet, {}, false, {{"A17", nz("A.SCCC") + "+" + nz("A.SCTI")}}, false},
            {datorii, assessed(kinds[2]), true, {{"A26", "SUM(A.SUMA2)"}}, true},
            {"Pag1.dbf", {}, false,
             {{"A18", zones("A", "L1", 5)}, {"A19", zones("A", "L2", 5)}, {"A20", zones("A", "L3", 5)},
              {"A21", zones("A", "L5", 5)}, {"A22", zones("A", "L7", 5)}, {"A23", zones("A", "L8", 5)},
              {"A24", zones("A", "L10", 5)}, {"A25", zones("A", "L11", 5)}},
             true},
            {vet, {}, false, {{"A26", nz("A.SCTE")}}, true},
            {datorii, assessed(kinds[3]), false, {{"A27", nz("A.SUMA2")}}, true},
            {vet, {}, false, {{"A27", nz("A.SCAUTO")}}, true},
        };
        // clang-format on
        const QStringList dialog = rolConditions(c, QStringLiteral("B"));
        const QStringList all = amountColumns();
        for (const Step &s : steps) {
            QStringList values;
            // Columns that a step does not name get a literal 0. The first step thus selects
            // COUNT(A.IDCLAD) followed by 27 zeros, and a column named by no step, such as A2,
            // stays 0 throughout.
            for (const QString &col : all) values << s.values.value(col, QStringLiteral("0"));
            QStringList lines = {QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(first)
                                     + QStringLiteral(" (ROL, NUMEP, CNP, ") + all.join(QStringLiteral(", "))
                                     + QLatin1Char(')'),
                                 QStringLiteral("SELECT B.ROL, B.NUMEP, B.CNP, ") + values.join(QStringLiteral(", ")),
                                 QStringLiteral("FROM ") + TFInstiintari::DataTable(s.source) + QStringLiteral(" A, ")
                                     + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")) + QStringLiteral(" B"),
                                 QStringLiteral("WHERE A.IDGOS=B.IDGOS")};
            if (!s.own.trimmed().isEmpty()) lines << s.own;
            // The dialog's conditions belong to the WHERE clause, so they have to come before the
            // GROUP BY.
            lines << dialog;
            if (s.grouped) lines << QStringLiteral("GROUP BY B.ROL, B.NUMEP, B.CNP");
            w.Exec(lines);
            if (s.step) progress.StepIt();
        }

        QStringList sums;
        for (const QString &col : all) sums << QStringLiteral("SUM(%1)").arg(col);
        w.CreateTable(grouped, QStringLiteral("ROL CHAR(9), NUMEP CHAR(40), CNP CHAR(13), ") + columns);
        w.ScratchTable = grouped;
        // The zeros make the sums work: a row with A1 = 2 and another with A9 = 150 for the same
        // taxpayer become one row holding both. Rows whose name or code differ stay separate even
        // under the same roll number.
        w.Exec({QStringLiteral("INSERT INTO ") + TFInstiintari::Quoted(grouped) + QStringLiteral(" (ROL, NUMEP, CNP, ")
                    + all.join(QStringLiteral(", ")) + QLatin1Char(')'),
                QStringLiteral("SELECT ROL, NUMEP, CNP, ") + sums.join(QStringLiteral(", ")),
                QStringLiteral("FROM ") + TFInstiintari::Quoted(first), QStringLiteral("GROUP BY ROL, NUMEP, CNP")});
        // Nothing reads the first table after the grouping, but the drop must not move ahead of
        // the INSERT that sums it.
        g.dropNow(first);

        db::TQuery cumulated;
        // The roll number is stored as text and converted here, so the sort puts 9 before 10.
        // Blank roll numbers are left out. TOTALG adds the four amount columns: 100, 50, 20 and 30
        // in A9, A17, A26 and A27 give 200.
        w.Open(cumulated, {QStringLiteral("SELECT CAST(ROL AS FLOAT) AS ROL, NUMEP, CNP, ")
                               + all.join(QStringLiteral(", ")) + QStringLiteral(", A9+A17+A26+A27 AS TOTALG"),
                           QStringLiteral("FROM ") + TFInstiintari::Quoted(grouped), QStringLiteral("WHERE ROL<>\"\""),
                           QStringLiteral("ORDER BY ROL")});
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("MATRICTOT"));
        xls.SetKeyText(QStringLiteral("#ANUL"), core::FiscalYear);
        // With false passed, the heading carries the town hall's locality, whichever village the
        // choice holds.
        xls.SetKeyText(QStringLiteral("#Localitatea"), LocalityText(false, {}));
        // Reads from the open query, so it must run before cumulated is closed. Too many rows for
        // the sheet end the report here, before anything is saved.
        FillDetailRows(xls, cumulated);
        progress.HideProgress();
        xls.SaveAndOpen();
        cumulated.Close();
    });
}

} // namespace enforcement::reports
