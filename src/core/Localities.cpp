// DefZone.dbf rows.
#include "core/Localities.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace core {

QString Localities::path()
{
    return dataFile(QStringLiteral("DefZone.dbf"));
}

bool Localities::exists(const QString &name, qint64 exceptId)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT ID FROM %1 WHERE LOCALIT=? AND ID<>?").arg(db::quote(path())));
    q.Params.Add(db::Value::fromText(name));
    q.Params.Add(db::Value::fromNumber(double(exceptId)));
    q.Open();
    const bool found = !q.IsEmpty();
    q.Close();
    return found;
}

qint64 Localities::add(const Locality &l)
{
    const qint64 id = Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("DEFZONE")).toLongLong();
    db::TQuery q;
    q.SQL.Add(QStringLiteral("INSERT INTO %1 (ID, LOCALIT, ZONA, RANG) VALUES (?, ?, ?, ?)").arg(db::quote(path())));
    q.Params.Add(db::Value::fromNumber(double(id)));
    q.Params.Add(db::Value::fromText(l.name));
    q.Params.Add(db::Value::fromText(l.zone));
    q.Params.Add(db::Value::fromText(l.rank));
    q.ExecSQL();
    return id;
}

void Localities::change(const Locality &l)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("UPDATE %1 SET LOCALIT=?, ZONA=?, RANG=? WHERE ID=?").arg(db::quote(path())));
    q.Params.Add(db::Value::fromText(l.name));
    q.Params.Add(db::Value::fromText(l.zone));
    q.Params.Add(db::Value::fromText(l.rank));
    q.Params.Add(db::Value::fromNumber(double(l.id)));
    q.ExecSQL();
}

void Localities::remove(qint64 id)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(db::quote(path())));
    q.Params.Add(db::Value::fromNumber(double(id)));
    q.ExecSQL();
}

} // namespace core
