// TgxCustomExport: the colour templates of HTML and RTF output and the RTF
// font-table and character-format texts.
#include "spreadsheet/export/TgxCustomExport.h"

namespace {

// Roles 0..9 per HTML template, ctStandard .. ctOlive.
constexpr unsigned kHtmlColors[8][10] = {
    {0xFF0000, 0xFFFFFF, 0x0000FF, 0x000000, 0xFFFF00, 0x336699, 0xFFFFFF, 0xFFFFCF, 0xFFFFFF, 0x000000},
    {0xBBBBBB, 0xFFFFFF, 0xAAAAAA, 0x000000, 0xDDDDDD, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xF3F3F3, 0x000000},
    {0xFF0000, 0x339966, 0x0066CC, 0x000000, 0x923FC1, 0x000000, 0xFF0000, 0x006BCE, 0x007AEC, 0xFFFFFF},
    {0xFF0000, 0x339966, 0x0066CC, 0x000000, 0x923FC1, 0xCC0033, 0xFFFFFF, 0xFFFFFF, 0xFAF100, 0xFFFFFF},
    {0xFFFF00, 0x317676, 0xDDE760, 0xFFE760, 0xCCCC39, 0x3A9393, 0xFFFFFF, 0x004040, 0x000000, 0xFFFFFF},
    {0xFF0000, 0xFFFFFF, 0x0000FF, 0x000000, 0xFFFF00, 0x808080, 0xFFFFFF, 0xFFFFFF, 0xEEEEEE, 0x000000},
    {0xFF0000, 0xFFFFFF, 0x0000FF, 0x000000, 0xAABBAA, 0xCEC6B5, 0x000000, 0xDEE7DE, 0xFFFBF0, 0x000080},
    {0xFF0000, 0xFFFFFF, 0x0000FF, 0x5F605F, 0xFFFF00, 0xCFC890, 0x000000, 0xFFFFFF, 0xFFFFCF, 0x000000},
};

// Roles 0..5 per RTF template, rtStandard .. rtGray.
constexpr unsigned kRtfColors[4][6] = {
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x800000, 0x00FF80},
    {0x000000, 0x0000FF, 0x000000, 0xFF0000, 0x000000, 0xFF8080},
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x0000FF, 0x00FF80},
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080, 0x80FF80},
};

} // namespace

// Picks the colour by role: the row is the template, the column the role, which must be 0..9. The
// result is #RRGGBB with red in the high byte, so 0x336699 becomes #336699.
QString TgxCustomExport::HTMLColor(int role) const
{
    unsigned c = 0;
    if (HTML.Template == ctCustom) {
        const TgxHTMLColors &k = HTML.CustomColors;
        // The order must match the columns of kHtmlColors, because the same role indexes both:
        // role 0 is the active link, role 5 the header background.
        const unsigned custom[10] = {k.ActiveLink,         k.Background,       k.DefaultLink,      k.DefaultText,
                                     k.VisitedLink,        k.HeaderBackground, k.HeadersFontColor, k.TableBackground,
                                     k.TableOddBackground, k.TableFontColor};
        c = custom[role];
    } else {
        c = kHtmlColors[HTML.Template][role];
    }
    // Zero padding keeps six digits: 0x0000FF gives #0000FF, not #FF.
    return QStringLiteral("#%1").arg(c, 6, 16, QChar('0')).toUpper();
}

// Face 0 is the page's default face and any other value the table's; the built-in templates use
// one list for both.
QString TgxCustomExport::HTMLFontFace(int face) const
{
    if (HTML.Template == ctCustom)
        return face == 0 ? HTML.CustomColors.DefaultFontFace : HTML.CustomColors.TableFontFace;
    return QStringLiteral("Arial,Helvetica");
}

// Same scheme as HTMLColor with roles 0..5, except that the custom text colours (roles 0 to 2)
// come from the fonts.
unsigned TgxCustomExport::RTFColor(int role) const
{
    if (DOC_RTF.Template == rtCustom) {
        const TgxRTFColors &k = DOC_RTF.CustomSettings;
        const unsigned custom[6] = {k.DefaultFont.color, k.HeaderFont.color, k.TableFont.color,
                                    k.TableBackground,   k.HeaderBackground, k.TableOddBackground};
        return custom[role];
    }
    return kRtfColors[DOC_RTF.Template][role];
}

// Takes red from the low byte, the reverse of HTMLColor: 0x00FF80 becomes \red128\green255\blue0;
// with the semicolon that ends a colour table entry.
QString TgxCustomExport::RTFColorEntry(unsigned color)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3;")
        .arg(color & 0xFF)
        .arg((color >> 8) & 0xFF)
        .arg((color >> 16) & 0xFF);
}

QString TgxCustomExport::RTFFontEntry(int n, const TgxFont &font)
{
    // The family from the face: fixed-pitch and serif faces by name,
    // everything else sans-serif. The character set is the East European
    // one of the document's Windows-1250 text.
    const QString face = font.name.toLower();
    // This stays for an empty or unknown face, and for "MS Sans Serif", which contains "serif" but
    // also "sans"; "MS Serif" becomes froman.
    QString family = QStringLiteral("fswiss");
    if (face.contains(QLatin1String("courier")) || face.contains(QLatin1String("mono")))
        family = QStringLiteral("fmodern");
    else if (face.contains(QLatin1String("times"))
             || (face.contains(QLatin1String("serif")) && !face.contains(QLatin1String("sans"))))
        family = QStringLiteral("froman");
    // The two-argument arg fills family and name in one pass, so a percent sign and digit inside a
    // face name are not taken for a place marker.
    return QStringLiteral("{\\f%1\\%2\\fcharset238 %3;}").arg(n).arg(family, font.name);
}

QString TgxCustomExport::RTFFontFormat(const TgxFont &font)
{
    // RTF counts font size in half points: 10 points give \fs20. The result ends in a control word
    // without a delimiter, so text placed after it needs a space first.
    QString f = QStringLiteral("\\fs%1").arg(qRound(font.size * 2));
    if (font.bold) f += QStringLiteral("\\b");
    if (font.italic) f += QStringLiteral("\\i");
    if (font.underline) f += QStringLiteral("\\ul");
    if (font.strikeOut) f += QStringLiteral("\\strike");
    return f;
}
