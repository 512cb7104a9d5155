// Column widths, formats, hidden flags and outline levels, one entry per
// column; read from COLINFO runs and written back as runs.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <vector>

namespace xls {

struct TColInfo {
    quint16 Column = 0, Width = 0, XF = 15, Options = 0;
    bool IsEqual(const TColInfo &o) const { return Width == o.Width && XF == o.XF && Options == o.Options; }
};

class TColInfoList {
public:
    void Clear() { m_items.clear(); }
    qsizetype Count() const { return qsizetype(m_items.size()); }
    const TColInfo &operator[](qsizetype i) const { return m_items[size_t(i)]; }
    void AddRecord(const TBaseRecord &colInfo);
    // Index of the column's entry, or -1.
    qsizetype Find(int column) const;
    void Set(const TColInfo &info);
    // Columns from dest move right by the copies; the copies take the
    // source columns' entries. Entries pushed past column 255 go.
    void InsertAndCopyCols(int first, int last, int dest, int count);
    void DeleteCols(int col, int count);
    void CopyFrom(const TColInfoList &other)
    {
        m_items = other.m_items;
        m_sorted = other.m_sorted;
    }
    void SaveToStream(TStreamWriter &s) const;
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &r) const;
    qint64 TotalSize() const { return TotalRangeSize(WholeSheetColumns); }
    qint64 TotalRangeSize(const TCellBlock &r) const;
private:
    void sort() const;
    template <class F>
    void forRuns(const TCellBlock &r, F f) const;
    mutable std::vector<TColInfo> m_items;
    mutable bool m_sorted = true;
};

} // namespace xls
