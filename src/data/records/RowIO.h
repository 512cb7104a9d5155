// Rows of data/records in and out of the engine, walked through their one
// columns() function: a row read from the current record of a dataset (or
// by a reader over the many records of a scan, whole or some columns), the
// columns and values of an INSERT and the SET list of an UPDATE (values
// bound as parameters), the statements that run them and the bulk append.
// A money row's values and typed writes take the store's pass
// (MoneyPass.h): without it they do not compile.
#pragma once
#include "data/records/MoneyPass.h"
#include "data/records/Row.h"
#include "platform/db/Value.h"
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <functional>
#include <optional>

namespace db {
class TDataSet;
class TField;
}

namespace records {

// Columns with their values, in order.
struct ColumnValues {
    QStringList columns;
    QVector<db::Value> values;
    QString columnList() const;   // "A, B"
    QString placeholders() const; // "?, ?"
    QString setList() const;      // "A=?, B=?"
};

namespace detail {

class DataSetReader {
public:
    DataSetReader(db::TDataSet &ds, const char *table) : m_ds(ds), m_table(table) {}
    // The fields by number, in the order the row names its columns (a spread
    // column two), and the columns read, by position (all when null).
    DataSetReader(db::TDataSet &ds, const char *table, const QVector<int> *fields, const std::vector<bool> *read)
        : m_ds(ds), m_table(table), m_fields(fields), m_read(read)
    {
    }
    void operator()(const char *column, QString &m);
    void operator()(const char *column, QDate &m);
    void operator()(const char *column, qint64 &m);
    void operator()(const char *column, int &m);
    void operator()(const char *column, long double &m);
    void operator()(const char *column, Currency &m);
    void operator()(const char *column, std::optional<qint64> &m);
    void spread(const char *first, const char *second, QString &m);
private:
    // Whether the column at the next position is read; one not read passes
    // over its `width` fields.
    bool wanted(int width = 1);
    db::TField &field(const char *column);
    db::TDataSet &m_ds;
    const char *m_table;
    const QVector<int> *m_fields = nullptr;
    const std::vector<bool> *m_read = nullptr;
    int m_field = 0, m_position = 0;
};

// The field numbers of a row's columns in a dataset, in the row's order.
QVector<int> fieldNumbers(db::TDataSet &ds, const QStringList &columns);

class ValueWriter {
public:
    // take(position, column) chooses the columns written.
    using Choice = std::function<bool(int position, const char *column)>;
    ValueWriter(ColumnValues &out, const char *table, Choice take = {})
        : m_out(out), m_table(table), m_take(std::move(take))
    {
    }
    void operator()(const char *column, const QString &m);
    void operator()(const char *column, const QDate &m);
    void operator()(const char *column, qint64 m);
    void operator()(const char *column, int m) { (*this)(column, qint64(m)); }
    void operator()(const char *column, long double m);
    void operator()(const char *column, Currency m);
    void operator()(const char *column, const std::optional<qint64> &m);
    void spread(const char *first, const char *second, const QString &m);
private:
    bool take(const char *column);
    void put(const char *column, const db::Value &v);
    ColumnValues &m_out;
    const char *m_table;
    Choice m_take;
    int m_position = 0;
};

// Runs SELECT * FROM path [WHERE where] [ORDER BY orderBy] and calls back
// on each record.
void forEachRecord(const QString &path, const QString &where, const QVector<db::Value> &params, const QString &orderBy,
                   const std::function<void(db::TDataSet &)> &each);

} // namespace detail

// The row at the current record of a dataset over its table (SELECT *).
template <class Row>
Row read(db::TDataSet &ds)
{
    Row r;
    detail::DataSetReader reader(ds, Row::Table);
    columns(r, reader);
    return r;
}

// Reads rows from the records of one dataset, each column's field found
// once: the rows of a scan.
template <class Row>
class RowReader {
public:
    explicit RowReader(db::TDataSet &ds) : m_ds(ds), m_fields(detail::fieldNumbers(ds, columnNames<Row>())) {}
    // The current record's row.
    Row read() const
    {
        Row r;
        columns(r, detail::DataSetReader(m_ds, Row::Table, &m_fields, nullptr));
        return r;
    }
    // Only the columns of the set, the others left as a new row has them.
    Row read(const ColumnSet<Row> &only) const
    {
        Row r;
        columns(r, detail::DataSetReader(m_ds, Row::Table, &m_fields, &only.members()));
        return r;
    }
private:
    db::TDataSet &m_ds;
    QVector<int> m_fields;
};

namespace detail {

template <class Row>
ColumnValues allValues(const Row &r)
{
    ColumnValues out;
    columns(r, ValueWriter(out, Row::Table));
    return out;
}

template <class Row>
ColumnValues setValues(const Row &r, const ColumnSet<Row> &only)
{
    ColumnValues out;
    columns(r, ValueWriter(out, Row::Table, [&](int at, const char *) { return only.contains(at); }));
    return out;
}

template <class Row>
ColumnValues valuesBut(const Row &r, const QStringList &kept)
{
    ColumnValues out;
    columns(r, ValueWriter(out, Row::Table,
                           [&](int, const char *c) { return !kept.contains(QLatin1String(c), Qt::CaseInsensitive); }));
    return out;
}

} // namespace detail

// Every column with its value (an INSERT).
template <class Row>
    requires(!MoneyRow<Row>)
ColumnValues values(const Row &r) { return detail::allValues(r); }
template <class Row>
ColumnValues values(const MoneyPass &, const Row &r)
{
    return detail::allValues(r);
}

// The columns of the set, in the row's order (an UPDATE).
template <class Row>
    requires(!MoneyRow<Row>)
ColumnValues values(const Row &r, const ColumnSet<Row> &only) { return detail::setValues(r, only); }
template <class Row>
ColumnValues values(const MoneyPass &, const Row &r, const ColumnSet<Row> &only)
{
    return detail::setValues(r, only);
}

// Every column but those named (an UPDATE that keeps keys and some columns).
template <class Row>
    requires(!MoneyRow<Row>)
ColumnValues valuesExcept(const Row &r, const QStringList &kept) { return detail::valuesBut(r, kept); }
template <class Row>
ColumnValues valuesExcept(const MoneyPass &, const Row &r, const QStringList &kept)
{
    return detail::valuesBut(r, kept);
}

// The rows of the table at path that match, in order; each column's field
// found once, at the first.
template <class Row>
QVector<Row> select(const QString &path, const QString &where = {}, const QVector<db::Value> &params = {},
                    const QString &orderBy = {})
{
    QVector<Row> out;
    std::optional<RowReader<Row>> reader;
    detail::forEachRecord(path, where, params, orderBy, [&](db::TDataSet &ds) {
        if (!reader) reader.emplace(ds);
        out.append(reader->read());
    });
    return out;
}

// INSERT INTO path (columns) VALUES (?, ...).
void insert(const QString &path, const ColumnValues &row);
// UPDATE path SET ... WHERE where, its marks bound after the values.
void update(const QString &path, const ColumnValues &set, const QString &where, const QVector<db::Value> &whereValues);
// The same with the columns of `add` raised by their values (a blank one
// taken as 0) besides those `set`.
void update(const QString &path, const ColumnValues &set, const ColumnValues &add, const QString &where,
            const QVector<db::Value> &whereValues);
// DELETE FROM path WHERE where.
void remove(const QString &path, const QString &where, const QVector<db::Value> &whereValues);
// Rows of the same columns appended in one engine statement.
void append(const QString &path, const QVector<ColumnValues> &rows);
// The same rows appended a slice at a time, a waiting window's events pumped
// between the slices: for a long append inside a transaction, which keeps
// the slices one change.
void appendInSlices(const QString &path, const QVector<ColumnValues> &rows);
// Rows a slice holds: about a tenth of a second of writing on a loaded machine.
inline constexpr qsizetype AppendSlice = 1000;

namespace detail {

template <class Row>
void appendRows(const QString &path, const QVector<Row> &rows)
{
    QVector<ColumnValues> all;
    all.reserve(rows.size());
    for (const Row &r : rows) all.append(allValues(r));
    append(path, all);
}

// Each slice's values are made when it is written.
template <class Row>
void appendRowsInSlices(const QString &path, const QVector<Row> &rows)
{
    for (qsizetype from = 0; from < rows.size(); from += AppendSlice) {
        QVector<ColumnValues> slice;
        const qsizetype to = std::min(rows.size(), from + AppendSlice);
        slice.reserve(to - from);
        for (qsizetype i = from; i < to; ++i) slice.append(allValues(rows[i]));
        appendInSlices(path, slice);
    }
}

} // namespace detail

// The typed writes of a row, or of rows of one type; those of a money row
// take the store's pass, and write under its scope.
template <class Row>
    requires(!MoneyRow<Row>)
void insert(const QString &path, const Row &r) { insert(path, detail::allValues(r)); }
template <class Row>
void insert(const MoneyPass &pass, const QString &path, const Row &r)
{
    const MoneyScope writes(pass);
    insert(path, detail::allValues(r));
}

template <class Row>
    requires(!MoneyRow<Row>)
void append(const QString &path, const QVector<Row> &rows) { detail::appendRows(path, rows); }
template <class Row>
void append(const MoneyPass &pass, const QString &path, const QVector<Row> &rows)
{
    const MoneyScope writes(pass);
    detail::appendRows(path, rows);
}

template <class Row>
    requires(!MoneyRow<Row>)
void appendInSlices(const QString &path, const QVector<Row> &rows) { detail::appendRowsInSlices(path, rows); }
template <class Row>
void appendInSlices(const MoneyPass &pass, const QString &path, const QVector<Row> &rows)
{
    const MoneyScope writes(pass);
    detail::appendRowsInSlices(path, rows);
}

} // namespace records
