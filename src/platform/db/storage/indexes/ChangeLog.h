// The change log of one table: which records each of our commits changed or
// appended, with the table's stamp before and after it, kept in a file
// beside the table so that other workstations bring their indexes up to
// date by reading those records again instead of the whole table. Only a
// cache: anything it cannot vouch for reads as "unknown", never an error.
#pragma once
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/files/KeptFile.h"
#include <QString>
#include <QVector>
#include <optional>

namespace db {

class ChangeLog {
public:
    // "<table file>-changes" in the table's folder.
    static QString pathFor(const QString &tablePath);
    // True for a file name of that pattern (any case).
    static bool isLogFileName(const QString &fileName);
    // Removes the log (under the table's write lock). True when nothing is
    // left under its name.
    static bool remove(const QString &tablePath);

    // A commit that changes more records than this is logged as "every
    // record": readers rebuild.
    static constexpr int kMaxRecords = 4096;
    // The log keeps its newest entries within this many bytes: after it is
    // cut to half, thousands of commits, more than the records a stored
    // index is brought forward at (DbfTable::lookup), so that it is stored
    // again before the log stops reaching back to it.
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;

    // Records one commit, under the table's write lock, after the table is
    // durable and before the commit's final step (Protocol.h, R10): the
    // records changed or appended (any order, repeats allowed) and the
    // table's stamp before and after. Failures only leave the log short.
    // kept: the table handle's log file, open since its last commit, written
    // through while the name still holds it, and kept open for the next.
    static void record(const QString &tablePath, const TableStamp &before, const TableStamp &after,
                       const QVector<int> &records, bool everything, KeptFile *kept = nullptr);

    // The records (ascending) changed from the table at `from` to the table
    // at `to`, read under a lock of the table; nullopt when the log cannot
    // tell (missing, damaged, foreign, not reaching back, a change it does
    // not describe).
    static std::optional<QVector<int>> changedSince(const QString &tablePath, const TableStamp &from,
                                                    const TableStamp &to);
};

} // namespace db
