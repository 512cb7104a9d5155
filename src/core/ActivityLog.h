// The activity log: every line goes to Log.dbf of the data folder (all
// workstations) and to Log.dbf of the program folder (this computer).
#pragma once
#include <QString>

namespace core {

class ActivityLog {
public:
    // Appends (today, time, operator, roll, action) to both logs, each line
    // a statement of its own, creating a log that does not exist. Texts
    // longer than their columns are cut.
    static void LogAction(const QString &roll, const QString &action);

    // For an operation whose line belongs with its change, written in the
    // operation's own transaction (so that a power cut keeps both or
    // neither, and the line costs no commit of its own):
    // the data folder's log made where missing, before its transaction
    // begins;
    static void EnsureDataLog();
    // the data folder's line, a statement of the open transaction, which
    // holds dataLogPath() locked with its other tables (one order);
    static void LogInDataFolder(const QString &roll, const QString &action);
    // this computer's line (the program folder is another folder, which
    // no commit record of the data folder lists), after the commit.
    static void LogOnThisComputer(const QString &roll, const QString &action);

    static QString dataLogPath();
    static QString programLogPath();
};

} // namespace core
