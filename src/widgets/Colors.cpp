// Colour values of the components and their system-colour table.
#include "widgets/Colors.h"
#include <cstdlib>

namespace widgets {

static QRgb systemColour(int index)
{
    switch (index) {
    case 0: return qRgb(0xC8, 0xC8, 0xC8);  // scroll bar
    case 1: return qRgb(0x3A, 0x6E, 0xA5);  // background
    case 2: return qRgb(0x0A, 0x24, 0x6A);  // active caption
    case 3: return qRgb(0x80, 0x80, 0x80);  // inactive caption
    case 4: return qRgb(0xF0, 0xF0, 0xF0);  // menu
    case 5: return qRgb(0xFF, 0xFF, 0xFF);  // window
    case 6: return qRgb(0x00, 0x00, 0x00);  // window frame
    case 7: return qRgb(0x00, 0x00, 0x00);  // menu text
    case 8: return qRgb(0x00, 0x00, 0x00);  // window text
    case 9: return qRgb(0xFF, 0xFF, 0xFF);  // caption text
    case 13: return qRgb(0x31, 0x6A, 0xC5); // highlight
    case 14: return qRgb(0xFF, 0xFF, 0xFF); // highlight text
    case 15: return qRgb(0xD4, 0xD0, 0xC8); // button face
    case 16: return qRgb(0x80, 0x80, 0x80); // button shadow
    case 17: return qRgb(0x80, 0x80, 0x80); // gray text
    case 18: return qRgb(0x00, 0x00, 0x00); // button text
    case 20: return qRgb(0xFF, 0xFF, 0xFF); // button highlight
    case 21: return qRgb(0x40, 0x40, 0x40); // 3-D dark shadow
    case 22: return qRgb(0xE3, 0xE3, 0xE3); // 3-D light
    case 23: return qRgb(0x00, 0x00, 0x00); // info text
    case 24: return qRgb(0xFF, 0xFF, 0xE1); // info background
    default: return qRgb(0xD4, 0xD0, 0xC8);
    }
}

QColor toQColor(TColor c)
{
    if ((c & 0xFF000000u) == 0xFF000000u) return QColor(systemColour(int(c & 0xFF)));
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

TColor fromQColor(const QColor &c) { return rgbValue(c.red(), c.green(), c.blue()); }

int mulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    long long p = (long long)a * b;
    long long q = p / c, r = p % c;
    if (2 * std::llabs(r) >= std::llabs((long long)c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

} // namespace widgets
