// SYLK output of the grid export: the ID record, one C record per cell
// with its text as a string constant, the end record.
#include "spreadsheet/export/ExportFormats.h"

namespace {
// A string constant as spreadsheet programs read it: between quotes, inner
// quotes as they are (a doubled one would be read as two), semicolons
// doubled and line breaks written as ESC " :" so the record stays one line.
QString sylkString(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    t.replace(';', QStringLiteral(";;"));
    t.replace('\n', QStringLiteral("\x1b :"));
    return '"' + t + '"';
}
} // namespace

void SylkExportFormat::start() { x.OutputLines() << QStringLiteral("ID;P") + x.ClassNameUpper(); }

void SylkExportFormat::cells(const ExportRow &row)
{
    QStringList &o = x.OutputLines();
    const int y = x.SylkRow();
    if (row.rowNumbers && !row.caption) o << QStringLiteral("C;X1;Y%1;K\"%2\"").arg(y).arg(row.rowNumber);
    for (const ExportCell &c : row.cells) {
        const int column = c.field + (row.rowNumbers ? 2 : 1);
        o << QStringLiteral("C;X%1;Y%2;K%3").arg(column).arg(y).arg(sylkString(c.text));
    }
    ++x.SylkRow();
}

void SylkExportFormat::finish(const QString &target)
{
    x.OutputLines() << QStringLiteral("E");
    saveLines(target);
}
