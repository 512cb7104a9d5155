// One transaction for a change and its line in the data folder's log.
#include "core/LoggedChange.h"
#include "core/ActivityLog.h"

namespace core {

LoggedChange::LoggedChange(const QStringList &tables, const QString &roll, const QString &action)
{
    const bool line = !action.isEmpty();
    if (line) ActivityLog::EnsureDataLog();
    m_tx.emplace(db::Engine::global());
    db::Engine::global().lockTablesForWrite(line ? QStringList{ActivityLog::dataLogPath()} + tables : tables, -1);
    if (line) ActivityLog::LogInDataFolder(roll, action);
}

void LoggedChange::commit() { m_tx->commit(); }

} // namespace core
