// The workbook template engine of the multi-block documents: header keys
// replaced whole or inside texts (everywhere, or in the first cell below a
// row), row blocks copied and deleted, page breaks, and the "#DBF" detail
// row. It drives the workbook library; the result is saved as a working
// file XLSTmp<n>.xls in the temp folder and opened with the associated
// program, for the user to print or save elsewhere.
#pragma once
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"

namespace db {
class TDataSet;
}

class TExpXLSOLE {
public:
    TExpXLSOLE();
    TExpXLSOLE(const TExpXLSOLE &) = delete;
    // The program's one engine.
    static TExpXLSOLE &instance();

    xls::TXLSAdapter XLS1; // existing files are never overwritten
    xls::TWorkbookImport XCell;

    // No spreadsheet program is driven: always false.
    bool UseExcel = false;
    QString WorkFileName;
    // What a zero number shows when a spreadsheet program drives the
    // document; the library leaves such cells empty.
    QString ZeroText;

    // False when the template does not exist. Otherwise chooses the working
    // file and opens the template on sheet 1. `forceLibrary` is kept for the
    // callers that follow the operator's option; the library is always used.
    // Raises platform::PlatformError when no working name is free.
    bool OpenTemplate(const QString &templatePath, bool forceLibrary);
    int RowCount() const;
    void SetCell(int row, int col, const QVariant &value);
    void DeleteRows(int firstRow, int lastRow);
    // Inserts count copies of the row above it.
    void DuplicateRow(int row, int count);
    // Inserts count copies of rows first..last before the destination row
    // (whole rows are copied; lastCol is what a program would paste).
    void CopyRowBlock(int firstRow, int lastRow, int destRow, int count, int lastCol);
    // A horizontal page break above the row.
    void AddPageBreak(int row);
    // Every cell equal to the key (case ignored) takes the value as it is;
    // every text holding the key has each occurrence replaced by the value's text.
    void ReplaceAll(const QString &key, const QVariant &value);
    // The same for the first cell, from the row down, that holds the key;
    // inside a longer text only the first occurrence is replaced. A block
    // writer may bound the search (rows up to lastRow, columns up to
    // lastCol; 0: the sheet's last).
    void ReplaceFirstFrom(const QString &key, const QVariant &value, int firstRow, int lastRow = 0, int lastCol = 0);
    // One row per record of the whole dataset from the first "#DBF" row at
    // or below firstRow down (columns up to lastCol; 0: the sheet's last).
    void FillFromDataSet(db::TDataSet &data, int firstRow = 1, int lastCol = 0);
    // Saves the working file, closes it and, when asked, opens it.
    void Finish(bool show);
};
