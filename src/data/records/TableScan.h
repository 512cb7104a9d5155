// Reading a whole table record by record without holding its rows: each
// record, in file order (deleted ones skipped), shown as the one row of a
// dataset, so that its fields convert as they do through a query.
#pragma once
#include <QString>
#include <functional>

namespace db {
class TDataSet;
}

namespace records {

// Calls back on every record of the table at path, under its read lock.
void scanTable(const QString &path, const std::function<void(db::TDataSet &)> &each);

} // namespace records
