// Field decoding for scans, with the recent texts of each short text column.
#include "platform/db/exec/FieldDecoder.h"
#include "platform/db/storage/DbfTable.h"
#include <cstring>

namespace db::exec {

FieldDecoder::FieldDecoder(const DbfTable &table) : m_table(table)
{
    const QVector<FieldDef> &fields = table.fields();
    m_recent.resize(size_t(fields.size()));
    for (int f = 0; f < fields.size(); ++f)
        if (fields[f].type == 'C' && fields[f].width <= Recent::kWidest) m_recent[size_t(f)] = std::make_unique<Recent>();
}

FieldDecoder::~FieldDecoder() = default;

Value FieldDecoder::decode(const char *record, int field)
{
    Recent *r = m_recent[size_t(field)].get();
    if (!r || r->off) return m_table.valueOf(record, field);
    const FieldDef &def = m_table.fields()[field];
    const char *p = record + m_table.fieldOffset(field);
    int n = def.width;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    if (n == 0) return Value();
    quint32 h = 2166136261u;
    for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    Recent::Slot &s = r->entries[(h ^ (h >> 16)) & (Recent::kSlots - 1)];
    ++r->looks;
    if (s.length == n && std::memcmp(s.bytes, p, size_t(n)) == 0) {
        ++r->hits;
        return s.value;
    }
    // After a while, a column that mostly misses is decoded plainly.
    if (r->looks >= 1024 && r->hits * 4 < r->looks) r->off = true;
    s.length = n;
    std::memcpy(s.bytes, p, size_t(n));
    s.value = m_table.valueOf(record, field);
    return s.value;
}

} // namespace db::exec
