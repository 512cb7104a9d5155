// What TQuery and TTable share: a cursor over rows with named fields,
// navigation (First/Next/Prior/Last/Eof) and the edit buffer of Append/Edit.
#pragma once
#include "platform/db/Value.h"
#include "platform/db/dataset/TField.h"
#include "platform/db/storage/FieldDef.h"
#include <QObject>
#include <QVector>
#include <deque>

namespace db {

class TDataSet : public QObject {
    Q_OBJECT
public:
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };

    explicit TDataSet(QObject *parent = nullptr) : QObject(parent) {}

    bool Active() const { return m_state != dsInactive; }
    State GetState() const { return m_state; }
    virtual void Close();

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return rowCount() == 0; }
    int RecordCount() const { return rowCount(); }
    int RecNo() const { return m_row + 1; } // 1-based
    void MoveTo(int row);                   // 0-based

    int FieldCount() const { return int(m_defs.size()); }
    TField &Fields(int index);
    TField &FieldByName(const QString &name); // DbError when unknown
    TField *FindField(const QString &name);
    TField &FieldByName(QLatin1StringView name); // the same, without a copy of the name

    // Editing (TTable; a query is read-only).
    virtual void Append();
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();

    // Random access for the grid model.
    const QVector<FieldDef> &fieldDefs() const { return m_defs; }
    virtual int rowCount() const = 0;
    virtual Value valueAt(int row, int column) const = 0;

    // The current row's value (the edit buffer while editing).
    Value currentValue(int column) const;
    void setCurrentValue(int column, const Value &v);

signals:
    // Rows or columns changed (opened, closed, filtered, a row posted).
    void rowsChanged();

protected:
    void setFieldDefs(const QVector<FieldDef> &defs);
    void setActive(bool active);
    void checkActive() const;
    virtual QString describe() const = 0; // for messages
    virtual void checkEditable() const;

    State m_state = dsInactive;
    int m_row = 0;
    bool m_eof = true;
    bool m_bof = true;
    QVector<Value> m_buffer;

private:
    QVector<FieldDef> m_defs;
    std::deque<TField> m_fields;
};

} // namespace db
