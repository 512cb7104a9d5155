// HTML output of the grid export: head, colours of the template, the table
// with its caption row and data rows, footer. Texts are escaped.
#include "spreadsheet/export/ExportFormats.h"

namespace esc = exportescape;

void HtmlExportFormat::start()
{
    QStringList &o = x.OutputLines();
    o << QStringLiteral("<HTML>") << QStringLiteral(" <HEAD>");
    // A well-formed content type that names the page's code page, so that
    // readers take the Romanian letters right.
    o << QStringLiteral("  <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">");
    o << QStringLiteral("  <META NAME=\"GENERATOR\" CONTENT=\"Birlova 2022\">");
    o << QStringLiteral("  <META NAME=\"Author\" CONTENT=\"Birlova 2022\">");
    o << QStringLiteral("  <META NAME=\"Description\" CONTENT=\"%1\">").arg(esc::html(x.Messages.Caption));
    if (x.HTML.Options & hoDisplayTitle) o << QStringLiteral("  <TITLE>%1</TITLE>").arg(esc::html(x.HTML.Title));
    o << QStringLiteral(" </HEAD>");
    o << QStringLiteral(" <BODY BGCOLOR=\"%1\" LINK=\"%2\" ALINK=\"%3\" VLINK=\"%4\" TEXT=\"%5\">")
             .arg(x.HTMLColor(1), x.HTMLColor(2), x.HTMLColor(0), x.HTMLColor(4), x.HTMLColor(3));
    o << QStringLiteral(" <FONT COLOR=\"%1\" FACE=\"%2\">").arg(x.HTMLColor(3), esc::html(x.HTMLFontFace(0)));
}

void HtmlExportFormat::headerText(const QStringList &lines)
{
    for (const QString &l : lines) x.OutputLines() << esc::html(l);
    const QString sep = x.SeparatorLine(true);
    if (!sep.isEmpty()) x.OutputLines() << sep;
}

void HtmlExportFormat::openTable()
{
    const QString table =
        (x.HTML.Options & hoShowGridLines)
            ? QStringLiteral("  <TABLE WIDTH=\"100%\" CELLPADDING=\"4\" CELLSPACING=\"0\" BORDER=\"1\" BGCOLOR=\"%1\">")
            : QStringLiteral("  <TABLE WIDTH=\"100%\" CELLPADDING=\"4\" CELLSPACING=\"0\" BGCOLOR=\"%1\">");
    x.OutputLines() << table.arg(x.HTMLColor(7));
    x.OutputLines() << QStringLiteral("  <FONT COLOR=\"%1\" FACE=\"%2\">\r\n   <TR BGCOLOR=\"%3\">")
                           .arg(x.HTMLColor(9), esc::html(x.HTMLFontFace(1)), x.HTMLColor(5));
}

QString HtmlExportFormat::cellAttributes(const ExportCell &c) const
{
    QString a;
    if (c.field < x.ColumnWidths.size()) a += QStringLiteral(" WIDTH=\"%1\"").arg(esc::html(x.ColumnWidths[c.field]));
    switch (c.align) {
    case alLeft: a += QStringLiteral(" ALIGN=\"Left\" "); break;
    case alRight: a += QStringLiteral(" ALIGN=\"Right\" "); break;
    case alCenter: a += QStringLiteral(" ALIGN=\"Center\" "); break;
    case alNone: break;
    }
    return a;
}

void HtmlExportFormat::captionRow(const ExportRow &row)
{
    openTable();
    QStringList &o = x.OutputLines();
    if (row.rowNumbers) o << QStringLiteral("    <TD>&nbsp;</TD>");
    const QString cell = (x.HTML.Options & hoBoldHeaders)
                             ? QStringLiteral("    <TD%1><B><FONT COLOR=\"%2\"><small>%3</small></FONT></B></TD>")
                             : QStringLiteral("    <TD%1><FONT COLOR=\"%2\"><small>%3</small></FONT></TD>");
    for (const ExportCell &c : row.cells) o << cell.arg(cellAttributes(c), x.HTMLColor(6), esc::html(c.text));
    o << QStringLiteral("   </TR>");
}

void HtmlExportFormat::afterCaption(bool hadCaption)
{
    if (!hadCaption) openTable();
}

void HtmlExportFormat::dataRow(const ExportRow &row)
{
    QStringList &o = x.OutputLines();
    if ((x.HTML.Options & hoOddRowColoring) && row.odd)
        o << QStringLiteral("   <TR BGCOLOR=\"%1\">").arg(x.HTMLColor(8));
    else o << QStringLiteral("   <TR>");
    if (row.rowNumbers) o << QStringLiteral("    <TD ALIGN=\"Right\">%1</TD>").arg(esc::html(row.rowNumber));
    for (const ExportCell &c : row.cells) {
        QString text;
        if (!c.isNull && (x.HTML.Options & hoAutoLink) && TgxCustomExport::IsLinkText(c.text))
            text = QStringLiteral("<A HREF=\"%1\">%2</A>").arg(esc::html(c.text), esc::html(c.fullText));
        else text = esc::html(c.text);
        if (text.isEmpty()) text = QStringLiteral("&nbsp;");
        o << QStringLiteral("    <TD%1><small>%2</small></TD>").arg(cellAttributes(c), text);
    }
    o << QStringLiteral("   </TR>");
}

void HtmlExportFormat::tableEnd() { x.OutputLines() << QStringLiteral("  </FONT>") << QStringLiteral("  </TABLE>"); }

void HtmlExportFormat::finish(const QString &target)
{
    x.OutputLines() << QStringLiteral(" </FONT>") << QStringLiteral(" </BODY>") << QStringLiteral("</HTML>");
    saveLines(target);
}

void HtmlExportFormat::footer(const QStringList &lines, const QString &creationLine)
{
    QStringList escaped;
    for (const QString &l : lines) escaped << esc::html(l);
    ExportFormat::footer(escaped, esc::html(creationLine));
}
