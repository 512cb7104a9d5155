// The main window's dispatch table.
#include "core/MainActions.h"
#include "core/ui/Errori.h"

namespace core {

// Keeps one process-wide table from handler names to actions, built on first use. run looks up
// context.handler and passes the caller's own context to the action, so what the action sets
// there, such as confirmed or result, reaches the caller.
MainActions &MainActions::instance()
{
    static MainActions table;
    return table;
}

void MainActions::set(const QString &handler, MainAction action)
{
    // An empty action removes the entry, so has answers false for it and run cannot call an empty
    // std::function, which would throw.
    if (action) m_actions.insert(handler, std::move(action));
    else m_actions.remove(handler);
}

void MainActions::remove(const QString &handler) { m_actions.remove(handler); }

void MainActions::showNotAvailable(const QString &caption)
{
    TErori::ShowMessageBox(caption, QStringLiteral("\rFunctia nu este disponibila in aceasta versiune a programului."),
                           MsgKind::Information, MsgButton::OK);
}

void MainActions::run(MainActionContext &context) const
{
    run(context, [&context] { showNotAvailable(context.caption); });
}

void MainActions::run(MainActionContext &context, const std::function<void()> &otherwise) const
{
    auto it = m_actions.constFind(context.handler);
    if (it == m_actions.constEnd()) {
        if (otherwise) otherwise();
        return;
    }
    (*it)(context);
}

} // namespace core
