// XLS output of the grid export through the simple sheet writer: fonts,
// margins, header and footer, captions in font 1, data in font 2, numbers
// recognised in the display texts while codes stay text.
#include "spreadsheet/export/ExportFormats.h"
#include "spreadsheet/writer/TgxSheetWriter.h"

namespace {

bool isDigit(QChar c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, "." as decimal point, optional exponent.
bool readDecimal(const QString &text, double *value)
{
    const QString t = text.trimmed();
    qsizetype i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        qsizetype exp = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++exp;
        }
        if (exp == 0) return false;
    }
    if (i != n) return false;
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

// A hexadecimal integer written "$1F" or "0x1F".
bool readInteger(const QString &text, qint64 *value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove(0, 1);
    }
    if (t.startsWith('$')) t.remove(0, 1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t.remove(0, 2);
    else return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 16);
    if (!ok || t.startsWith('+') || t.startsWith('-') || v > 0xFFFFFFFFLL) return false;
    *value = negative ? -v : v;
    return true;
}

// Texts that look like numbers but are codes: a leading zero before
// another digit (roll numbers "00123") or a long run of digits (personal
// codes); as numbers they would lose their zeros or their digits.
bool looksLikeCode(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = (!t.isEmpty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i + 1 < t.size() && t[i] == '0' && isDigit(t[i + 1])) return true;
    if (t.size() < 12) return false;
    for (QChar c : t)
        if (!isDigit(c)) return false;
    return true;
}

} // namespace

void XlsExportFormat::start()
{
    TgxSheetWriter &w = x.SheetWriter();
    const TgxExcelOptions &o = x.EXCEL;
    w.MoveAfterEnter = maRight;
    w.SetColumn(1);
    w.SetRow(1);
    w.Borders = 0;
    w.Alignment = eaGeneral;
    static const TgxBIFFVersion kBiff[] = {bvBIFF2, bvBIFF3, bvBIFF4, bvBIFF5};
    w.SetBIFF(kBiff[o.ExcelVersion]);
    w.New();
    w.AddFont(&o.DefaultFont);
    w.AddFont(&o.HeaderFont);
    w.AddFont(&o.TableFont);
    if (!o.Header.isEmpty()) w.SetHeaderText(o.Header);
    if (!o.Footer.isEmpty()) w.SetFooterText(o.Footer);
    if (o.Options & reSetMargins) {
        w.SetLeftMargin(o.LeftMargin);
        w.SetBottomMargin(o.BottomMargin);
        w.SetTopMargin(o.TopMargin);
        w.SetRightMargin(o.RightMargin);
    }
    if (o.Options & reSetColumnWidths) w.SetColumnRangeWidth(1, 0, o.ColumnWidth);
}

void XlsExportFormat::headerText(const QStringList &lines)
{
    TgxSheetWriter &w = x.SheetWriter();
    x.OutputLines() += lines;
    w.MoveAfterEnter = maDown;
    w.SetActiveFont(0);
    w.Borders = 0;
    for (const QString &l : lines) w.WriteValue(l);
    if (!lines.isEmpty()) w.WriteBlankAtCursor();
    w.MoveAfterEnter = maRight;
}

void XlsExportFormat::cell(const ExportCell &c, bool caption)
{
    TgxSheetWriter &w = x.SheetWriter();
    switch (c.align) {
    case alLeft: w.Alignment = eaLeft; break;
    case alRight: w.Alignment = eaRight; break;
    case alCenter: w.Alignment = eaCenter; break;
    case alNone: w.Alignment = eaGeneral; break;
    }
    w.Borders = (x.EXCEL.Options & reUseBorders) ? kAllBorders : 0;
    double number = 0;
    qint64 integer = 0;
    if (caption || (x.EXCEL.Options & reCellsAsText) || c.textField || looksLikeCode(c.text))
        w.WriteTextAtCursor(c.text);
    else if (readDecimal(c.text, &number)) w.WriteNumberAtCursor(number);
    else if (readInteger(c.text, &integer)) w.WriteIntegerAtCursor(integer);
    else w.WriteTextAtCursor(c.text);
    w.Alignment = eaGeneral;
}

void XlsExportFormat::captionRow(const ExportRow &row)
{
    TgxSheetWriter &w = x.SheetWriter();
    w.SetActiveFont(1);
    if (row.rowNumbers) w.WriteBlankAtCursor();
    for (const ExportCell &c : row.cells) cell(c, true);
}

void XlsExportFormat::dataRow(const ExportRow &row)
{
    TgxSheetWriter &w = x.SheetWriter();
    w.SetActiveFont(2);
    if (row.rowNumbers) {
        bool ok = false;
        const qint64 n = row.rowNumber.toLongLong(&ok);
        if (!(x.EXCEL.Options & reCellsAsText) && ok) w.WriteIntegerAtCursor(n);
        else w.WriteTextAtCursor(row.rowNumber);
    }
    for (const ExportCell &c : row.cells) cell(c, false);
}

void XlsExportFormat::footer(const QStringList &lines, const QString &)
{
    TgxSheetWriter &w = x.SheetWriter();
    w.SetRow(w.Row() + 2);
    w.MoveAfterEnter = maDown;
    w.SetColumn(1);
    w.SetActiveFont(0);
    w.Borders = 0;
    for (const QString &l : lines) w.WriteValue(l);
}

void XlsExportFormat::finish(const QString &target)
{
    TgxSheetWriter &w = x.SheetWriter();
    if (x.EXCEL.Protected) w.SetProtection(true);
    w.Close();
    w.SetFileName(target);
    w.SaveToFile();
}
