// Writing the two activity logs.
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/FileResolve.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace core {

// Builds one INSERT per log line from the date, the time, the operator and the given texts, and
// runs it on the Log.dbf of the data folder, of the program folder or of both. append creates a
// missing table first, while insert expects it to exist, so LogInDataFolder relies on an earlier
// EnsureDataLog.
QString ActivityLog::dataLogPath() { return dataFile(QStringLiteral("Log.dbf")); }
QString ActivityLog::programLogPath() { return programFile(QStringLiteral("Log.dbf")); }

namespace {

void insert(const QString &path, const QString &roll, const QString &action)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("INSERT INTO %1 (DATAA, ORA, UTILIZATOR, ROL, ACTIUNE)").arg(db::quote(path)));
    // Texts are cut before they are quoted, so the cut cannot remove a closing quote. A roll of 12
    // characters is stored as its first 9.
    q.SQL.Add(QStringLiteral("VALUES (%1, %2, %3, %4, %5)")
                  .arg(db::quote(platform::Clock::today()),
                       db::quote(platform::Clock::now().toString(QStringLiteral("HH:mm:ss"))),
                       db::quote(userName().left(20)), db::quote(roll.left(9)), db::quote(action.left(120))));
    q.ExecSQL();
}

void append(const QString &path, const QString &roll, const QString &action)
{
    data::createTableIfMissing(data::logLayout(), path);
    insert(path, roll, action);
}

} // namespace

void ActivityLog::LogAction(const QString &roll, const QString &action)
{
    append(dataLogPath(), roll, action);
    append(programLogPath(), roll, action);
}

void ActivityLog::EnsureDataLog() { data::createTableIfMissing(data::logLayout(), dataLogPath()); }

void ActivityLog::LogInDataFolder(const QString &roll, const QString &action) { insert(dataLogPath(), roll, action); }

void ActivityLog::LogOnThisComputer(const QString &roll, const QString &action)
{
    append(programLogPath(), roll, action);
}

} // namespace core
