// The option objects of the grid export: HTML, RTF/Word, Excel and the
// messages with the document filter names. Copying one is its Assign.
#pragma once
#include "spreadsheet/export/ExportTypes.h"
#include "spreadsheet/writer/SheetWriterTypes.h"
#include <QString>

// Holds the settings of the grid export as plain values, with defaults that make a fresh object
// usable at once. Each output kind has its own struct, and colour and font sets nest inside it, so
// copying the outer struct copies the whole set. HTMLColor reads these colours as 0xRRGGBB. The
// defaults equal the ctStandard row of its table, so changing to ctCustom without edits keeps the
// same colours.
struct TgxHTMLColors {
    unsigned Background = 0x00FFFFFF;
    unsigned DefaultLink = 0x000000FF;
    unsigned VisitedLink = 0x00FFFF00;
    unsigned ActiveLink = 0x00FF0000;
    unsigned DefaultText = 0x00000000;
    unsigned TableFontColor = 0x00000000;
    unsigned TableBackground = 0x00FFFFCF;
    unsigned TableOddBackground = 0x00FFFFFF;
    unsigned HeaderBackground = 0x00336699;
    unsigned HeadersFontColor = 0x00FFFFFF;
    QString DefaultFontFace = QStringLiteral("Arial,Helvetica");
    QString TableFontFace = QStringLiteral("Arial,Helvetica");
};

struct TgxHTMLOptions {
    TgxExportHTMLOptionSet Options = hoShowGridLines | hoBoldHeaders | hoAutoLink | hoOddRowColoring | hoDisplayTitle;
    TgxHTMLExtension Extension = exHTML;
    TgxHTMLColorTemplate Template = ctStandard;
    QString Title;
    // HTMLColor and HTMLFontFace read this when Template is ctCustom; otherwise edits here have no
    // effect on them.
    TgxHTMLColors CustomColors;
};

// RTFColorEntry takes red from the low byte, so 0x00336699 comes out there as
// \red153\green102\blue51; do not copy values from the HTML colours unchanged. Text colours sit in
// the fonts.
struct TgxRTFColors {
    unsigned TableBackground = 0x00FFFFCF;
    unsigned TableOddBackground = 0x00FFFFFF;
    unsigned HeaderBackground = 0x00336699;
    TgxFont DefaultFont;
    // The lambda starts from a default font and changes one field, so the header follows any new
    // TgxFont defaults apart from bold.
    TgxFont HeaderFont = [] {
        TgxFont f;
        f.bold = true;
        return f;
    }();
    TgxFont TableFont;
};

struct TgxRTFOptions {
    TgxExportRTFOptionSet Options = roShowGridLines | roOddRowColoring;
    TgxRTFColorTemplate Template = rtStandard;
    int CellWidth = 1400;
    int TopMargin = 101;
    int BottomMargin = 101;
    int LeftMargin = 461;
    int RightMargin = 562;
    // RTFColor uses this when Template is rtCustom. The defaults differ from rtStandard, so
    // changing the template alone alters the colours.
    TgxRTFColors CustomSettings;
};

struct TgxExcelOptions {
    TgxExportExcelOptionSet Options = reSetMargins | reUseBorders;
    int ColumnWidth = 20;
    bool Protected = false;
    QString Header;
    // In Excel header and footer text &P is the code for the page number, so a literal ampersand
    // must be doubled.
    QString Footer = QStringLiteral("&P");
    TgxExcelVersion ExcelVersion = xls50;
    double TopMargin = 0.3;
    double BottomMargin = 0.3;
    double LeftMargin = 0.3;
    double RightMargin = 0.3;
    TgxFont DefaultFont;
    TgxFont HeaderFont = [] {
        TgxFont f;
        f.bold = true;
        return f;
    }();
    TgxFont TableFont;
};

// Display names without file patterns; the clipboard, which has no file, has no entry.
struct TgxDocumentFilter {
    QString HTML = QStringLiteral("HTML Documents");
    QString Excel = QStringLiteral("Excel Files");
    QString Word = QStringLiteral("Word Documents");
    QString Text = QStringLiteral("Text Files");
    QString Comma = QStringLiteral("CSV (Comma delimited)");
    QString Tab = QStringLiteral("Text (Tab delimited)");
    QString RTF = QStringLiteral("Rich Text Format");
    QString DIF = QStringLiteral("Data Interchange Format");
    QString SYLK = QStringLiteral("SYLK Files");
};

struct TgxMessagesOptions {
    QString Caption = QStringLiteral("Export");
    QString CreatedText = QStringLiteral("Creat la");
    QString Text = QStringLiteral("Prelucrez...");
    int Width = 300;
    int Height = 80;
    QString FalseText = QStringLiteral("False");
    QString TrueText = QStringLiteral("True");
    QString ExportCaption = QStringLiteral("&Export");
    QString CancelCaption = QStringLiteral("&Renunt");
    QString SelectFormat = QStringLiteral("Formatul e&xportat:");
    QString ExportToFile = QStringLiteral("Export &in fisier");
    QString ViewOnly = QStringLiteral("&Numai vizualizare");
    QString CopiedToClipboard = QStringLiteral("Tabelul a fost copiat in Clipboard!");
    QString SaveTitle = QStringLiteral("Save document");
    TgxDocumentFilter DocumentFilter;
};
