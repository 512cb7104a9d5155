// The roll account sheet from the tables and into a workbook.
#include "collections/RollSheetPrint.h"
#include "core/AppState.h"
#include "core/MainActions.h"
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

// Builds one roll's account sheet and writes it into a worksheet. ReadRollSheet loads the records
// stored under one IDGOS, reshapes them into taxes::RollInputs and lets the taxes functions turn
// those into display rows. WriteRollSheetRows then puts the heading, the wrapped land or goods
// summary and the rows at the caller's current row. PrintRolSheet joins the two, and its row
// argument is the cursor that lets several sheets follow one another on the same worksheet.
QString quantity(const Currency &c)
{
    // Trailing zeros go only while a point is left in the text, so "2.5000" becomes "2.5" and
    // "10.0000" becomes "10", not "1".
    QString t = c.toString4();
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t;
}

} // namespace

// Only idgos selects records; rol and locality are copied to the heading unchecked, so the caller
// must pass values that belong together.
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
    // Without a taxpayer row the heading fields stay empty and the sheet is still built from the
    // other tables.
    if (!tp.isEmpty()) {
        s.name = tp[0].numep;
        s.address = core::FormatAddress(tp[0].strada, tp[0].adresa);
        s.code = tp[0].cnp;
        in.noIncrease = tp[0].notax.trimmed() == QLatin1String("DA");
    }
    const QVector<records::ExemptionRow> ex =
        records::select<records::ExemptionRow>(core::dataFile<records::ExemptionRow>(), byGos, key);
    // Only the first exemption row counts, and its second figure is the sum of sccc and scti.
    if (!ex.isEmpty()) in.exemption = {ex[0].scclad, ex[0].sccc + ex[0].scti, ex[0].scte, ex[0].scauto};

    for (const records::BalanceRow &b :
         records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(), byGos, key))
        in.balances.append({b.grupa, b.datori - b.depozi, b.majori});

    const QVector<records::DebtRow> debts =
        records::select<records::DebtRow>(core::dataFile<records::DebtRow>(), byGos, key);
    // Debt rows with the same group, date, number and document merge into one entry. The map also
    // sorts by that key, so in.debts comes out by group, then date.
    QMap<std::tuple<QString, QDate, qint64, QString>, taxes::RollInputs::Debt> grouped;
    for (const records::DebtRow &d : debts) {
        // A missing number takes -1 in the key because the tuple needs a plain value; g.nr still
        // keeps the optional as read.
        taxes::RollInputs::Debt &g = grouped[{d.grupa, d.dindata, d.nr.value_or(-1), d.docjus}];
        g.grupa = d.grupa;
        g.dindata = d.dindata;
        g.nr = d.nr;
        g.docjus = d.docjus;
        g.ts2 += d.suma2;
        g.treduc += d.reduc;
        g.tres += d.restini;
        // Only rows with a positive quantity and a blank document text feed the summary, each as
        // "name = 2.5 unit; ".
        if (d.cant.raw() > 0 && d.docjus.trimmed().isEmpty())
            s.summary += d.denum + QStringLiteral(" = ") + quantity(d.cant) + QStringLiteral(" ") + d.um + QStringLiteral("; ");
    }
    for (const taxes::RollInputs::Debt &g : grouped) in.debts.append(g);

    QVector<records::DebitRow> debits =
        records::select<records::DebitRow>(core::dataFile<records::DebitRow>(), byGos, key);
    // The sort is stable, so debits of the same group and date keep the order in which they were
    // read.
    std::stable_sort(debits.begin(), debits.end(), [](const records::DebitRow &a, const records::DebitRow &b) {
        return a.grupa != b.grupa ? a.grupa < b.grupa : a.dindata < b.dindata;
    });
    for (const records::DebitRow &d : debits) in.debits.append({d.grupa, d.docjus, d.dindata, d.nr, d.sumaini});

    QVector<records::ReceiptLine> lines = records::select<records::ReceiptLine>(
        core::dataFile<records::ReceiptLine>(), QStringLiteral("IDGOS=? AND TOTAL<>0"), key);
    std::stable_sort(lines.begin(), lines.end(), [](const records::ReceiptLine &a, const records::ReceiptLine &b) {
        return a.datai != b.datai ? a.datai < b.datai : a.idchit < b.idchit;
    });
    // A document's amount is its arrears, deposit and current parts added up; both kinds of
    // increase are likewise joined in one figure.
    for (const records::ReceiptLine &l : lines)
        in.documents.append({l.idchit, l.seria, l.nr, l.datai, l.grupa, l.restanta + l.depozit + l.curent, l.reducere,
                             l.major + l.majorest, l.tip});

    s.rows = taxes::RollDisplayRows(taxes::RollRawLines(in), in.fiscalYear);
    return s;
}

// Fills each line greedily, word by word, measuring in the 8-point font set here; a summary entry
// may therefore break at any of its spaces.
QStringList WrapSummary(const QString &summary, int pixels)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    const QFontMetrics m(f);
    QStringList out;
    QString line;
    for (const QString &word : summary.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString next = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The check for an empty line keeps a word wider than the limit whole on a line of its
        // own, with no empty line put before it.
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

void WriteRollSheetRows(TgxSheetWriter &w, const RollSheet &sheet, int &row)
{
    int r = row;
    // Captures r by reference, so each call writes on the row that r has reached by then.
    auto text = [&](int col, const QString &t) { w.WriteText(r, col, t); };
    // Borders, font and alignment are settings of the writer that hold for the cells written after
    // them, so their order among the text calls matters.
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
    for (const QString &l : WrapSummary(sheet.summary)) {
        ++r;
        text(1, l);
    }
    ++r;
    w.SetActiveFont(1);
    // Blank cells are written too, so that the top rule, and the bottom rule of the next row, run
    // unbroken from column 1 to 10.
    w.Borders = ebTop;
    text(1, QStringLiteral("TIP"));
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
        // Skipped before r moves on, so a blank display row leaves no gap in the sheet.
        if (d.blank()) continue;
        ++r;
        w.Alignment = eaLeft;
        if (d.grupa != lastGroup) {
            text(1, d.grupa);
            lastGroup = d.grupa;
        }
        text(4, d.docjus);
        w.Alignment = eaRight;
        int col = 7;
        // The four figures go to columns 7 to 10, under their headings. Text that is empty, zero
        // or not a whole number converts to 0 and leaves its cell unwritten, but the column still
        // advances.
        for (const QString &v : {d.debit, d.credit, d.sold, d.major}) {
            const qint64 n = v.toLongLong();
            if (n != 0) w.WriteNumber(r, col, double(n));
            ++col;
        }
    }
    w.Alignment = eaGeneral;
    // Leaves one empty row before the next sheet: with the last line on row 20, the caller gets
    // 22.
    row = r + 2;
}

void PrintRolSheet(const QString &rol, const QString &locality, qint64 idgos, bool, int &row, TgxSheetWriter *writer)
{
    // Without a writer or with a row below 1, the user gets a message and row stays unchanged.
    if (row >= 1 && writer) {
        WriteRollSheetRows(*writer, ReadRollSheet(rol, locality, idgos), row);
        return;
    }
    core::MainActions::showNotAvailable(QStringLiteral("Pagina de ROL"));
}

} // namespace collections
