// Name binding and planning: resolves tables and columns, gives every
// expression its static type, pushes conditions to the tables they need,
// picks hash-join keys, index lookups and the grouping layout.
#pragma once
#include "platform/db/plan/Bound.h"
#include <functional>

namespace db::plan {

// Opens the table a reference names; fills the resolved path.
using TableOpener = std::function<std::shared_ptr<DbfTable>(const sql::TableRef &, QString &path)>;

// Names visible to an expression: the tables of one query level, then
// the levels around it (for correlated subqueries).
struct Scope {
    std::vector<SourcePlan> *sources = nullptr;
    const Scope *outer = nullptr;
    bool *correlated = nullptr; // set when a name resolves in an outer level
};

// correlated: set when the query reads a column of an outer level.
std::shared_ptr<SelectPlan> planSelect(const sql::Select &select, const TableOpener &open, const Scope *outer = nullptr,
                                       bool *correlated = nullptr);

// Binds an expression over one scope without aggregates (UPDATE, DELETE,
// VALUES).
Bound bindExpression(const sql::Expr &e, const Scope &scope, const TableOpener &open);

// Splits a condition into its AND terms.
void conjuncts(const Bound &b, std::vector<Bound> &out);

// The source a bound expression reads at depth 0, or -1 for none, -2 for
// several.
int singleSource(const Bound &b, const std::vector<SourcePlan> &sources);

// Chooses an index lookup for a table among its conditions (an equality of
// one of its columns with a value fixed for the row); removes nothing.
void chooseLookup(SourcePlan &source, const std::vector<Bound> &conditions);

} // namespace db::plan
