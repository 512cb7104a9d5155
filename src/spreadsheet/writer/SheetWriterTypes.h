// Enumerations and the font description of the simple sheet writer: file
// version, cursor moves, cell alignment, borders and BOOLERR kinds.
#pragma once
#include <QString>

enum TgxBIFFVersion { bvBIFF2, bvBIFF3, bvBIFF4, bvBIFF5 };

enum TgxMoveAfterEnter { maNone, maRight, maLeft, maDown, maUp };

enum TgxExcelAlignment { eaGeneral, eaLeft, eaRight, eaCenter, eaFill, eaMultiPlan };

enum TgxExcelBorders : unsigned { ebTop = 1, ebBottom = 2, ebLeft = 4, ebRight = 8 };
using TgxExcelBorderSet = unsigned; // or-ed TgxExcelBorders
constexpr TgxExcelBorderSet kAllBorders = ebTop | ebBottom | ebLeft | ebRight;

// BOOLERR kinds, in their numbering 0..8.
enum TgxBoolErr { beTrue, beFalse, beNull, beDiv0, beValue, beRef, beName, beNum, beNA };

// A font as the writer and the export need it: face, size in points, style
// and colour (0x00BBGGRR).
struct TgxFont {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    unsigned color = 0;
};
