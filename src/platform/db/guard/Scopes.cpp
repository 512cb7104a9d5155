// The scopes and passes open on each thread, and their suspensions
// (Scopes.h, GuardedTables.h).
#include "platform/db/guard/Scopes.h"
#include "platform/WaitPump.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/guard/NestedLoops.h"
#include <climits>
#include <vector>

namespace db {

namespace {

// The pump turn of each open scope and of each open pass, innermost last; a
// suspension is kSuspended in both.
constexpr int kSuspended = INT_MIN;
thread_local std::vector<int> t_openAt;
thread_local std::vector<int> t_passAt;

bool openNow(const std::vector<int> &at) { return !at.empty() && at.back() == platform::WaitPump::turns(); }
bool covering(const std::vector<int> &at) { return !at.empty() && at.back() != kSuspended; }

// The event hook (NestedLoops.h) put in before main, while no other thread
// runs, by this unit, which every scope and pass is made in.
[[maybe_unused]] const bool g_deliveriesWatched = guard::watchNestedLoops();

} // namespace

bool guard::scopeOrPassCovering() { return covering(t_openAt) || covering(t_passAt); }

GuardedWrites::GuardedWrites(Key) { t_openAt.push_back(platform::WaitPump::turns()); }

GuardedWrites::~GuardedWrites() { t_openAt.pop_back(); }

bool GuardedWrites::open() { return openNow(t_openAt); }

GuardedWrites::Suspended::Suspended()
{
    t_openAt.push_back(kSuspended);
    t_passAt.push_back(kSuspended);
}

GuardedWrites::Suspended::~Suspended()
{
    t_openAt.pop_back();
    t_passAt.pop_back();
}

WholeTableWrites::WholeTableWrites(Key) { t_passAt.push_back(platform::WaitPump::turns()); }

WholeTableWrites::~WholeTableWrites() { t_passAt.pop_back(); }

bool WholeTableWrites::open() { return openNow(t_passAt); }

} // namespace db
