// Field decoding for scans, with the recent texts of each text column.
#include "platform/db/exec/FieldDecoder.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/FieldCodec.h"
#include <cstring>

namespace db::exec {

namespace {
constexpr int kPlainFirst = 32; // records decoded before the recent texts are kept
constexpr int kTrial = 1024;    // looks after which a column that mostly misses stops
}

// Keeps a reference, so the table must outlive the decoder; the columns are sized once, from the
// fields the table has now.
FieldDecoder::FieldDecoder(const DbfTable &table) : m_table(table)
{
    const QVector<FieldDef> &fields = table.fields();
    m_columns.resize(size_t(fields.size()));
    for (int f = 0; f < fields.size(); ++f) m_columns[size_t(f)].text = fields[f].type == 'C';
}

FieldDecoder::~FieldDecoder() = default;

Value FieldDecoder::decode(const char *record, int field)
{
    Column &c = m_columns[size_t(field)];
    // The 33rd decode of a text column is the first to reach its recent texts.
    if (!c.text || c.off || ++c.decoded <= kPlainFirst) return m_table.valueOf(record, field);
    if (!c.recent) c.recent = std::make_unique<Recent>();
    Recent &r = *c.recent;
    const char *p = record + m_table.fieldOffset(field);
    const int n = fieldcodec::trimmedLength(p, m_table.fields()[field].width);
    if (n == 0) return Value();
    if (n > Recent::kLongest) return m_table.valueOf(record, field);
    quint32 h = 2166136261u;
    for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    Recent::Entry &e = r.entries[(h ^ (h >> 16)) & (Recent::kSlots - 1)];
    ++r.looks;
    // An unused slot has length -1 and cannot match, as n is at least 1 here; comparing the bytes
    // tells apart texts that share a slot.
    if (e.length == n && std::memcmp(e.bytes, p, size_t(n)) == 0) {
        ++r.hits;
        return e.value;
    }
    // Tested on each miss from the 1024th look on: 255 hits then give 1020 < 1024 and drop the
    // column, 256 keep it.
    if (r.looks >= kTrial && r.hits * 4 < r.looks) {
        c.off = true;
        c.recent.reset();
    }
    Value v = m_table.valueOf(record, field);
    // After the reset above, r and e refer to freed memory, so the slot is filled only while the
    // recent texts exist.
    if (c.recent) {
        e.length = n;
        std::memcpy(e.bytes, p, size_t(n));
        e.value = v;
    }
    return v;
}

} // namespace db::exec
