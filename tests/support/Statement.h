// A statement's scope with the engine's writable handles, for the engine's
// tests: the scope code above the engine gets reads only
// (db::Engine::StatementScope), this one also writes its tables directly,
// locked and journaled, as the engine's executor does.
#pragma once
#include "platform/db/Engine.h"

namespace testsupport {

class Statement {
public:
    explicit Statement(db::Engine &engine) : m_scope(engine) {}
    std::shared_ptr<db::DbfTable> read(const QString &path) { return m_scope.read(path); }
    std::shared_ptr<db::DbfTable> write(const QString &path) { return m_scope.write(path); }
    db::TableReader reader(const QString &path) { return m_scope.reader(path); }
    void commit() { m_scope.commit(); }
    template <class F>
    decltype(auto) run(F &&work)
    {
        return m_scope.run(std::forward<F>(work));
    }

private:
    db::Engine::StatementScope m_scope;
};

} // namespace testsupport
