// The guard's one state and its catching up with the data folders
// (GuardState.h).
#include "platform/db/guard/GuardState.h"

namespace db::guard {

GuardState &guardState()
{
    static GuardState g;
    return g;
}

bool catchUp(GuardState &g)
{
    const bool lost = g.watch.readNotices(g.held);
    bool grew = g.watch.knowArrivals(g.held);
    for (const QString &folder : std::as_const(g.dataFolders))
        if (g.watch.untold(folder, lost) && g.readings.read(g.held, folder, true)) grew = true;
    g.watch.endReading();
    return grew;
}

} // namespace db::guard
