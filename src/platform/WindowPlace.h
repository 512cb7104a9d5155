// Where a window opens: the window that opens it (the modal window in
// front, else the active one), the transient parent that keeps a dialog,
// box or progress window above its opener (a window that stays on top
// would otherwise cover it), and the screen's available area a window is
// fitted into (tests may set that area).
#pragma once
#include <QMargins>
#include <QRect>

class QWidget;

namespace platform {

// The window a dialog is opened from: the modal window in front, else the
// active window; never `self` nor a hidden window. nullptr when none.
QWidget *OpenerWindow(const QWidget *self = nullptr);

// Makes the top-level `window` transient for its opener, before it shows.
void StandAboveOpener(QWidget *window);

// The available area of the screen `window` opens on (of its opener's
// screen when it has one), or the area set by setAvailableArea.
QRect AvailableArea(const QWidget *window);
// Replaces every screen's available area (an empty rect removes it).
void setAvailableArea(const QRect &area);

// The frame the window manager puts around `window`: the one it has when
// known, else a title bar and thin borders.
QMargins FrameMargins(const QWidget *window);

// Shrinks the top-level `window` (not below its minimum size) so that its
// frame fits `area`, and moves its frame to `centre` kept inside `area`.
void PlaceInside(QWidget *window, const QRect &area, const QPoint &centre);

} // namespace platform
