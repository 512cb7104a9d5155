// A table opened by path: rows in file order (deleted ones hidden), a text
// filter, Locate, Append/Edit/Post/Delete, AddIndex, and the maintenance a
// table opened exclusively allows (pack, field descriptors, restructure).
#pragma once
#include "platform/db/Engine.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/db/dataset/TextFilter.h"
#include <memory>

namespace db {

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(QObject *parent = nullptr);
    explicit TTable(Engine &engine, QObject *parent = nullptr);
    ~TTable() override;

    void setTableName(const QString &path); // closes the table
    QString TableName() const { return m_tableName; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool Exclusive() const { return m_exclusive; }
    void setFilter(const QString &text); // applied when Filtered
    QString Filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool Filtered() const { return m_filtered; }

    void Open();
    void Close() override;
    void Refresh(); // rereads rows, keeps the position

    // Finds the first row whose columns ("SATUL;ROL") equal the values and
    // makes it current. Partial key: texts start with the value.
    bool Locate(const QString &fields, const QVector<Value> &values, int options = 0);
    bool Locate(const QString &field, const Value &value, int options = 0);

    void Append() override;
    void Edit() override;
    void Post() override;
    void Delete() override;

    // An equality index on one column, kept by the engine for lookups.
    void AddIndex(const QString &name, const QString &fields, int options = 0);
    // Needs Exclusive and the table open: removes deleted rows.
    void Pack();
    FieldDef GetFieldDescriptor(const QString &column);
    void RestructureField(const QString &column, const FieldDef &def);

    int rowCount() const override { return int(m_rows.size()); }
    Value valueAt(int row, int column) const override;
    int recordNumber() const; // file record of the current row, -1 if none
    // Whether the current row's record has been deleted since the rows were
    // read (by another statement or workstation); true when there is none.
    bool currentRowDeleted() const;

protected:
    QString describe() const override;
    void checkEditable() const override {}

private:
    void loadRows();
    std::shared_ptr<DbfTable> writable(std::unique_ptr<Engine::StatementScope> &scope);

    Engine *m_engine;
    QString m_tableName;
    bool m_exclusive = false;
    QString m_filterText;
    bool m_filtered = false;
    TextFilter m_filter;
    std::shared_ptr<DbfTable> m_table;
    QVector<int> m_rows; // record numbers shown
};

} // namespace db
