// A scan's condition of one column against a constant, checked on the bytes
// of a record before any field of it is decoded: a text column compares its
// bytes, so that the records a condition turns away cost no text.
#pragma once
#include "platform/db/plan/Bound.h"
#include <optional>

namespace db::exec {

class RawCondition {
public:
    // The condition when it has that form (a column of the source compared
    // with a constant); nullopt otherwise.
    static std::optional<RawCondition> of(const plan::Bound &cond, const plan::SourcePlan &source);
    // What the condition gives for the record (unknown is false), the same
    // as evaluating it over the decoded record.
    bool holds(const char *record, const DbfTable &table) const;

private:
    int m_field = 0;
    int m_offset = 0;
    int m_width = 0;
    bool m_bytes = false;   // a text column: compared byte by byte
    bool m_flipped = false; // the column is the right operand
    bool m_textual = false;
    plan::Cmp m_cmp = plan::Cmp::Eq;
    Value m_constant;
    QByteArray m_key; // the constant as the column's bytes, trailing blanks dropped
};

} // namespace db::exec
