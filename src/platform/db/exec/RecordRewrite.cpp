// One record of a rewrite by record number: keys decoded, named columns
// decoded when asked, only the columns set encoded back.
#include "platform/db/exec/RecordRewrite.h"
#include "platform/db/storage/table/DbfTable.h"
#include <QCoreApplication>

namespace db {

// The table is held by reference and must outlive this object. No record is attached yet, so
// start() has to come before column().
RecordRewrite::RecordRewrite(const DbfTable &table, const QVector<int> &keyFields, const QVector<int> &fields)
    : m_table(table), m_keyFields(keyFields), m_fields(fields), m_keys(keyFields.size()), m_setAt(fields.size(), -1)
{
}

void RecordRewrite::start(const char *record)
{
    // Keeps the pointer without copying the bytes, so they must stay readable while column() is in
    // use.
    m_record = record;
    for (qsizetype k = 0; k < m_keyFields.size(); ++k) m_keys[k] = m_table.valueOf(record, m_keyFields[k]);
    for (qsizetype i = 0; i < m_setAt.size(); ++i) m_setAt[i] = -1;
    m_setFields.resize(0);
    m_setValues.resize(0);
}

void RecordRewrite::checkColumn(qsizetype i) const
{
    if (i < 0 || i >= m_fields.size())
        throw DbError(
            QStringLiteral("no column %1 of %2 named in table %3").arg(i + 1).arg(m_fields.size()).arg(m_table.name()));
}

Value RecordRewrite::column(qsizetype i) const
{
    checkColumn(i);
    // Reads the record's bytes, so a value given to set() does not show here before it is encoded
    // into them.
    return m_table.valueOf(m_record, m_fields[i]);
}

void RecordRewrite::set(qsizetype i, const Value &v)
{
    checkColumn(i);
    if (m_setAt[i] >= 0) {
        m_setValues[m_setAt[i]] = v;
        return;
    }
    // The place is the list's size before the append: setting column 2 and then column 0 gives
    // them places 0 and 1. A second set() of column 2 overwrites place 0, so no field is listed
    // twice.
    m_setAt[i] = m_setFields.size();
    m_setFields.append(m_fields[i]);
    m_setValues.append(v);
}

void RecordRewrite::setAll(const QVector<Value> &values)
{
    // Checked before the first set(), so a list of the wrong length leaves the earlier values
    // standing.
    if (values.size() != m_fields.size())
        throw DbError(QCoreApplication::translate("db", "%1 values for %2 columns of table %3")
                          .arg(values.size())
                          .arg(m_fields.size())
                          .arg(m_table.name()));
    for (qsizetype i = 0; i < values.size(); ++i) set(i, values[i]);
}

void RecordRewrite::encodeInto(char *record) const
{
    if (!m_setFields.isEmpty()) m_table.encodeFields(record, m_setFields, m_setValues);
}

} // namespace db
