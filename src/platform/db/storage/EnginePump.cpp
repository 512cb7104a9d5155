// The per-thread mark of a pump turned from inside the engine.
#include "platform/db/storage/EnginePump.h"
#include "platform/db/Value.h"

namespace db::enginepump {
namespace {

thread_local int t_depth = 0;

struct Mark {
    Mark() { ++t_depth; }
    ~Mark() { --t_depth; }
    Mark(const Mark &) = delete;
    Mark &operator=(const Mark &) = delete;
};

} // namespace

bool pumping() { return t_depth > 0; }

void refuseWhilePumping()
{
    // The statement under way would be read or written half done: the
    // window's events that start another one wait until it ends.
    if (pumping()) throw DbError(QStringLiteral("the tables are in use by an operation that has not finished"));
}

void idle()
{
    if (!platform::WaitPump::installed()) return;
    const Mark mark;
    platform::WaitPump::idle();
}

void pumpNow()
{
    if (!platform::WaitPump::installed()) return;
    const Mark mark;
    platform::WaitPump::pumpNow();
}

} // namespace db::enginepump
