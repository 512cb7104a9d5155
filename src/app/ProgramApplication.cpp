// The application object that shows what a handler fails with.
#include "app/ProgramApplication.h"
#include "core/AppState.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/db/Engine.h"
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace app {

namespace {

// The failures not yet shown, in the order they came.
QList<QString> &pending()
{
    static QList<QString> texts;
    return texts;
}

bool g_showing = false;

// Shows the pending failures once the engine holds no lock: a box opened
// while an operation holds its tables (a handler run from a pump turn of
// that operation) would keep every other workstation waiting on the clerk.
void showPending()
{
    if (g_showing || pending().isEmpty() || db::Engine::global().holdsLocks()) return;
    g_showing = true;
    while (!pending().isEmpty())
        TErori::ShowMessageBox(core::ProgramTitle, pending().takeFirst(), MsgKind::Error, MsgButton::OK);
    g_showing = false;
}

// Asks again every few ms from the event loop until all are shown.
void showWhenFree()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        if (!QCoreApplication::instance()) return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            showPending();
            if (pending().isEmpty()) timer->stop();
        });
    }
    if (!timer->isActive()) timer->start();
}

void failed(const QString &text)
{
    pending() << text;
    showPending();
    if (!pending().isEmpty()) showWhenFree();
}

} // namespace

bool deliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        failed(core::EngineErrorText(e));
    } catch (...) {
        failed(QStringLiteral("\rOperatia a esuat dintr-o eroare necunoscuta."));
    }
    return false;
}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace app
