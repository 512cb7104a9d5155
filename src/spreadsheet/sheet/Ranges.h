// Range-list records of a worksheet: merged cells (MERGEDCELLS) and
// conditional formats (CONDFMT with its CF records). A list too long for
// one record is written in chunks.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <memory>
#include <functional>
#include <vector>

namespace xls {

// first row, last row, first column, last column
struct TRangeValue {
    quint16 R1 = 0, R2 = 0, C1 = 0, C2 = 0;
    TCellBlock Block() const { return {C1, R1, C2, R2}; }
    bool Inside(const TCellBlock &b) const { return R1 >= b.Top && R2 <= b.Bottom && C1 >= b.Left && C2 <= b.Right; }
};

class TRangeValuesList {
public:
    explicit TRangeValuesList(int fixedLen) : m_fixed(fixedLen) {}
    std::vector<TRangeValue> Items;
    void LoadFromRecord(const TBaseRecord &r, qint64 pos);
    int PerRecord() const { return (8221 - m_fixed) / 8; }
    int RecordCount(qsizetype n) const { return n <= 0 ? 1 : int((n - 1) / PerRecord() + 1); }
    qint64 TotalSize(qsizetype n) const { return qint64(RecordCount(n)) * (m_fixed + 6) + 8 * n; }
    qsizetype CountInside(const TCellBlock &b) const;
    // Writes the ranges inside the block as chunks; before each chunk's
    // ranges the header and fixed part come from writeHead(count in chunk).
    template <class F>
    void SaveChunks(TStreamWriter &s, const TCellBlock &b, F writeHead) const;
    bool AddRange(const TCellBlock &b);
    // Rows (columns) from the position move by the count, clamped to the
    // position and the sheet's limit; negative counts delete.
    void ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount);
    // After the shift for the insertion: every range inside the copied
    // block gets count copies at the destination.
    void InsertAndCopy(int first, int last, bool useCols, int count, int dest);
    // Removes the ranges in the deleted rows (columns); without onlyInside
    // also a range that would shrink to one cell.
    void DeleteRowsOrCols(int pos, int count, bool onlyInside, bool useCols);
    // Items changed from outside: their row order is to be found again.
    void Touched() { m_sorted = false; }
private:
    // Row edits keep the items in order of their first row, so that they
    // reach only the ranges at and below the change.
    void sortByRow();
    size_t firstReaching(int row) const;
    int m_fixed;
    bool m_sorted = false;
    int m_maxSpan = 0; // greatest last row - first row, while sorted
};

class TRangeEntry {
public:
    virtual ~TRangeEntry() = default;
    virtual TRangeEntry *DoClone() const = 0;
    virtual void SaveToStream(TStreamWriter &s) const { SaveRangeToStream(s, WholeSheet); }
    virtual void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const = 0;
    qint64 TotalSize() const { return TotalRangeSize(WholeSheet); }
    virtual qint64 TotalRangeSize(const TCellBlock &b) const = 0;
    virtual void ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount);
    virtual void InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest);
    virtual void DeleteRowsOrCols(int pos, int count, bool useCols);
    TRangeValuesList Ranges{0};
protected:
    explicit TRangeEntry(int fixed) : Ranges(fixed) {}
};

class TMergedCells : public TRangeEntry {
public:
    TMergedCells() : TRangeEntry(0) {}
    TRangeEntry *DoClone() const override { return new TMergedCells(*this); }
    void LoadFromRecord(const TBaseRecord &r) { Ranges.LoadFromRecord(r, 0); }
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const override;
    qint64 TotalRangeSize(const TCellBlock &b) const override;
};

class TCondFmt : public TRangeEntry {
public:
    TCondFmt() : TRangeEntry(12) {}
    TCondFmt(const TCondFmt &other);
    TRangeEntry *DoClone() const override { return new TCondFmt(*this); }
    // Reads the CONDFMT record's ranges and takes the CF records that follow.
    void LoadFromRecord(const TBaseRecord &condFmt);
    void AddCF(RecordPtr cf) { m_cf.Add(std::move(cf)); }
    int CFCount() const { return m_cfCount; }
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const override;
    qint64 TotalRangeSize(const TCellBlock &b) const override;
    void ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount) override;
    void InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest) override;
    void DeleteRowsOrCols(int pos, int count, bool useCols) override;
    TCellBlock Bounds() const { return m_bounds.Block(); }
    TBaseRecordList &CFRecords() { return m_cf; }
private:
    int m_cfCount = 0;
    quint16 m_options = 0;
    TRangeValue m_bounds;
    TBaseRecordList m_cf;
};

class TRangeList {
public:
    TRangeList() = default;
    TRangeList(const TRangeList &) = delete;
    qsizetype Count() const { return qsizetype(m_items.size()); }
    TRangeEntry *operator[](qsizetype i) const { return m_items[size_t(i)].get(); }
    void Add(std::unique_ptr<TRangeEntry> e) { m_items.push_back(std::move(e)); }
    void Clear() { m_items.clear(); }
    void CopyFrom(const TRangeList &other);
    void SaveToStream(TStreamWriter &s) const { SaveRangeToStream(s, WholeSheet); }
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const;
    qint64 TotalSize() const { return TotalRangeSize(WholeSheet); }
    qint64 TotalRangeSize(const TCellBlock &b) const;
    // Merged-cell queries over every MERGEDCELLS entry, in list order.
    qsizetype MergedCount() const;
    TCellBlock MergedRange(qsizetype index) const;
    TCellBlock CellMergedBounds(int row, int col) const;
    void ShiftForInsert(int rowPos, int rowCount, int colPos, int colCount);
    void InsertAndCopyRowsOrCols(int first, int last, bool useCols, int count, int dest);
    void DeleteRowsOrCols(int pos, int count, bool useCols);
    // The conditions' formulas of every conditional format, prepared for
    // the shift; a formula the shift cannot handle fails here.
    std::function<void()> PrepareFormulaShift(const struct TRowColShift &shift);
    // Merges the block with every merged range it touches into one range.
    void MergeCells(const TCellBlock &b);
    // Removes the merged ranges lying within the block.
    void UnMergeCells(const TCellBlock &b);
private:
    std::vector<std::unique_ptr<TRangeEntry>> m_items;
};

} // namespace xls
