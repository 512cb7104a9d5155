// The in-memory workbook: the globals section and its sheets, read from
// and written to the bytes of the "Workbook" stream.
#pragma once
#include "spreadsheet/book/Sheets.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/FormulaShift.h"
#include <memory>
#include <vector>

namespace xls {

class TWorkbook {
public:
    TWorkbook();
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;

    void LoadFromStream(const QByteArray &stream);
    // The stream's bytes; every sheet's offset is computed from the
    // sections' sizes before anything is written, then checked.
    QByteArray SaveToStream();
    // The globals and one worksheet limited to the 0-based block.
    QByteArray SaveRangeToStream(int sheet, const TCellBlock &block);

    TWorkbookGlobals &Globals() { return *m_globals; }
    int SheetCount() const { return int(m_sheets.size()); }
    TSheet *Sheet(int index) const { return m_sheets[size_t(index)].get(); }
    int ActiveSheet() const { return m_globals->GetActiveSheet(); }
    void SetActiveSheet(int sheet);
    bool IsWorkSheet(int sheet) const;
    TWorkSheet *GetWorkSheet(int sheet) const;

    // rowCount copies of rows firstRow..lastRow before destRow, and
    // colCount copies of columns firstCol..lastCol before destCol; every
    // formula of the workbook that points below (right of) them follows.
    // A call that fails changes nothing.
    void InsertAndCopyRowsAndCols(int sheet, int firstRow, int lastRow, int destRow, int rowCount, int firstCol,
                                  int lastCol, int destCol, int colCount, bool onlyFormulas);
    // The row copies without the cells of the columns in skipCols.
    void InsertAndCopyRowsExcept(int sheet, int firstRow, int lastRow, int destRow, int rowCount,
                                 const QList<int> &skipCols);
    void DeleteRowsAndCols(int sheet, int row, int rowCount, int col, int colCount);
    void InsertHPageBreak(int sheet, int row);
    // count sheets before insertBefore: copies of copyFrom, or empty
    // worksheets when copyFrom is negative.
    void InsertAndCopySheets(int copyFrom, int insertBefore, int count);
    void DeleteSheets(int sheet, int count);
private:
    // Runs the sheet's prepared edit with every other sheet's formulas.
    void runEdit(int sheet, const TRowColShift &shift, const std::function<TApply(TWorkSheet &)> &prepare);
    void clear();
    std::unique_ptr<TSheet> newWorkSheet();
    std::vector<std::unique_ptr<TSheet>> m_sheets;
    std::unique_ptr<TWorkbookGlobals> m_globals;
};

} // namespace xls
