// One transaction for a change and its line in the data folder's log.
#include "core/LoggedChange.h"
#include "core/ActivityLog.h"

namespace core {

LoggedChange::LoggedChange(const QStringList &tables, const QString &roll, const QString &action)
{
    ActivityLog::EnsureDataLog();
    m_tx.emplace(db::Engine::global());
    db::Engine::global().lockTablesForWrite(QStringList{ActivityLog::dataLogPath()} + tables, -1);
    ActivityLog::LogInDataFolder(roll, action);
}

void LoggedChange::commit() { m_tx->commit(); }

} // namespace core
