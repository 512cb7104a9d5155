// The guard's one state, for the whole process: what it holds (names,
// files known, folders seen: HeldTables), the data folders set, their watch
// (FolderWatch) and their readings whole (FolderReadings), under one mutex,
// and the generation a table handle keeps its answer by. It only grows: a
// name guarded stays guarded, a folder once set stays a data folder (its
// watch and readings with it) until the process ends, whatever engine set
// it and whatever folder is set after.
#pragma once
#include "platform/db/guard/FolderReadings.h"
#include "platform/db/guard/FolderWatch.h"
#include "platform/db/guard/HeldTables.h"
#include <QStringList>
#include <atomic>
#include <mutex>

namespace db::guard {

struct GuardState {
    std::mutex mutex;
    HeldTables held;
    QStringList dataFolders; // every folder ever set, absolute; read again when names are added
    FolderWatch watch;
    FolderReadings readings;
    std::atomic<quint64> generation{1};
};

// The process's one guard.
GuardState &guardState();

// Under the mutex, at each question the guard is asked: the data folders'
// notices read, each guarded table put in known by its file under the name
// it has now, and each data folder whose notices do not tell read whole.
// True when the guard knows more.
bool catchUp(GuardState &g);

} // namespace db::guard
