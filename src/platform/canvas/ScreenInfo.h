// What the report engine asks of the screen and the locale: the screen's
// resolution and whether the locale measures in inches.
#pragma once

namespace canvas {

class ScreenInfo {
public:
    static int pixelsPerInchX(); // 96 when there is no screen
    static int pixelsPerInchY();
    static bool localeUsesInches();
};

} // namespace canvas
