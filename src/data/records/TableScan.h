// Reading a whole table, or chosen records of it, record by record without
// holding its rows: each record, in file order (deleted ones skipped), shown
// as the one row of a dataset, so that its fields convert as they do
// through a query. A window waiting on the thread has its events pumped
// between blocks of records.
#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace db {
class TDataSet;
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

} // namespace records
