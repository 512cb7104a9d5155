// The result of one statement: the columns (name, dBASE type, width,
// decimals) and rows of a SELECT, or the number of rows a write changed.
#pragma once
#include "platform/db/Value.h"
#include "platform/db/storage/FieldDef.h"
#include <QVector>

namespace db {

struct ResultSet {
    bool isQuery = false; // a SELECT (columns and rows)
    QVector<FieldDef> columns;
    QVector<QVector<Value>> rows;
    int rowsAffected = 0; // INSERT, UPDATE, DELETE

    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
};

} // namespace db
