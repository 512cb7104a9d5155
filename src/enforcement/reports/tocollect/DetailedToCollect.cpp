// The detailed list of amounts to collect: each taxpayer's amounts owed at
// the date (ComputeAmountsDue over the selection's rows read once) gathered
// in memory, a few numbers a row, filtered, then the group blocks inserted
// and the rows given to DEINCASAT as bands whose cells are made while the
// workbook is saved; the arrears sheet is a copy of the first, taken before
// its rows are given, with the current columns and the further groups
// without arrears deleted.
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
#include <memory>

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
    if (!m_rows.isEmpty()) m_rows.last().amounts.shrink_to_fit();
    Row r;
    r.rol = rol;
    r.name = name;
    r.cnp = cnp;
    r.address = address;
    m_rows << std::move(r);
}

int DetailedToCollectSheet::groupOf(const QString &group)
{
    if (const int main = mainBlock(group)) return -main;
    const QString key = keyOf(group);
    qsizetype i = m_others.indexOf(key);
    if (i < 0) {
        i = m_others.size();
        m_others << key;
        m_names[key] = group;
    }
    return int(i);
}

qint64 &DetailedToCollectSheet::amount(int group, int offset)
{
    std::vector<Amount> &amounts = m_rows.last().amounts;
    for (Amount &a : amounts)
        if (a.group == group && a.offset == offset) return a.value;
    amounts.push_back({qint16(group), qint16(offset), 0});
    return amounts.back().value;
}

void DetailedToCollectSheet::add(const QString &group, int offset, qint64 amount)
{
    if (amount == 0) return;
    this->amount(groupOf(group), offset) += amount;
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
    const int g = groupOf(group);
    const taxes::DetailedMainTax split = taxes::SplitDetailedMainTax(ram1, major, major1, cur1);
    amount(g, 0) = split.arrears;
    amount(g, 1) = split.arrearsIncrease;
    amount(g, 2) = split.current;
    amount(g, 3) = split.currentIncrease;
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
    for (const Amount &a : r.amounts) {
        const int start = a.group < 0 ? -a.group : FirstOtherCol + 4 * (int(m_others.size()) - 1 - a.group);
        out[start + a.offset] = a.value;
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

// The values of a sheet's rows from row 10 on: the row's number, the
// taxpayer's identity, then the amounts of the columns `amountCols` of the
// first sheet's numbering (of the arrears sheet's with `arrears`), for the
// list's rows `rows` (every row when empty).
class ListRows : public xls::TRowValues {
public:
    ListRows(std::shared_ptr<const DetailedToCollectSheet> sheet, std::vector<int> rows, QList<int> amountCols,
             bool arrears)
        : m_sheet(std::move(sheet)), m_rows(std::move(rows)), m_amountCols(std::move(amountCols)), m_arrears(arrears)
    {
    }
    void Values(int index, QVariantList &out) const override
    {
        const DetailedToCollectSheet::Row &r = m_sheet->rows()[m_rows.empty() ? index : m_rows[size_t(index)]];
        qint64 total = 0;
        const QMap<int, qint64> cells = m_arrears ? m_sheet->arrearsCells(r, total) : m_sheet->sheetCells(r);
        out << double(index + 1) << r.rol << r.name << r.cnp << r.address;
        for (int col : m_amountCols) out << amountCell(cells, col);
    }

private:
    std::shared_ptr<const DetailedToCollectSheet> m_sheet;
    std::vector<int> m_rows;
    QList<int> m_amountCols;
    bool m_arrears;
};

// The template row at row made the first of count rows (count 0: it goes),
// each written in cols with its values from `values` and the template's
// formats; their cells are made while the workbook is saved.
void fillRows(xls::TWorkbookImport &x, int row, int count, const QList<int> &cols,
              std::shared_ptr<const xls::TRowValues> values)
{
    QList<int> xfs;
    for (int col : cols) xfs << x.CellXF(row, col);
    if (count == 0) {
        x.DeleteRows(row, 1);
        return;
    }
    QList<int> every; // the copies take none of the template's cells: the band repeats them
    for (int col = 1; col <= 256; ++col) every << col;
    platform::WaitPump::runAside([&] {
        if (count > 1) x.InsertAndCopyRowsExcept(row, row, row, count - 1, every);
        x.SetRowBand(row, count, cols, xfs, std::move(values));
    });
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
        const auto sheet = std::make_shared<DetailedToCollectSheet>();
        {
            // The rows read are let go before the workbook is built.
            const records::RowsByTaxpayer owed(DataFolderAmountTables(atDate), TaxpayersOf(q));
            int recNo = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                const QString tip = q.FieldByName(QStringLiteral("TIP")).AsString();
                const AmountsAtDate a = ComputeAmountsDue(
                    owed.of(q.FieldByName(QStringLiteral("IDGOS")).AsInteger()), tip == QStringLiteral("FIZICA"),
                    atDate, q.FieldByName(QStringLiteral("NOTAX")).AsString() == QStringLiteral("DA"), false);
                sheet->beginRow(q.FieldByName(QStringLiteral("ROL")).AsString(),
                                q.FieldByName(QStringLiteral("NUMEP")).AsString(),
                                q.FieldByName(QStringLiteral("CNP")).AsString(),
                                core::FormatAddress(q.FieldByName(QStringLiteral("STRADA")).AsString(),
                                                    q.FieldByName(QStringLiteral("ADRESA")).AsString()));
                for (const OwedMainTax &m : a.mainTaxes)
                    sheet->setMainTax(m.row.grupa, m.due.ram1, m.due.recorded, m.due.major1, m.due.cur1, m.due.deplata);
                for (const OwedDebit &d : a.debits)
                    sheet->addDebit(d.row.grupa, d.row.dindata, yearStart, d.due.sumac, d.due.major, d.due.deplata);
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
                for (auto it = fees.begin(); it != fees.end(); ++it) sheet->addFee(it.key(), it->rest1, it->cur1);
                if (++recNo % 50 == 0) progress.StepTo(recNo / 50, progress.Descr->text()); // drawn every 50 ms
                platform::WaitPump::idle();
            }
        }
        q.Close();
        sheet->filter(p);

        xls.SetKeyText(QStringLiteral("[UAT]"), QStringLiteral("U.A.T. ") + TownHallName());
        xls.SetKeyText(QStringLiteral("[Localitatea]"), core::townHallIdentity().locality);
        xls.SetKeyText(QStringLiteral("[IndOp]"), QStringLiteral("Ind.Op. ") + opText);
        xls.SetKeyText(QStringLiteral("[Data]"),
                       QStringLiteral("la data de ") + today.toString(QStringLiteral("dd.MM.yyyy")));
        xls.SetKeyText(QStringLiteral("[User]"), core::userName());

        // Each further group takes a copy of the "Taxa 1" block inserted
        // before it; the template block goes at the end.
        const QStringList others = sheet->otherGroups();
        for (const QString &group : others) {
            x.InsertAndCopyCols(26, 29, 26, 1);
            x.SetCellValue(headRow, 30, group);
        }
        x.DeleteCols(26, 4);
        const int lastCol = sheet->lastCol();
        QList<int> formulaCols = {10, 15, 20, 25};
        for (int i = 0; i < others.size(); ++i) formulaCols << 29 + 4 * i;

        const QList<DetailedToCollectSheet::Row> &rows = sheet->rows();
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
        const int arrearsLast = sheet->arrearsLastCol();
        QMap<int, qint64> sums;
        std::vector<int> arrears; // the rows the arrears sheet keeps
        for (int i = 0; i < n; ++i) {
            qint64 total = 0;
            const QMap<int, qint64> cells = sheet->arrearsCells(rows[i], total);
            platform::WaitPump::idle();
            if ((!p.withCredits && total < 0) || (!p.siZero && total == 0)) continue;
            for (int col = 6; col <= arrearsLast; ++col) sums[col] += cells.value(col);
            arrears.push_back(i);
        }
        const int kept = int(arrears.size());
        // The further groups without arrears go before the rows are given,
        // each later column moving left past those gone before it.
        const QList<int> zero = ZeroArrearsColumns(sums, 18, arrearsLast);
        for (int col : zero) x.DeleteCols(col, 1);
        QList<int> arrearsAmounts, arrearsCols = {1, 2, 3, 4, 5};
        for (int col = 6; col <= arrearsLast; ++col) {
            if (zero.contains(col)) continue;
            arrearsAmounts << col;
            arrearsCols << col - int(std::count_if(zero.begin(), zero.end(), [&](int z) { return z < col; }));
        }
        fillRows(x, dataRow, kept, arrearsCols,
                 std::make_shared<ListRows>(sheet, std::move(arrears), arrearsAmounts, true));
        const int totalRow = dataRow + kept;
        for (qsizetype k = 0; k < arrearsAmounts.size(); ++k)
            x.SetCellValue(totalRow, arrearsCols[k + 5], double(sums.value(arrearsAmounts[k])));

        x.SetActiveSheet(1);
        const QList<int> cols = writtenCols(lastCol, formulaCols);
        fillRows(x, dataRow, n, cols, std::make_shared<ListRows>(sheet, std::vector<int>(), cols.mid(5), false));
        // Saved while the progress shows, the window answering meanwhile.
        xls.SaveAndOpen();
        progress.HideProgress();
    });
}

} // namespace enforcement::reports
