// A recorded page: its size in device pixels, the resolution its
// coordinates are in, and its drawing commands; saved to and read from our
// own binary page format.
//
// Page format (all integers little-endian):
//   0  "BCPG"  4  u16 version (1)  6  u16 reserved
//   8  i32 width  12 i32 height  16 i32 dpi x  20 i32 dpi y
//   24 u32 command count, then each command:
//      u8 op, u8 int count (<= 8), u16 flags (1 = text follows, 2 = data follows),
//      int count x i32, [u32 UTF-16 unit count, units], [u32 byte count, bytes]
#pragma once
#include "platform/canvas/CanvasCommand.h"
#include <QByteArray>
#include <stdexcept>
#include <vector>

namespace canvas {

class PageFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Page {
    int width = 0;
    int height = 0;
    int dpiX = 96;
    int dpiY = 96;
    std::vector<Command> commands;

    // Sane bounds of a page: each side from 10 mm to 2 m (the paper table
    // runs from 92 mm to 1,118 mm), the longer side at most 100 times the
    // shorter (in millimetres and in pixels), at 10 to 10,000 dots per inch.
    static constexpr double kMinSideMm = 10, kMaxSideMm = 2000, kMaxAspect = 100;
    static constexpr int kMinDpi = 10, kMaxDpi = 10000;
    bool hasSaneSize() const;

    QByteArray toBytes() const;
    // Throws PageFormatError on anything that is not a whole, valid page,
    // a page of a size outside the sane bounds included.
    static Page fromBytes(const QByteArray &bytes);
    bool operator==(const Page &) const = default;
};

} // namespace canvas
