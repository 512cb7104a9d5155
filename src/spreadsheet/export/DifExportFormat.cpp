// DIF output of the grid export: the header items, one tuple per row with
// every cell as a string value, the end marker.
#include "spreadsheet/export/ExportFormats.h"

namespace {
// DIF items are lines: a line break inside a text becomes a space. String
// values always go between quotes: readers take a bare one as no value
// and drop the table.
QString difString(const QString &text) { return TgxCustomExport::ExportQuoteText(exportescape::oneLine(text), true); }
} // namespace

void DifExportFormat::start()
{
    QStringList &o = x.OutputLines();
    o << QStringLiteral("TABLE") << QStringLiteral("0,1") << '"' + x.ClassNameUpper() + '"';
    const int vectors = x.ExportedColumnCount() + ((x.Options & xoRowNumbers) ? 1 : 0);
    o << QStringLiteral("VECTORS") << QStringLiteral("0,%1").arg(vectors) << QStringLiteral("\"\"");
    o << QStringLiteral("TUPLES") << QStringLiteral("0,%1").arg(x.TotalRecords()) << QStringLiteral("\"\"");
    o << QStringLiteral("DATA") << QStringLiteral("0,0") << QStringLiteral("\"\"");
}

void DifExportFormat::tuple(const ExportRow &row)
{
    QStringList &o = x.OutputLines();
    o << QStringLiteral("-1,0") << QStringLiteral("BOT");
    if (row.rowNumbers) {
        o << QStringLiteral("1,0");
        o << (row.caption ? QStringLiteral("\"\"") : '"' + row.rowNumber + '"');
    }
    for (const ExportCell &c : row.cells) o << QStringLiteral("1,0") << difString(c.text);
}

void DifExportFormat::finish(const QString &target)
{
    x.OutputLines() << QStringLiteral("-1,0") << QStringLiteral("EOD");
    saveLines(target);
}
