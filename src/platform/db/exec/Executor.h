// The entry of the SQL engine: parses, plans and runs one statement on the
// engine's tables (db::Engine, seen through exec::StatementTables).
#pragma once
#include "platform/db/exec/RecordRewrite.h"
#include "platform/db/exec/ResultSet.h"
#include "platform/db/exec/StatementTables.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// Runs one statement; `?` marks are filled from params in order. Every
// failure is a DbError (syntax errors give their position); a statement
// that writes is atomic: on an error it has changed nothing.
ResultSet execute(exec::StatementTables &engine, const QString &sql, const QVector<Value> &params = {});

// Appends rows in one statement, as INSERT INTO path (columns) VALUES
// (...), (...) would without its text: each row holds one value per named
// column (every column of the table when none is named), the other columns
// are NULL. Atomic like any statement; returns the number of rows.
int appendRows(exec::StatementTables &engine, const QString &path, const QStringList &columns,
               const QVector<QVector<Value>> &rows);

// Overwrites the named columns of records given by number, each with its
// row of values, the other columns kept, in one statement and without its
// text: for records the caller read under the write lock it holds. A
// record past the end or deleted is an error, and nothing is written.
void updateRecords(exec::StatementTables &engine, const QString &path, const QVector<int> &records,
                   const QStringList &columns, const QVector<QVector<Value>> &rows);

// The same with the new values worked out from the records as they are:
// `change` gets each record as read under the write lock the statement
// takes, its `keys` columns decoded and the named ones decoded when it asks
// (RecordRewrite), sets the new values of those it changes, whose bytes
// alone are written, and returns true, or false to leave the record as it
// is. Each record once, in file order, neighbours read and written
// together.
void rewriteRecords(exec::StatementTables &engine, const QString &path, const QVector<int> &records,
                    const QStringList &keys, const QStringList &columns,
                    const std::function<bool(int record, RecordRewrite &rewrite)> &change);

} // namespace db
