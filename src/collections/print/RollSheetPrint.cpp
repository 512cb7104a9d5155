// The roll account sheet from the tables and into a workbook.
#include "collections/print/RollSheetPrint.h"
#include "collections/print/FormPreview.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/ui/Errori.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/layout/TRepGroup.h"
#include <QFile>
#include "core/TextServices.h"
#include "data/records/Chitante.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/ScVeterani.h"
#include "data/records/SoldCalc.h"
#include "platform/Clock.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include <QFont>
#include <QFontMetrics>
#include <QMap>
#include <algorithm>

namespace collections {

namespace {

// Builds the account sheet of one roll and puts it out as worksheet rows or as a report.
// ReadRollSheet collects the tables' records into a RollSheet, which both outputs take as their
// only source; PrintRolSheet chooses between them. The report reads a data set, so
// PrintRollSheetForm first copies the rows into a temporary table. The summary text is wrapped by
// one shared function, which keeps the worksheet and its row count in step. This helper trims a
// quantity for that summary: "2.5000" becomes "2.5" and "3.0000" becomes "3", while "100", having
// no point, keeps its zeros.
QString quantity(const Currency &c)
{
    QString t = c.toString4();
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t;
}

} // namespace

// Every table is read by the same IDGOS; rol and locality are copied as given and not compared
// with the records. If no taxpayer is found, name, address and code stay empty and the sheet is
// still built.
RollSheet ReadRollSheet(const QString &rol, const QString &locality, qint64 idgos)
{
    RollSheet s;
    s.rol = rol;
    s.locality = locality;
    const QVector<db::Value> key{db::Value::fromNumber(double(idgos))};
    const QString byGos = QStringLiteral("IDGOS=?");
    taxes::RollInputs in;
    in.fiscalYear = core::FiscalYear.toInt();
    in.today = platform::Clock::today();

    const QVector<records::TaxpayerRecord> tp =
        records::select<records::TaxpayerRecord>(core::dataFile<records::TaxpayerRecord>(), byGos, key);
    if (!tp.isEmpty()) {
        s.name = tp[0].numep;
        s.address = core::FormatAddress(tp[0].strada, tp[0].adresa);
        s.code = tp[0].cnp;
        // Only "DA" in capitals, with surrounding blanks ignored, sets the flag.
        in.noIncrease = tp[0].notax.trimmed() == QLatin1String("DA");
    }
    const QVector<records::ExemptionRow> ex =
        records::select<records::ExemptionRow>(core::dataFile<records::ExemptionRow>(), byGos, key);
    // Only the first exemption record counts; sccc and scti go in as one combined value.
    if (!ex.isEmpty()) in.exemption = {ex[0].scclad, ex[0].sccc + ex[0].scti, ex[0].scte, ex[0].scauto};

    // Each balance is net of the credit: datori 300 with depozi 50 enters as 250, and majori is
    // passed on separately.
    for (const records::BalanceRow &b :
         records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), byGos, key))
        in.balances.append({b.grupa, b.datori - b.depozi, b.majori});

    const QVector<records::DebtRow> debts =
        records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), byGos, key);
    // Debt lines with the same group, date, number and document merge into one entry with their
    // amounts summed. The map also sorts them by those four in turn, which is the order in.debts
    // receives.
    QMap<std::tuple<QString, QDate, qint64, QString>, taxes::RollInputs::Debt> grouped;
    for (const records::DebtRow &d : debts) {
        // -1 stands for a null number in the key only, since the key needs a plain value; the
        // entry itself keeps the null.
        taxes::RollInputs::Debt &g = grouped[{d.grupa, d.dindata, d.nr.value_or(-1), d.docjus}];
        g.grupa = d.grupa;
        g.dindata = d.dindata;
        g.nr = d.nr;
        g.docjus = d.docjus;
        g.ts2 += d.suma2;
        g.treduc += d.reduc;
        g.tres += d.restini;
        // Lines with a positive quantity and no document make up the summary, one piece per table
        // line and outside the grouping: TEREN, 2.5 and HA give "TEREN = 2.5 HA; ".
        if (d.cant.raw() > 0 && d.docjus.trimmed().isEmpty())
            s.summary +=
                d.denum + QStringLiteral(" = ") + quantity(d.cant) + QStringLiteral(" ") + d.um + QStringLiteral("; ");
    }
    for (const taxes::RollInputs::Debt &g : grouped) in.debts.append(g);

    QVector<records::DebitRow> debits =
        records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), byGos, key);
    // By group, then by date; the stable sort keeps the table's order within one day.
    std::stable_sort(debits.begin(), debits.end(), [](const records::DebitRow &a, const records::DebitRow &b) {
        return a.grupa != b.grupa ? a.grupa < b.grupa : a.dindata < b.dindata;
    });
    for (const records::DebitRow &d : debits) in.debits.append({d.grupa, d.docjus, d.dindata, d.nr, d.sumaini});

    QVector<records::ReceiptLine> lines = records::select<records::ReceiptLine>(
        core::dataFile<records::ReceiptLine>(), QStringLiteral("IDGOS=? AND TOTAL<>0"), key);
    // Receipt lines go by date and then by document, without regard to group, unlike the debits
    // above.
    std::stable_sort(lines.begin(), lines.end(), [](const records::ReceiptLine &a, const records::ReceiptLine &b) {
        return a.datai != b.datai ? a.datai < b.datai : a.idchit < b.idchit;
    });
    // The amount leaves out the increases, which travel in a field of their own: restanta 40,
    // depozit 10 and curent 100 enter as 150, and major + majorest follows the reduction.
    for (const records::ReceiptLine &l : lines)
        in.documents.append({l.idchit, l.seria, l.nr, l.datai, l.grupa, l.restanta + l.depozit + l.curent, l.reducere,
                             l.major + l.majorest, l.tip});

    s.rows = taxes::RollDisplayRows(taxes::RollRawLines(in), in.fiscalYear);
    return s;
}

// Fills each line with as many words as fit. Runs of blanks collapse to one, and an empty summary
// gives an empty list. The font is fixed here, so every caller with the same width gets the same
// line breaks. QFontMetrics needs a running QGuiApplication.
QStringList WrapSummary(const QString &summary, int pixels)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    const QFontMetrics m(f);
    QStringList out;
    QString line;
    for (const QString &word : summary.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString next = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets a word wider than the limit stand alone, unbroken;
        // without it an empty line would be put out before such a word.
        if (!line.isEmpty() && m.horizontalAdvance(next) > pixels) {
            out.append(line);
            line = word;
        } else {
            line = next;
        }
    }
    if (!line.isEmpty()) out.append(line);
    return out;
}

// `row` is the first row to write on entry and the next free place on return. Font, borders and
// alignment are settings of the writer that hold until changed, so the order of assignments and
// writes matters here.
void WriteRollSheetRows(TgxSheetWriter &w, const RollSheet &sheet, int &row)
{
    int r = row;
    // Captures r by reference, so each call writes to the row reached by the latest ++r.
    auto text = [&](int col, const QString &t) { w.WriteText(r, col, t); };
    w.Borders = 0;
    w.SetActiveFont(1);
    w.Alignment = eaLeft;
    text(1, QStringLiteral("Localitatea :  ") + sheet.locality);
    w.Alignment = eaCenter;
    text(10, QStringLiteral("Nr.ROL"));
    ++r;
    w.SetActiveFont(2);
    text(10, QStringLiteral("ROL: ") + sheet.rol);
    ++r;
    w.SetActiveFont(1);
    w.Alignment = eaLeft;
    text(2, QStringLiteral("Contribuabil:"));
    w.SetActiveFont(2);
    text(4, sheet.name + QStringLiteral("        CNP/CUI: ") + sheet.code);
    ++r;
    w.SetActiveFont(1);
    text(2, QStringLiteral("Adresa:"));
    w.SetActiveFont(2);
    text(4, sheet.address);
    w.SetActiveFont(0);
    // Each line advances first and writes after, so an empty summary leaves no gap between the
    // address and the captions.
    for (const QString &l : WrapSummary(sheet.summary)) {
        ++r;
        text(1, l);
    }
    ++r;
    w.SetActiveFont(1);
    w.Borders = ebTop;
    text(1, QStringLiteral("TIP"));
    // The blank cells carry the border across the columns without text, so that it runs unbroken
    // from 1 to 10.
    w.WriteBlank(r, 2);
    w.WriteBlank(r, 3);
    text(4, QStringLiteral("Documentul pe baza caruia"));
    for (int c = 5; c <= 10; ++c) w.WriteBlank(r, c);
    ++r;
    w.Borders = ebBottom;
    text(1, QStringLiteral("IMPOZIT"));
    w.WriteBlank(r, 2);
    w.WriteBlank(r, 3);
    text(4, QStringLiteral("se face debitarea sau incasarea"));
    w.WriteBlank(r, 5);
    w.WriteBlank(r, 6);
    w.Alignment = eaCenter;
    text(7, QStringLiteral("DEBIT"));
    text(8, QStringLiteral("CREDIT"));
    text(9, QStringLiteral("SOLD"));
    text(10, QStringLiteral("MAJ."));
    w.SetActiveFont(0);
    w.Borders = 0;
    QString lastGroup;
    for (const taxes::RollDisplayRow &d : sheet.rows) {
        // Must stay the same test as in RollSheetRowCount, or the count will not match the rows
        // written.
        if (d.blank()) continue;
        ++r;
        w.Alignment = eaLeft;
        // The group's name is written only on the first row of a run of equal groups; a row whose
        // group is empty at the start writes nothing in column 1.
        if (d.grupa != lastGroup) {
            text(1, d.grupa);
            lastGroup = d.grupa;
        }
        text(4, d.docjus);
        w.Alignment = eaRight;
        int col = 7;
        for (const QString &v : {d.debit, d.credit, d.sold, d.major}) {
            // The amounts are texts; an empty or non-numeric one converts to 0, and zeros leave
            // the cell empty. col advances either way, so a credit stays in column 8 when the
            // debit is missing.
            const qint64 n = v.toLongLong();
            if (n != 0) w.WriteNumber(r, col, double(n));
            ++col;
        }
    }
    w.Alignment = eaGeneral;
    // Leaves one empty row after the sheet. Starting at row 1 with two summary lines and three
    // display rows, the last row written is 11 and `row` becomes 13.
    row = r + 2;
}

// Counts the rows WriteRollSheetRows fills, without the empty one after them: two summary lines
// and three display rows give 6 + 2 + 3 = 11. A row added there must be added here.
int RollSheetRowCount(const RollSheet &sheet)
{
    // Four header rows, the summary's lines, two caption rows, the display rows.
    const auto shown =
        std::count_if(sheet.rows.begin(), sheet.rows.end(), [](const taxes::RollDisplayRow &d) { return !d.blank(); });
    return 6 + int(WrapSummary(sheet.summary).size()) + int(shown);
}

namespace {

void exec(const QString &sql, const QVector<db::Value> &params = {})
{
    db::TQuery q;
    q.SQL.SetText(sql);
    for (const db::Value &v : params) q.Params.Add(v);
    q.ExecSQL();
}

// Bounds and heights of the report are passed in tenths of a millimetre, so 4.5 mm becomes 45.
long double mm(double v) { return static_cast<long double>(v * 10); }

// The amount columns of ROLP, in mm from the paper's left edge.
struct AmountColumn {
    // `field` names a column of the temporary table and must match the CREATE TABLE text;
    // `caption` is what the column header prints.
    const char *field, *caption;
    double x;
};
const AmountColumn AmountColumns[] = {
    {"DEBIT", "DEBIT", 130}, {"CREDIT", "CREDIT", 148}, {"SOLD", "SOLD", 166}, {"MAJOR", "MAJORARI", 184}};
// Amounts are 16 mm wide at a step of 18, leaving 2 mm between columns, and the last ends at 200.
// The document text ends at 62 + 66 = 128 mm, 2 mm before DEBIT.
constexpr double AmountWidth = 16, DocX = 62, DocWidth = 66;

} // namespace

// A non-empty pdfPath takes precedence over `preview`. The result is false when the output itself
// fails, after the message box has been shown.
bool PrintRollSheetForm(const RollSheet &sheet, bool preview, const QString &pdfPath)
{
    const QString table = core::TempFileName(QStringLiteral("RolList"), QStringLiteral(".dbf"));
    exec("CREATE TABLE " + db::quote(table)
         + " (POZ DECIMAL(6,0), DINDATA DATE, NRCRT DECIMAL(6,0), LINIA DECIMAL(6,0), GRUPA CHAR(60), DOCJUS CHAR(40),"
           " DEBIT CHAR(7), CREDIT CHAR(7), SOLD CHAR(7), MAJOR CHAR(7))");
    // POZ records the order in which the display rows were given; a table promises no order of its
    // own, so the query below sorts by it. Blank rows are inserted too, unlike in the worksheet.
    int poz = 0;
    for (const taxes::RollDisplayRow &d : sheet.rows)
        exec(
            "INSERT INTO " + db::quote(table)
                + " (POZ, DINDATA, NRCRT, LINIA, GRUPA, DOCJUS, DEBIT, CREDIT, SOLD, MAJOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {db::Value::fromNumber(++poz), db::Value::fromDate(d.dindata), db::Value::fromNumber(d.nrcrt),
             db::Value::fromNumber(d.linia), db::Value::fromText(d.grupa), db::Value::fromText(d.docjus),
             db::Value::fromText(d.debit), db::Value::fromText(d.credit), db::Value::fromText(d.sold),
             db::Value::fromText(d.major)});
    db::TQuery ds;
    ds.SQL.SetText("SELECT * FROM " + db::quote(table) + " ORDER BY POZ");
    ds.Open();

    // Declared after ds, so it is destroyed first, while the data set it points to still exists.
    rep::TReport r;
    r.ShowProgress = false;
    SetFormPreview(r);
    r.ReportTitle = QStringLiteral("Pagina de ROL");
    r.SetUnits(rep::TRepUnit::MM);
    r.Page.SetPaperSize(rep::TRepPaperSize::A4);
    r.Page.SetOrientation(rep::TPrinterOrientation::Portrait);
    for (auto m : {rep::TRepPage::LeftMargin, rep::TRepPage::RightMargin}) r.Page.SetMeasure(m, 0);
    for (auto m : {rep::TRepPage::TopMargin, rep::TRepPage::BottomMargin}) r.Page.SetMeasure(m, 10);
    r.SetDataSet(&ds);

    auto label = [](rep::TRepCustomBand *band, const QString &text, double x, double y, double w, int size, int style,
                    rep::TAlignment align = rep::TAlignment::taLeftJustify) {
        auto *l = band->Add<rep::TRepLabel>();
        l->AutoSize = false;
        l->WordWrap = false;
        l->Transparent = true;
        l->Font.Name = QStringLiteral("Arial");
        l->Font.Size = size;
        l->Font.Style = style;
        l->SetAlignment(align);
        l->SetBounds(mm(x), mm(y), mm(w), mm(5));
        l->SetCaption(text);
        return l;
    };
    const QStringList summary = WrapSummary(sheet.summary);
    rep::TRepBand *title = r.AddNewBand(rep::TRepBandType::rbTitle);
    // 21 mm for the fixed lines plus 3.5 mm for each summary line: four lines give 35 mm, and the
    // memo, starting at 19.5, ends at 33.5.
    title->SetHeight(mm(21 + 3.5 * summary.size()));
    const auto right = rep::TAlignment::taRightJustify;
    label(title, QStringLiteral("Localitatea :  ") + sheet.locality, 10, 0, 120, 10, 0);
    label(title, QStringLiteral("ANUL : ") + core::FiscalYear, 140, 0, 60, 10, canvas::Bold, right);
    label(title, QStringLiteral("Contribuabil :"), 10, 7, 26, 10, 0);
    label(title, sheet.name, 36, 7, 104, 10, canvas::Bold)->Name = QStringLiteral("NumePL");
    label(title, QStringLiteral("ROL: ") + sheet.rol, 140, 7, 60, 10, canvas::Bold, right);
    label(title, QStringLiteral("Adresa"), 10, 13, 26, 10, 0);
    label(title, sheet.address, 36, 13, 104, 10, 0);
    label(title, QStringLiteral("CNP/CUI: ") + sheet.code, 140, 13, 60, 10, 0, right)->Name = QStringLiteral("CNPL");
    auto *avere = title->Add<rep::TRepMemo>();
    avere->Name = QStringLiteral("Avere");
    avere->AutoSize = false;
    avere->Transparent = true;
    avere->Font.Name = QStringLiteral("Arial");
    avere->Font.Size = 8;
    // At least one line high, so that an empty summary does not give the memo a height of zero.
    avere->SetBounds(mm(10), mm(19.5), mm(190), mm(3.5 * qMax(1, int(summary.size()))));
    avere->SetLines(summary);

    rep::TRepBand *head = r.AddNewBand(rep::TRepBandType::rbColumnHeader);
    head->SetHeight(mm(11));
    for (double y : {0.2, 10.5}) {
        auto *line = head->Add<rep::TRepShape>();
        line->Shape = rep::TRepShapeType::rpsHorLine;
        line->SetBounds(mm(10), mm(y), mm(190), mm(0.1));
    }
    label(head, QStringLiteral("TIP"), 10, 0.8, 50, 8, canvas::Bold);
    label(head, QStringLiteral("IMPOZIT"), 10, 5, 50, 8, canvas::Bold);
    label(head, QStringLiteral("Documentul pe baza caruia"), DocX, 0.8, DocWidth, 8, canvas::Bold);
    label(head, QStringLiteral("se face debitarea sau incasarea"), DocX, 5, DocWidth, 8, canvas::Bold);
    for (const AmountColumn &c : AmountColumns)
        label(head, QLatin1String(c.caption), c.x, 3, AmountWidth, 8, canvas::Bold, rep::TAlignment::taCenter);

    auto *group = r.AddBand<rep::TRepGroup>();
    // The group band prints when GRUPA changes from one row to the next, so the rows of a group
    // have to stand together in POZ order.
    group->Expression = QStringLiteral("GRUPA");
    group->SetHeight(mm(5));
    // Binds a text control to one column of the data set; it serves both the group band and the
    // detail band, which prints once per row.
    auto field = [&](rep::TRepCustomBand *band, const char *name, double x, double w, int style, rep::TAlignment a) {
        auto *f = band->Add<rep::TRepDBText>();
        f->AutoSize = false;
        f->Transparent = true;
        f->Font.Name = QStringLiteral("Arial");
        f->Font.Size = 8;
        f->Font.Style = style;
        f->SetAlignment(a);
        f->SetBounds(mm(x), mm(0.5), mm(w), mm(4));
        f->DataSet = &ds;
        f->SetDataField(QLatin1String(name));
    };
    field(group, "GRUPA", 10, 120, canvas::Bold, rep::TAlignment::taLeftJustify);
    rep::TRepBand *detail = r.AddNewBand(rep::TRepBandType::rbDetail);
    detail->SetHeight(mm(4.5));
    field(detail, "DOCJUS", DocX, DocWidth, 0, rep::TAlignment::taLeftJustify);
    for (const AmountColumn &c : AmountColumns) field(detail, c.field, c.x, AmountWidth, 0, right);

    bool ok = true;
    try {
        if (!pdfPath.isEmpty()) {
            rep::TRepPDFDocumentFilter filter(pdfPath);
            r.ExportToFilter(&filter);
        } else if (preview) {
            r.PreviewModal();
        } else {
            r.Print();
        }
    } catch (const std::exception &) {
        TErori::ShowMessageBox(QStringLiteral("Pagina de ROL"),
                               QStringLiteral("Imprimanta nu este pregatita sau nu este instalata!"), MsgKind::Error,
                               MsgButton::OK);
        ok = false;
    }
    // Reached after success and after a caught failure alike. The query and then the engine must
    // let go of the table before the file is removed, since Windows refuses to delete an open
    // file.
    ds.Close();
    db::Engine::global().closeTable(table);
    QFile::remove(table);
    return ok;
}

// Writes into the workbook only with both a writer and a row of at least 1; `preview` is then
// ignored and `row` advances. Otherwise the form is put out and `row` stays as it was, so row 0
// selects the form even when a writer is given.
void PrintRolSheet(const QString &rol, const QString &locality, qint64 idgos, bool preview, int &row,
                   TgxSheetWriter *writer)
{
    const RollSheet sheet = ReadRollSheet(rol, locality, idgos);
    if (row >= 1 && writer) WriteRollSheetRows(*writer, sheet, row);
    else PrintRollSheetForm(sheet, preview);
}

} // namespace collections
