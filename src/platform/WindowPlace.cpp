// The opener, the transient parent and the fitting of a window.
#include "platform/WindowPlace.h"
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
QRect &areaOverride()
{
    static QRect area;
    return area;
}
} // namespace

QWidget *OpenerWindow(const QWidget *self)
{
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (!w) continue;
        w = w->window();
        if (self && (w == self->window() || self->isAncestorOf(w))) continue;
        if (w->isVisible()) return w;
    }
    return nullptr;
}

void StandAboveOpener(QWidget *window)
{
    if (!window || !window->isWindow()) return;
    QWidget *opener = OpenerWindow(window);
    if (!opener || !opener->windowHandle()) return;
    window->winId(); // the platform window, to carry the transient parent
    if (QWindow *handle = window->windowHandle()) handle->setTransientParent(opener->windowHandle());
}

QRect AvailableArea(const QWidget *window)
{
    if (!areaOverride().isEmpty()) return areaOverride();
    QScreen *s = nullptr;
    if (QWidget *opener = OpenerWindow(window)) s = opener->screen();
    if (!s && window) s = window->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void setAvailableArea(const QRect &area) { areaOverride() = area; }

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
    if (known.top() > 0) return known;
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    return {4, 30, 4, 4};
}

void PlaceInside(QWidget *window, const QRect &area, const QPoint &centre)
{
    if (area.isEmpty()) return;
    const QMargins m = FrameMargins(window);
    const QSize room = area.size().shrunkBy(m);
    const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (fitted != window->size()) window->resize(fitted);
    QRect frame(QPoint(), window->size().grownBy(m));
    frame.moveCenter(centre);
    frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(qMax(area.top(), qMin(frame.top(), area.bottom() - frame.height() + 1)));
    // The client's place: a window manager may not have told its frame yet,
    // and a move would then put the client, not the frame, at the corner.
    window->setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), window->size()));
}

} // namespace platform
