// RTF (and Word document) output of the grid export: font and colour
// tables, header paragraphs, one table row per grid row, footer. Texts are
// escaped and written in Windows-1250.
#include "spreadsheet/export/ExportFormats.h"
#include "platform/Cp1250.h"
#include "platform/WholeFile.h"
#include <cmath>

namespace esc = exportescape;

void RtfExportFormat::start()
{
    const TgxRTFOptions &o = x.DOC_RTF;
    x.RtfStream().clear();
    // The code page makes the 8-bit letters read as Romanian ones.
    put(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720\r\n"));
    put(QStringLiteral("{\\fonttbl"));
    x.RtfStream() += cp1250::encode(TgxCustomExport::RTFFontEntry(0, o.CustomSettings.DefaultFont));
    x.RtfStream() += cp1250::encode(TgxCustomExport::RTFFontEntry(1, o.CustomSettings.HeaderFont));
    x.RtfStream() += cp1250::encode(TgxCustomExport::RTFFontEntry(2, o.CustomSettings.TableFont));
    put(QStringLiteral("}\r\n"));
    put(QStringLiteral("{\\colortbl"));
    for (int role : {0, 1, 2, 4, 3, 5}) put(TgxCustomExport::RTFColorEntry(x.RTFColor(role)));
    put(QStringLiteral("}\r\n"));
    put(QStringLiteral("\\margl%1\\margr%2\\margt%3\\margb%4")
            .arg(o.LeftMargin)
            .arg(o.RightMargin)
            .arg(o.TopMargin)
            .arg(o.BottomMargin));
}

void RtfExportFormat::paragraph(const QString &line)
{
    put(QStringLiteral("\\par \\pard\\plain\\f0%1\\cf0 ")
            .arg(TgxCustomExport::RTFFontFormat(x.DOC_RTF.CustomSettings.DefaultFont)));
    x.RtfStream() += esc::rtf(line);
    put(QStringLiteral("\r\n"));
}

void RtfExportFormat::headerText(const QStringList &lines)
{
    for (const QString &l : lines) paragraph(l);
    static const char *const kTail[] = {
        "\\par \\pard\\plain\\cgrid",
        "{\\stylesheet{\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid \\snext0 Normal;}",
        "{\\*\\cs10 \\additive Default Paragraph Font;}}",
        "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}",
        "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang{\\pntxta .}}",
        "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxta.}}",
        "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxta)}}",
        "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}",
        "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}",
        "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}",
        "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta)}}",
        "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}",
    };
    for (const char *t : kTail) {
        x.RtfStream() += t;
        x.RtfStream() += "\r\n";
    }
}

void RtfExportFormat::tableRow(const ExportRow &row)
{
    const TgxRTFOptions &o = x.DOC_RTF;
    put(QStringLiteral("\\trowd\\trgaph108\\trrh260\\trleft0"));
    // One cell definition per written cell, so the table has no empty
    // trailing cells when columns are hidden.
    const int cellCount = int(row.cells.size()) + (row.rowNumbers ? 1 : 0);
    const double ppi = x.ScreenPixelsPerInch ? x.ScreenPixelsPerInch() : 96.0;
    for (int k = 1; k <= cellCount; ++k) {
        put(QStringLiteral("\\clvertalc"));
        if (o.Options & roShowGridLines)
            put(
                QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                               "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"));
        if (row.caption) put(QStringLiteral(" \\clcbpat3"));
        else if ((o.Options & roOddRowColoring) && row.odd) put(QStringLiteral(" \\clcbpat5"));
        else put(QStringLiteral(" \\clcbpat4"));
        const double edge = k * 100.0 / ppi * o.CellWidth;
        put(QStringLiteral("\\cltxlrtb\\cellx%1").arg(qint64(std::nearbyint(edge))));
    }
    put(QStringLiteral("\\pard\\ri-123\\nowidctlpar\\widctlpar\\intbl\\adjustright"));
    if (row.caption)
        put(QStringLiteral(" {\\f1%1\\cf1\\cgrid0 ").arg(TgxCustomExport::RTFFontFormat(o.CustomSettings.HeaderFont)));
    else put(QStringLiteral(" {\\f2%1\\cf2\\cgrid0 ").arg(TgxCustomExport::RTFFontFormat(o.CustomSettings.TableFont)));
    if (row.rowNumbers) {
        if (row.caption) put(QStringLiteral(" \\cell "));
        else {
            x.RtfStream() += esc::rtf(row.rowNumber);
            put(QStringLiteral("\\cell "));
        }
    }
    for (const ExportCell &c : row.cells) {
        switch (c.align) {
        case alLeft: put(QStringLiteral("\\ql ")); break;
        case alRight: put(QStringLiteral("\\qr ")); break;
        case alCenter: put(QStringLiteral("\\qc ")); break;
        case alNone: break;
        }
        x.RtfStream() += esc::rtf(c.text);
        put(QStringLiteral("\\cell "));
    }
    put(QStringLiteral("}\\pard \\nowidctlpar\\widctlpar\\intbl\\adjustright {\\row}\r\n"));
}

void RtfExportFormat::tableEnd() { put(QStringLiteral("\\pard\\nowidctlpar\\widctlpar\\adjustright {\r\n")); }

void RtfExportFormat::footer(const QStringList &lines, const QString &creationLine)
{
    for (const QString &l : lines) paragraph(l);
    if (!creationLine.isEmpty()) paragraph(creationLine);
}

void RtfExportFormat::finish(const QString &target)
{
    put(QStringLiteral("}}"));
    platform::writeWholeFileOrThrow(target, x.RtfStream());
}
