// The lock order of the tables of an operation.
#include "platform/db/storage/commit/LockOrder.h"
#include "platform/db/storage/commit/Protocol.h"
#include <algorithm>

namespace db::commit {

bool locksBefore(const QString &a, const QString &b)
{
    const int byName = fileNameOf(a).compare(fileNameOf(b), Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : a < b;
}

QStringList lockOrder(QStringList paths)
{
    paths.removeDuplicates();
    std::sort(paths.begin(), paths.end(), locksBefore);
    return paths;
}

} // namespace db::commit
