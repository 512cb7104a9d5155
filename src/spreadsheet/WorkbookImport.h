// TWorkbookImport: the component through which the application reads and
// fills Excel 97 workbooks, 1-based and on the active sheet.
#pragma once
#include "spreadsheet/ExcelFile.h"

namespace xls {

class TWorkbookImport {
public:
    TWorkbookImport() = default;
    ~TWorkbookImport();
    TWorkbookImport(const TWorkbookImport &) = delete;

    TExcelAdapter *Adapter = nullptr; // not owned

    void OpenFile(const QString &fileName);
    void CloseFile();
    void Save(const QString &fileName);
    bool IsOpen() const { return bool(m_file); }
    QString FileName() const { return m_fileName; }

    int SheetCount() const;
    void SetActiveSheet(int sheet);
    int ActiveSheet() const;
    QVariant GetCellValue(int row, int col) const;
    void SetCellValue(int row, int col, const QVariant &value);
    int MaxRow() const;
    int MaxCol() const;
    void InsertHPageBreak(quint16 row);
    // count copies of the rows (columns) before dest, moving the rest.
    void InsertAndCopyRows(int firstRow, int lastRow, int destRow, int count);
    void InsertAndCopyCols(int firstCol, int lastCol, int destCol, int count);
    // The row copies without the cells of the columns in cols, for a caller
    // that writes each of them once with the format CellXF read before.
    void InsertAndCopyRowsExcept(int firstRow, int lastRow, int destRow, int count, const QList<int> &cols);
    // Rows firstRow.. of count rows filled from the last of them, a template
    // row, the others its copies without cells (InsertAndCopyRowsExcept
    // leaving out every column): the copies repeat the template's cells
    // outside cols and every row takes in cols the values `values` gives,
    // each with its format of xfs (CellXF). The cells are made only when
    // the workbook is saved (TCells::SetRowBand): the sheet takes no row,
    // column or copy edit after it, nor a value written into those rows.
    void SetRowBand(int firstRow, int count, const QList<int> &cols, const QList<int> &xfs,
                    std::shared_ptr<const TRowValues> values);
    // The cell's format, -1 when there is no cell (the row's or column's then).
    int CellXF(int row, int col) const;
    void SetCellValue(int row, int col, const QVariant &value, int xf);
    void DeleteRows(int row, int count);
    void DeleteCols(int col, int count);
    void InsertAndCopySheets(int copyFrom, int insertBefore, int count);
    // The workbook object, for the operations beyond the component's own.
    TExcelFile &File() const;
private:
    std::unique_ptr<TExcelFile> m_file;
    QString m_fileName;
};

} // namespace xls
