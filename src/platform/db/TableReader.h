// A table as code above the engine holds it: a handle that only reads. Its
// const reads are the table's own (through ->); the reads that keep state
// in the handle (the read lock, the scans, an index adopted) are its
// methods. No write of the table is reached through it: the engine's
// statements and datasets write, and scripts/check-layers keeps the
// writable handles (DbfTable, Engine::writableTable, openExclusive) out of
// the code above the engine.
#pragma once
#include "platform/db/storage/table/DbfTable.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace db {

class Engine;

class TableReader {
public:
    TableReader() = default;
    // A handle of its own on the table file, outside the engine's cache
    // (opened shared): for reads on other threads.
    static TableReader open(const QString &path)
    {
        return TableReader(std::shared_ptr<DbfTable>(DbfTable::open(path)));
    }

    explicit operator bool() const { return bool(m_table); }
    const DbfTable *operator->() const { return m_table.get(); }
    const DbfTable &operator*() const { return *m_table; }

    // The table's shared read lock (DbfTable::beginRead), nested calls
    // counted.
    void beginRead() const { m_table->beginRead(); }
    void endRead() const { m_table->endRead(); }
    const char *scanRecords(int first, int count, QByteArray &buf) const
    {
        return m_table->scanRecords(first, count, buf);
    }
    void noteScan() const { m_table->noteScan(); }
    // An index of the column built from the table's first `count` records
    // (DbfTable::adoptIndex): memory of the handle, not the file.
    void adoptIndex(int field, QHash<QByteArray, QVector<int>> index, int count) const
    {
        m_table->adoptIndex(field, std::move(index), count);
    }

private:
    friend class Engine;
    explicit TableReader(std::shared_ptr<DbfTable> table) : m_table(std::move(table)) {}
    std::shared_ptr<DbfTable> m_table;
};

} // namespace db
