// The credits per account: each taxpayer's amounts owed today, the groups
// left in credit listed with their parts; the sheet written at the end.
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "core/AppState.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "data/records/TaxGroups.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/tocollect/ListAmounts.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/WaitPump.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>

namespace enforcement::reports {

// Lists the taxpayers in credit by first gathering everything in memory and then writing the
// sheet. CreditsSheet starts with four main taxes and gains an entry whenever a credit turns up on
// a new group; each row keeps its amounts under the entry's index. The columns can be placed only
// after the last taxpayer, because a later one may still add a group. From then on mainCount,
// columns and totalColumn have to work with the same m, or headings, amounts and totals would fall
// into different columns.
CreditsSheet::CreditsSheet()
    : m_entries({records::BuildingTax, records::InnerLandTax, records::OuterLandTax, records::VehicleTax})
{
}

// Counting stops at the first entry without "Impozit", so a tax entry that follows a fee entry is
// laid out like a fee, with two columns and no increase. A tax entry added directly after the
// first four does count as main.
int CreditsSheet::mainCount() const
{
    int m = 0;
    while (m < m_entries.size() && m_entries[m].contains(QStringLiteral("Impozit"))) ++m;
    return m;
}

// Names are compared exactly, so a difference in case or spacing makes a new entry. Entries are
// only appended, never moved or removed, which keeps the indexes already stored in the rows valid.
int CreditsSheet::entry(const QString &group)
{
    const int i = int(m_entries.indexOf(group));
    if (i >= 0) return i;
    m_entries << group;
    return int(m_entries.size()) - 1;
}

// Columns 1 to 3 hold the taxpayer's identity, so the first entry starts at 4. With four main
// entries and two others the starts are 4, 7, 10, 13, 16 and 18.
QList<int> CreditsSheet::columns(int m) const
{
    QList<int> cols;
    int c = 4;
    for (int i = 0; i < m_entries.size(); ++i) {
        cols << c;
        c += i < m ? 3 : 2;
    }
    return cols;
}

// The column right after the last entry: four main entries and two others give 4 + 12 + 4 = 20. It
// must follow the same widths as columns().
int CreditsSheet::totalColumn(int m) const { return 4 + 3 * m + 2 * (int(m_entries.size()) - m); }

namespace {

// Font, alignment and borders are settings of the writer, so they are set before every write;
// otherwise a cell would take over those of the one written before.
void cell(TgxSheetWriter &x, int row, int col, const QString &text, int font, TgxExcelAlignment align,
          TgxExcelBorderSet borders)
{
    x.SetActiveFont(font);
    x.Alignment = align;
    x.Borders = borders;
    x.WriteText(row, col, text);
}

void number(TgxSheetWriter &x, int row, int col, qint64 value, int font)
{
    x.SetActiveFont(font);
    x.Alignment = eaRight;
    x.Borders = 0;
    x.WriteNumber(row, col, double(value));
}

} // namespace

bool ReportCreditsPerAccount(TFInstiintari &w)
{
    const QString heading = QStringLiteral("Lista de plusuri");
    return RunReport(w, heading, [&](ReportGuard &g) {
        const QString book = g.tempFile(QStringLiteral("DeIncasat"), QStringLiteral(".xls"));
        const QDate today = platform::Clock::today();
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Lista de incasat..."));
        progress.ShowProgress();
        db::TQuery q;
        q.SQL.Add(QStringLiteral("SELECT IDGOS, ROL, CNP, TIP, CAST(ROL AS FLOAT) AS ROLN, NUMEP, SATUL, NOTAX"));
        q.SQL.Add(QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf")));
        q.SQL.Add(QStringLiteral("ORDER BY SATUL, ROLN"));
        q.Open();
        // With no taxpayers at all the user gets a message and the body ends normally, before the
        // worker's sheet writer is touched. Taxpayers without credits are a different case: they
        // still lead to a sheet, with headings and zero totals.
        if (q.Eof()) {
            progress.HideProgress();
            TErori::ShowMessageBox(heading, QStringLiteral("Nu exista nici un ROL cu plusuri!"), MsgKind::Error,
                                   MsgButton::OK);
            return;
        }
        // The bar moves once per 20 taxpayers, the same divisor as in the loop: 90 taxpayers give
        // a maximum of 4, reached at the 80th.
        progress.Bar->setMaximum(q.RecordCount() / 20);
        progress.Bar->setPosition(0);
        // The amount rows of all taxpayers in the query are gathered before the loop, which then
        // picks out each one's share by IDGOS.
        const records::RowsByTaxpayer owed(DataFolderAmountTables(today), TaxpayersOf(q));

        CreditsSheet sheet;
        int recNo = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            ++recNo;
            const AmountsAtDate a =
                ComputeAmountsDue(owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()),
                                  q.FieldByName(QStringLiteral("TIP")).AsString() == QStringLiteral("FIZICA"), today,
                                  q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"), false);
            const TaxpayerAmounts t = ReadTaxpayerAmounts(a, DebitIncrease::TaxaLines, today);
            CreditsSheet::Row row;
            bool credit = false;
            for (const ListMainTaxRow &r : t.mainTaxes) {
                const taxes::ListSplit s = taxes::SplitMainTax(r.values);
                // Only a negative balance is a credit. Groups that are owed or settled are skipped
                // whole, so a listed taxpayer's total covers the credit groups alone and is not
                // set off against other debts.
                if (s.balance >= 0) continue;
                credit = true;
                // This reference hides the outer `a` with the computed amounts, which have already
                // been read into `t`.
                CreditsSheet::Amounts &a = row.byEntry[sheet.entry(r.group)];
                a.ram += s.ram;
                // The advance enters the current column with its sign turned, so an advance of 50
                // lowers cur by 50 and shows as a negative amount.
                a.cur += -s.avans;
                a.maj += s.maj;
            }
            // Fee lines by group, in the order of the group names.
            QMap<QString, ListFeeRow> fees;
            // Lines are added up before the sign is tested, so a group counts by its net amount:
            // lines of 30 and -50 give -20 and are listed, lines of 50 and -30 give 20 and are
            // not.
            for (const ListFeeRow &f : t.fees) {
                ListFeeRow &sum = fees[f.group];
                sum.deplata += f.deplata;
                sum.rest1 += f.rest1;
                sum.cur1 += f.cur1;
            }
            for (auto it = fees.begin(); it != fees.end(); ++it) {
                if (it->deplata >= 0) continue;
                credit = true;
                // A fee group named like an existing entry adds to that entry's amounts, hence the
                // += below. Fees fill only ram and cur; maj stays untouched.
                CreditsSheet::Amounts &a = row.byEntry[sheet.entry(it.key())];
                a.ram += it->rest1;
                a.cur += it->cur1;
            }
            if (credit) {
                row.rol = q.FieldByName(QStringLiteral("ROL")).AsString();
                row.name = q.FieldByName(QStringLiteral("NUMEP")).AsString();
                row.cnp = q.FieldByName(QStringLiteral("CNP")).AsString();
                sheet.addRow(row);
            }
            if (recNo % 20 == 0) progress.StepTo(recNo / 20, progress.Descr->text()); // drawn every 50 ms
            platform::WaitPump::idle();
        }
        q.Close();

        const QList<CreditsSheet::Row> &rows = sheet.rows();
        // The extra row is the TOTAL line under the list, and 9 is the first row below the two
        // heading rows. The check comes before the workbook is started.
        CheckSheetRows(rows.size() + 1, 9);
        // With nobody listed no group heading is written and every tax has
        // two columns.
        const int m = rows.isEmpty() ? 0 : sheet.mainCount();
        const QList<int> cols = sheet.columns(m);
        const int total = sheet.totalColumn(m);

        TgxSheetWriter &x = w.XLS1;
        x.New();
        x.SetFileName(book);
        x.AddFont(w.Font1);
        x.AddFont(w.Font2);
        x.AddFont(w.Font3);
        x.SetLeftMargin(0.6);
        x.SetRightMargin(0.4);
        x.SetTopMargin(0.3);
        x.SetBottomMargin(0.4);
        x.SetHeaderText(QString());
        x.SetFooterText(QString());
        x.SetColumnWidth(1, 8);
        x.SetColumnWidth(2, 24);
        x.SetColumnWidth(3, 14);
        if (total > 4) x.SetColumnRangeWidth(4, total - 1, 7);
        x.SetColumnWidth(total, 8);

        cell(x, 1, 1, QStringLiteral("Primaria ") + TownHallName(), 1, eaLeft, 0);
        cell(x, 4, 3, QStringLiteral("LISTA DE PLUSURI PE CONTURI"), 2, eaGeneral, 0);
        cell(x, 5, 3, QStringLiteral("la data de ") + today.toString(QStringLiteral("dd.MM.yyyy")), 1, eaGeneral, 0);
        const QStringList first = {QStringLiteral("ROL"), QStringLiteral("TITULAR"), QStringLiteral("CNP")};
        for (int c = 1; c <= 3; ++c) {
            // Each identity heading is a box over rows 7 and 8: the upper cell has no bottom
            // border and the empty lower cell closes it.
            cell(x, 7, c, first[c - 1], 0, eaMultiPlan, ebTop | ebLeft | ebRight);
            cell(x, 8, c, QString(), 0, eaMultiPlan, ebBottom | ebLeft | ebRight);
        }
        if (!rows.isEmpty()) {
            for (int i = 0; i < sheet.entries().size(); ++i) {
                const int c = cols[i];
                const QString &name = sheet.entries()[i];
                if (i < m) {
                    // The group name stands in the middle one of three cells that carry only the
                    // outer borders, so they look like a single heading without being merged.
                    cell(x, 7, c, QString(), 0, eaCenter, ebTop | ebBottom | ebLeft);
                    cell(x, 7, c + 1, name, 0, eaCenter, ebTop | ebBottom);
                    cell(x, 7, c + 2, QString(), 0, eaCenter, ebTop | ebBottom | ebRight);
                    cell(x, 8, c, QStringLiteral("Ramas."), 0, eaCenter, ebBottom | ebLeft | ebRight);
                    cell(x, 8, c + 1, QStringLiteral("Curent"), 0, eaCenter, ebBottom | ebLeft | ebRight);
                    cell(x, 8, c + 2, QStringLiteral("Major."), 0, eaCenter, ebBottom | ebLeft | ebRight);
                } else {
                    cell(x, 7, c, name, 0, eaLeft, ebTop | ebBottom | ebLeft);
                    cell(x, 7, c + 1, QString(), 0, eaLeft, ebTop | ebBottom | ebRight);
                    cell(x, 8, c, QStringLiteral("Ramas."), 0, eaCenter, kAllBorders);
                    cell(x, 8, c + 1, QStringLiteral("Curent"), 0, eaCenter, kAllBorders);
                }
            }
        }
        cell(x, 7, total, QStringLiteral("TOTAL"), 1, eaCenter, ebTop | ebLeft | ebRight);
        cell(x, 8, total, QStringLiteral(" "), 1, eaCenter, ebBottom | ebLeft | ebRight);

        // One zeroed record per entry; the index stored in a row can be used directly because no
        // entry is added after the taxpayers were read.
        QList<CreditsSheet::Amounts> columnTotals(sheet.entries().size());
        qint64 grand = 0;
        int r = 8;
        for (const CreditsSheet::Row &row : rows) {
            ++r;
            cell(x, r, 1, row.rol, 0, eaRight, 0);
            cell(x, r, 2, row.name, 0, eaLeft, 0);
            cell(x, r, 3, row.cnp, 0, eaRight, 0);
            qint64 rowTotal = 0;
            for (auto it = row.byEntry.begin(); it != row.byEntry.end(); ++it) {
                const int i = it.key();
                const CreditsSheet::Amounts &a = it.value();
                const bool main = i < m;
                // The increase counts only where it has a column of its own, so the total equals
                // the amounts visible in the row: ram 20, cur -50 and maj 5 give -25 for a main
                // entry, but ram 20 and cur -50 give -30 for another.
                rowTotal += a.ram + a.cur + (main ? a.maj : 0);
                columnTotals[i].ram += a.ram;
                columnTotals[i].cur += a.cur;
                if (main) columnTotals[i].maj += a.maj;
                // Zero parts are left blank in the taxpayer rows, while the totals row below
                // writes its zeros.
                if (a.ram != 0) number(x, r, cols[i], a.ram, 0);
                if (a.cur != 0) number(x, r, cols[i] + 1, a.cur, 0);
                if (main && a.maj != 0) number(x, r, cols[i] + 2, a.maj, 0);
            }
            number(x, r, total, rowTotal, 1);
            // The grand total adds the row totals; it agrees with the sum of the column totals
            // because both take in the same parts, with maj for main entries only.
            grand += rowTotal;
        }
        ++r;
        cell(x, r, 2, QStringLiteral("TOTAL"), 1, eaCenter, 0);
        for (int i = 0; i < sheet.entries().size(); ++i) {
            number(x, r, cols[i], columnTotals[i].ram, 1);
            number(x, r, cols[i] + 1, columnTotals[i].cur, 1);
            if (i < m) number(x, r, cols[i] + 2, columnTotals[i].maj, 1);
        }
        number(x, r, total, grand, 1);

        progress.HideProgress();
        // The order matters: the book is closed and saved, then kept through the guard that issued
        // its temporary name, and only then opened, so the associated program finds a finished
        // file.
        x.Close();
        x.SaveToFile();
        g.keep(book);
        platform::openWithAssociatedProgram(book);
    });
}

} // namespace enforcement::reports
