// The two slip reports: the lines gathered into the scratch table Union, the
// groups numbered in name order, then one sheet row per key (taxpayer, or
// slip and date) with a column per group and a total, written by XLS1.
// A cell into which several lines fall shows their sum, so that every row's
// cells add up to its total.
#include "enforcement/reports/slips/SlipReports.h"
#include "core/ui/Contor.h"
#include "enforcement/ReportGuard.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/ReportWorkbook.h"
#include "platform/ShellOpen.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "widgets/StepProgressBar.h"
#include <QFile>
#include <QLabel>
#include <QMap>
#include <cstdlib>

namespace enforcement::reports {

namespace {

// Writes two cross tables of amounts to a fresh workbook: keys down the side, groups across,
// totals on the right and at the bottom. Each report gathers lines into a scratch table, reads the
// distinct groups from it to fix the columns, prepares the book with startBook, then feeds the
// sorted lines to a SlipSheet. SlipSheet gathers the lines of one key and writes the row when the
// key changes, so equal keys must arrive next to each other and finish must follow the last line.
struct Cell {
    // Ignored when number is set; when empty, the cell is written as a blank that still carries
    // its borders.
    QString text;
    bool number = false;
    double value = 0;
    TgxExcelBorderSet borders = 0;
    TgxExcelAlignment align = eaGeneral;
    // Index of a font added in startBook, where three are added, so 0 to 2.
    int font = 0;
};

// The layout the two reports share, with what differs between them.
struct SlipLayout {
    // Their count decides where the group columns begin, so heading6 and heading7 need an entry
    // for each width.
    QList<int> widths;                 // of the fixed columns
    QStringList heading6, heading7;    // fixed headings of rows 6 and 7
    QList<QPair<QString, int>> titles; // (text, row) in column 2, font 2
    bool list = false;                 // the slip list (a "DATA" column)
};

// Call header once, then line for each record, then finish. The writer is held by reference and
// must outlive the sheet; layout and groups are copied.
class SlipSheet {
public:
    SlipSheet(TgxSheetWriter &xls, const SlipLayout &layout, const QStringList &groups)
        : m_xls(xls), m_layout(layout), m_groups(groups), m_offset(int(layout.widths.size())),
          m_totals(groups.size(), 0)
    {
    }

    int groupColumn(const QString &group) const { return m_offset + int(m_groups.indexOf(group)) + 1; }
    int totalColumn() const { return m_offset + int(m_groups.size()) + 1; }

    void header(const QString &townHall)
    {
        m_xls.SetActiveFont(0);
        m_xls.Alignment = eaLeft;
        m_xls.Borders = 0;
        m_xls.WriteText(1, 1, QStringLiteral("Primaria ") + townHall);
        m_xls.SetActiveFont(2);
        for (const auto &t : m_layout.titles) m_xls.WriteText(t.second, 2, t.first);

        const int g = int(m_groups.size());
        // Cells are collected by column number first, so a later assignment to the same column
        // replaces the earlier cell; some steps below depend on this.
        QMap<int, Cell> six, seven;
        for (int c = 0; c < m_offset; ++c) {
            six[c + 1] = {m_layout.heading6[c], false, 0, ebTop | ebLeft | ebRight, eaCenter, 1};
            seven[c + 1] = {m_layout.heading7[c], false, 0, ebBottom | ebLeft | ebRight, eaCenter, 1};
        }
        for (int k = 1; k <= g; ++k) {
            TgxExcelBorderSet b = ebTop;
            if (k == g) b |= ebRight;
            else if (k == 1) b |= ebLeft;
            six[m_offset + k] = {QStringLiteral(" "), false, 0, b, eaCenter, 1};
            seven[m_offset + k] = {m_groups[k - 1], false, 0, kAllBorders, eaCenter, 0};
        }
        six[totalColumn()] = {QStringLiteral("TOTAL"), false, 0, ebTop | ebLeft | ebRight, eaCenter, 1};
        // Placed after the loop to overwrite one of its blanks: with 5 groups it falls on the
        // third, as 5 / 2 + 1 = 3. With no groups that column would be the total's, hence the
        // test.
        if (g > 0) six[m_offset + g / 2 + 1] = {QStringLiteral("S U M A"), false, 0, ebTop, eaCenter, 1};
        seven[totalColumn()] = {QStringLiteral(" "), false, 0, ebBottom | ebLeft | ebRight, eaCenter, 0};
        if (m_layout.list) seven[3] = {QStringLiteral(" "), false, 0, ebBottom | ebLeft | ebRight, eaCenter, 0};
        write(6, six);
        write(7, seven);
        m_row = 7;
    }

    // A line of the current key; starts a new row when the key changes.
    void line(const QString &key, const QMap<int, Cell> &fixed, const QString &group, double amount)
    {
        // A change of key ends the previous row: flush must run before m_row, m_key and the sums
        // are reset, as it writes from them.
        if (key != m_key) {
            flush();
            ++m_row;
            // Counts one row more than this one, leaving room for the total row finish adds.
            CheckSheetRows(m_row + 1);
            m_key = key;
            // Taken from the first line of a key; later lines add only their amounts.
            m_fixed = fixed;
            m_amounts.clear();
            m_rowSum = 0;
        }
        // The index would be -1 for an unknown group, and m_totals is indexed by it, so the group
        // list has to be read from the same table as the lines.
        const int k = int(m_groups.indexOf(group));
        // The map creates a missing entry as 0, so several lines in one cell add up: 40 and 60
        // give 100.
        m_amounts[k] += amount;
        m_totals[k] += amount;
        m_rowSum += amount;
    }

    void finish()
    {
        // The last key has no successor to trigger its write. Without any line this does nothing
        // and the total row lands on row 8.
        flush();
        ++m_row;
        QMap<int, Cell> total;
        total[1] = {QString(), false, 0, ebBottom, eaLeft, 1};
        total[2] = {QStringLiteral("TOTAL"), false, 0, ebBottom, eaLeft, 1};
        if (m_layout.list) total[3] = {QString(), false, 0, ebBottom, eaLeft, 1};
        double all = 0;
        for (int k = 0; k < m_groups.size(); ++k) {
            total[m_offset + k + 1] = {QString(), true, m_totals[k], ebBottom, eaRight, 1};
            all += m_totals[k];
        }
        total[totalColumn()] = {QString(), true, all, ebBottom, eaRight, 1};
        write(m_row, total);
    }

private:
    void flush()
    {
        // m_key is null until the first line, when there is no row to write yet.
        if (m_key.isNull()) return;
        QMap<int, Cell> cells;
        // Three layers in order: bordered blanks up to the column before the total, then the fixed
        // cells, then the amounts. Swapping them would let blanks wipe out values.
        for (int c = 1; c < totalColumn(); ++c) cells[c] = {QString(), false, 0, ebBottom, eaGeneral, 0};
        for (auto it = m_fixed.begin(); it != m_fixed.end(); ++it) cells[it.key()] = it.value();
        for (auto it = m_amounts.begin(); it != m_amounts.end(); ++it)
            cells[m_offset + it.key() + 1] = {QString(), true, it.value(), ebBottom, eaRight, 0};
        // A row whose amounts cancel out to 0 gets no total cell.
        if (m_rowSum != 0) cells[totalColumn()] = {QString(), true, m_rowSum, ebBottom, eaRight, 1};
        write(m_row, cells);
    }

    void write(int row, const QMap<int, Cell> &cells)
    {
        // Font, borders and alignment are set on the writer, not passed with the cell, so they are
        // set again before each write.
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const Cell &c = it.value();
            m_xls.SetActiveFont(c.font);
            m_xls.Borders = c.borders;
            m_xls.Alignment = c.align;
            if (c.number) m_xls.WriteNumber(row, it.key(), c.value);
            else if (c.text.isEmpty()) m_xls.WriteBlank(row, it.key());
            else m_xls.WriteText(row, it.key(), c.text);
        }
    }

    TgxSheetWriter &m_xls;
    SlipLayout m_layout;
    QStringList m_groups;
    int m_offset;
    // Column sums over the whole sheet, indexed by group, whereas m_amounts and m_rowSum restart
    // with each key.
    QVector<double> m_totals;
    int m_row = 7;
    QString m_key;
    QMap<int, Cell> m_fixed;
    QMap<int, double> m_amounts;
    double m_rowSum = 0;
};

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// Starts the workbook: fonts, margins, empty header and footer, widths.
void startBook(TgxSheetWriter &xls, TFInstiintari &w, const QString &file, const SlipLayout &layout, int groups)
{
    xls.New();
    xls.SetFileName(file);
    xls.AddFont(w.Font1);
    xls.AddFont(w.Font2);
    xls.AddFont(w.Font3);
    xls.SetLeftMargin(0.6);
    xls.SetRightMargin(0.4);
    xls.SetTopMargin(0.3);
    xls.SetBottomMargin(0.4);
    xls.SetHeaderText(QString());
    xls.SetFooterText(QString());
    // Sheet columns count from 1 and the list from 0, hence c + 1. The group columns follow at
    // width 9, while the total column is given no width here.
    for (int c = 0; c < layout.widths.size(); ++c) xls.SetColumnWidth(c + 1, layout.widths[c]);
    for (int k = 1; k <= groups; ++k) xls.SetColumnWidth(int(layout.widths.size()) + k, 9);
}

// Gives the group names once each in name order. That order becomes the column order, so this must
// run after both INSERTs and before the sheet is built.
QStringList groupsOf(TFInstiintari &w, const QString &union_)
{
    db::TQuery groupRows;
    w.Open(groupRows, {QStringLiteral("SELECT DISTINCT GRUPA FROM ") + TFInstiintari::Quoted(union_),
                       QStringLiteral("ORDER BY GRUPA")});
    QStringList groups;
    for (groupRows.First(); !groupRows.Eof(); groupRows.Next())
        groups << groupRows.FieldByName(QStringLiteral("GRUPA")).AsString();
    groupRows.Close();
    return groups;
}

void saveAndOpen(TgxSheetWriter &xls, ReportGuard &g)
{
    // Close ends the writing before the save. The file is handed to g.keep before it is opened,
    // since its name came from g.tempFile.
    xls.Close();
    xls.SaveToFile();
    g.keep(xls.FileName());
    platform::openWithAssociatedProgram(xls.FileName());
}

} // namespace

// Collects the lines of one slip from Datorii and Debit, either increases or decreases, and writes
// them by taxpayer. Both statements insert into the same columns and share the number condition,
// the grouping and the parameters.
bool ReportSlipList(TFInstiintari &w, const SlipChoice &slip)
{
    return RunReport(w, QStringLiteral("Lista borderouri"), [&](ReportGuard &g) {
        const QString union_ = g.scratchName(QStringLiteral("Union"));
        const QString book = g.tempFile(QStringLiteral("Borderou"), QStringLiteral(".xls"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Prelucrare date ..."));
        progress.ShowProgress();
        const QString u = TFInstiintari::Quoted(union_);
        // Sums sized for any slip.
        w.CreateTable(union_, QStringLiteral("IDGOS DECIMAL(10,0), ROL CHAR(9), DINDATA DATE, NUMEP CHAR(40), "
                                             "GRUPA CHAR(60), SUMA DECIMAL(12,0)"));
        const bool debit = slip.type == QLatin1String("BD");
        const bool blank = slip.number.trimmed().isEmpty();
        QVector<db::Value> params;
        // A blank number selects lines whose NR is null and adds no parameter. Otherwise the
        // number is bound first, as its question mark stands before the two dates in both
        // statements; text that is no number becomes 0.
        QString number = QStringLiteral("A.NR IS NULL");
        if (!blank) {
            number = QStringLiteral("A.NR=?");
            params << db::Value::fromNumber(slip.number.trimmed().toDouble());
        }
        params << db::Value::fromDate(slip.from) << db::Value::fromDate(slip.to);
        const QString into =
            QStringLiteral("INSERT INTO ") + u + QStringLiteral(" (IDGOS, ROL, DINDATA, NUMEP, GRUPA, SUMA)");
        const QString gospodar = TFInstiintari::DataTable(QStringLiteral("Gospodar.dbf"));
        const QString group = QStringLiteral("GROUP BY A.IDGOS, G.ROL, G.NUMEP, A.GRUPA, A.DINDATA");
        // COALESCE lets a line with one null part count with the other: RESTINI null and SUMA2 80
        // give 80.
        w.Exec({into,
                QStringLiteral("SELECT A.IDGOS, G.ROL, A.DINDATA, G.NUMEP, A.GRUPA, ")
                    + (debit ? QStringLiteral("SUM(COALESCE(A.RESTINI,0)+COALESCE(A.SUMA2,0))")
                             : QStringLiteral("SUM(A.REDUC)")),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf"))
                    + QStringLiteral(" A, ") + gospodar + QStringLiteral(" G"),
                QStringLiteral("WHERE A.IDGOS=G.IDGOS AND A.TIP=\"M\" AND ") + number,
                debit ? QStringLiteral("AND (A.RESTINI>0 OR A.SUMA2>0)") : QStringLiteral("AND A.REDUC>0"),
                QStringLiteral("AND A.DINDATA>=? AND A.DINDATA<=?"), group},
               params);
        progress.StepIt();
        // Vanzare and Reducere count as decreases here and other categories as increases, so a
        // Debit line does not appear on both kinds of slip.
        w.Exec({into, QStringLiteral("SELECT A.IDGOS, G.ROL, A.DINDATA, G.NUMEP, A.GRUPA, SUM(A.SUMAINI)"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Debit.dbf")) + QStringLiteral(" A, ")
                    + gospodar + QStringLiteral(" G"),
                QStringLiteral("WHERE A.IDGOS=G.IDGOS AND ") + number,
                debit ? QStringLiteral("AND A.CATEG<>\"Vanzare\" AND A.CATEG<>\"Reducere\"")
                      : QStringLiteral("AND (A.CATEG=\"Vanzare\" OR A.CATEG=\"Reducere\")"),
                QStringLiteral("AND A.DINDATA>=? AND A.DINDATA<=?"), group},
               params);
        progress.HideProgress();

        const QStringList groups = groupsOf(w, union_);
        SlipLayout layout;
        layout.list = true;
        layout.widths = {7, 26, 12};
        layout.heading6 = {QStringLiteral("NR"), QStringLiteral(" "), QStringLiteral("DATA")};
        layout.heading7 = {QStringLiteral("ROL"), QStringLiteral("NUMELE SI PRENUMELE"), QStringLiteral(" ")};
        layout.titles = {{debit ? QStringLiteral("BORDEROU DE DEBITE") : QStringLiteral("BORDEROU DE SCADERI"), 3},
                         {QStringLiteral("Nr.") + slip.number, 4}};
        startBook(w.XLS1, w, book, layout, int(groups.size()));
        SlipSheet sheet(w.XLS1, layout, groups);
        sheet.header(TownHallName());
        db::TQuery slipLines;
        w.Open(slipLines, {QStringLiteral("SELECT * FROM ") + u, QStringLiteral("ORDER BY NUMEP")});
        for (slipLines.First(); !slipLines.Eof(); slipLines.Next()) {
            const QString key = slipLines.FieldByName(QStringLiteral("IDGOS")).AsString();
            QMap<int, Cell> fixed;
            fixed[1] = {slipLines.FieldByName(QStringLiteral("ROL")).AsString(), false, 0, ebBottom, eaRight, 0};
            fixed[2] = {slipLines.FieldByName(QStringLiteral("NUMEP")).AsString(), false, 0, ebBottom, eaLeft, 0};
            fixed[3] = {dateText(slipLines.FieldByName(QStringLiteral("DINDATA")).AsDateTime()),
                        false,
                        0,
                        ebBottom,
                        eaCenter,
                        0};
            // The absolute value makes each amount positive whatever its stored sign: -50 is added
            // as 50.
            sheet.line(key, fixed, slipLines.FieldByName(QStringLiteral("GRUPA")).AsString(),
                       std::abs(slipLines.FieldByName(QStringLiteral("SUMA")).AsFloat()));
        }
        slipLines.Close();
        sheet.finish();
        saveAndOpen(w.XLS1, g);
    });
}

// Covers the slips of a whole period, with one row per number and date. No taxpayer is shown, so
// Gospodar is not joined.
bool ReportSlipSummary(TFInstiintari &w, const QDate &from, const QDate &to)
{
    return RunReport(w, QStringLiteral("Centralizator"), [&](ReportGuard &g) {
        const QString union_ = g.scratchName(QStringLiteral("Union"));
        const QString book = g.tempFile(QStringLiteral("Borderou"), QStringLiteral(".xls"));
        TContor &progress = TContor::instance();
        progress.Descr->setText(QStringLiteral("Prelucrare date ..."));
        progress.ShowProgress();
        const QString u = TFInstiintari::Quoted(union_);
        w.CreateTable(union_, QStringLiteral("DINDATA DATE, NR DECIMAL(10,0), GRUPA CHAR(60), SUMA DECIMAL(12,0)"));
        const QVector<db::Value> period = {db::Value::fromDate(from), db::Value::fromDate(to)};
        const QString into = QStringLiteral("INSERT INTO ") + u + QStringLiteral(" (DINDATA, NR, GRUPA, SUMA)");
        // A line without a group is skipped; the rest of the period is read.
        w.Exec({into, QStringLiteral("SELECT DINDATA, NR, GRUPA, SUM(COALESCE(RESTINI,0)+COALESCE(SUMA2,0))"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Datorii.dbf")),
                QStringLiteral("WHERE TIP=\"M\" AND (RESTINI>0 OR SUMA2>0) AND GRUPA<>\"\""),
                QStringLiteral("AND DINDATA>=? AND DINDATA<=?"), QStringLiteral("GROUP BY DINDATA, NR, GRUPA")},
               period);
        progress.StepIt();
        w.Exec({into, QStringLiteral("SELECT DINDATA, NR, GRUPA, SUM(SUMAINI)"),
                QStringLiteral("FROM ") + TFInstiintari::DataTable(QStringLiteral("Debit.dbf")),
                QStringLiteral("WHERE DINDATA>=? AND DINDATA<=?"), QStringLiteral("GROUP BY DINDATA, NR, GRUPA")},
               period);
        progress.HideProgress();

        const QStringList groups = groupsOf(w, union_);
        SlipLayout layout;
        layout.widths = {6, 18};
        layout.heading6 = {QStringLiteral("Nr."), QStringLiteral(" ")};
        layout.heading7 = {QStringLiteral("crt."), QStringLiteral("Borderou")};
        layout.titles = {
            {QStringLiteral("BORDEROU CENTRALIZATOR ") + dateText(from) + QStringLiteral(" - ") + dateText(to), 3}};
        startBook(w.XLS1, w, book, layout, int(groups.size()));
        SlipSheet sheet(w.XLS1, layout, groups);
        sheet.header(TownHallName());
        db::TQuery slipLines;
        // Brings the lines with the same number and date together, as the key needs.
        w.Open(slipLines, {QStringLiteral("SELECT * FROM ") + u, QStringLiteral("ORDER BY DINDATA, NR")});
        int running = 0;
        QString previous;
        for (slipLines.First(); !slipLines.Eof(); slipLines.Next()) {
            // Serves as both the row key and the text of column 2: number 12 on 5 March 2024 gives
            // "12 / 05.03.2024".
            const QString key = slipLines.FieldByName(QStringLiteral("NR")).AsString().trimmed() + QStringLiteral(" / ")
                                + dateText(slipLines.FieldByName(QStringLiteral("DINDATA")).AsDateTime());
            // Uses the same test as SlipSheet::line, so the running number matches the rows.
            // previous starts null and a key holds " / ", so the first line gives 1; three lines
            // with keys A, A, B get 1, 1, 2.
            if (key != previous) ++running;
            previous = key;
            QMap<int, Cell> fixed;
            fixed[1] = {QString(), true, double(running), ebBottom, eaRight, 0};
            fixed[2] = {key, false, 0, ebBottom, eaRight, 0};
            sheet.line(key, fixed, slipLines.FieldByName(QStringLiteral("GRUPA")).AsString(),
                       slipLines.FieldByName(QStringLiteral("SUMA")).AsFloat());
        }
        slipLines.Close();
        sheet.finish();
        saveAndOpen(w.XLS1, g);
    });
}

} // namespace enforcement::reports
