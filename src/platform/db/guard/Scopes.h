// The scopes of the money rows' store (GuardedWrites) and the whole tables'
// passes (WholeTableWrites) open on each thread, each with the turn of the
// thread's pump it was opened at, and their suspensions: a scope or pass
// covers only its own turn of the pump, never a suspension's. The classes
// are declared in GuardedTables.h; this is what the event hook asks.
#pragma once

namespace db::guard {

// Whether a scope or a pass open on this thread, at any turn of its pump,
// is not suspended: what a nested event loop delivers then is handled
// under a suspension (NestedLoops.h).
bool scopeOrPassCovering();

} // namespace db::guard
