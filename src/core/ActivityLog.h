// The activity log: every line goes to Log.dbf of the data folder (all
// workstations) and to Log.dbf of the program folder (this computer).
#pragma once
#include <QString>

namespace core {

class ActivityLog {
public:
    // Appends (today, time, operator, roll, action) to both logs, creating
    // a log that does not exist. Texts longer than their columns are cut.
    static void LogAction(const QString &roll, const QString &action);
    static QString dataLogPath();
    static QString programLogPath();
};

} // namespace core
