// The worker of the notices and reports: the statement runner and the
// scratch-table helpers.
#include "enforcement/TFInstiintari.h"
#include "core/AppState.h"
#include "data/TableMaintenance.h"
#include "platform/db/Quote.h"
#include <QCoreApplication>

namespace enforcement {

// Runs the SQL of the generators for one shared worker. Exec and Open both load the statement
// through bind, run it, and then let the application handle its waiting events through pump;
// CreateTable goes through Exec. Those events can run other code before the call returns, so a
// caller must not count on shared state such as ScratchTable staying unchanged across it.
TFInstiintari::TFInstiintari()
    : Font1(QStringLiteral("Arial"), 9), Font2(QStringLiteral("Arial"), 9), Font3(QStringLiteral("Arial"), 12)
{
    Font2.setBold(true);
    Font3.setBold(true);
}

TFInstiintari &TFInstiintari::instance()
{
    static TFInstiintari worker;
    return worker;
}

namespace {
void bind(db::TQuery &q, const QStringList &lines, const QVector<db::Value> &params)
{
    // The query may still be open from an earlier selection, so it is closed, and its old text and
    // values cleared, before the new ones go in.
    q.Close();
    q.SQL.Clear();
    for (const QString &l : lines) q.SQL.Add(l);
    q.Params.Clear();
    for (const db::Value &v : params) q.Params.Add(v);
}
void pump()
{
    // Does nothing when no application object exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
} // namespace

int TFInstiintari::Exec(const QStringList &lines, const QVector<db::Value> &params)
{
    db::TQuery statement;
    bind(statement, lines, params);
    statement.ExecSQL();
    const int rows = statement.RowsAffected();
    pump();
    return rows;
}

void TFInstiintari::Open(db::TQuery &query, const QStringList &lines, const QVector<db::Value> &params)
{
    bind(query, lines, params);
    query.Open();
    pump();
}

void TFInstiintari::CreateTable(const QString &path, const QString &columns)
{
    // Only the path is quoted; the column list goes into the statement as given.
    Exec({QStringLiteral("CREATE TABLE ") + Quoted(path) + QStringLiteral(" (") + columns + QLatin1Char(')')});
}

QString TFInstiintari::DataTable(const QString &fileName) { return db::quote(core::dataFile(fileName)); }

QString TFInstiintari::Quoted(const QString &path) { return db::quote(path); }

bool TFInstiintari::DeleteTable(const QString &path) { return data::DropWorkTable(path); }

} // namespace enforcement
