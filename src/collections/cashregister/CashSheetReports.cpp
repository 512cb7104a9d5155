// The three cash-register reports built cell by cell with the sheet writer.
#include "collections/cashregister/CashSheetReports.h"
#include "collections/cashregister/CashReportLayout.h"
#include "collections/cashregister/CashReportSupport.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Computation.h"
#include "core/TempFiles.h"
#include "data/records/CODCL.h"
#include "data/TableMaintenance.h"
#include "data/records/RowIO.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>

namespace collections {

namespace {

// Builds three workbooks cell by cell: collections per account, the list of issued receipts, and
// compensations. The first and last read the period's lines, derive one block of columns per
// distinct account key, let layOutBlocks assign the columns, and then have writeDocumentRows write
// one row per document while DocumentSums gathers the totals for writeTotals. The receipt list
// instead passes its sums through a work table, Chit.dbf in the program folder, to sort them.
// Sheet holds the writer and its current style; finish must come last, since a Sheet that goes
// without it deletes its file.
const QString Dmy = QStringLiteral("dd.MM.yyyy");

// The writer of one report: its file in Temp, the three fonts, margins and
// an empty header and footer. A report that fails removes its file.
class Sheet {
public:
    explicit Sheet(const QString &prefix)
    {
        w.New();
        // An empty name means that no free one was found, which ends the report before anything is
        // written.
        const QString name = core::TempFileName(prefix, QStringLiteral(".xls"));
        if (name.isEmpty())
            throw platform::PlatformError(QStringLiteral("Nu gasesc un nume liber pentru raportul ") + prefix + "!");
        w.SetFileName(name);
        TgxFont normal; // Font2: index 0
        TgxFont big;    // Font1: index 1
        big.name = QStringLiteral("Arial Black");
        big.size = 12;
        big.bold = true;
        TgxFont bold; // Font3: index 2
        bold.bold = true;
        // The order of these calls gives the indexes that style() takes: 0 normal, 1 large, 2
        // bold. Changing the order changes the look of each cell.
        w.AddFont(&normal);
        w.AddFont(&big);
        w.AddFont(&bold);
        w.SetLeftMargin(0.6);
        w.SetRightMargin(0.4);
        w.SetTopMargin(0.3);
        w.SetBottomMargin(0.4);
        w.SetHeaderText(QString());
        w.SetFooterText(QString());
    }
    ~Sheet()
    {
        // After a successful save m_done is set and the file stays; after an exception anywhere
        // earlier the partial file is removed.
        if (!m_done) QFile::remove(w.FileName());
    }

    // The style stays in force for the cells written next until another call replaces it, so a
    // change of look has to precede its cell. Borders are flags joined with |, and 0 means none.
    void style(int font, TgxExcelAlignment align, TgxExcelBorderSet borders)
    {
        w.SetActiveFont(font);
        w.Alignment = align;
        w.Borders = borders;
    }
    void text(int row, int col, const QString &t) { w.WriteText(row, col, t); }
    void number(int row, int col, qint64 v) { w.WriteNumber(row, col, double(v)); }
    // A number cell, or a blank one for 0.
    void amount(int row, int col, qint64 v)
    {
        // A blank cell still carries the current borders, so the grid stays whole where there is
        // no amount.
        if (v == 0) w.WriteBlank(row, col);
        else number(row, col, v);
    }

    // Rows 1 to 3 and the title in row 5.
    void header(const CashPeriod &p, const QString &title, int titleColumn)
    {
        // Labels use the normal font, while the collector, the period and the title use the large
        // one. An empty collector leaves its cell without text.
        style(0, eaLeft, 0);
        text(1, 1, QStringLiteral("PRIMARIA ") + townHall());
        text(2, 1, QStringLiteral("Casier"));
        text(3, 1, QStringLiteral("Perioada"));
        style(1, eaLeft, 0);
        text(2, 2, p.collector);
        text(3, 2, periodText(p));
        text(5, titleColumn, title);
    }

    // Closes, saves and opens the file.
    QString finish()
    {
        // The writer is closed before saving. The file counts as done as soon as it is saved, so a
        // failure to start the associated program does not delete a complete report.
        w.Close();
        w.SaveToFile();
        m_done = true;
        platform::openWithAssociatedProgram(w.FileName());
        return w.FileName();
    }

    // Public because the reports set column widths and write blank cells on the writer directly.
    TgxSheetWriter w;

private:
    bool m_done = false;
};

// "SERIA NR /dd.MM.yyyy", trimmed, with "O.P. " before a series of "-".
QString documentText(const records::ReceiptLine &l)
{
    // Series "AB", number 15 and 7 March 2024 give "AB 15 /07.03.2024". A missing number leaves
    // its place empty, and trimming removes the leading space of an empty series.
    QString t =
        (l.seria + ' ' + (l.nr ? QString::number(*l.nr) : QString()) + QStringLiteral(" /") + l.datai.toString(Dmy))
            .trimmed();
    // Tested after trimming, so a series of " -" is recognised as well: "- 15 /07.03.2024" becomes
    // "O.P. - 15 /07.03.2024".
    if (t.startsWith('-')) t.prepend(QStringLiteral("O.P. "));
    return t;
}

// The roll, the name and the document of a document's row.
void writeDocumentHeading(Sheet &s, int row, const records::ReceiptLine &l)
{
    // Column 2, the name, is the only bold one, so the style is switched and then switched back
    // for the document.
    s.style(0, eaRight, kAllBorders);
    s.text(row, 1, l.rol);
    s.style(2, eaLeft, kAllBorders);
    s.text(row, 2, l.nume);
    s.style(0, eaRight, kAllBorders);
    s.text(row, 3, documentText(l));
}

// The amounts of one document row, summed per column (two lines of one
// account add up rather than overwrite each other).
struct DocRow {
    // Row 0 means that no document has been started; sheet rows begin at 1.
    int row = 0;
    // Not touched by DocumentSums::add; a report that wants a row total adds to it itself.
    qint64 total = 0;
    QMap<int, qint64> cells;
};

// The running sums of the document rows: the current row's and each
// column's.
struct DocumentSums {
    DocRow doc;
    QMap<int, qint64> columns;
    void add(int col, qint64 v)
    {
        // Each amount is entered twice, for the document and for the whole column. The first map
        // starts afresh with each document, while the second runs to the end of the report.
        doc.cells[col] += v;
        columns[col] += v;
    }
};

// One row per document after row (the lines come ordered by receipt): its
// heading, the amounts addLine adds for each of its lines, and its cells,
// written by writeRow once the document ends. Returns the last row.
template <class AddLine, class WriteRow>
int writeDocumentRows(Sheet &s, int row, const QVector<records::ReceiptLine> &lines, ProgressGuard &progress,
                      DocumentSums &sums, AddLine addLine, WriteRow writeRow)
{
    // Writes the document just completed. On the first line there is none yet, and row 0 tells so.
    // The common style is set here, so writeRow only has to place the numbers.
    const auto flush = [&] {
        if (sums.doc.row == 0) return;
        s.style(0, eaRight, kAllBorders);
        writeRow();
    };
    qint64 previous = 0;
    // Marks that a document has been seen; previous alone could not tell the start from a receipt
    // whose id is 0.
    bool any = false;
    for (const records::ReceiptLine &l : lines) {
        // A change of id starts a new row, so the lines of one receipt have to be adjacent. With
        // row 8 passed in, ids 7, 7, 9 fill rows 9 and 10.
        if (!any || l.idchit != previous) {
            flush();
            // Resets the row, its total and its cells, but leaves the column sums alone.
            sums.doc = DocRow{++row, 0, {}};
            writeDocumentHeading(s, row, l);
            previous = l.idchit;
            any = true;
        }
        addLine(l);
        progress.step();
    }
    // The last document has no following line to trigger its writing. Without any lines this does
    // nothing, and the row returned is the one passed in.
    flush();
    return row;
}

// "Totaluri :" and each column's total from the fourth to lastColumn.
void writeTotals(Sheet &s, int row, const QMap<int, qint64> &columns, int lastColumn)
{
    s.style(0, eaLeft, 0);
    s.text(row, 2, QStringLiteral("Totaluri :"));
    s.style(2, eaRight, kAllBorders);
    // value() gives 0 for a column that received nothing, and number() shows that 0. With
    // lastColumn below 4 only the caption is written.
    for (int c = 4; c <= lastColumn; ++c) s.number(row, c, columns.value(c));
}

} // namespace

QString DocumentsByAccount(const CashPeriod &p)
{
    // The account list: the four assessed taxes' accounts of natural and
    // legal persons, then the other receivables' accounts.
    QVector<AccountEntry> accounts;
    for (int i = 0; i < 4; ++i) {
        // The natural person's account comes before the legal person's for each tax, and this list
        // order decides the order of the blocks on the sheet.
        accounts.append({core::ClassificationCodes::BudgetCode(core::TaxKindNames[i], true), true});
        accounts.append({core::ClassificationCodes::BudgetCode(core::TaxKindNames[i], false), true});
    }
    // Receivables of type "I" are left out, since the assessed taxes were added above. The rest
    // follow by their first account, each giving two entries marked as not assessed.
    for (const records::Receivable &r : records::select<records::Receivable>(
             core::dataFile<records::Receivable>(), QStringLiteral("TIP <> \"I\""), {}, QStringLiteral("CODCLF"))) {
        accounts.append({r.codclf, false});
        accounts.append({r.codclj, false});
    }

    ProgressGuard progress(QStringLiteral("Creez Centralizatorul..."));
    const QVector<records::ReceiptLine> lines =
        periodLines(p, documentKinds(p), true, QStringLiteral("SERIA, NR, CODCLAS"));
    progress.setMaximum(int(lines.size()));

    // One block per (index, account, kind), ordered by index and kind.
    struct Key {
        int index;
        QString account;
        bool assessed;
    };
    QVector<Key> keys;
    for (const records::ReceiptLine &l : lines) {
        // The index counts from 1, hence the - 1 below. An account not in the list has no positive
        // index; it is treated as not assessed and its block sorts ahead of the listed ones.
        const int index = accountIndex(accounts, l.codclas);
        const bool assessed = index > 0 && accounts[index - 1].assessed;
        // Keeps each key once. Going through the lines rather than the account list means that
        // only accounts with collections get columns.
        if (std::none_of(keys.begin(), keys.end(), [&](const Key &k) {
                return k.index == index && k.account == l.codclas && k.assessed == assessed;
            }))
            keys.append({index, l.codclas, assessed});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        // For equal indexes "I" sorts before "T", which puts assessed blocks first. The stable
        // sort leaves the remaining ties in the order met.
        if (a.index != b.index) return a.index < b.index;
        return (a.assessed ? QStringLiteral("I") : QStringLiteral("T"))
               < (b.assessed ? QStringLiteral("I") : QStringLiteral("T"));
    });
    QVector<SheetBlock> blocks;
    for (const Key &k : keys) {
        SheetBlock b;
        b.account = k.account;
        b.assessed = k.assessed;
        blocks.append(b);
    }
    // Gives an assessed block six columns and the others one, and returns the column after the
    // last block. With columns starting at 4, one block of each sort takes 4 to 9 and 10, and the
    // total goes to 11.
    const int totalColumn = layOutBlocks(blocks, 6);

    Sheet s(QStringLiteral("CentrZ"));
    s.w.SetColumnWidth(1, 8);
    s.w.SetColumnWidth(2, 20);
    s.w.SetColumnWidth(3, 28);
    s.header(p, QStringLiteral("CENTRALIZATOR DE INCASARI SI PLATI PE NUMAR DE CONT"), 4);
    // Rows 7 and 8 look like one tall cell: the upper has no bottom border and the lower no top
    // one.
    s.style(0, eaCenter, ebTop | ebLeft | ebRight);
    s.text(7, 1, QStringLiteral("R.O.L."));
    s.text(7, 2, QStringLiteral("Titular"));
    s.text(7, 3, QStringLiteral("Nr.chit."));
    s.style(0, eaCenter, ebBottom | ebLeft | ebRight);
    s.text(8, 1, QStringLiteral(" "));
    s.text(8, 2, QStringLiteral(" "));
    s.text(8, 3, QStringLiteral("Borderou, O.P"));
    for (const SheetBlock &b : blocks) {
        const int c = b.firstColumn;
        if (b.assessed) {
            static const QStringList caps{"Curent", "Bonif.", "Major.", "Ram.", "Major.", "Total."};
            for (int k = 0; k < 6; ++k) {
                s.w.SetColumnWidth(c + k, 6);
                s.style(0, eaCenter, kAllBorders);
                s.text(8, c + k, caps[k]);
                // The six cells above the captions are framed as one wide cell: only the first has
                // a left border and only the last a right one. The account stands in the fourth,
                // and the others are written blank so that their borders appear.
                s.style(0, eaCenter, ebTop | ebBottom | (k == 0 ? ebLeft : 0u) | (k == 5 ? ebRight : 0u));
                if (k == 3) s.text(7, c + k, b.account);
                else s.w.WriteBlank(7, c + k);
            }
        } else {
            s.style(2, eaCenter, kAllBorders);
            s.text(7, c, b.account);
            s.style(0, eaCenter, kAllBorders);
            s.text(8, c, QStringLiteral("F.Debit"));
        }
    }
    s.w.SetColumnWidth(totalColumn, 7);
    s.style(0, eaCenter, ebTop | ebLeft | ebRight);
    s.text(7, totalColumn, QStringLiteral("TOTAL"));
    s.style(0, eaCenter, ebBottom | ebLeft | ebRight);
    s.text(8, totalColumn, QStringLiteral("general"));

    DocumentSums sums;
    // A reference, not a copy: writeDocumentRows assigns a new DocRow to sums.doc for each
    // document, and both lambdas must see the current one.
    DocRow &doc = sums.doc;
    const auto addLine = [&](const records::ReceiptLine &l) {
        // The blocks were built from these same lines, so the account of each line has its block.
        const SheetBlock &b = blocks[blockOfAccount(blocks, l.codclas)];
        const int c = b.firstColumn;
        if (b.assessed) {
            // The six amounts follow the captions of the block: current with deposit, bonus,
            // current penalties, arrears, arrears penalties, total. Current 100, deposit 10 and
            // reduction 5 put 110 in the first column and 5 in the second.
            sums.add(c, l.curent + l.depozit);
            sums.add(c + 1, l.reducere);
            sums.add(c + 2, l.major);
            sums.add(c + 3, l.restanta);
            sums.add(c + 4, l.majorest);
            sums.add(c + 5, l.total);
            doc.total += l.total;
        } else {
            // A single column takes arrears, current and deposit together, and that same sum, not
            // the line's own total, enters the row total. The general total therefore agrees with
            // the columns shown.
            const qint64 v = l.restanta + l.curent + l.depozit;
            sums.add(c, v);
            doc.total += v;
        }
    };
    const auto writeRow = [&] {
        // Every account column is written, also those the document does not touch; they become
        // blank cells with borders.
        for (int c = 4; c < totalColumn; ++c) s.amount(doc.row, c, doc.cells.value(c));
        s.amount(doc.row, totalColumn, doc.total);
        // The general column does not go through add(), so its sum is gathered here, once per
        // document, for writeTotals to print.
        sums.columns[totalColumn] += doc.total;
    };
    // The captions end in row 8, so the first document stands in row 9 and the totals directly
    // below the last one.
    const int row = writeDocumentRows(s, 8, lines, progress, sums, addLine, writeRow);
    writeTotals(s, row + 1, sums.columns, totalColumn);
    return s.finish();
}

QString ClearReceiptsWorkTable()
{
    const QString work = QDir(platform::programFolder()).filePath(QStringLiteral("Chit.dbf"));
    // An empty result means that the table is out of the way; otherwise the path comes back with
    // native separators, and ReceiptsIssued raises WorkFileLocked with it.
    return data::DropWorkTable(work) ? QString() : QDir::toNativeSeparators(work);
}

QString ReceiptsIssued(const CashPeriod &p)
{
    const QString work = QDir(platform::programFolder()).filePath(QStringLiteral("Chit.dbf"));
    // Done before the progress window and the queries, because a leftover table that cannot be
    // dropped would stand in the way of createTable below.
    if (const QString locked = ClearReceiptsWorkTable(); !locked.isEmpty()) throw WorkFileLocked(locked);
    ProgressGuard progress(QStringLiteral("Caut chitantele..."));
    // Fixed to the kinds "C" and "O"; the transfers option is not consulted.
    const Condition c = periodCondition(p, {QStringLiteral("C"), QStringLiteral("O")}, true);
    // A receipt's lines collapse into one row per series, number, date and collector.
    auto sums = openQuery("SELECT SERIA, NR, DATAI, INCANUME, SUM(TOTAL) AS TOT FROM "
                              + db::quote(core::dataFile<records::ReceiptLine>()) + " WHERE " + c.where
                              + " GROUP BY SERIA, NR, DATAI, INCANUME",
                          c.params);
    // The maximum counts the grouped rows, including those with a zero total that are skipped
    // later; the loop steps for these too, so the bar reaches its end.
    progress.setMaximum(sums->RecordCount());
    db::Engine::global().createTable(work, {{"SERIA", 'C', 10, 0},
                                            {"NR", 'N', 11, 0},
                                            {"DATAI", 'D', 8, 0},
                                            {"INCANUME", 'C', 32, 0},
                                            {"TOTAL", 'N', 11, 0}});
    // Removes the work table on each way out from here on. It is declared before the query that
    // reads the table, so that query is destroyed first and no longer holds the file when it is
    // dropped.
    struct Drop {
        QString path;
        ~Drop() { data::DropWorkTable(path); }
    } drop{work};
    QVector<QVector<db::Value>> rows;
    for (sums->First(); !sums->Eof(); sums->Next()) {
        const qint64 tot = sums->FieldByName("TOT").AsInteger();
        // Receipts whose lines add up to 0 do not appear in the list.
        if (tot != 0) {
            // Trimmed and upper-cased before storing, so that the final ORDER BY sorts the cleaned
            // series: "ab" and "AB " end up together. A blank series becomes " - ".
            QString seria = sums->FieldByName("SERIA").AsString().trimmed().toUpper();
            if (seria.isEmpty()) seria = QStringLiteral(" - ");
            rows << QVector<db::Value>{txt(seria), sums->FieldByName("NR").AsValue(),
                                       sums->FieldByName("DATAI").AsValue(), sums->FieldByName("INCANUME").AsValue(),
                                       num(tot)};
        }
        progress.step();
    }
    // Nothing is appended when there are no receipts; the query then reads an empty table, and the
    // list shows only its captions and a total of 0.
    if (!rows.isEmpty()) db::Engine::global().appendRows(work, {"SERIA", "NR", "DATAI", "INCANUME", "TOTAL"}, rows);
    progress.setText(QStringLiteral("Generez lista..."));
    auto list = openQuery("SELECT * FROM " + db::quote(work) + " ORDER BY SERIA, NR");

    Sheet s(QStringLiteral("ListaC"));
    // The collector's column holds a whole name (INCANUME, 32 characters).
    const int widths[] = {8, 12, 13, 13, 32, 12};
    for (int i = 0; i < 6; ++i) s.w.SetColumnWidth(i + 1, widths[i]);
    s.header(p, QStringLiteral("LISTA CHITANTELOR ELIBERATE"), 3);
    s.style(0, eaCenter, kAllBorders);
    const QStringList caps{"Nr.Crt.", "Seria", "Numar", "Data", "Incasator", "Total"};
    for (int i = 0; i < 6; ++i) s.text(7, i + 1, caps[i]);
    // Row 7 holds the captions, so the first receipt goes to row 8 with ordinal 1.
    int row = 7, k = 0;
    qint64 grand = 0;
    for (list->First(); !list->Eof(); list->Next()) {
        ++row;
        ++k;
        const qint64 total = list->FieldByName("TOTAL").AsInteger();
        grand += total;
        // Each cell sets its own style because the alignment changes from column to column and the
        // writer keeps the last one set.
        s.style(2, eaRight, ebBottom);
        s.number(row, 1, k);
        s.style(2, eaLeft, ebBottom);
        s.text(row, 2, list->FieldByName("SERIA").AsString());
        s.style(2, eaRight, ebBottom);
        s.number(row, 3, list->FieldByName("NR").AsInteger());
        s.style(2, eaCenter, ebBottom);
        s.text(row, 4, list->FieldByName("DATAI").AsDateTime().toString(Dmy));
        s.style(2, eaLeft, ebBottom);
        s.text(row, 5, list->FieldByName("INCANUME").AsString());
        s.style(2, eaRight, ebBottom);
        s.number(row, 6, total);
    }
    // Lets go of the work table before the report is saved and Drop removes it.
    list->Close();
    // Leaves one empty row before the total: a last receipt in row 12 puts it in row 14.
    row += 2;
    s.style(1, eaCenter, 0);
    s.text(row, 5, QStringLiteral("TOTAL"));
    s.style(1, eaRight, 0);
    s.number(row, 6, grand);
    return s.finish();
}

QString Compensations(const CashPeriod &p)
{
    ProgressGuard progress(QStringLiteral("Creez Centralizatorul..."));
    // Only documents of kind "N" are read. Ordering by series and number keeps a document's lines
    // together for writeDocumentRows.
    const QVector<records::ReceiptLine> lines =
        periodLines(p, {QStringLiteral("N")}, true, QStringLiteral("SERIA, NR, GRUPA"));
    progress.setMaximum(int(lines.size()));

    // Blocks by (tax index, group, account, person type), ordered by index,
    // group and person type; the assessed taxes (index below 5) take five
    // columns, the others one.
    struct Key {
        int index;
        QString group, account, personType;
    };
    QVector<Key> keys;
    for (const records::ReceiptLine &l : lines) {
        // The person type is part of the key, so one group and account used by both natural and
        // legal persons gets two blocks.
        const Key k{core::TaxKindIndex(l.grupa), l.grupa, l.codclas, l.tipf};
        if (std::none_of(keys.begin(), keys.end(), [&](const Key &o) {
                return o.index == k.index && o.group == k.group && o.account == k.account
                       && o.personType == k.personType;
            }))
            keys.append(k);
    }
    // The account is not compared. Blocks that differ only by account keep the order in which they
    // were met, which the stable sort preserves.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.index != b.index) return a.index < b.index;
        if (a.group != b.group) return a.group < b.group;
        return a.personType < b.personType;
    });
    QVector<SheetBlock> blocks;
    for (const Key &k : keys) {
        SheetBlock b;
        // Cut to 60 characters, and the lookup in addLine cuts the line's group in the same way.
        // The two lengths must stay equal, or a longer group would not find its block.
        b.group = k.group.left(60);
        b.account = k.account;
        b.personType = k.personType;
        b.assessed = k.index < 5;
        blocks.append(b);
    }
    // Assessed blocks take five columns here instead of six, because both kinds of penalties share
    // one. The result is the first column after the blocks; there is no general total, so the last
    // block column is end - 1.
    const int end = layOutBlocks(blocks, 5);
    const int last = end - 1;

    Sheet s(QStringLiteral("Bord"));
    s.w.SetColumnWidth(1, 8);
    s.w.SetColumnWidth(2, 22);
    s.w.SetColumnWidth(3, 24);
    s.header(p, QStringLiteral("CENTRALIZATOR COMPENSARI"), 4);
    // Draws three boxes four rows high: sides on each row, top only on row 7 and bottom only on
    // row 10. Cells without a caption are written blank, otherwise their side borders would be
    // missing.
    for (int r = 7; r <= 10; ++r)
        for (int c = 1; c <= 3; ++c) {
            s.style(0, eaCenter, ebLeft | ebRight | (r == 7 ? ebTop : 0u) | (r == 10 ? ebBottom : 0u));
            const QString t = r == 7 && c == 3   ? QStringLiteral("N.C.")
                              : r == 8 && c == 1 ? QStringLiteral("ROL")
                              : r == 8 && c == 2 ? QStringLiteral("Titular")
                              : r == 8 && c == 3 ? QStringLiteral("Borderou")
                                                 : QString();
            if (t.isEmpty()) s.w.WriteBlank(r, c);
            else s.text(r, c, t);
        }
    for (const SheetBlock &b : blocks) {
        const int c = b.firstColumn;
        // Captions go in row 10, while group, person type and account stand above the third
        // column, the middle of the five, in rows 7 to 9. Any type other than "F" is labelled as a
        // legal person.
        if (b.assessed) {
            static const QStringList caps{"Curent", "Bonif.", "Ram.", "Major.", "Total"};
            for (int k = 0; k < 5; ++k) {
                s.w.SetColumnWidth(c + k, 6);
                s.style(0, eaCenter, kAllBorders);
                s.text(10, c + k, caps[k]);
            }
            s.style(0, eaCenter, 0);
            s.text(7, c + 2, b.group);
            s.text(8, c + 2,
                   b.personType == QLatin1String("F") ? QStringLiteral("persoane fizice")
                                                      : QStringLiteral("persoane juridice"));
            s.style(2, eaCenter, 0);
            s.text(9, c + 2, b.account);
        } else {
            // A single column has no line for the person type, so two such columns of one group
            // may differ only in the account, or not at all in their headings.
            s.w.SetColumnWidth(c, 8);
            s.style(0, eaCenter, 0);
            s.text(7, c, b.group);
            s.style(2, eaCenter, 0);
            s.text(9, c, b.account);
            s.style(0, eaCenter, kAllBorders);
            s.text(10, c, QStringLiteral("F.Debit"));
        }
    }

    DocumentSums sums;
    const auto addLine = [&](const records::ReceiptLine &l) {
        // The block of the line's own group, account and person type.
        const SheetBlock &b = blocks[blockOfGroup(blocks, l.grupa.left(60), l.codclas, l.tipf)];
        const int c = b.firstColumn;
        if (b.assessed) {
            // The order matches the captions: current with deposit, bonus, arrears, penalties,
            // total. Penalties on arrears and on current amounts are joined, so 3 and 4 show as 7.
            sums.add(c, l.curent + l.depozit);
            sums.add(c + 1, l.reducere);
            sums.add(c + 2, l.restanta);
            sums.add(c + 3, l.majorest + l.major);
            sums.add(c + 4, l.total);
        } else {
            sums.add(c, l.restanta + l.curent + l.depozit);
        }
    };
    const auto writeRow = [&] {
        // Goes through the blocks and their widths rather than a fixed column range. Zeros are
        // written as numbers here, unlike in DocumentsByAccount, where they leave blank cells.
        for (const SheetBlock &b : blocks)
            for (int c = b.firstColumn; c < b.firstColumn + b.width; ++c)
                s.number(sums.doc.row, c, sums.doc.cells.value(c));
    };
    // The captions end in row 10, so documents start in row 11. With no lines the totals caption
    // itself takes row 11.
    const int row = writeDocumentRows(s, 10, lines, progress, sums, addLine, writeRow);
    writeTotals(s, row + 1, sums.columns, last);
    return s.finish();
}

} // namespace collections
