// Merged ranges and conditional formats under inserted, copied and deleted
// rows and columns, and merging cells.
#include "spreadsheet/sheet/Ranges.h"
#include "spreadsheet/formula/FormulaShift.h"
#include <memory>
#include <algorithm>

namespace xls {

namespace {
// One axis of a range: rows, or columns when useCols.
struct TAxis {
    bool Cols;
    quint16 &lo(TRangeValue &v) const { return Cols ? v.C1 : v.R1; }
    quint16 &hi(TRangeValue &v) const { return Cols ? v.C2 : v.R2; }
    int limit() const { return Cols ? 255 : 65535; }
};

void shiftBounds(quint16 &lo, quint16 &hi, int pos, int count, int limit)
{
    if (count == 0) return;
    if (lo >= pos) lo = quint16(std::clamp(int(lo) + count, pos, limit));
    if (hi >= pos) hi = quint16(std::clamp(int(hi) + count, int(lo), limit));
}
} // namespace

void TRangeValuesList::sortByRow()
{
    if (!m_sorted) {
        std::stable_sort(Items.begin(), Items.end(),
                         [](const TRangeValue &a, const TRangeValue &b) { return a.R1 < b.R1; });
        m_sorted = true;
    }
    m_maxSpan = 0;
    for (const TRangeValue &v : Items) m_maxSpan = std::max(m_maxSpan, int(v.R2) - int(v.R1));
}

// The first item whose rows may reach the row.
size_t TRangeValuesList::firstReaching(int row) const
{
    const int from = row - m_maxSpan;
    return size_t(
        std::lower_bound(Items.begin(), Items.end(), from, [](const TRangeValue &v, int r) { return int(v.R1) < r; })
        - Items.begin());
}

void TRangeValuesList::ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount)
{
    if (rowCount != 0 && colCount == 0) {
        // Moving rows keeps the order by first row.
        if (!m_sorted) sortByRow();
        for (size_t i = firstReaching(rowPos); i < Items.size(); ++i) {
            shiftBounds(Items[i].R1, Items[i].R2, rowPos, rowCount, 65535);
            m_maxSpan = std::max(m_maxSpan, int(Items[i].R2) - int(Items[i].R1));
        }
        return;
    }
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
        shiftBounds(it->R1, it->R2, rowPos, rowCount, 65535);
        shiftBounds(it->C1, it->C2, colPos, colCount, 255);
    }
    if (rowCount != 0) m_sorted = false;
}

void TRangeValuesList::InsertAndCopy(int first, int last, bool useCols, int count, int dest)
{
    const TAxis a{useCols};
    const int n = last - first + 1;
    const int moved = dest > first ? 0 : n * count;
    const int f = first + moved, l = last + moved;
    std::vector<TRangeValue> copies;
    if (!useCols) {
        if (!m_sorted) sortByRow();
        for (size_t i = size_t(std::lower_bound(Items.begin(), Items.end(), f,
                                                [](const TRangeValue &v, int r) { return int(v.R1) < r; })
                               - Items.begin());
             i < Items.size() && Items[i].R1 <= l; ++i) {
            const TRangeValue v = Items[i];
            if (v.R2 > l) continue;
            for (int k = 0; k < count; ++k) {
                TRangeValue c = v;
                const int offset = dest + n * k - f;
                c.R1 = quint16(v.R1 + offset);
                c.R2 = quint16(v.R2 + offset);
                copies.push_back(c);
            }
        }
        for (const TRangeValue &c : copies) {
            auto at = std::upper_bound(Items.begin(), Items.end(), c.R1,
                                       [](int r, const TRangeValue &v) { return r < int(v.R1); });
            Items.insert(at, c);
        }
        return;
    }
    const size_t existing = Items.size();
    for (size_t i = 0; i < existing; ++i) {
        TRangeValue v = Items[i];
        if (a.lo(v) < f || a.hi(v) > l) continue;
        for (int k = 0; k < count; ++k) {
            TRangeValue c = v;
            const int offset = dest + n * k - f;
            a.lo(c) = quint16(a.lo(v) + offset);
            a.hi(c) = quint16(a.hi(v) + offset);
            Items.push_back(c);
        }
    }
}

void TRangeValuesList::DeleteRowsOrCols(int pos, int count, bool onlyInside, bool useCols)
{
    const TAxis a{useCols};
    if (!useCols && !m_sorted) sortByRow();
    const qsizetype from = useCols ? 0 : qsizetype(firstReaching(pos));
    for (qsizetype i = qsizetype(Items.size()) - 1; i >= from; --i) {
        TRangeValue &v = Items[size_t(i)];
        if (a.lo(v) < pos) continue;
        const bool inside = a.hi(v) < pos + count;
        const bool oneOther = useCols ? v.R1 == v.R2 : v.C1 == v.C2;
        if (inside || (!onlyInside && a.hi(v) == pos + count && oneOther)) Items.erase(Items.begin() + i);
    }
    if (useCols) ShiftForInsert(0, 0, pos, -count);
    else ShiftForInsert(pos, -count, 0, 0);
}

void TRangeEntry::ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount)
{
    Ranges.ShiftForInsert(rowPos, rowCount, colPos, colCount);
}

void TRangeEntry::InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest)
{
    const int e = (last - first + 1) * count;
    if (useCols) ShiftForInsert(0, 0, dest, e);
    else ShiftForInsert(dest, e, 0, 0);
    Ranges.InsertAndCopy(first, last, useCols, count, dest);
}

void TRangeEntry::DeleteRowsOrCols(int pos, int count, bool useCols)
{
    Ranges.DeleteRowsOrCols(pos, count, false, useCols);
}

void TCondFmt::ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount)
{
    if ((rowCount != 0 && m_bounds.R2 >= rowPos) || (colCount != 0 && m_bounds.C2 >= colPos))
        Ranges.ShiftForInsert(rowPos, rowCount, colPos, colCount);
    if (m_bounds.R2 >= rowPos) shiftBounds(m_bounds.R1, m_bounds.R2, rowPos, rowCount, 65535);
    if (m_bounds.C2 >= colPos) shiftBounds(m_bounds.C1, m_bounds.C2, colPos, colCount, 255);
}

// A format over a block that is copied next to it grows over the copies
// instead of gaining ranges of its own; otherwise the parts of its ranges
// inside the block are copied.
void TCondFmt::InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest)
{
    const TAxis a{useCols};
    const int n = last - first + 1, e = n * count;
    if (useCols) ShiftForInsert(0, 0, dest, e);
    else ShiftForInsert(dest, e, 0, 0);
    const int f = first < dest ? first : first + e;
    const int l = last >= dest ? last + e : last;
    TRangeValue b = m_bounds;
    if (a.hi(b) < f || a.lo(b) > l) return;

    const size_t existing = Ranges.Items.size();
    std::vector<TRangeValue> added;
    for (size_t i = 0; i < existing; ++i) {
        TRangeValue &v = Ranges.Items[i];
        if (a.hi(v) < f || a.lo(v) > l) continue;
        bool copy = false;
        if (first < dest) {
            if (a.hi(v) < dest) {
                if (a.hi(v) == dest - 1 && a.lo(v) <= f) a.hi(v) = quint16(a.hi(v) + e);
                else copy = true;
            }
        } else if (a.lo(v) >= dest + e) {
            if (a.lo(v) == dest + e && a.hi(v) >= l) a.lo(v) = quint16(a.lo(v) - e);
            else copy = true;
        }
        if (!copy) continue;
        if (a.lo(v) <= f && a.hi(v) >= l) {
            TRangeValue c = v;
            a.lo(c) = quint16(dest);
            a.hi(c) = quint16(dest + e - 1);
            added.push_back(c);
            continue;
        }
        for (int k = 0; k < count; ++k) {
            TRangeValue c = v;
            a.lo(c) = quint16(a.lo(v) >= f ? dest + n * k + a.lo(v) - f : dest + n * k);
            a.hi(c) = quint16(a.hi(v) <= l ? dest + n * (k + 1) - 1 - (l - a.hi(v)) : dest + n * (k + 1) - 1);
            added.push_back(c);
        }
    }
    Ranges.Items.insert(Ranges.Items.end(), added.begin(), added.end());
    Ranges.Touched();
    // The bounding range encloses every range, new ones included.
    for (const TRangeValue &v : Ranges.Items) {
        m_bounds.R1 = std::min(m_bounds.R1, v.R1);
        m_bounds.R2 = std::max(m_bounds.R2, v.R2);
        m_bounds.C1 = std::min(m_bounds.C1, v.C1);
        m_bounds.C2 = std::max(m_bounds.C2, v.C2);
    }
}

void TCondFmt::DeleteRowsOrCols(int pos, int count, bool useCols)
{
    const TAxis a{useCols};
    auto &items = Ranges.Items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](TRangeValue &v) { return a.lo(v) >= pos && a.hi(v) < pos + count; }),
                items.end());
    Ranges.Touched();
    if (useCols) ShiftForInsert(0, 0, pos, -count);
    else ShiftForInsert(pos, -count, 0, 0);
}

void TRangeList::ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount)
{
    for (auto &e : m_items) e->ShiftForInsert(rowPos, rowCount, colPos, colCount);
}

void TRangeList::InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest)
{
    for (auto &e : m_items) e->InsertAndCopyRowsOrCols(first, last, useCols, count, dest);
}

void TRangeList::DeleteRowsOrCols(int pos, int count, bool useCols)
{
    for (auto &e : m_items) e->DeleteRowsOrCols(pos, count, useCols);
}

static bool touches(const TRangeValue &v, const TCellBlock &b)
{
    return v.R1 <= b.Bottom && v.R2 >= b.Top && v.C1 <= b.Right && v.C2 >= b.Left;
}

void TRangeList::MergeCells(const TCellBlock &block)
{
    TCellBlock b = block;
    TMergedCells *target = nullptr;
    // Absorbing a range may reach further ones: repeat until none is left.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto &e : m_items) {
            auto *m = dynamic_cast<TMergedCells *>(e.get());
            if (!m) continue;
            if (!target) target = m;
            auto &items = m->Ranges.Items;
            for (size_t i = 0; i < items.size();) {
                if (!touches(items[i], b)) {
                    ++i;
                    continue;
                }
                b.Top = std::min(b.Top, int(items[i].R1));
                b.Bottom = std::max(b.Bottom, int(items[i].R2));
                b.Left = std::min(b.Left, int(items[i].C1));
                b.Right = std::max(b.Right, int(items[i].C2));
                items.erase(items.begin() + qsizetype(i));
                grew = true;
            }
        }
    }
    if (!target) {
        auto m = std::make_unique<TMergedCells>();
        target = m.get();
        m_items.push_back(std::move(m));
    }
    target->Ranges.AddRange(b);
    target->Ranges.Touched();
}

void TRangeList::UnMergeCells(const TCellBlock &b)
{
    for (auto &e : m_items) {
        if (!dynamic_cast<TMergedCells *>(e.get())) continue;
        auto &items = e->Ranges.Items;
        items.erase(std::remove_if(items.begin(), items.end(), [&](const TRangeValue &v) { return v.Inside(b); }),
                    items.end());
    }
}

std::function<void()> TRangeList::PrepareFormulaShift(const TRowColShift &shift)
{
    auto edits = std::make_shared<std::vector<std::pair<TBaseRecord *, QByteArray>>>();
    for (auto &e : m_items) {
        auto *cf = dynamic_cast<TCondFmt *>(e.get());
        if (!cf) continue;
        for (qsizetype i = 0; i < cf->CFRecords().Count(); ++i) {
            TBaseRecord *r = cf->CFRecords()[i];
            QByteArray d = ShiftedCFData(r->Data, shift);
            if (d != r->Data) edits->emplace_back(r, std::move(d));
        }
    }
    return [edits] {
        for (auto &[r, d] : *edits) r->Data = d;
    };
}

} // namespace xls
