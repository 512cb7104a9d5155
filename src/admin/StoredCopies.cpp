// Reading and changing the list of stored copies.
#include "admin/StoredCopies.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QFile>
#include <cmath>

namespace admin {

// Reads and edits the table of stored copies through SQL queries on the file itself, and turns its
// day-number dates into QDateTime. Each function closes the table in the engine once its query is
// finished or has failed, so no call leaves it open. For example, 1.25 becomes 31.12.1899 06:00.
QDateTime FromDays(double days)
{
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

QList<StoredCopy> ReadStoredCopies(const QString &path)
{
    QList<StoredCopy> out;
    if (!QFile::exists(path)) return out;
    try {
        db::TQuery q;
        q.SQL.Add(QStringLiteral("SELECT IDSTOC, DATAORA, OBS FROM %1").arg(db::quote(path)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            out.append({q.FieldByName(QStringLiteral("IDSTOC")).AsInteger(),
                        FromDays(q.FieldByName(QStringLiteral("DATAORA")).AsFloat()),
                        q.FieldByName(QStringLiteral("OBS")).AsString()});
        q.Close();
    } catch (const db::DbError &) {
        // Rows read before the error are dropped too, so the caller gets either the full list or
        // none of it.
        out.clear();
    }
    // Reached on success and failure alike, after the query object has been destroyed.
    db::Engine::global().closeTable(path);
    return out;
}

void DeleteStoredCopy(const QString &path, qint64 id)
{
    try {
        db::TQuery q;
        q.SQL.Add(QStringLiteral("DELETE FROM %1 WHERE IDSTOC=%2").arg(db::quote(path)).arg(id));
        q.ExecSQL();
    } catch (const db::DbError &) {
        // The list is read again from the file as it is.
    }
    db::Engine::global().closeTable(path);
}

} // namespace admin
