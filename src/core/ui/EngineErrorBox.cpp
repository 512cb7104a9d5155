// The engine error box.
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/db/Value.h"

namespace core {

// Turns a caught exception into box text and shows it, guardEngine wrapping both steps around an
// operation. With no lead, the text starts with the "\r".
QString EngineErrorText(const std::exception &e, const QString &lead)
{
    const auto *engine = dynamic_cast<const db::DbError *>(&e);
    const QString message = engine ? engine->message() : QString::fromUtf8(e.what());
    return lead + QStringLiteral("\r") + message;
}

void ShowEngineError(const QString &heading, const std::exception &e, const QString &lead)
{
    TErori::ShowMessageBox(heading, EngineErrorText(e, lead), MsgKind::Error, MsgButton::OK);
}

bool guardEngine(const QString &heading, const std::function<void()> &op)
{
    try {
        op();
        return true;
    } catch (const std::exception &e) {
        // Only std::exception types end here; anything else thrown by op passes on to the caller.
        ShowEngineError(heading, e);
        return false;
    }
}

} // namespace core
