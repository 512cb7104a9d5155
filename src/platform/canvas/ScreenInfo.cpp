// Screen resolution and measurement system through Qt.
#include "platform/canvas/ScreenInfo.h"
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <cmath>

namespace canvas {

static int dpi(bool horizontal)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = app->primaryScreen()) {
            double v = horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
            if (v >= 1) return int(std::lround(v));
        }
    return 96;
}

int ScreenInfo::pixelsPerInchX() { return dpi(true); }
int ScreenInfo::pixelsPerInchY() { return dpi(false); }

bool ScreenInfo::localeUsesInches()
{
    static const bool inches = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    return inches;
}

} // namespace canvas
