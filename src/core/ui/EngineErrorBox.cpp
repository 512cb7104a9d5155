// The engine error box.
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/db/Value.h"

namespace core {

void ShowEngineError(const QString &heading, const std::exception &e, const QString &lead)
{
    const auto *engine = dynamic_cast<const db::DbError *>(&e);
    const QString message = engine ? engine->message() : QString::fromUtf8(e.what());
    TErori::ShowMessageBox(heading, lead + QStringLiteral("\r") + message, MsgKind::Error, MsgButton::OK);
}

bool guardEngine(const QString &heading, const std::function<void()> &op)
{
    try {
        op();
        return true;
    } catch (const std::exception &e) {
        ShowEngineError(heading, e);
        return false;
    }
}

} // namespace core
