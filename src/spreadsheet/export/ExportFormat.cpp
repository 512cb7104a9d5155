// ExportFormat: the steps every format shares (header separator, footer
// lines, saving the lines), the format factory and the escaping helpers.
#include "spreadsheet/export/ExportFormat.h"
#include "spreadsheet/export/ExportFormats.h"
#include "platform/Cp1250.h"
#include "platform/WholeFile.h"
#include <stdexcept>

// Supplies the default steps and helpers that the formats build on. Steps append to the owner's
// OutputLines, and saveLines later turns that list into bytes and writes it in one go, so it has
// to run after the last line is added. A separator is added when it is not empty. The factory
// picks the class for an export type, and the escaping helpers make cell text fit a format's
// syntax.
void ExportFormat::afterCaption(bool)
{
    const QString sep = x.SeparatorLine(true);
    if (!sep.isEmpty()) x.OutputLines() << sep;
}

// The order is separator, footer lines, creation line; an empty separator or creation line adds no
// blank line.
void ExportFormat::footer(const QStringList &lines, const QString &creationLine)
{
    const QString sep = x.SeparatorLine(false);
    if (!sep.isEmpty()) x.OutputLines() << sep;
    x.OutputLines() += lines;
    if (!creationLine.isEmpty()) x.OutputLines() << creationLine;
}

// Encodes the whole list before touching the target. Each line gets CR LF, the last one too, and
// the list is left as it was.
void ExportFormat::saveLines(const QString &target, Letters letters)
{
    QByteArray bytes;
    for (const QString &line : x.OutputLines()) {
        bytes += letters == Letters::Utf8 ? line.toUtf8() : cp1250::encode(line);
        bytes += "\r\n";
    }
    platform::writeWholeFileOrThrow(target, bytes);
}

// The caller owns the result, which keeps a reference to owner, so owner must outlive it.
std::unique_ptr<ExportFormat> makeExportFormat(TgxExportType type, TgxCustomExport &owner)
{
    switch (type) {
    case xtHTML: return std::make_unique<HtmlExportFormat>(owner);
    case xtExcel: return std::make_unique<XlsExportFormat>(owner);
    case xtWord:
    case xtRTF: return std::make_unique<RtfExportFormat>(owner);
    case xtTXT: return std::make_unique<TextExportFormat>(owner, false);
    case xtClipboard: return std::make_unique<TextExportFormat>(owner, true);
    case xtCSV: return std::make_unique<CsvExportFormat>(owner);
    case xtTAB: return std::make_unique<TabExportFormat>(owner);
    case xtDIF: return std::make_unique<DifExportFormat>(owner);
    case xtSYLK: return std::make_unique<SylkExportFormat>(owner);
    }
    // Reached for a value outside the cases above; a new export type needs its own case.
    throw std::logic_error("unknown export type");
}

namespace exportescape {

// Works in one pass over the source, so the & of an entity it has just written is not escaped
// again: a<b becomes a&lt;b.
QString html(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\r':
            // Skips the LF of a CR LF pair, so the pair gives one break instead of two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            r += QStringLiteral("<BR>");
            break;
        case '\n': r += QStringLiteral("<BR>"); break;
        default: r += c;
        }
    }
    return r;
}

QByteArray rtf(const QString &text)
{
    // Encoding comes first, so the loop sees one byte per character, as the \'hh form needs.
    const QByteArray bytes = cp1250::encode(text);
    QByteArray r;
    r.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        // Unsigned, because bytes from 0x80 up would be negative in a signed char and miss the
        // test below.
        const unsigned char b = bytes[i];
        if (b == '\\' || b == '{' || b == '}') {
            r += '\\';
            r += char(b);
        } else if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            // The space ends the control word and is not shown; without it, following letters
            // would join the word.
            r += "\\line ";
        } else if (b == '\t') {
            r += "\\tab ";
        } else if (b >= 0x80) {
            // For example é, 0xE9 in Windows-1250, becomes \'e9.
            r += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            r += char(b);
        }
    }
    return r;
}

QString oneLine(const QString &text)
{
    QString r = text;
    // Pairs go first, so that CR LF becomes one space and not two.
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : r)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return r;
}

} // namespace exportescape
