// Reading a whole table, or chosen records of it, record by record without
// holding its rows: each record, in file order (deleted ones skipped), shown
// as the one row of a dataset, so that its fields convert as they do
// through a query. A window waiting on the thread has its events pumped
// between blocks of records. Also several tables held at one moment.
#pragma once
#include "platform/db/storage/indexes/IndexCache.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class TDataSet;
class TableReader;
}

namespace records {

// Calls back on every record of the table at path, under its read lock.
void scanTable(const QString &path, const std::function<void(db::TDataSet &)> &each);
// The same, with each record's number.
void scanTable(const QString &path, const std::function<void(int record, db::TDataSet &)> &each);

// Calls back on the records of the table at path numbered in `records`
// (ascending), under its read lock, near ones read together; a record
// deleted since, or past the table's end, is passed over.
void readTableRecords(const QString &path, const std::vector<int> &records,
                      const std::function<void(int record, db::TDataSet &)> &each);

// The tables at `paths` (empty ones left out) held under their read locks
// while it lives, taken in the order every writer takes its write locks:
// whatever is read of them meanwhile, here or through queries, is one
// moment of the folder, with no write of another workstation half seen and
// none between two of the reads.
class ReadMoment {
public:
    explicit ReadMoment(const QStringList &paths);
    ~ReadMoment();
    ReadMoment(const ReadMoment &) = delete;
    ReadMoment &operator=(const ReadMoment &) = delete;
    // One of the tables held, by its path as given.
    const db::TableReader &table(const QString &path) const;

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

// What a table held at one moment changed since `at`, which is moved to the
// table as held: nothing, the records its change log names (ascending), or
// more than the log can tell, when whatever was read of it is read whole
// again.
struct TableChanges {
    enum Kind { None, Records, Whole } kind = None;
    std::vector<int> records;
};
TableChanges changesSince(const db::TableReader &table, db::TableStamp &at);

} // namespace records
