// Cursor, fields by name and the edit buffer.
#include "platform/db/dataset/TDataSet.h"
#include <QCoreApplication>

namespace db {

void TDataSet::setFieldDefs(const QVector<FieldDef> &defs)
{
    m_defs = defs;
    m_fields.clear();
    for (int i = 0; i < defs.size(); ++i) m_fields.emplace_back(this, i);
}

void TDataSet::setActive(bool active)
{
    m_state = active ? dsBrowse : dsInactive;
    m_row = 0;
    m_bof = true;
    m_eof = !active || rowCount() == 0;
    m_buffer.clear();
    emit rowsChanged();
}

void TDataSet::Close()
{
    if (m_state == dsInactive) return;
    setActive(false);
}

void TDataSet::checkActive() const
{
    if (m_state == dsInactive) throw DbError(QCoreApplication::translate("db", "%1 is not open").arg(describe()));
}

void TDataSet::First()
{
    checkActive();
    m_row = 0;
    m_bof = true;
    m_eof = rowCount() == 0;
}

void TDataSet::Next()
{
    checkActive();
    if (m_row + 1 < rowCount()) {
        ++m_row;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    checkActive();
    if (m_row > 0) {
        --m_row;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TDataSet::Last()
{
    checkActive();
    m_row = qMax(0, rowCount() - 1);
    m_eof = true;
    m_bof = rowCount() == 0;
}

void TDataSet::MoveTo(int row)
{
    checkActive();
    m_row = qBound(0, row, qMax(0, rowCount() - 1));
    m_bof = m_row == 0;
    m_eof = rowCount() == 0;
}

TField *TDataSet::FindField(const QString &name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.size() == wanted.size() && m_defs[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &m_fields[size_t(i)];
    return nullptr;
}

TField &TDataSet::FieldByName(const QString &name)
{
    if (TField *f = FindField(name)) return *f;
    throw DbError(QCoreApplication::translate("db", "%1: field %2 not found").arg(describe(), name));
}

TField &TDataSet::FieldByName(QLatin1StringView name)
{
    const QLatin1StringView wanted = name.trimmed();
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.size() == wanted.size() && m_defs[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return m_fields[size_t(i)];
    return FieldByName(QString(name)); // the message
}

TField &TDataSet::Fields(int index)
{
    if (index < 0 || index >= m_defs.size())
        throw DbError(QCoreApplication::translate("db", "%1: no field number %2").arg(describe()).arg(index));
    return m_fields[size_t(index)];
}

Value TDataSet::currentValue(int column) const
{
    if (m_state == dsEdit || m_state == dsInsert) return m_buffer.value(column);
    if (m_state == dsInactive || rowCount() == 0) return Value::null();
    return valueAt(m_row, column);
}

void TDataSet::setCurrentValue(int column, const Value &v)
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw DbError(QCoreApplication::translate("db", "%1 is not in edit or insert mode").arg(describe()));
    m_buffer[column] = v;
}

void TDataSet::checkEditable() const
{
    throw DbError(QCoreApplication::translate("db", "%1 cannot be changed").arg(describe()));
}

void TDataSet::Append() { checkEditable(); }
void TDataSet::Edit() { checkEditable(); }
void TDataSet::Post() { checkEditable(); }
void TDataSet::Cancel()
{
    if (m_state == dsEdit || m_state == dsInsert) {
        m_state = dsBrowse;
        m_buffer.clear();
    }
}
void TDataSet::Delete() { checkEditable(); }

} // namespace db
