// What the executor asks of the engine it runs a statement on, and all it
// knows of it: the file of a table a statement names, a scope holding the
// statement's tables, and CREATE, ALTER and DROP TABLE. db::Engine
// implements it, so the facade stands on exec/ and exec/ never includes
// the facade (scripts/check-layers holds it).
#pragma once
#include "platform/db/storage/FieldDef.h"
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace db {

class DbfTable;

namespace exec {

// One statement's tables (Engine::StatementScope): each read held under a
// read lock, each written locked and journaled, until the scope ends;
// ended without commit(), the statement's writes are rolled back.
class TableScope {
public:
    virtual ~TableScope() = default;
    virtual std::shared_ptr<DbfTable> read(const QString &path) = 0;
    virtual std::shared_ptr<DbfTable> write(const QString &path) = 0;
    virtual void commit() = 0;
    // Runs the statement's work: what it throws is the statement's failure,
    // whose text the transaction it fails keeps.
    template <class F>
    decltype(auto) run(F &&work)
    {
        using Result = decltype(work());
        if constexpr (std::is_void_v<Result>) {
            runWork([&] { work(); });
        } else {
            std::optional<Result> result;
            runWork([&] { result.emplace(work()); });
            return Result(std::move(*result));
        }
    }

protected:
    virtual void runWork(const std::function<void()> &work) = 0;
};

class StatementTables {
public:
    // The file of a table named in a statement (Engine::resolveTable).
    virtual QString statementFile(const QString &name) const = 0;
    // The scope of one statement.
    virtual std::unique_ptr<TableScope> beginStatement() = 0;
    // The columns of an existing table.
    virtual QVector<FieldDef> statementColumns(const QString &path) = 0;
    // CREATE, ALTER and DROP TABLE (Engine::createTable, alterTable,
    // dropTable).
    virtual void statementCreate(const QString &path, const QVector<FieldDef> &fields) = 0;
    virtual void statementAlter(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from) = 0;
    virtual void statementDrop(const QString &path) = 0;

protected:
    ~StatementTables() = default;
};

} // namespace exec
} // namespace db
