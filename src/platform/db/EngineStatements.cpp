// The engine as the executor sees it (exec/StatementTables.h): each call is
// the engine's own.
#include "platform/db/Engine.h"

namespace db {

class EngineTableScope final : public exec::TableScope {
public:
    explicit EngineTableScope(Engine &engine) : m_scope(engine) {}
    std::shared_ptr<DbfTable> read(const QString &path) override { return m_scope.read(path); }
    std::shared_ptr<DbfTable> write(const QString &path) override { return m_scope.write(path); }
    void commit() override { m_scope.commit(); }

private:
    void runWork(const std::function<void()> &work) override { m_scope.run(work); }
    Engine::StatementScope m_scope;
};

QString Engine::statementFile(const QString &name) const { return resolveTable(name); }

std::unique_ptr<exec::TableScope> Engine::beginStatement() { return std::make_unique<EngineTableScope>(*this); }

QVector<FieldDef> Engine::statementColumns(const QString &path) { return table(path)->fields(); }

void Engine::statementCreate(const QString &path, const QVector<FieldDef> &fields) { createTable(path, fields); }

void Engine::statementAlter(const QString &path, const QVector<FieldDef> &fields, const QVector<int> &from)
{
    alterTable(path, fields, from);
}

void Engine::statementDrop(const QString &path) { dropTable(path); }

} // namespace db
