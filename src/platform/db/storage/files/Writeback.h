// Early write-back of a table's changed pages: a hint to the system, run on
// a thread of its own, so that the sync at the commit finds less to write.
#pragma once

namespace db::writeback {

// Starts writing back the dirty pages of the open file `fd` without waiting
// for it; the call returns at once. Only pages whose originals are already
// durable in the journal may be dirty when it is asked (every table write
// comes after that sync), so starting their write-out early changes nothing
// a crash can leave.
void start(int fd);

} // namespace db::writeback
