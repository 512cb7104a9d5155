// One record of a rewrite by record number (db::rewriteRecords): the
// values of its key columns, its named columns decoded from its bytes only
// when asked, and the new values of those set; the bytes of the columns not
// set stay as they are.
#pragma once
#include "platform/db/Value.h"
#include <QVector>

namespace db {

class DbfTable;

class RecordRewrite {
public:
    RecordRewrite(const DbfTable &table, const QVector<int> &keyFields, const QVector<int> &fields);

    // The values of the key columns, in the order named.
    const QVector<Value> &keys() const { return m_keys; }
    // The named column `i` as it is stored in the record.
    Value column(qsizetype i) const;
    // The named column `i` written as `v`, the last value set standing.
    void set(qsizetype i, const Value &v);
    // Every named column written, in order; a list of another length is an
    // error.
    void setAll(const QVector<Value> &values);

    // The rewrite's side: starts on the record whose bytes are `record`,
    // nothing set, its keys decoded.
    void start(const char *record);
    // The columns set, checked and encoded into the record's bytes at
    // `record` (DbfTable::encodeFields); nothing changes when one does not
    // fit.
    void encodeInto(char *record) const;

private:
    void checkColumn(qsizetype i) const;

    const DbfTable &m_table;
    QVector<int> m_keyFields, m_fields;
    const char *m_record = nullptr;
    QVector<Value> m_keys;
    // The table fields set and their values, in the order first set; the
    // place of each named column among them, -1 when not set.
    QVector<int> m_setFields;
    QVector<Value> m_setValues;
    QVector<qsizetype> m_setAt;
};

} // namespace db
