// Tables read and written through our engine in the tests: a statement run
// as it stands, the number of rows that match, one column's values.
#pragma once
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a statement that returns no rows.
inline void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

// The rows of the table file that meet the condition (all when it is empty).
inline int countRows(const QString &path, const QString &where = {})
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(path) + (where.isEmpty() ? QString() : " WHERE " + where));
    q.Open();
    return q.RecordCount();
}

// One column of the table file as text, in file order.
inline QStringList column(const QString &path, const QString &col)
{
    db::TQuery q;
    q.SQL.Add("SELECT " + col + " FROM " + db::quote(path));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(col).AsString();
    return out;
}

} // namespace testsupport
