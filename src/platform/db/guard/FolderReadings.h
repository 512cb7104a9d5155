// A data folder read whole, the guard's reading where the folder's notices
// do not tell all it gained (no watch, notices lost, the folder replaced
// behind its watch; FolderWatch.h): each file of a guarded name there is
// known, and each file new to the folder since its last such reading (every
// file, when another folder stands at its path now) that has the columns of
// a guarded table known is taken as one: a table put in and renamed where
// no notice told of it. Owns each folder's names as last read whole (their
// entry numbers, the folder's identity) and the match of dBASE columns. A
// file that takes, between two readings, the entry number of one removed
// meanwhile is not new; an ordinary table made with exactly a guarded
// table's columns is taken as one. Used under the guard's one mutex.
#pragma once
#include "platform/db/guard/HeldTables.h"
#include <QHash>
#include <QSet>
#include <QString>

namespace db::guard {

class FolderReadings {
public:
    // Every guarded table of `folder` known by `held`: each file of a
    // guarded name, and, where its notices did not tell (`untold`) and the
    // folder was read so before, each new file with a guarded table's
    // columns. An untold reading is kept for the next. True when the guard
    // knows more.
    bool read(HeldTables &held, const QString &folder, bool untold);

private:
    // The names of a data folder as last read whole: a name's entry number,
    // and the folder's identity then.
    struct Inventory {
        Identity folder;
        QSet<quint64> entries;
    };
    QHash<QString, Inventory> m_last; // by data folder
};

} // namespace db::guard
