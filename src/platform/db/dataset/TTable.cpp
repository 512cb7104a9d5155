// Table dataset over one dBASE file.
#include "platform/db/dataset/TTable.h"
#include "platform/db/GuardedTables.h"
#include <QFileInfo>
#include <QCoreApplication>

namespace db {

TTable::TTable(QObject *parent) : TTable(Engine::global(), parent) {}
TTable::TTable(Engine &engine, QObject *parent) : TDataSet(parent), m_engine(&engine) {}
TTable::~TTable() = default;

QString TTable::describe() const
{
    return QCoreApplication::translate("db", "table %1").arg(QFileInfo(m_tableName).fileName());
}

void TTable::setTableName(const QString &path)
{
    Close();
    m_tableName = path;
}

void TTable::setFilter(const QString &text)
{
    m_filterText = text;
    if (Active() && m_filtered) {
        m_filter = TextFilter::parse(m_filterText, fieldDefs());
        loadRows();
        setActive(true);
    }
}

void TTable::setFiltered(bool on)
{
    if (m_filtered == on) return;
    m_filtered = on;
    if (Active()) {
        m_filter = m_filtered ? TextFilter::parse(m_filterText, fieldDefs()) : TextFilter();
        loadRows();
        setActive(true);
    }
}

void TTable::Open()
{
    if (Active()) return;
    if (m_tableName.isEmpty()) throw DbError(QCoreApplication::translate("db", "no table name given"));
    const QString path = m_engine->resolveTable(m_tableName);
    if (m_exclusive) {
        m_table = m_engine->openExclusive(path);
    } else {
        m_table = m_engine->writableTable(path);
    }
    setFieldDefs(m_table->fields());
    try {
        m_filter = m_filtered ? TextFilter::parse(m_filterText, fieldDefs()) : TextFilter();
    } catch (...) {
        m_table.reset();
        throw;
    }
    loadRows();
    setActive(true);
}

void TTable::Close()
{
    // A scratch table's rows reach its file now; when they cannot, they
    // stay with the table and the next read of it tells why.
    if (m_table) {
        try {
            m_table->flushAppends();
        } catch (const DbError &) {
        }
    }
    m_rows.clear();
    m_table.reset();
    m_filter = TextFilter();
    TDataSet::Close();
}

void TTable::loadRows()
{
    m_rows.clear();
    m_table->beginRead();
    try {
        const int count = m_table->recordCount();
        m_rows.reserve(count);
        for (int r = 0; r < count; ++r) {
            if (m_table->isDeleted(r)) continue;
            if (!m_filter.isEmpty() && !m_filter.matches([&](int c) { return m_table->value(r, c); })) continue;
            m_rows.append(r);
        }
    } catch (...) {
        m_table->endRead();
        throw;
    }
    m_table->endRead();
}

void TTable::Refresh()
{
    checkActive();
    const int row = m_row;
    loadRows();
    setActive(true);
    if (!m_rows.isEmpty()) MoveTo(row);
}

Value TTable::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size()) return Value::null();
    return m_table->value(m_rows[row], column);
}

int TTable::recordNumber() const { return m_state == dsInactive || m_rows.isEmpty() ? -1 : m_rows.value(m_row, -1); }

bool TTable::currentRowDeleted() const
{
    const int rec = recordNumber();
    return rec < 0 || m_table->isDeleted(rec);
}

bool TTable::Locate(const QString &field, const Value &value, int options)
{
    return Locate(field, QVector<Value>{value}, options);
}

bool TTable::Locate(const QString &fields, const QVector<Value> &values, int options)
{
    checkActive();
    QVector<int> columns;
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TField *f = FindField(name);
        if (!f)
            throw DbError(QCoreApplication::translate("db", "%1: field %2 not found").arg(describe(), name.trimmed()));
        columns.append(f->Index());
    }
    if (columns.size() != values.size())
        throw DbError(QCoreApplication::translate("db", "%1: Locate needs one value per field").arg(describe()));
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto equal = [&](const Value &have, const Value &want) {
        const FieldDef &def = fieldDefs()[0];
        Q_UNUSED(def);
        if (want.type == ValueType::Text
            || (want.isNull() && have.type != ValueType::Number && have.type != ValueType::Date)) {
            QString h = have.type == ValueType::Text ? have.text : TField::text(have);
            QString w = want.text;
            while (w.endsWith(QLatin1Char(' '))) w.chop(1);
            while (h.endsWith(QLatin1Char(' '))) h.chop(1);
            return (options & loPartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
        }
        if (have.isNull() || want.isNull()) return have.isNull() && want.isNull();
        if (want.type == ValueType::Date) return have.type == ValueType::Date && have.julian == want.julian;
        return have.type != ValueType::Date && have.number == want.number;
    };
    for (int row = 0; row < m_rows.size(); ++row) {
        bool all = true;
        for (int i = 0; i < columns.size() && all; ++i) all = equal(valueAt(row, columns[i]), values[i]);
        if (all) {
            MoveTo(row);
            return true;
        }
    }
    return false;
}

std::shared_ptr<DbfTable> TTable::writable(std::unique_ptr<Engine::StatementScope> &scope)
{
    if (m_exclusive) {
        refuseUnguardedWrite(m_table->path());
        return m_table;
    }
    scope = std::make_unique<Engine::StatementScope>(*m_engine);
    return scope->run([&] { return scope->write(m_table->path()); });
}

void TTable::Append()
{
    checkActive();
    Cancel();
    m_buffer = QVector<Value>(FieldCount());
    m_state = dsInsert;
}

void TTable::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) return;
    if (m_rows.isEmpty()) throw DbError(QCoreApplication::translate("db", "%1 has no row to edit").arg(describe()));
    m_buffer.resize(FieldCount());
    for (int c = 0; c < FieldCount(); ++c) m_buffer[c] = valueAt(m_row, c);
    m_state = dsEdit;
}

void TTable::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert) return;
    std::unique_ptr<Engine::StatementScope> scope;
    // A scratch table takes the row into its buffer: no statement needed
    // outside a transaction (whose rollback must take it back).
    const bool buffered = m_state == dsInsert && m_table->isScratch() && !m_engine->inTransaction();
    if (buffered) refuseUnguardedWrite(m_table->path());
    auto table = buffered ? m_table : writable(scope);
    const auto write = [&] {
        if (m_state == dsInsert) {
            const int rec = table->append(m_buffer);
            if (scope) scope->commit();
            m_rows.append(rec);
            m_row = int(m_rows.size()) - 1;
            return;
        }
        const int rec = m_rows[m_row];
        table->beginWrite();
        try {
            for (int c = 0; c < FieldCount(); ++c) {
                const QByteArray now = table->encodeField(c, m_buffer[c]);
                if (now != table->rawField(rec, c)) table->update(rec, c, m_buffer[c]);
            }
        } catch (...) {
            table->rollbackWrite();
            throw;
        }
        table->commitWrite();
        if (scope) scope->commit();
    };
    if (scope) scope->run(write);
    else write();
    m_state = dsBrowse;
    m_buffer.clear();
    m_eof = false;
    emit rowsChanged();
}

void TTable::Delete()
{
    checkActive();
    Cancel();
    if (m_rows.isEmpty()) throw DbError(QCoreApplication::translate("db", "%1 has no row to delete").arg(describe()));
    std::unique_ptr<Engine::StatementScope> scope;
    auto table = writable(scope);
    const auto remove = [&] { table->markDeleted(m_rows[m_row]); };
    if (scope) scope->run(remove);
    else remove();
    if (scope) scope->commit();
    m_rows.removeAt(m_row);
    if (m_row >= m_rows.size()) m_row = qMax(0, int(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    emit rowsChanged();
}

void TTable::AddIndex(const QString &name, const QString &fields, int options)
{
    Q_UNUSED(name);
    Q_UNUSED(options);
    const QString path = m_engine->resolveTable(m_tableName);
    auto table = m_engine->writableTable(path);
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = table->fieldIndex(f);
        if (index < 0)
            throw DbError(QCoreApplication::translate("db", "%1: field %2 not found").arg(describe(), f.trimmed()));
        table->addIndex(index);
    }
}

void TTable::Pack()
{
    checkActive();
    if (!m_exclusive)
        throw DbError(QCoreApplication::translate("db", "%1 must be opened exclusively to be packed").arg(describe()));
    m_table->pack();
    loadRows();
    setActive(true);
}

FieldDef TTable::GetFieldDescriptor(const QString &column)
{
    checkActive();
    TField *f = FindField(column);
    if (!f) throw DbError(QCoreApplication::translate("db", "%1: field %2 not found").arg(describe(), column));
    return f->Def();
}

void TTable::RestructureField(const QString &column, const FieldDef &def)
{
    checkActive();
    if (!m_exclusive)
        throw DbError(
            QCoreApplication::translate("db", "%1 must be opened exclusively to be restructured").arg(describe()));
    m_table->restructureField(column, def);
    setFieldDefs(m_table->fields());
    loadRows();
    setActive(true);
}

} // namespace db
