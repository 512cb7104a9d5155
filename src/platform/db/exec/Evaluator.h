// Evaluates bound expressions over a row, with the dialect's NULL, text,
// date and number rules; runs subqueries through the SELECT runner.
#pragma once
#include "platform/db/plan/Bound.h"

namespace db::exec {

struct Context {
    Value *row = nullptr;           // the joined row or the group row
    const Context *outer = nullptr; // the outer query's row
    const QVector<Value> *params = nullptr;
};

Value evaluate(const plan::Bound &b, const Context &ctx);
// True only when the condition holds (unknown is false).
bool holds(const plan::Bound &b, const Context &ctx);
bool holdsAll(const std::vector<plan::Bound> &conds, const Context &ctx);

// A LIKE pattern with % and _, case-sensitive.
bool likeMatch(const QString &text, const QString &pattern, QChar escape = QChar());

// Rows of a SELECT plan (hidden sort columns removed).
QVector<QVector<Value>> runSelect(plan::SelectPlan &plan, const Context *outer, const QVector<Value> *params);

} // namespace db::exec
