// Reading rows from datasets and writing them through bound statements.
#include "data/records/RowIO.h"
#include "data/TableLayouts.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QHash>

namespace records {

namespace {

// Every %1 in the pattern takes the column's name, so a pattern may use it twice: "%1=COALESCE(%1,
// 0)+?" with SUMA gives "SUMA=COALESCE(SUMA, 0)+?".
QStringList repeated(const QStringList &columns, const QString &pattern)
{
    QStringList out;
    for (const QString &c : columns) out << pattern.arg(c);
    return out;
}

// The width of a text column of the table's layout.
int textWidth(const char *table, const char *column)
{
    const data::TableLayout *l = data::layout(QLatin1String(table));
    const int at = l ? l->indexOf(QLatin1String(column)) : -1;
    if (at < 0) throw std::logic_error(std::string("no column ") + column + " in the layout of " + table);
    return l->columns[at].size;
}

// Parameters are added in the order given, so callers must join their values in the order the
// question marks stand in the SQL.
void run(const QString &sql, const QVector<db::Value> &params)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    for (const db::Value &v : params) q.Params.Add(v);
    q.ExecSQL();
}

} // namespace

QString ColumnValues::columnList() const { return columns.join(QStringLiteral(", ")); }
QString ColumnValues::placeholders() const
{
    return QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
}
QString ColumnValues::setList() const
{
    // The same few sets are written row after row (a row's amounts): each
    // list is made once per thread.
    constexpr int kKept = 64;
    thread_local QHash<QStringList, QString> made;
    if (auto it = made.constFind(columns); it != made.constEnd()) return *it;
    const QString list = repeated(columns, QStringLiteral("%1=?")).join(QStringLiteral(", "));
    // The whole cache is emptied once it holds 64 lists, which bounds it. The key is the ordered
    // column list, so the same columns in another order make another entry.
    if (made.size() >= kKept) made.clear();
    made.insert(columns, list);
    return list;
}

namespace detail {

// Two counters run here: m_position counts the row's columns, a spread text as one, while m_field
// counts dataset fields, a spread text as two. Skipping a spread column therefore moves m_position
// by 1 and m_field by 2, and the next column still meets its own field.
bool DataSetReader::wanted(int width)
{
    const bool yes = !m_read || (size_t(m_position) < m_read->size() && (*m_read)[size_t(m_position)]);
    ++m_position;
    if (!yes && m_fields) m_field += width;
    return yes;
}

// With field numbers given, the name is ignored and each call uses up the next number. It must be
// called once per field of a wanted column, in the row's order.
db::TField &DataSetReader::field(const char *c)
{
    if (!m_fields) return m_ds.FieldByName(QLatin1String(c));
    return m_ds.Fields((*m_fields)[m_field++]);
}

void DataSetReader::operator()(const char *c, QString &m)
{
    if (wanted()) m = field(c).AsString();
}
void DataSetReader::operator()(const char *c, QDate &m)
{
    if (wanted()) m = field(c).AsDateTime();
}
void DataSetReader::operator()(const char *c, qint64 &m)
{
    if (wanted()) m = field(c).AsInteger();
}
void DataSetReader::operator()(const char *c, int &m)
{
    if (wanted()) m = int(field(c).AsInteger());
}
void DataSetReader::operator()(const char *c, long double &m)
{
    if (wanted()) m = field(c).AsFloat();
}
void DataSetReader::operator()(const char *c, Currency &m)
{
    if (wanted()) m = field(c).AsCurrency();
}

void DataSetReader::operator()(const char *c, std::optional<qint64> &m)
{
    if (!wanted()) return;
    const db::TField &f = field(c);
    // NULL is kept apart from a stored 0 here; ValueWriter writes the empty optional back as NULL.
    m = f.IsNull() ? std::nullopt : std::optional<qint64>(f.AsInteger());
}

void DataSetReader::spread(const char *first, const char *second, QString &m)
{
    if (!wanted(2)) return;
    // The second column follows the first directly; the first is padded
    // back to its width when the second goes on, so that blanks at the cut
    // are not lost.
    const QString a = field(first).AsString();
    // Read in a statement of its own, because field() advances m_field and the first column's
    // number must be taken before the second's.
    const QString b = field(second).AsString();
    // With a first column 5 wide, "AB" and "CD" join as "AB   CD"; with an empty second column the
    // first stays unpadded.
    m = b.isEmpty() ? a : a.leftJustified(textWidth(m_table, first), QLatin1Char(' ')) + b;
}

QVector<int> fieldNumbers(db::TDataSet &ds, const QStringList &columns)
{
    QVector<int> out;
    out.reserve(columns.size());
    for (const QString &c : columns) out << ds.FieldByName(c).Index();
    return out;
}

// The position advances for refused columns too, so that it keeps matching the positions a
// ColumnSet holds. Without a choice every column is taken.
bool ValueWriter::take(const char *column)
{
    const bool yes = !m_take || m_take(m_position, column);
    ++m_position;
    return yes;
}

void ValueWriter::put(const char *column, const db::Value &v)
{
    // The names are the layouts' literals: each made into a QString once per
    // thread, shared by every row after.
    thread_local QHash<const char *, QString> names;
    // The lookup goes by the pointer, not by the text behind it, so the name must be a literal or
    // otherwise keep its address and content while the thread lives.
    auto it = names.constFind(column);
    if (it == names.constEnd()) it = names.insert(column, QLatin1String(column));
    m_out.columns << *it;
    m_out.values << v;
}

void ValueWriter::operator()(const char *c, const QString &m)
{
    if (take(c)) put(c, db::Value::fromText(m));
}
void ValueWriter::operator()(const char *c, const QDate &m)
{
    if (take(c)) put(c, db::Value::fromDate(m));
}
void ValueWriter::operator()(const char *c, qint64 m)
{
    // Numbers are bound as double, which holds whole numbers exactly up to 2^53.
    if (take(c)) put(c, db::Value::fromNumber(double(m)));
}
void ValueWriter::operator()(const char *c, long double m)
{
    if (take(c)) put(c, db::Value::fromNumber(double(m)));
}
void ValueWriter::operator()(const char *c, Currency m)
{
    if (take(c)) put(c, db::Value::fromNumber(m.toDouble()));
}

void ValueWriter::operator()(const char *c, const std::optional<qint64> &m)
{
    if (take(c)) put(c, m ? db::Value::fromNumber(double(*m)) : db::Value::null());
}

// The choice is asked once, with the first column's name, and decides for both. With widths 5 and
// 4, "ABCDEFG" is stored as "ABCDE" and "FG". A text that fits the first column still writes an
// empty second one, so an UPDATE leaves no old ending behind.
void ValueWriter::spread(const char *first, const char *second, const QString &m)
{
    if (!take(first)) return;
    const int width = textWidth(m_table, first);
    put(first, db::Value::fromText(m.left(width)));
    put(second, db::Value::fromText(m.mid(width, textWidth(m_table, second))));
}

// The condition and the order go into the statement as SQL text; only params are bound. The
// callback receives the very query this loop steps through, so it must not move or close it.
void forEachRecord(const QString &path, const QString &where, const QVector<db::Value> &params, const QString &orderBy,
                   const std::function<void(db::TDataSet &)> &each)
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + db::quote(path));
    if (!where.isEmpty()) q.SQL.Add("WHERE " + where);
    if (!orderBy.isEmpty()) q.SQL.Add("ORDER BY " + orderBy);
    for (const db::Value &v : params) q.Params.Add(v);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) each(q);
}

} // namespace detail

void insert(const QString &path, const ColumnValues &row)
{
    run("INSERT INTO " + db::quote(path) + " (" + row.columnList() + ") VALUES (" + row.placeholders() + ")",
        row.values);
}

void update(const QString &path, const ColumnValues &set, const QString &where, const QVector<db::Value> &whereValues)
{
    // The SET marks come before those of the WHERE, hence the values in that order.
    run("UPDATE " + db::quote(path) + " SET " + set.setList() + " WHERE " + where, set.values + whereValues);
}

void update(const QString &path, const ColumnValues &set, const ColumnValues &add, const QString &where,
            const QVector<db::Value> &whereValues)
{
    QStringList assignments;
    // An empty set is left out, or the list would begin with a stray comma. Setting OPERAT and
    // adding to SUMA gives "OPERAT=?, SUMA=COALESCE(SUMA, 0)+?"; adding 25 to a NULL SUMA stores
    // 25.
    if (!set.columns.isEmpty()) assignments << set.setList();
    assignments += repeated(add.columns, QStringLiteral("%1=COALESCE(%1, 0)+?"));
    run("UPDATE " + db::quote(path) + " SET " + assignments.join(QStringLiteral(", ")) + " WHERE " + where,
        set.values + add.values + whereValues);
}

// The WHERE is always written, so a condition must be given even to delete all rows.
void remove(const QString &path, const QString &where, const QVector<db::Value> &whereValues)
{
    run("DELETE FROM " + db::quote(path) + " WHERE " + where, whereValues);
}

void append(const QString &path, const QVector<ColumnValues> &rows)
{
    if (rows.isEmpty()) return;
    QVector<QVector<db::Value>> values;
    values.reserve(rows.size());
    for (const ColumnValues &r : rows) values.append(r.values);
    // The first row's columns stand for all rows, whose values are matched by place alone; each
    // row must hold the same columns in the same order.
    db::Engine::global().appendRows(path, rows.first().columns, values);
}

void appendInSlices(const QString &path, const QVector<ColumnValues> &rows)
{
    // 2500 rows go as 1000, 1000 and 500, with events pumped before each slice, the first
    // included. Each slice is its own append, so only the caller's transaction can undo the
    // earlier ones if a later one fails.
    for (qsizetype from = 0; from < rows.size(); from += AppendSlice) {
        platform::WaitPump::idle();
        append(path, rows.mid(from, AppendSlice));
    }
}

} // namespace records
