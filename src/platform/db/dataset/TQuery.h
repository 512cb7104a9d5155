// A query: SQL text set line by line, opened (a result set read row by
// row, columns by name) or executed; `?` marks bound to Params in order.
#pragma once
#include "platform/db/Engine.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/dataset/TStrings.h"
#include "platform/db/exec/ResultSet.h"

namespace db {

// The values bound to the `?` marks of a query, in order.
class TParams {
public:
    void Add(const Value &v) { m_values.append(v); }
    void Clear() { m_values.clear(); }
    int Count() const { return int(m_values.size()); }
    void Set(int index, const Value &v)
    {
        if (index >= m_values.size()) m_values.resize(index + 1);
        m_values[index] = v;
    }
    const QVector<Value> &values() const { return m_values; }
private:
    QVector<Value> m_values;
};

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject *parent = nullptr);
    explicit TQuery(Engine &engine, QObject *parent = nullptr);

    TStrings SQL;
    TParams Params;

    void Open();    // runs a SELECT; DbError for anything else
    void ExecSQL(); // runs any statement
    int RowsAffected() const { return m_rowsAffected; }
    void Close() override;

    int rowCount() const override { return int(m_result.rows.size()); }
    Value valueAt(int row, int column) const override;
    const ResultSet &result() const { return m_result; }

protected:
    QString describe() const override;

private:
    Engine *m_engine;
    ResultSet m_result;
    int m_rowsAffected = 0;
};

} // namespace db
