// Query dataset over the engine's execute().
#include "platform/db/dataset/TQuery.h"
#include "platform/db/exec/Executor.h"
#include <QCoreApplication>

namespace db {

TQuery::TQuery(QObject *parent) : TQuery(Engine::global(), parent) {}

TQuery::TQuery(Engine &engine, QObject *parent) : TDataSet(parent), m_engine(&engine)
{
    SQL.onChange = [this] { Close(); };
}

QString TQuery::describe() const
{
    QString first = SQL.Count() ? SQL[0].trimmed() : QString();
    if (first.size() > 60) first = first.left(60) + QStringLiteral("...");
    return QCoreApplication::translate("db", "query \"%1\"").arg(first);
}

void TQuery::Open()
{
    if (Active()) return;
    ResultSet rs = execute(*m_engine, SQL.Text(), Params.values());
    if (!rs.isQuery)
        throw DbError(QCoreApplication::translate("db", "%1 returns no rows; use ExecSQL").arg(describe()));
    m_result = std::move(rs);
    m_rowsAffected = 0;
    setFieldDefs(m_result.columns);
    setActive(true);
}

void TQuery::ExecSQL()
{
    Close();
    ResultSet rs = execute(*m_engine, SQL.Text(), Params.values());
    m_rowsAffected = rs.rowsAffected;
}

void TQuery::Close()
{
    m_result = ResultSet();
    TDataSet::Close();
}

Value TQuery::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_result.rows.size()) return Value::null();
    return m_result.rows[row].value(column);
}

} // namespace db
