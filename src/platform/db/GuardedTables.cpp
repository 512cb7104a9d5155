// The guarded tables' names with their refusals, and the scopes open on
// each thread, each with the pump turn it was opened at.
#include "platform/db/GuardedTables.h"
#include "platform/WaitPump.h"
#include "platform/db/Value.h"
#include <QHash>
#include <mutex>
#include <vector>

namespace db {

namespace {

struct Guarded {
    std::mutex mutex;
    QHash<QString, QString> refusals; // by base name, lower case
};

Guarded &guarded()
{
    static Guarded g;
    return g;
}

thread_local std::vector<int> t_openAt; // the pump turn of each open scope, innermost last

// "datorii" of ".../Datorii.dbf".
QString baseName(const QString &fileName)
{
    QString name = fileName;
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) name.chop(4);
    return name.toLower();
}

} // namespace

void guardTables(const QStringList &baseNames, const QString &refusal)
{
    Guarded &g = guarded();
    const std::lock_guard lock(g.mutex);
    for (const QString &name : baseNames) g.refusals.insert(baseName(name), refusal);
}

void refuseUnguardedWrite(const QString &path)
{
    if (GuardedWrites::open()) return;
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString refusal;
    {
        Guarded &g = guarded();
        const std::lock_guard lock(g.mutex);
        if (g.refusals.isEmpty()) return;
        refusal = g.refusals.value(baseName(fileName));
    }
    if (!refusal.isEmpty()) throw DbError(refusal.arg(fileName));
}

GuardedWrites::GuardedWrites(Key) { t_openAt.push_back(platform::WaitPump::turns()); }

GuardedWrites::~GuardedWrites() { t_openAt.pop_back(); }

bool GuardedWrites::open() { return !t_openAt.empty() && t_openAt.back() == platform::WaitPump::turns(); }

} // namespace db
