// Expanding COLINFO runs into columns and joining equal neighbours again.
#include "spreadsheet/sheet/ColInfo.h"
#include <algorithm>

namespace xls {

void TColInfoList::AddRecord(const TBaseRecord &r)
{
    if (r.Data.size() < 10) return;
    const int first = GetWord(r.Data, 0), last = GetWord(r.Data, 2);
    for (int c = first; c <= last && c <= 256; ++c) {
        TColInfo i{quint16(c), GetWord(r.Data, 4), GetWord(r.Data, 6), GetWord(r.Data, 8)};
        if (!m_items.empty() && m_items.back().Column >= i.Column) m_sorted = false;
        m_items.push_back(i);
    }
}

void TColInfoList::sort() const
{
    if (m_sorted) return;
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const TColInfo &a, const TColInfo &b) { return a.Column < b.Column; });
    m_sorted = true;
}

qsizetype TColInfoList::Find(int column) const
{
    sort();
    auto it =
        std::lower_bound(m_items.begin(), m_items.end(), column, [](const TColInfo &a, int c) { return a.Column < c; });
    return it != m_items.end() && it->Column == column ? it - m_items.begin() : -1;
}

void TColInfoList::Set(const TColInfo &info)
{
    const qsizetype i = Find(info.Column);
    if (i >= 0) {
        m_items[size_t(i)] = info;
        return;
    }
    auto it = std::lower_bound(m_items.begin(), m_items.end(), info.Column,
                               [](const TColInfo &a, int c) { return a.Column < c; });
    m_items.insert(it, info);
}

template <class F>
void TColInfoList::forRuns(const TCellBlock &r, F f) const
{
    sort();
    size_t i = 0;
    while (i < m_items.size() && m_items[i].Column < r.Left) ++i;
    while (i < m_items.size() && m_items[i].Column <= r.Right) {
        size_t j = i;
        while (j + 1 < m_items.size() && m_items[j + 1].Column <= r.Right
               && m_items[j + 1].Column == m_items[j].Column + 1 && m_items[j + 1].IsEqual(m_items[i]))
            ++j;
        f(m_items[i], m_items[j].Column);
        i = j + 1;
    }
}

void TColInfoList::SaveToStream(TStreamWriter &s) const { SaveRangeToStream(s, WholeSheetColumns); }

void TColInfoList::SaveRangeToStream(TStreamWriter &s, const TCellBlock &r) const
{
    forRuns(r, [&](const TColInfo &first, int lastCol) {
        s.writeHeader(rid::ColInfo, 12);
        s.writeWord(first.Column);
        s.writeWord(quint32(lastCol));
        s.writeWord(first.Width);
        s.writeWord(first.XF);
        s.writeWord(first.Options);
        s.writeWord(0);
    });
}

qint64 TColInfoList::TotalRangeSize(const TCellBlock &r) const
{
    qint64 n = 0;
    forRuns(r, [&](const TColInfo &, int) { n += 16; });
    return n;
}

void TColInfoList::InsertAndCopyCols(int first, int last, int dest, int count)
{
    const int m = last - first + 1, total = m * count;
    std::vector<TColInfo> copies;
    for (int k = 0; k < count; ++k)
        for (int c = first; c <= last; ++c) {
            const qsizetype i = Find(c);
            if (i < 0) continue;
            TColInfo info = m_items[size_t(i)];
            info.Column = quint16(dest + k * m + (c - first));
            copies.push_back(info);
        }
    std::vector<TColInfo> kept;
    for (TColInfo info : m_items) {
        if (info.Column >= dest) {
            if (info.Column + total > 255) continue;
            info.Column = quint16(info.Column + total);
        }
        kept.push_back(info);
    }
    for (const TColInfo &c : copies)
        if (c.Column <= 255) kept.push_back(c);
    m_items = std::move(kept);
    m_sorted = false;
}

void TColInfoList::DeleteCols(int col, int count)
{
    std::vector<TColInfo> kept;
    for (TColInfo info : m_items) {
        if (info.Column >= col && info.Column < col + count) continue;
        if (info.Column >= col + count) info.Column = quint16(info.Column - count);
        kept.push_back(info);
    }
    m_items = std::move(kept);
    m_sorted = false;
}

} // namespace xls
