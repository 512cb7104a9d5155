// The event hook: every event a nested event loop delivers on a thread
// inside a scope or pass (a queued call, a timer, a window's event,
// whatever runs the loop: QEventLoop, processEvents, a dialog's exec, the
// engine's pump) is handled with the scopes and passes suspended, so that
// what a scope covers is its own code, never what the loop runs.
#pragma once

namespace db::guard {

// Puts the hook into Qt's delivery of events; true. Called once, before
// main (Scopes.cpp), while no other thread runs.
bool watchNestedLoops();

} // namespace db::guard
