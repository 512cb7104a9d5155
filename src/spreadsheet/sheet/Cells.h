// The cells of one worksheet: ROW records by row index and, per row, the
// cell records in column order; reading and writing values, and writing
// the rows in blocks with runs of blanks and RK numbers packed. A band of
// rows may take its cells from a source when the sheet is written.
#pragma once
#include "spreadsheet/records/CellRecords.h"
#include <QList>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <memory>
#include <vector>

namespace xls {

class TSST;
struct TSSTEntry;
class TWorkbookGlobals;
class TColInfoList;
class TMultipleValueRecord;
class TFormulaRecord;
struct TRowColShift;

// A prepared change: every check and computation that can fail is done
// when it is made; running it only moves what was prepared.
using TApply = std::function<void()>;

// A cell's value, its cell format (-1 when unknown) and whether it is a formula.
struct TXlsCellValue {
    QVariant Value;
    int XF = -1;
    bool IsFormula = false;
};

// The values of a band of rows (TCells::SetRowBand), asked for when the
// sheet is written (more than once) and when a cell of it is read.
class TRowValues {
public:
    virtual ~TRowValues() = default;
    // Row `index` of the band (from 0): one value per column of the band,
    // in its order: a number, a text, or nothing (no value or an empty text).
    virtual void Values(int index, QVariantList &out) const = 0;
};

// A clone of the cell at another place; a formula's references move by the
// offsets, as when its row is copied.
std::unique_ptr<TCellRecord> CloneCellTo(const TCellRecord &c, int row, int col, int rowOffset, int colOffset);

class TCellRecordList {
public:
    std::vector<std::unique_ptr<TCellRecord>> Items;
    // Index of the column's record, or the insertion point with found false.
    qsizetype Find(int col, bool &found) const;
    void Append(std::unique_ptr<TCellRecord> r);
private:
    void sort() const;
    mutable bool m_sorted = true;
    friend class TCells;
};

class TCells {
public:
    TCells(TSST *sst, const TColInfoList *colInfo) : m_sst(sst), m_colInfo(colInfo) {}
    TCells(const TCells &) = delete;
    ~TCells();
    void Clear();
    void CopyFrom(const TCells &other);

    void AddCell(std::unique_ptr<TCellRecord> r);
    void AddMultipleCells(TMultipleValueRecord &r);
    void AddRow(std::unique_ptr<TRowRecord> r);

    TXlsCellValue GetValue(int row, int col) const;
    // Replaces the cell; the new record is built before anything changes,
    // so a failure leaves the sheet as it was.
    void SetValue(int row, int col, const TXlsCellValue &v);
    // Puts a record built by the caller at the cell (none: the cell goes).
    void SetCellRecord(int row, int col, std::unique_ptr<TCellRecord> rec);
    TCellRecord *Cell(int row, int col) const;
    TRowRecord *RowRecord(int row) const;
    // The row's ROW record, made when it has none.
    TRowRecord *EnsureRow(int row);
    int DefaultXF(int row, int col) const;

    int RowCount() const { return int(m_rows.size()); }
    int MaxCol() const;
    int CellCount(int row) const;
    TCellRecord *CellByIndex(int row, int index) const;

    // Rows first..first+count-1 filled from the last of them, a template
    // row, the others its copies without cells (ROW records only, as
    // PrepareInsertAndCopyRows makes them when every column is skipped):
    // each copy repeats the template's cells outside cols, moved to its
    // row, and every row takes in cols the values `values` gives, each with
    // its format of xfs, as SetValue would write them one by one, row by
    // row. The texts go into the string table now, in that order; every
    // other cell is made only when the sheet is written, so that a long
    // list holds a few bytes a row. `values` must give the same values
    // each time it is asked. The sheet takes no row, column or copy edit
    // after it, nor a value written into the band.
    void SetRowBand(int first, int count, const std::vector<int> &cols, const std::vector<int> &xfs,
                    std::shared_ptr<const TRowValues> values);

    // Rows first..last copied count times before dest, the rows from dest
    // on moving down (formulas follow through the shift); the copies leave
    // out the cells of the columns in skipCols.
    TApply PrepareInsertAndCopyRows(int first, int last, int dest, int count, bool onlyFormulas,
                                    const TRowColShift &shift, const QList<int> &skipCols = {});
    TApply PrepareInsertAndCopyCols(int first, int last, int dest, int count, bool onlyFormulas,
                                    const TRowColShift &shift);
    TApply PrepareDeleteRows(int row, int count, const TRowColShift &shift);
    TApply PrepareDeleteCols(int col, int count, const TRowColShift &shift);
    // Rows or columns of another sheet change: only formulas follow.
    TApply PrepareFormulaShift(const TRowColShift &shift);
    // The formulas of a copied sheet take the copy for the source.
    TApply PrepareSheetCopy(int newSheet, int sourceSheet, TWorkbookGlobals *globals);
    // The last row (column) holding a cell or a ROW record, -1 when none.
    int LastUsedRow() const;
    int LastUsedCol() const;
    // ROW records' column bounds from their cells.
    void FixRowColumnBounds();

    void FixRows();
    TCellBlock CalcDimensions() const;
    void SaveToStream(TStreamWriter &s) const { SaveRangeToStream(s, WholeSheet, true); }
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &r, bool whole = false) const;
    qint64 TotalSize() const { return TotalRangeSize(WholeSheet, true); }
    qint64 TotalRangeSize(const TCellBlock &r, bool whole = false) const;
private:
    struct TRowBand;
    bool inBand(int row) const;
    // Refuses an edit of the sheet's rows, columns or band cells once it has a band.
    void checkNoBand() const;
    void checkNotInBand(int row) const;
    void releaseBand();
    // The cells of a band row in column order; `owned` keeps those made for it.
    std::vector<const TCellRecord *> bandRowCells(int row, std::vector<std::unique_ptr<TCellRecord>> &owned) const;
    qint64 write(TStreamWriter *s, const TCellBlock &range, bool whole) const;
    std::unique_ptr<TCellRecord> makeRecord(int row, int col, int xf, int defaultXf, const QVariant &v) const;
    void trimTrailingRows(int writtenRow, bool madeRecord);
    // A row holding formulas and the greatest row its formulas refer to on
    // their own sheet (a big number when they may refer further: 3-D or
    // relative references, shared formulas): a band shift below it cannot
    // change them.
    struct TFormulaRow {
        int Row;
        int MaxRef;
    };
    const std::vector<TFormulaRow> &formulaRows() const;
    int maxReferencedRow(int row) const;
    void refreshFormulaRow(int row);
    std::vector<const TFormulaRow *> bandCandidates(int from) const;
    void formulasChanged() const
    {
        m_formulaRowsValid = false;
        m_noShared = false;
    }
    struct TFormulaEdits;
    // Prepared data of every formula that the shift (or the sheet copy)
    // changes. Formulas that only point at a shared formula get its tokens
    // made plain for their cell first, and a shared formula every user took
    // goes; an unedited sheet is written as it was read.
    std::shared_ptr<TFormulaEdits> shiftFormulas(const TRowColShift *s, int newSheet = -1, int sourceSheet = -1,
                                                 TWorkbookGlobals *g = nullptr) const;
    std::unordered_map<const TCellRecord *, QByteArray> expandedShared(std::vector<TFormulaRecord *> &drop) const;

    TSST *m_sst;
    const TColInfoList *m_colInfo;
    std::vector<std::unique_ptr<TRowRecord>> m_rows; // index = row; null where a row has none
    std::vector<TCellRecordList> m_cells;            // index = row
    mutable std::vector<TFormulaRow> m_formulaRows;  // ascending by row
    mutable std::vector<int> m_farRows;              // rows whose formulas refer below them, ascending
    mutable bool m_formulaRowsValid = false;
    mutable bool m_noShared = false;  // no formula holds a shared formula
    std::shared_ptr<TRowBand> m_band; // shared: its type is complete in Cells.cpp only
};

} // namespace xls
