// The stores of indexes due to be written again, kept out of every lock:
// one asked for while its thread holds a lock of any table (a statement's
// read lock, a batch's write lock, a transaction's tables) waits until the
// thread lets go of its last, then runs there, or, asked for aside, on a
// thread of its own (a window's thread: it never stops answering for one).
// A store reads nothing of a table: it is handed all it writes.
#pragma once
#include <functional>

namespace db::indexstores {

// A lock of a table taken, and let go, by the calling thread; at the last
// let go, the stores held back run.
void held();
void released();
// Locks of tables the calling thread holds now.
int heldNow();

// Runs store now when the calling thread holds no lock of a table, else
// once it lets go of its last. A store never throws.
void post(std::function<void()> store);

// On (the program's window): stores run on a thread of their own, one after
// another, rather than on the thread that let go of its locks. In a process
// forked from the one that turned it on, they run in place. Turned off, it
// returns once those handed to that thread have run.
void setAside(bool aside);
bool aside();
// Returns once every store handed to the thread of its own has run.
void waitAside();

} // namespace db::indexstores
