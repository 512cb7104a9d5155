// The protocol's rules checked where the code relies on them.
#include "platform/db/storage/commit/Protocol.h"
#include "platform/db/Value.h"
#include <QCoreApplication>

namespace db::commit {

void ruleBroken(const char *rule)
{
    throw DbError(QCoreApplication::translate("db",
                                              "Internal fault: a write would have broken rule %1 of the commit "
                                              "protocol; it was stopped and is undone.")
                      .arg(QLatin1String(rule)));
}

} // namespace db::commit
