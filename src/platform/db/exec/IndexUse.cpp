// Counts, per open table handle and column, the statements that could use
// an index; a handle opened afresh starts again with a plain scan of a small
// table unless an index stored beside the table serves it. A large table
// gets its index at once: a scan of it costs about what building the index
// does, and the index is stored for the handles that come after.
#include "platform/db/exec/IndexUse.h"
#include "platform/db/storage/table/DbfTable.h"

namespace db::exec {

bool worthIndex(DbfTable &table, int field)
{
    constexpr int kLargeTable = 1 << 14;
    if (table.hasIndex(field) || table.hasStoredIndex(field)) return true;
    return table.noteIndexWish(field) >= 2 || table.recordCount() >= kLargeTable;
}

} // namespace db::exec
