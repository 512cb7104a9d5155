// The application object that shows what a handler fails with.
#include "app/ProgramApplication.h"
#include "core/AppState.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"

namespace app {

bool deliverGuarded(const std::function<bool()> &deliver)
{
    try {
        return deliver();
    } catch (const std::exception &e) {
        core::ShowEngineError(core::ProgramTitle, e);
    } catch (...) {
        TErori::ShowMessageBox(core::ProgramTitle, QStringLiteral("\rOperatia a esuat dintr-o eroare necunoscuta."),
                               MsgKind::Error, MsgButton::OK);
    }
    return false;
}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace app
