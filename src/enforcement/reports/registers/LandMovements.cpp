// Land movements: the debits of the period sorted into the scratch table RTE
// one by one, then listed through template TE.
#include "enforcement/reports/registers/LandMovements.h"
#include "core/ui/Contor.h"
#include "data/records/TaxGroups.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>

namespace enforcement::reports {

// Turns land sales and purchases into signed surfaces, each in one of ten columns named by a
// letter and a digit. LandCategoryColumn gives the digit from the category text, and
// ReportLandMovements adds the letter from the tax group. The report reads the debits joined to
// their taxpayers, appends one scratch row for each debit with a known category, and closes the
// scratch table before a second query lists it.
int LandCategoryColumn(const QString &denum)
{
    // Built once, on the first call. The match is exact, including case, once outer blanks are
    // trimmed. Several texts share a digit, such as Pasune and Faneata with 3, and a text not
    // listed here gives 0, which keeps the debit out of the report.
    static const QHash<QString, int> columns = {
        {QStringLiteral("Teren arabil"), 1},
        {QStringLiteral("Vie"), 2},
        {QStringLiteral("Vie pe rod"), 2},
        {QStringLiteral("Vie pana la intrarea pe rod"), 2},
        {QStringLiteral("Pasune"), 3},
        {QStringLiteral("Faneata"), 3},
        {QStringLiteral("Pasuni - fanete"), 3},
        {QStringLiteral("Padure"), 4},
        {QStringLiteral("Fond forestier sau alt teren"), 4},
        {QStringLiteral("Livada"), 5},
        {QStringLiteral("Livada pe rod"), 5},
        {QStringLiteral("Livada pana la intrarea pe rod"), 5},
    };
    return columns.value(denum.trimmed(), 0);
}

bool ReportLandMovements(TFInstiintari &w, const QDate &from, const QDate &to)
{
    RegisterListTemplates();
    return RunReport(w, QStringLiteral("Terenuri Intrari-Iesiri"), [&](ReportGuard &g) {
        const QString table = g.scratchName(QStringLiteral("RTE"));
        const QString copy = g.tempFile(QStringLiteral("RTES"), QStringLiteral(".xls"));
        w.CreateTable(table, QStringLiteral("LOCALIT CHAR(32), ROL CHAR(9), DOCJUS CHAR(50), NR DECIMAL(10,0), "
                                            "DINDATA DATE, I1 DECIMAL(12,4), E1 DECIMAL(12,4), I2 DECIMAL(12,4), "
                                            "E2 DECIMAL(12,4), I3 DECIMAL(12,4), E3 DECIMAL(12,4), I4 DECIMAL(12,4), "
                                            "E4 DECIMAL(12,4), I5 DECIMAL(12,4), E5 DECIMAL(12,4)"));
        db::TQuery movements;
        // The left join keeps a debit whose taxpayer is not found, with village and roll number
        // left null. The sort matters beyond this query: rows are appended in this order, and the
        // listing query at the end has no ORDER BY of its own.
        w.Open(movements,
               {QStringLiteral("SELECT A.DOCJUS, A.NR, A.DINDATA, A.GRUPA, A.CATEG, A.DENUM, A.VAL1, B.SATUL, B.ROL"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Debit.dbf"))
                    + QStringLiteral(" A LEFT JOIN ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))
                    + QStringLiteral(" B ON A.IDGOS=B.IDGOS"),
                QStringLiteral("WHERE (A.GRUPA=") + db::quote(records::OuterLandTax) + QStringLiteral(" OR A.GRUPA=")
                    + db::quote(records::InnerLandTax) + QLatin1Char(')'),
                QStringLiteral("AND A.DINDATA>=? AND A.DINDATA<=? AND (A.CATEG=\"Vanzare\" OR A.CATEG=\"Cumparare\")"),
                QStringLiteral("ORDER BY A.DENUM, A.CATEG, B.SATUL, B.ROL")},
               {db::Value::fromDate(from), db::Value::fromDate(to)});

        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez ..."));
        // Counts all debits read, including those skipped for lack of a category, which is why
        // StepIt stands outside the category test.
        progress.Bar->setMaximum(movements.RecordCount());
        progress.ShowProgress();
        db::TTable rte;
        rte.setTableName(table);
        rte.Open();
        for (movements.First(); !movements.Eof(); movements.Next()) {
            // The WHERE admits just two tax groups, so whatever is not the outer land tax is the
            // inner one.
            const QString letter =
                movements.FieldByName(QStringLiteral("GRUPA")).AsString().trimmed() == records::OuterLandTax
                    ? QStringLiteral("E")
                    : QStringLiteral("I");
            const int digit = LandCategoryColumn(movements.FieldByName(QStringLiteral("DENUM")).AsString());
            if (digit > 0) {
                bool ok = false;
                // The surface is parsed from text. A blank or non-numeric value becomes 0, and the
                // movement is still listed.
                double ha = movements.FieldByName(QStringLiteral("VAL1")).AsString().trimmed().toDouble(&ok);
                if (!ok) ha = 0;
                // A sale leaves as a negative surface and a purchase enters as a positive one. A
                // sale of 1.5 from Pasune under the outer land tax has letter E and digit 3, so E3
                // receives -1.5.
                if (movements.FieldByName(QStringLiteral("CATEG")).AsString().trimmed() == QLatin1String("Vanzare"))
                    ha = -ha;
                rte.Append();
                rte.FieldByName(QStringLiteral("LOCALIT"))
                    .SetValue(movements.FieldByName(QStringLiteral("SATUL")).AsValue());
                rte.FieldByName(QStringLiteral("ROL")).SetValue(movements.FieldByName(QStringLiteral("ROL")).AsValue());
                rte.FieldByName(QStringLiteral("DOCJUS"))
                    .SetValue(movements.FieldByName(QStringLiteral("DOCJUS")).AsValue());
                rte.FieldByName(QStringLiteral("NR")).SetValue(movements.FieldByName(QStringLiteral("NR")).AsValue());
                rte.FieldByName(QStringLiteral("DINDATA"))
                    .SetValue(movements.FieldByName(QStringLiteral("DINDATA")).AsValue());
                rte.FieldByName(letter + QString::number(digit)).SetAsFloat(ha);
                rte.Post();
            }
            progress.StepIt();
        }
        // The appended rows are complete and the table is closed before the listing query opens it
        // again by name.
        rte.Close();
        movements.Close();

        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("TE"));
        xls.SetKeyText(QStringLiteral("#UAT"), QStringLiteral("U.A.T. ") + TownHallName());
        // Shows the same two dates that bound the query, both of them included in the selection.
        xls.SetKeyText(QStringLiteral("#PERIOADA"),
                       QStringLiteral("perioada ") + from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                           + to.toString(QStringLiteral("dd.MM.yyyy")));
        db::TQuery byCategory;
        w.Open(byCategory, {QStringLiteral("SELECT * FROM ") + TFInstiintari::Quoted(table)});
        FillDetailRows(xls, byCategory);
        byCategory.Close();
        progress.HideProgress();
        xls.SaveAndOpen();
    });
}

} // namespace enforcement::reports
