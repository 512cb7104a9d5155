// Adding, loading and writing manual page breaks.
#include "spreadsheet/sheet/PageBreaks.h"
#include "spreadsheet/XlsError.h"
#include <algorithm>

namespace xls {

qsizetype TPageBreakList::find(int pos, bool &found) const
{
    auto it =
        std::lower_bound(m_items.begin(), m_items.end(), pos, [](const TPageBreak &b, int p) { return b.Pos < p; });
    found = it != m_items.end() && it->Pos == pos;
    return it - m_items.begin();
}

bool TPageBreakList::HasBreak(int pos) const
{
    bool found;
    find(pos, found);
    return found;
}

void TPageBreakList::AddBreak(int pos)
{
    if (Count() > 1025) raise(msg::TooManyPageBreaks);
    bool found;
    const qsizetype i = find(pos, found);
    if (found) return;
    TPageBreak b{quint16(pos), 0, quint16(m_horizontal ? 255 : 65535)};
    m_items.insert(m_items.begin() + i, b);
}

void TPageBreakList::DeleteBreak(int pos)
{
    bool found;
    const qsizetype i = find(pos, found);
    if (found) m_items.erase(m_items.begin() + i);
}

void TPageBreakList::InsertRows(int pos, int count)
{
    const int limit = m_horizontal ? 65535 : 255;
    if (LastPos() >= pos && LastPos() + count > limit) raise(msg::TooManyEntries, LastPos() + count, limit);
    for (TPageBreak &b : m_items)
        if (b.Pos >= pos) b.Pos = quint16(b.Pos + count);
}

void TPageBreakList::DeleteRows(int pos, int count)
{
    for (qsizetype i = Count() - 1; i >= 0 && m_items[size_t(i)].Pos >= pos; --i) {
        if (m_items[size_t(i)].Pos < pos + count) m_items.erase(m_items.begin() + i);
        else m_items[size_t(i)].Pos = quint16(m_items[size_t(i)].Pos - count);
    }
}

void TPageBreakList::AddRecord(const TBaseRecord &r)
{
    if (r.Data.size() < 2) return;
    const int count = GetWord(r.Data, 0);
    for (int n = 0; n < count && 2 + 6 * n + 6 <= r.Data.size(); ++n) {
        TPageBreak b{GetWord(r.Data, 2 + 6 * n), GetWord(r.Data, 4 + 6 * n), GetWord(r.Data, 6 + 6 * n)};
        bool found;
        const qsizetype i = find(b.Pos, found);
        if (!found) m_items.insert(m_items.begin() + i, b);
    }
}

bool TPageBreakList::inside(const TPageBreak &b, const TCellBlock &r) const
{
    return m_horizontal ? (b.Pos >= r.Top && b.Pos <= r.Bottom) : (b.Pos >= r.Left && b.Pos <= r.Right);
}

void TPageBreakList::SaveRangeToStream(TStreamWriter &s, const TCellBlock &r) const
{
    qsizetype n = 0;
    for (const TPageBreak &b : m_items) n += inside(b, r) ? 1 : 0;
    if (n == 0) return;
    s.writeHeader(m_horizontal ? rid::HPageBreaks : rid::VPageBreaks, quint16(6 * n + 2));
    s.writeWord(quint32(n));
    for (const TPageBreak &b : m_items) {
        if (!inside(b, r)) continue;
        s.writeWord(b.Pos);
        s.writeWord(b.First);
        s.writeWord(b.Last);
    }
}

qint64 TPageBreakList::TotalRangeSize(const TCellBlock &r) const
{
    qsizetype n = 0;
    for (const TPageBreak &b : m_items) n += inside(b, r) ? 1 : 0;
    return n ? 6 * n + 6 : 0;
}

} // namespace xls
