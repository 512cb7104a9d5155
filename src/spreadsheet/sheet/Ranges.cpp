// Loading and writing merged ranges and conditional formats in chunks.
#include "spreadsheet/sheet/Ranges.h"
#include "spreadsheet/records/ContinuedData.h"

namespace xls {

void TRangeValuesList::LoadFromRecord(const TBaseRecord &r, qint64 pos)
{
    Items.clear();
    m_sorted = false;
    TRecordCursor c{&r, pos};
    const int count = ReadContinuedWord(c);
    for (int i = 0; i < count; ++i) {
        TRangeValue v;
        v.R1 = ReadContinuedWord(c);
        v.R2 = ReadContinuedWord(c);
        v.C1 = ReadContinuedWord(c);
        v.C2 = ReadContinuedWord(c);
        Items.push_back(v);
    }
}

qsizetype TRangeValuesList::CountInside(const TCellBlock &b) const
{
    qsizetype n = 0;
    for (const TRangeValue &v : Items) n += v.Inside(b) ? 1 : 0;
    return n;
}

template <class F>
void TRangeValuesList::SaveChunks(TStreamWriter &s, const TCellBlock &b, F writeHead) const
{
    const qsizetype total = CountInside(b);
    if (total == 0) return;
    size_t next = 0;
    for (qsizetype done = 0; done < total;) {
        const int inChunk = int(qMin<qsizetype>(PerRecord(), total - done));
        writeHead(inChunk);
        s.writeWord(quint32(inChunk));
        for (int k = 0; k < inChunk; ++next) {
            const TRangeValue &v = Items[next];
            if (!v.Inside(b)) continue;
            s.writeWord(v.R1);
            s.writeWord(v.R2);
            s.writeWord(v.C1);
            s.writeWord(v.C2);
            ++k;
        }
        done += inChunk;
    }
}

bool TRangeValuesList::AddRange(const TCellBlock &b)
{
    if (b.Top < 0 || b.Bottom < b.Top || b.Bottom > 65535 || b.Left < 0 || b.Right < b.Left || b.Right > 255
        || (b.Top == b.Bottom && b.Left == b.Right))
        return false;
    Items.push_back({quint16(b.Top), quint16(b.Bottom), quint16(b.Left), quint16(b.Right)});
    m_sorted = false;
    return true;
}

void TMergedCells::SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const
{
    Ranges.SaveChunks(s, b, [&](int n) { s.writeHeader(rid::MergedCells, quint16(8 * n + 2)); });
}

qint64 TMergedCells::TotalRangeSize(const TCellBlock &b) const
{
    const qsizetype n = Ranges.CountInside(b);
    return n ? Ranges.TotalSize(n) : 0;
}

TCondFmt::TCondFmt(const TCondFmt &other)
    : TRangeEntry(other), m_cfCount(other.m_cfCount), m_options(other.m_options), m_bounds(other.m_bounds)
{
    m_cf.CopyFrom(other.m_cf);
}

void TCondFmt::LoadFromRecord(const TBaseRecord &r)
{
    TRecordCursor c{&r, 0};
    m_cfCount = ReadContinuedWord(c);
    m_options = ReadContinuedWord(c);
    m_bounds.R1 = ReadContinuedWord(c);
    m_bounds.R2 = ReadContinuedWord(c);
    m_bounds.C1 = ReadContinuedWord(c);
    m_bounds.C2 = ReadContinuedWord(c);
    Ranges.LoadFromRecord(r, 12);
}

void TCondFmt::SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const
{
    bool pendingCf = false;
    Ranges.SaveChunks(s, b, [&](int n) {
        if (pendingCf) m_cf.SaveToStream(s);
        s.writeHeader(rid::CondFmt, quint16(12 + 8 * n + 2));
        s.writeWord(quint32(m_cf.Count()));
        s.writeWord(m_options);
        s.writeWord(m_bounds.R1);
        s.writeWord(m_bounds.R2);
        s.writeWord(m_bounds.C1);
        s.writeWord(m_bounds.C2);
        pendingCf = true;
    });
    if (pendingCf) m_cf.SaveToStream(s);
}

qint64 TCondFmt::TotalRangeSize(const TCellBlock &b) const
{
    const qsizetype n = Ranges.CountInside(b);
    return n ? Ranges.TotalSize(n) + Ranges.RecordCount(n) * m_cf.TotalSize() : 0;
}

void TRangeList::CopyFrom(const TRangeList &other)
{
    for (const auto &e : other.m_items) m_items.emplace_back(e->DoClone());
}

void TRangeList::SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const
{
    for (const auto &e : m_items) e->SaveRangeToStream(s, b);
}

qint64 TRangeList::TotalRangeSize(const TCellBlock &b) const
{
    qint64 n = 0;
    for (const auto &e : m_items) n += e->TotalRangeSize(b);
    return n;
}

qsizetype TRangeList::MergedCount() const
{
    qsizetype n = 0;
    for (const auto &e : m_items)
        if (dynamic_cast<TMergedCells *>(e.get())) n += qsizetype(e->Ranges.Items.size());
    return n;
}

TCellBlock TRangeList::MergedRange(qsizetype index) const
{
    for (const auto &e : m_items) {
        if (!dynamic_cast<TMergedCells *>(e.get())) continue;
        const qsizetype n = qsizetype(e->Ranges.Items.size());
        if (index >= 0 && index < n) return e->Ranges.Items[size_t(index)].Block();
        index -= n;
    }
    return {};
}

TCellBlock TRangeList::CellMergedBounds(int row, int col) const
{
    for (const auto &e : m_items) {
        if (!dynamic_cast<TMergedCells *>(e.get())) continue;
        for (const TRangeValue &v : e->Ranges.Items)
            if (row >= v.R1 && row <= v.R2 && col >= v.C1 && col <= v.C2) return v.Block();
    }
    return {col, row, col, row};
}

} // namespace xls
