// The ten export formats, one class each (HTML; XLS; Word and RTF; fixed
// width text and clipboard; CSV; tab-separated; DIF; SYLK).
#pragma once
#include "spreadsheet/export/ExportFormat.h"

// Turns the steps of the write sequence into the output of each format, one class per syntax. The
// classes share the owner x: line formats collect text in its OutputLines, while RTF has a byte
// stream there. Where a caption row and a data row look alike, both steps call one private helper.
// A step left alone keeps the base behaviour, which is to do nothing, except that afterCaption and
// footer add lines. The finish step comes last, as it delivers what the earlier steps gathered.
class HtmlExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void start() override;
    void headerText(const QStringList &lines) override;
    void captionRow(const ExportRow &row) override;
    void afterCaption(bool hadCaption) override;
    void dataRow(const ExportRow &row) override;
    void tableEnd() override;
    void footer(const QStringList &lines, const QString &creationLine) override;
    void finish(const QString &target) override;
private:
    void openTable();
    QString cellAttributes(const ExportCell &c) const;
};

// Does not override afterCaption, so the base step still runs and adds any non-empty separator to
// OutputLines.
class XlsExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void start() override;
    void headerText(const QStringList &lines) override;
    void captionRow(const ExportRow &row) override;
    void dataRow(const ExportRow &row) override;
    void footer(const QStringList &lines, const QString &creationLine) override;
    void finish(const QString &target) override;
private:
    void cell(const ExportCell &c, bool caption);
};

class RtfExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void start() override;
    void headerText(const QStringList &lines) override;
    // Caption and data rows share tableRow, so any difference between them has to come from the
    // row itself, as with its caption flag.
    void captionRow(const ExportRow &row) override { tableRow(row); }
    void dataRow(const ExportRow &row) override { tableRow(row); }
    void tableEnd() override;
    void footer(const QStringList &lines, const QString &creationLine) override;
    void finish(const QString &target) override;
private:
    void paragraph(const QString &line);
    void tableRow(const ExportRow &row);
    // For control words and text already escaped: toLatin1 loses letters outside Latin-1, whereas
    // the \'hh output of exportescape::rtf is plain ASCII.
    void put(const QString &ascii) { x.RtfStream().append(ascii.toLatin1()); }
};

// Fixed-width text; with toClipboard the lines go to the clipboard.
class TextExportFormat : public ExportFormat {
public:
    // Takes a flag besides the owner, so the inherited constructor is not enough; makeExportFormat
    // passes false for xtTXT and true for xtClipboard.
    TextExportFormat(TgxCustomExport &owner, bool toClipboard) : ExportFormat(owner), m_clipboard(toClipboard) {}
    void headerText(const QStringList &lines) override { x.OutputLines() += lines; }
    void captionRow(const ExportRow &row) override { line(row); }
    void dataRow(const ExportRow &row) override { line(row); }
    void finish(const QString &target) override;
private:
    void line(const ExportRow &row);
    bool m_clipboard;
};

// Header text is dropped by the base step and the footer by the empty override, so that free text
// does not mix with the records.
class CsvExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void captionRow(const ExportRow &row) override { line(row); }
    void dataRow(const ExportRow &row) override { line(row); }
    void footer(const QStringList &, const QString &) override {}
    void finish(const QString &target) override { saveLines(target, Letters::Utf8); }
private:
    void line(const ExportRow &row);
};

// Unlike CSV, keeps the header lines and inherits the base footer.
class TabExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void headerText(const QStringList &lines) override { x.OutputLines() += lines; }
    void captionRow(const ExportRow &row) override { line(row); }
    void dataRow(const ExportRow &row) override { line(row); }
    void finish(const QString &target) override { saveLines(target, Letters::Utf8); }
private:
    void line(const ExportRow &row);
};

// The start step writes the column and row counts before any row, and finish adds the end marker
// before saving.
class DifExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void start() override;
    void captionRow(const ExportRow &row) override { tuple(row); }
    void dataRow(const ExportRow &row) override { tuple(row); }
    void footer(const QStringList &, const QString &) override {}
    void finish(const QString &target) override;
private:
    // Writes two lines to open the tuple and two per value: three cells without a row number make
    // 2 + 6 = 8 lines. The row number must appear here exactly when start counted it as a vector.
    void tuple(const ExportRow &row);
};

// Like DIF, drops header text and footer and sends both kinds of row through one helper.
class SylkExportFormat : public ExportFormat {
public:
    using ExportFormat::ExportFormat;
    void start() override;
    void captionRow(const ExportRow &row) override { cells(row); }
    void dataRow(const ExportRow &row) override { cells(row); }
    void footer(const QStringList &, const QString &) override {}
    void finish(const QString &target) override;
private:
    void cells(const ExportRow &row);
};
