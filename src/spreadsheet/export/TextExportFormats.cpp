// Line-based outputs of the grid export: fixed-width text and the
// clipboard, CSV and tab-separated text.
#include "spreadsheet/export/ExportFormats.h"
#include <QClipboard>
#include <QGuiApplication>
#include <stdexcept>

namespace esc = exportescape;

void TextExportFormat::line(const ExportRow &row)
{
    QStringList parts;
    if (row.rowNumbers) {
        parts << (row.caption ? QString(row.rowNumberWidth, ' ')
                              : TgxCustomExport::ExportPadLeft(row.rowNumber, row.rowNumberWidth));
    }
    for (const ExportCell &c : row.cells) {
        const QString t = esc::oneLine(c.text);
        switch ((x.Options & xoUseAlignments) ? c.align : alNone) {
        case alRight: parts << TgxCustomExport::ExportPadLeft(t, c.width); break;
        case alCenter: parts << TgxCustomExport::ExportPadCenter(t, c.width); break;
        default: parts << TgxCustomExport::ExportPadRight(t, c.width); break;
        }
    }
    x.OutputLines() << parts.join(' ');
}

void TextExportFormat::finish(const QString &target)
{
    if (!m_clipboard) {
        saveLines(target, Letters::Utf8);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw std::runtime_error("no clipboard");
    QString text;
    for (const QString &l : x.OutputLines()) text += l + QStringLiteral("\r\n");
    clipboard->clear();
    clipboard->setText(text);
    if ((x.Options & xoClipboardMessage) && x.ShowMessage) x.ShowMessage(x.Messages.CopiedToClipboard, false);
}

void CsvExportFormat::line(const ExportRow &row)
{
    QStringList parts;
    // The row number is one field in front of the cells (empty on the caption row).
    if (row.rowNumbers) parts << TgxCustomExport::ExportQuoteText(row.rowNumber, false);
    for (const ExportCell &c : row.cells) parts << TgxCustomExport::ExportQuoteText(c.text, false);
    x.OutputLines() << parts.join(',');
}

void TabExportFormat::line(const ExportRow &row)
{
    QStringList parts;
    if (row.rowNumbers) parts << row.rowNumber;
    // A tab or a line break inside a text would split the row.
    for (const ExportCell &c : row.cells) parts << esc::oneLine(c.text);
    x.OutputLines() << parts.join('\t');
}
