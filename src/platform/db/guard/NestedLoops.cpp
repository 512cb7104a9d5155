// The hook that suspends the scopes and passes for what a nested event
// loop delivers (NestedLoops.h).
#include "platform/db/guard/NestedLoops.h"
#include "platform/db/GuardedTables.h"
#include "platform/db/guard/Scopes.h"
#include <QCoreApplication>

namespace db::guard {

namespace {

bool deliverSuspended(void **data)
{
    if (!scopeOrPassCovering()) return false;
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) return false;
    const GuardedWrites::Suspended suspended;
    *static_cast<bool *>(data[2]) = app->notify(static_cast<QObject *>(data[0]), static_cast<QEvent *>(data[1]));
    return true;
}

} // namespace

bool watchNestedLoops() { return QInternal::registerCallback(QInternal::EventNotifyCallback, deliverSuspended); }

} // namespace db::guard
