// ExportFormat: what one export format writes at each step of the write
// sequence; one descendant per format, made by makeExportFormat.
#pragma once
#include "spreadsheet/export/TgxCustomExport.h"
#include <memory>

class ExportFormat {
public:
    explicit ExportFormat(TgxCustomExport &owner) : x(owner) {}
    virtual ~ExportFormat() = default;

    virtual void start() {}
    // The header text's lines (from OnGetHeader).
    virtual void headerText(const QStringList &) {}
    virtual void captionRow(const ExportRow &) {}
    // After the caption row, or where it would be: the header separator.
    virtual void afterCaption(bool hadCaption);
    virtual void dataRow(const ExportRow &) {}
    virtual void tableEnd() {}
    // Footer lines (from OnGetFooter) and the creation line (empty unless shown).
    virtual void footer(const QStringList &lines, const QString &creationLine);
    // Writes the target whole (platform/WholeFile.h); throws
    // platform::PlatformError naming the file and the reason when it cannot.
    virtual void finish(const QString &target) = 0;

protected:
    // The output lines as a text file, each line ended by CR LF: plain text
    // (fixed width, CSV, tab-separated), which says nothing of its letters,
    // in UTF-8 as the desktop's editors and LibreOffice read it; the formats
    // that name their character set (HTML) or that spreadsheet programs read
    // as 8-bit text (DIF, SYLK) in Windows-1250.
    enum class Letters { Windows1250, Utf8 };
    void saveLines(const QString &target, Letters letters = Letters::Windows1250);
    TgxCustomExport &x;
};

std::unique_ptr<ExportFormat> makeExportFormat(TgxExportType type, TgxCustomExport &owner);

// Escaping of the reserved characters of each format.
namespace exportescape {
// & < > " as entities, line breaks as <BR>.
QString html(const QString &text);
// \ { } escaped, line breaks as \line, bytes above 0x7F as \'hh, in Windows-1250.
QByteArray rtf(const QString &text);
// Tabs and line breaks as spaces: one row stays one line.
QString oneLine(const QString &text);
} // namespace exportescape
