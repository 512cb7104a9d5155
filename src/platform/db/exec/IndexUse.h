// When an equality on a column is served by the table's index: at once when
// the index exists (in memory, or stored beside the table) or the table is
// large, otherwise from the second statement that asks, so that a one-off
// query of a small table pays a plain scan, not an index build.
#pragma once

namespace db {
class DbfTable;
}

namespace db::exec {

bool worthIndex(DbfTable &table, int field);

} // namespace db::exec
