// One recorded drawing command of a canvas page: an operation code, up to
// eight integers, an optional text and optional bytes.
#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace canvas {

enum class Op : std::uint8_t {
    SetFont = 1,   // ints: pixel height, style, color; text: family
    SetPen = 2,    // ints: color, width, style
    SetBrush = 3,  // ints: color, style
    SetBkMode = 4, // ints: transparent (0/1), background color
    SetClip = 5,   // ints: left, top, right, bottom
    ClearClip = 6,
    TextOut = 7,    // ints: x, y, align flags; text
    TextRect = 8,   // ints: left, top, right, bottom, x, y; text clipped to the rect
    Line = 9,       // ints: x1, y1, x2, y2
    Rectangle = 10, // ints: left, top, right, bottom (pen and brush)
    FillRect = 11,  // ints: left, top, right, bottom (brush only)
    Ellipse = 12,   // ints: left, top, right, bottom
    RoundRect = 13, // ints: left, top, right, bottom, corner width, corner height
    Picture = 14,   // ints: left, top, right, bottom, picture kind; data: picture bytes
};

constexpr int kMaxCommandInts = 8;
constexpr int kLastOp = 14;

struct Command {
    Op op = Op::ClearClip;
    std::uint8_t intCount = 0;
    std::array<std::int32_t, kMaxCommandInts> ints{};
    bool hasText = false;
    bool hasData = false;
    QString text;
    QByteArray data;

    std::int32_t at(int i) const { return ints[i]; }
    bool operator==(const Command &o) const;
};

} // namespace canvas
