// One column of a dataset's current row, read and set by name as text,
// integer, float, currency or date.
#pragma once
#include "platform/Currency.h"
#include "platform/db/Value.h"
#include "platform/db/storage/FieldDef.h"
#include <QDate>

namespace db {

class TDataSet;

class TField {
public:
    TField(TDataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    QString FieldName() const;
    const FieldDef &Def() const;
    int Index() const { return m_index; }

    Value AsValue() const;
    bool IsNull() const { return AsValue().isNull(); }
    // NULL reads as "" or 0; numbers as their shortest text; dates as
    // "dd.MM.yyyy".
    QString AsString() const;
    qint64 AsInteger() const; // rounded, ties to even
    double AsFloat() const;
    Currency AsCurrency() const;
    QDate AsDateTime() const;
    bool AsBoolean() const;

    // Setting needs the dataset in Edit or Insert state.
    void SetValue(const Value &v);
    void SetAsString(const QString &v);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsCurrency(Currency v);
    void SetAsDateTime(const QDate &v);
    void Clear();

    // The value as text, shared by the fields and the grid model.
    static QString text(const Value &v);

private:
    TDataSet *m_dataSet;
    int m_index;
};

} // namespace db
