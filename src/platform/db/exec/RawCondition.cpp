// Column-against-constant conditions checked on record bytes.
#include "platform/db/exec/RawCondition.h"
#include "platform/Cp1250.h"
#include "platform/db/plan/ValueOps.h"
#include "platform/db/storage/table/DbfTable.h"

namespace db::exec {

using namespace db::plan;

namespace {

// The byte a text's order gives each stored byte: the five bytes
// Windows-1250 leaves undefined read as '?'.
struct ByteOrder {
    // The five codes collapse to one value, so a stored 0x81 compares equal to a stored 0x98 and
    // both sort where '?' does.
    unsigned char of[256];
    ByteOrder()
    {
        for (int b = 0; b < 256; ++b) of[b] = static_cast<unsigned char>(b);
        for (int b : {0x81, 0x83, 0x88, 0x90, 0x98}) of[b] = '?';
    }
};
const ByteOrder kOrder;

// Drops NUL padding as well as blanks, so a field filled either way has the same length; an
// all-blank field gives 0.
int trimmedLength(const char *p, int n)
{
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return n;
}

} // namespace

std::optional<RawCondition> RawCondition::of(const Bound &cond, const SourcePlan &source)
{
    if (cond.op != Op::Cmp || cond.args.size() != 2) return std::nullopt;
    // Tries the column as left operand, then as right, so both COL > 5 and 5 < COL are accepted.
    for (int side = 0; side < 2; ++side) {
        const Bound &col = cond.args[side], &value = cond.args[1 - side];
        if (col.op != Op::Slot || col.depth != 0 || value.op != Op::Const || value.constant.isNull()) continue;
        // Slots number the joined row, so the source's offset comes off first; a slot outside its
        // fields belongs to another source.
        const int f = col.slot - source.offset;
        if (f < 0 || f >= source.fields.size()) continue;
        RawCondition r;
        r.m_field = f;
        r.m_offset = 1; // after the deletion byte, as the table lays its fields out
        // With widths 10 and 8 before it, the third field starts at 1 + 10 + 8 = 19.
        for (int i = 0; i < f; ++i) r.m_offset += source.fields[i].width;
        r.m_width = source.fields[f].width;
        r.m_flipped = side == 1;
        r.m_textual = cond.textual;
        r.m_cmp = cond.cmp;
        r.m_constant = value.constant;
        r.m_bytes = source.fields[f].type == 'C' && value.constant.type == ValueType::Text && cond.textual;
        // The constant is trimmed because the stored side is trimmed in holds; otherwise 'AB '
        // would not equal a field holding AB.
        if (r.m_bytes) r.m_key = cp1250::encode(rightTrimmed(value.constant.text));
        return r;
    }
    return std::nullopt;
}

bool RawCondition::holds(const char *record, const DbfTable &table) const
{
    int c = 0;
    if (m_bytes) {
        // As compareText over the decoded field (a blank one is "").
        const char *p = record + m_offset;
        const int n = trimmedLength(p, m_width), m = int(m_key.size());
        const unsigned char *k = reinterpret_cast<const unsigned char *>(m_key.constData());
        for (int i = 0, e = std::min(n, m); i < e && c == 0; ++i) {
            const unsigned char a = kOrder.of[static_cast<unsigned char>(p[i])];
            if (a != k[i]) c = a < k[i] ? -1 : 1;
        }
        // With the shared bytes equal, the shorter text comes first: AB against ABC gives -1.
        if (c == 0 && n != m) c = n < m ? -1 : 1;
        // The bytes were compared as column against constant, so the sign turns when the constant
        // stands on the left: 'B' < COL with C stored goes from 1 to -1 and holds.
        if (m_flipped) c = -c;
    } else {
        const Value v = table.valueOf(record, m_field);
        const std::optional<int> r =
            m_flipped ? compareValues(m_constant, v, m_textual) : compareValues(v, m_constant, m_textual);
        // No result means unknown, which is false for each operator, Ne included.
        if (!r) return false;
        c = *r;
    }
    switch (m_cmp) {
    case Cmp::Eq: return c == 0;
    case Cmp::Ne: return c != 0;
    case Cmp::Lt: return c < 0;
    case Cmp::Le: return c <= 0;
    case Cmp::Gt: return c > 0;
    case Cmp::Ge: return c >= 0;
    }
    return false;
}

} // namespace db::exec
