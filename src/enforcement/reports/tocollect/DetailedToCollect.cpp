// The detailed list of amounts to collect: each taxpayer's amounts owed at
// the date (ComputeAmountsDue over the selection's rows read once) gathered
// in memory, filtered, then the group blocks inserted and the rows written
// into DEINCASAT at once; the arrears sheet is a copy of the first, taken
// before its rows are written, with the current columns deleted.
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "core/AppState.h"
#include "core/TextServices.h"
#include "core/TownHallSettings.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "data/records/TaxGroups.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/Clock.h"
#include "platform/WaitPump.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/CollectionListAmounts.h"
#include "widgets/StepProgressBar.h"
#include <QLabel>
#include <QMap>
#include <algorithm>

namespace enforcement::reports {

namespace {

QString keyOf(const QString &group) { return group.trimmed().toUpper(); }

} // namespace

int DetailedToCollectSheet::mainBlock(const QString &group)
{
    static const QMap<QString, int> blocks = {{records::BuildingTax.toUpper(), 6},
                                              {records::InnerLandTax.toUpper(), 11},
                                              {records::OuterLandTax.toUpper(), 16},
                                              {records::VehicleTax.toUpper(), 21}};
    return blocks.value(keyOf(group), 0);
}

void DetailedToCollectSheet::beginRow(const QString &rol, const QString &name, const QString &cnp,
                                      const QString &address)
{
    Row r;
    r.rol = rol;
    r.name = name;
    r.cnp = cnp;
    r.address = address;
    m_rows << r;
}

void DetailedToCollectSheet::add(const QString &group, int offset, qint64 amount)
{
    if (amount == 0) return;
    const QString key = keyOf(group);
    if (mainBlock(group) == 0 && !m_others.contains(key)) {
        m_others << key;
        m_names[key] = group;
    }
    m_rows.last().cells[key][offset] += amount;
}

void DetailedToCollectSheet::addTotal(qint64 amount)
{
    if (amount == 0) return;
    m_rows.last().hasTotal = true;
    m_rows.last().total += amount;
}

void DetailedToCollectSheet::setMainTax(const QString &group, qint64 ram1, qint64 major, qint64 major1, qint64 cur1,
                                        qint64 deplata)
{
    const QString key = keyOf(group);
    if (mainBlock(group) == 0 && !m_others.contains(key)) {
        m_others << key;
        m_names[key] = group;
    }
    QMap<int, qint64> &c = m_rows.last().cells[key];
    const taxes::DetailedMainTax split = taxes::SplitDetailedMainTax(ram1, major, major1, cur1);
    c[0] = split.arrears;
    c[1] = split.arrearsIncrease;
    c[2] = split.current;
    c[3] = split.currentIncrease;
    addTotal(deplata);
}

void DetailedToCollectSheet::addDebit(const QString &group, const QDate &date, const QDate &yearStart, qint64 sumac,
                                      qint64 major, qint64 deplata)
{
    if (deplata == 0) return;
    const bool main = mainBlock(group) != 0;
    add(group, taxes::DebitCountsAsArrears(date, yearStart) ? 0 : (main ? 2 : 1), sumac);
    add(group, main ? 3 : 2, major);
    addTotal(deplata);
}

void DetailedToCollectSheet::addFee(const QString &group, qint64 rest1, qint64 cur1)
{
    if (group.trimmed().isEmpty()) return;
    add(group, 0, rest1);
    add(group, mainBlock(group) != 0 ? 2 : 1, cur1);
    addTotal(rest1 + cur1);
}

bool DetailedToCollectSheet::kept(bool, qint64 total, const CollectionListParams &p)
{
    if (p.sumLimits && (total < p.sumMin || total > p.sumMax)) return false;
    if (!p.withCredits && total < 0) return false;
    if (!p.siZero && total == 0) return false;
    return true;
}

void DetailedToCollectSheet::filter(const CollectionListParams &p)
{
    m_rows.erase(
        std::remove_if(m_rows.begin(), m_rows.end(), [&](const Row &r) { return !kept(r.hasTotal, r.total, p); }),
        m_rows.end());
}

QStringList DetailedToCollectSheet::otherGroups() const
{
    QStringList out;
    for (const QString &key : m_others) out << m_names.value(key);
    return out;
}

int DetailedToCollectSheet::otherBlock(const QString &group) const
{
    const int i = int(m_others.indexOf(keyOf(group)));
    return i < 0 ? 0 : FirstOtherCol + 4 * (int(m_others.size()) - 1 - i);
}

QMap<int, qint64> DetailedToCollectSheet::sheetCells(const Row &r) const
{
    QMap<int, qint64> out;
    for (auto g = r.cells.begin(); g != r.cells.end(); ++g) {
        const int main = mainBlock(g.key());
        const int start = main != 0 ? main : otherBlock(g.key());
        for (auto c = g->begin(); c != g->end(); ++c) out[start + c.key()] = c.value();
    }
    if (r.hasTotal) out[lastCol()] = r.total;
    return out;
}

QMap<int, qint64> DetailedToCollectSheet::arrearsCells(const Row &r, qint64 &total) const
{
    QMap<int, qint64> out;
    total = 0;
    const QMap<int, qint64> first = sheetCells(r);
    for (int k = 0; k < 4; ++k) {
        const int from = 6 + 5 * k, to = 6 + 3 * k;
        const qint64 debit = first.value(from), increase = first.value(from + 1);
        if (first.contains(from)) out[to] = debit;
        if (first.contains(from + 1)) out[to + 1] = increase;
        out[to + 2] = debit + increase;
        total += debit + increase;
    }
    for (int i = 0; i < m_others.size(); ++i) {
        const int from = FirstOtherCol + 4 * i, to = 18 + i;
        const qint64 current = first.value(from + 1);
        if (first.contains(from) || current < 0) out[to] = taxes::ArrearsLessCredit(first.value(from), current);
        total += out.value(to);
    }
    out[arrearsLastCol()] = total;
    return out;
}

QList<int> ZeroArrearsColumns(const QMap<int, qint64> &sums, int first, int last)
{
    QList<int> out;
    for (int col = last - 1; col >= first; --col)
        if (sums.value(col) == 0) out << col;
    return out;
}

namespace {

QVariant amountCell(const QMap<int, qint64> &cells, int col)
{
    const auto it = cells.find(col);
    return it == cells.end() ? QVariant(QString()) : QVariant(double(it.value()));
}

// The columns a row writes: the identity, then every amount column but
// those holding the template's formulas.
QList<int> writtenCols(int lastCol, const QList<int> &formulaCols)
{
    QList<int> out = {1, 2, 3, 4, 5};
    for (int col = 6; col <= lastCol; ++col)
        if (!formulaCols.contains(col)) out << col;
    return out;
}

// The template row at row copied for count rows in all; the copies leave
// out the written columns, whose template formats are returned.
QList<int> copyTemplateRow(xls::TWorkbookImport &x, int row, int count, const QList<int> &cols)
{
    QList<int> xfs;
    for (int col : cols) xfs << x.CellXF(row, col);
    if (count > 1) platform::WaitPump::runAside([&] { x.InsertAndCopyRowsExcept(row, row, row, count - 1, cols); });
    else if (count == 0) x.DeleteRows(row, 1);
    return xfs;
}

// Writes a row from row 10 on, each cell once with its template format.
void writeRow(xls::TWorkbookImport &x, int row, int number, const DetailedToCollectSheet::Row &r,
              const QMap<int, qint64> &cells, const QList<int> &cols, const QList<int> &xfs)
{
    x.SetCellValue(row, 1, double(number), xfs[0]);
    x.SetCellValue(row, 2, r.rol, xfs[1]);
    x.SetCellValue(row, 3, r.name, xfs[2]);
    x.SetCellValue(row, 4, r.cnp, xfs[3]);
    x.SetCellValue(row, 5, r.address, xfs[4]);
    for (qsizetype i = 5; i < cols.size(); ++i) x.SetCellValue(row, cols[i], amountCell(cells, cols[i]), xfs[i]);
}

} // namespace

bool ReportDetailedToCollect(TFInstiintari &w, const CollectionListParams &p)
{
    const QString heading = QStringLiteral("Lista de incasat");
    return RunReport(w, heading, [&](ReportGuard &g) {
        const QDate today = platform::Clock::today();
        const QDate atDate = p.date.isValid() ? p.date : today;
        const QDate yearStart(core::FiscalYear.toInt(), 1, 1);
        QString opText = QStringLiteral("* TOATE *");
        QStringList where;
        if (p.villageChosen() && !p.village.toUpper().contains(QStringLiteral("INDIFERENT")))
            where << QStringLiteral("SATUL=") + db::quote(p.village);
        if (!p.personType().isEmpty()) where << QStringLiteral("TIP=") + db::quote(p.personType());
        if (p.operatorIndex > 0) {
            opText = p.operatorText.isEmpty() ? QStringLiteral("* LIPSA *") : p.operatorText;
            where << QStringLiteral("INDOP=") + db::quote(p.operatorText);
        }
        QStringList select = {QStringLiteral("SELECT IDGOS, ROL, CNP, TIP, CAST(ROL AS FLOAT) AS ROLN, NUMEP, SATUL, "
                                             "STRADA, ADRESA, NOTAX"),
                              QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"))};
        if (!where.isEmpty()) select << QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "));
        select << QStringLiteral("ORDER BY SATUL, ROLN");
        // The progress shows while the taxpayers are read.
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Calculez Lista de incasat..."));
        progress.Bar->setPosition(0);
        progress.ShowProgress();
        db::TQuery q;
        for (const QString &l : select) q.SQL.Add(l);
        q.Open();
        if (q.Eof()) {
            progress.HideProgress();
            TErori::ShowMessageBox(heading,
                                   QStringLiteral("Nu exista nici un ROL in ") + p.village + QStringLiteral("!"),
                                   MsgKind::Error, MsgButton::OK);
            return;
        }
        const QString copy = g.tempFile(QStringLiteral("DeIncas"), QStringLiteral(".xls"));
        progress.Bar->setMaximum(q.RecordCount() / 50);
        TExportXLSModel &xls = OpenReportTemplateAt(copy, QStringLiteral("DEINCASAT"));
        xls::TWorkbookImport &x = xls.XCell;
        const int dataRow = 10, headRow = 7;
        // With no limit, credits and zeros kept, every taxpayer takes a row:
        // a list longer than a sheet is refused before its amounts.
        if (!p.sumLimits && p.withCredits && p.siZero) CheckSheetRows(q.RecordCount(), dataRow, x.MaxRow() - dataRow);
        DetailedToCollectSheet sheet;
        {
            // The rows read are let go before the workbook is built.
            const records::RowsByTaxpayer owed(DataFolderAmountTables(), TaxpayersOf(q));
            int recNo = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString tip = q.FieldByName(QStringLiteral("TIP")).AsString();
                const AmountsAtDate a = ComputeAmountsDue(
                    owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()), tip == QStringLiteral("FIZICA"),
                    atDate, q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"), false);
                sheet.beginRow(q.FieldByName(QStringLiteral("ROL")).AsString(),
                               q.FieldByName(QStringLiteral("NUMEP")).AsString(),
                               q.FieldByName(QStringLiteral("CNP")).AsString(),
                               core::FormatAddress(q.FieldByName(QStringLiteral("STRADA")).AsString(),
                                                   q.FieldByName(QStringLiteral("ADRESA")).AsString()));
                for (const OwedMainTax &m : a.mainTaxes)
                    sheet.setMainTax(m.row.grupa, m.due.ram1, m.due.major, m.due.major1, m.due.cur1, m.due.deplata);
                for (const OwedDebit &d : a.debits)
                    sheet.addDebit(d.row.grupa, d.row.dindata, yearStart, d.due.sumac, d.due.major, d.due.deplata);
                // The fee lines grouped by group name, in its order.
                struct Fee {
                    qint64 rest1 = 0, cur1 = 0;
                };
                QMap<QString, Fee> fees;
                for (const OwedFee &f : a.fees) {
                    const qint64 rest1 = f.due.rest1, cur1 = f.due.cur1;
                    if (cur1 == -rest1) continue;
                    Fee &sum = fees[f.row.grupa];
                    sum.rest1 += rest1;
                    sum.cur1 += cur1;
                }
                for (auto it = fees.begin(); it != fees.end(); ++it) sheet.addFee(it.key(), it->rest1, it->cur1);
                if (++recNo % 50 == 0) progress.StepTo(recNo / 50, progress.Descr->text()); // drawn every 50 ms
                platform::WaitPump::idle();
            }
        }
        q.Close();
        sheet.filter(p);

        xls.SetKeyText(QStringLiteral("[UAT]"), QStringLiteral("U.A.T. ") + TownHallName());
        xls.SetKeyText(QStringLiteral("[Localitatea]"), core::townHallIdentity().locality);
        xls.SetKeyText(QStringLiteral("[IndOp]"), QStringLiteral("Ind.Op. ") + opText);
        xls.SetKeyText(QStringLiteral("[Data]"),
                       QStringLiteral("la data de ") + today.toString(QStringLiteral("dd.MM.yyyy")));
        xls.SetKeyText(QStringLiteral("[User]"), core::userName());

        // Each further group takes a copy of the "Taxa 1" block inserted
        // before it; the template block goes at the end.
        const QStringList others = sheet.otherGroups();
        for (const QString &group : others) {
            x.InsertAndCopyCols(26, 29, 26, 1);
            x.SetCellValue(headRow, 30, group);
        }
        x.DeleteCols(26, 4);
        const int lastCol = sheet.lastCol();
        QList<int> formulaCols = {10, 15, 20, 25};
        for (int i = 0; i < others.size(); ++i) formulaCols << 29 + 4 * i;

        const QList<DetailedToCollectSheet::Row> &rows = sheet.rows();
        const int n = int(rows.size());
        CheckSheetRows(n, dataRow, x.MaxRow() - dataRow);
        // The arrears sheet, copied while the first holds only its template
        // row, so that neither the copy nor its column deletions move the
        // whole list.
        x.InsertAndCopySheets(1, 2, 1);
        x.SetActiveSheet(2);
        x.SetCellValue(4, 4, QStringLiteral("Lista de incasat - Ramasite"));
        x.DeleteCols(8, 2);
        x.DeleteCols(11, 2);
        x.DeleteCols(14, 2);
        x.DeleteCols(17, 2);
        for (int i = 0; i < others.size(); ++i) x.DeleteCols(19 + i, 3);
        const int arrearsLast = sheet.arrearsLastCol();
        QMap<int, qint64> sums;
        QList<std::pair<int, QMap<int, qint64>>> arrears;
        for (int i = 0; i < n; ++i) {
            qint64 total = 0;
            QMap<int, qint64> cells = sheet.arrearsCells(rows[i], total);
            platform::WaitPump::idle();
            if ((!p.withCredits && total < 0) || (!p.siZero && total == 0)) continue;
            for (int col = 6; col <= arrearsLast; ++col) sums[col] += cells.value(col);
            arrears.append({i, std::move(cells)});
        }
        const int kept = int(arrears.size());
        const QList<int> arrearsCols = writtenCols(arrearsLast, {});
        const QList<int> arrearsXfs = copyTemplateRow(x, dataRow, kept, arrearsCols);
        for (int k = 0; k < kept; ++k) {
            writeRow(x, dataRow + k, k + 1, rows[arrears[k].first], arrears[k].second, arrearsCols, arrearsXfs);
            platform::WaitPump::idle();
        }
        const int totalRow = dataRow + kept;
        for (int col = 6; col <= arrearsLast; ++col) x.SetCellValue(totalRow, col, double(sums.value(col)));
        for (int col : ZeroArrearsColumns(sums, 18, arrearsLast)) x.DeleteCols(col, 1);

        x.SetActiveSheet(1);
        const QList<int> cols = writtenCols(lastCol, formulaCols);
        const QList<int> xfs = copyTemplateRow(x, dataRow, n, cols);
        for (int i = 0; i < n; ++i) {
            writeRow(x, dataRow + i, i + 1, rows[i], sheet.sheetCells(rows[i]), cols, xfs);
            platform::WaitPump::idle();
        }
        // Saved while the progress shows, the window answering meanwhile.
        xls.SaveAndOpen();
        progress.HideProgress();
    });
}

} // namespace enforcement::reports
