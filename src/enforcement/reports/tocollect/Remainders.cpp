// The list of arrears or credits: the opening position of every taxpayer
// per group (ComputeDueByGroup over the selection's rows read once),
// gathered in memory, then the group columns
// inserted and the rows written into MODELRAM in one pass.
#include "enforcement/reports/tocollect/Remainders.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "data/records/TaxGroups.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Cp1250.h"
#include "platform/WaitPump.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>
#include <algorithm>

namespace enforcement::reports {

// These groups own a pair of columns, so membership decides both that no column is inserted for
// the group and that its increases are shown.
const QStringList RemaindersSheet::MainGroups = {records::OuterLandTax, records::InnerLandTax, records::BuildingTax,
                                                 records::VehicleTax};

// Both values are changed in place. For arrears, -500 with increases of 30 becomes 0 and 30, the
// increases being kept; for credits the same line becomes 500 and 0.
void RemaindersSheet::shown(bool arrears, qint64 &amount, qint64 &increases)
{
    if (arrears) {
        if (amount < 0) amount = 0;
    } else {
        amount = amount > 0 ? 0 : -amount;
        increases = 0;
    }
}

// Only the last row is compared, so all lines of a taxpayer must be passed one after another; the
// same taxpayer coming back later would open a second row.
void RemaindersSheet::add(const Row &taxpayer, const QString &group, qint64 amount, qint64 increases)
{
    if (m_rows.isEmpty() || m_rows.last().rol != taxpayer.rol || m_rows.last().name != taxpayer.name) {
        Row r = taxpayer;
        r.sold.clear();
        r.major.clear();
        r.sum = 0;
        m_rows << r;
    }
    shown(m_arrears, amount, increases);
    // This stands after the row is appended, so a taxpayer whose lines all show zero is still
    // listed, while a further group with nothing to show claims no column.
    if (amount == 0 && increases == 0) return;
    Row &r = m_rows.last();
    const bool main = MainGroups.contains(group);
    if (!main && !m_extra.contains(group)) m_extra << group;
    // Adding rather than assigning matters where neighbouring records share roll number and name:
    // their amounts in one group end up in one cell.
    r.sold[group] += amount;
    r.sum += amount;
    // A further group has one column: its increases are not shown.
    if (main && increases != 0) {
        r.major[group] += increases;
        r.sum += increases;
    }
}

void RemaindersSheet::sortByAddress()
{
    // Rows arrive in reading order, so they are reversed first, and the stable sort then keeps
    // that order inside an address. Read as A1, B, A2, with A1 and A2 at the same address, they
    // come out as A2, A1, B if that address sorts first.
    std::reverse(m_rows.begin(), m_rows.end());
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const Row &a, const Row &b) { return cp1250::encode(a.address) < cp1250::encode(b.address); });
}

namespace {

// A zero becomes an empty text, so the cell looks blank instead of showing 0.
QVariant amountCell(qint64 v) { return v == 0 ? QVariant(QString()) : QVariant(double(v)); }

} // namespace

bool ReportRemainders(TFInstiintari &w, const RolChoice &choiceIn, const RemaindersOptions &o)
{
    const QString word = o.arrears ? QStringLiteral("ramasite") : QStringLiteral("plusuri");
    const QString heading =
        QStringLiteral("Lista cu ") + (o.arrears ? QStringLiteral("Ramasite") : QStringLiteral("Plusuri"));
    return RunReport(w, heading, [&](ReportGuard &g) {
        const QString copy = g.tempFile(QStringLiteral("ListRam"), QStringLiteral(".xls"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Lista cu ") + word + QStringLiteral("..."));
        progress.Bar->setPosition(0);
        progress.ShowProgress();

        // The caller's choice is copied because its person type is replaced by the one in the
        // options.
        RolChoice c = choiceIn;
        c.personIndex = o.personType;
        const QString terms = core::JoinFilters(rolTerms(c, QString()).join(QString()));
        QStringList select = {QStringLiteral("SELECT IDGOS, ROL, CNP, TIP, CAST(ROL AS FLOAT) AS ROLN, NUMEP, SATUL, "
                                             "STRADA, ADRESA, NOTAX"),
                              QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))};
        if (!terms.isEmpty()) select << QStringLiteral("WHERE ") + terms;
        // Both orders descend because the rows are later written in reverse, which makes the sheet
        // ascend. ROLN is the numeric roll number, so 9 comes before 10 there, which a text order
        // would not give.
        select << (o.byVillage ? QStringLiteral("ORDER BY SATUL DESC, ROLN DESC")
                               : QStringLiteral("ORDER BY ROLN DESC"));
        db::TQuery q;
        for (const QString &l : select) q.SQL.Add(l);
        q.Open();
        if (q.Eof()) {
            progress.HideProgress();
            TErori::ShowMessageBox(heading, QStringLiteral("Nu exista nici un ROL in intervalul specificat!"),
                                   MsgKind::Error, MsgButton::OK);
            return;
        }
        // The bar moves once per 20 taxpayers: 1050 records give 52 steps, the last one taken at
        // record 1040.
        progress.Bar->setMaximum(q.RecordCount() / 20);
        const records::RowsByTaxpayer owed(DataFolderOpeningTables(), TaxpayersOf(q));
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("MODELRAM"));
        xls::TWorkbookImport &x = xls.XCell;
        // The group names stand in row 7, the labels below them in row 8, and the taxpayers start
        // in row 9.
        const int dataRow = 9, headRow = dataRow - 2;
        // Listing every taxpayer, the rows are known before the amounts:
        // one for each taxpayer with a balance or an opening fee line, one
        // for neighbours of the same roll number and name.
        if (!o.onlyWithAmounts) {
            qint64 listed = 0;
            QString rol, name;
            for (; !q.Eof(); q.Next()) {
                platform::WaitPump::idle();
                if (!owed.has(q.FieldByName(QStringLiteral("IDGOS")).AsInteger())) continue;
                const QString r = q.FieldByName(QStringLiteral("ROL")).AsString();
                const QString n = q.FieldByName(QStringLiteral("NUMEP")).AsString();
                // This mirrors the merging in RemaindersSheet::add. The test for zero lets the
                // first taxpayer count even if its roll number and name are both empty, like the
                // initial rol and name.
                if (listed == 0 || r != rol || n != name) ++listed;
                rol = r;
                name = n;
            }
            CheckSheetRows(listed, dataRow, x.MaxRow() - dataRow);
        }

        RemaindersSheet sheet(o.arrears);
        int recNo = 0;
        // The count above may have left the query at its end, so reading has to restart from the
        // first record.
        for (q.First(); !q.Eof(); q.Next()) {
            ++recNo;
            RemaindersSheet::Row t;
            t.rol = q.FieldByName(QStringLiteral("ROL")).AsString();
            t.name = q.FieldByName(QStringLiteral("NUMEP")).AsString();
            const QString tip = q.FieldByName(QStringLiteral("TIP")).AsString();
            // Every TIP other than FIZICA, an empty one included, is shown as J.
            t.tipF = tip == QStringLiteral("FIZICA") ? QStringLiteral("F") : QStringLiteral("J");
            t.address = core::FormatAddress(q.FieldByName(QStringLiteral("STRADA")).AsString(),
                                            q.FieldByName(QStringLiteral("ADRESA")).AsString());
            t.cnp = q.FieldByName(QStringLiteral("CNP")).AsString();
            const OpeningAmounts a = ComputeDueByGroup(owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()));
            // The filter admits the taxpayer as a whole; add then zeroes the groups of the
            // opposite sign. Even without the filter, a taxpayer with no group lines gets no row,
            // since only add creates one.
            if (!o.onlyWithAmounts || (o.arrears && a.hasDebt) || (!o.arrears && a.hasCredit)) {
                for (const OpeningGroup &m : a.mainTaxes) sheet.add(t, m.group, m.amount, m.increases);
                for (const OpeningGroup &f : a.fees) sheet.add(t, f.group, f.amount, 0);
            }
            if (recNo % 20 == 0) progress.StepTo(recNo / 20, progress.Descr->text()); // drawn every 50 ms
            platform::WaitPump::idle();
        }
        q.Close();

        xls.SetKeyText(QStringLiteral("#PRIMARIA"), QStringLiteral("Primaria ") + TownHallName());
        xls.SetKeyText(QStringLiteral("#LOCALIT"),
                       QStringLiteral("Localitatea ") + (c.villageChosen() ? c.village : QStringLiteral(" * toate *")));
        xls.SetKeyText(QStringLiteral("#LISTARAMASITE"),
                       QStringLiteral("LISTA ") + word.toUpper() + QLatin1Char(' ') + core::FiscalYear);
        // The opening position is dated as the close of the year before: fiscal year 2024 prints
        // 31.12.2023.
        xls.SetKeyText(QStringLiteral("#LADATA"),
                       QStringLiteral("la data de 31.12.") + QString::number(core::FiscalYear.toInt() - 1));

        // Each further group gets a copy of the template column at column
        // 14, so the later ones stand before the earlier ones.
        for (const QString &group : sheet.extraGroups()) {
            // Worked out again on each pass, because the column inserted at 14 pushes the template
            // column one place to the right.
            const int templateCol = x.MaxCol() - 1;
            x.InsertAndCopyCols(templateCol, templateCol, 14, 1);
            x.SetCellValue(headRow, 14, group);
        }
        // Taken after the insertions, since they widen the sheet. The loops over group columns
        // stop before this column, so they leave its cells alone.
        const int lastCol = x.MaxCol();
        QMap<QString, int> colOf;
        for (int col = RemaindersSheet::FirstGroupCol; col < lastCol; ++col) {
            const QString text = x.GetCellValue(headRow, col).toString();
            // Headings without text are skipped and the first of equal headings wins. Increases
            // are found by position, one column to the right of their group.
            if (!text.isEmpty() && !colOf.contains(text)) colOf[text] = col;
        }

        if (o.addressTotals) sheet.sortByAddress();
        const QList<RemaindersSheet::Row> &rows = sheet.rows();
        const int n = int(rows.size());
        // With onlyWithAmounts the number of rows is known only now, so this is the first check in
        // that case.
        CheckSheetRows(n, dataRow, x.MaxRow() - dataRow);
        // The rows stand in the reverse order of reading; the empty template
        // row stays below them, except in the address list, which drops it.
        QList<const RemaindersSheet::Row *> order;
        if (o.addressTotals) {
            for (const auto &r : rows) order << &r;
            // The template row itself takes one taxpayer, so n rows need n - 1 copies. The other
            // list inserts n: three taxpayers fill rows 9 to 11 and the template row moves to 12.
            if (n > 1) platform::WaitPump::runAside([&] { x.InsertAndCopyRows(dataRow, dataRow, dataRow, n - 1); });
            else if (n == 0) x.DeleteRows(dataRow, 1);
        } else {
            // The list holds pointers into the sheet's rows, so nothing may be added or sorted
            // from here on.
            for (int i = n - 1; i >= 0; --i) order << &rows[i];
            if (n > 0) platform::WaitPump::runAside([&] { x.InsertAndCopyRows(dataRow, dataRow, dataRow, n); });
        }
        for (int i = 0; i < order.size(); ++i) {
            const RemaindersSheet::Row &r = *order[i];
            const int row = dataRow + i;
            x.SetCellValue(row, 1, r.rol);
            x.SetCellValue(row, 2, r.name);
            x.SetCellValue(row, 3, r.tipF);
            x.SetCellValue(row, 4, r.address);
            x.SetCellValue(row, 5, r.cnp);
            for (int col = RemaindersSheet::FirstGroupCol; col < lastCol; ++col) x.SetCellValue(row, col, QString());
            for (auto it = r.sold.begin(); it != r.sold.end(); ++it)
                x.SetCellValue(row, colOf.value(it.key()), amountCell(it.value()));
            for (auto it = r.major.begin(); it != r.major.end(); ++it)
                x.SetCellValue(row, colOf.value(it.key()) + 1, amountCell(it.value()));
            platform::WaitPump::idle();
        }

        // Done after the columns are inserted, so copied columns labelled "Sold" are renamed as
        // well.
        if (!o.arrears)
            for (int col = RemaindersSheet::FirstGroupCol; col < lastCol; ++col)
                if (x.GetCellValue(headRow + 1, col).toString() == QStringLiteral("Sold"))
                    x.SetCellValue(headRow + 1, col, QStringLiteral("Plus"));

        if (o.addressTotals) {
            const int totalCol = lastCol + 1;
            x.SetCellValue(headRow, totalCol, QStringLiteral("Total pe adresa"));
            // A starting value meant to differ from the first address, so that even an empty
            // address opens a group.
            QString previous = QStringLiteral("%%%%");
            qint64 subtotal = 0;
            // One turn past the last row closes the last address. Addresses A, A, B with sums 100,
            // 50 and 30 put 150 in row 10 at the third turn and 30 in row 11 at the fourth.
            for (int i = 0; i <= order.size(); ++i) {
                const bool end = i == order.size();
                if (!end && order[i]->address == previous) {
                    // The address is printed only on the first row of its group; the comparison
                    // reads the rows in memory, so blanking the cell does not disturb it.
                    x.SetCellValue(dataRow + i, 4, QString());
                    subtotal += order[i]->sum;
                    continue;
                }
                // The subtotal goes on the last row of the address just ended. On the first turn
                // it is still 0, which keeps the label row above the data untouched.
                if (subtotal > 0) x.SetCellValue(dataRow + i - 1, totalCol, double(subtotal));
                if (end) break;
                subtotal = order[i]->sum;
                previous = order[i]->address;
            }
        }
        // Saved while the progress shows, the window answering meanwhile.
        xls.SaveAndOpen();
        progress.HideProgress();
    });
}

} // namespace enforcement::reports
