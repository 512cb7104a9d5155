// A change of tables of the data folder with its line in the data folder's
// log, in one transaction that holds them all from its start: a
// power cut keeps both or neither, and the line costs no commit of its own.
// This computer's line goes after the commit (ActivityLog::LogOnThisComputer).
#pragma once
#include "platform/db/Engine.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace core {

class LoggedChange {
public:
    // Begins the transaction, locks the log and `tables`, writes the line.
    // An empty action: the transaction over `tables` alone, no line.
    LoggedChange(const QStringList &tables, const QString &roll, const QString &action);
    // The change and its line last; without it both are undone.
    void commit();

private:
    std::optional<db::Engine::Transaction> m_tx;
};

} // namespace core
