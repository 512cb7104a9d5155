// Opening, driving and closing one workbook for the application.
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/Workbook.h"

namespace xls {

// Holds at most one workbook object, made by the adapter, and passes the application's calls on to
// it. OpenFile closes the previous workbook before it loads the next, and the calls that need a
// workbook go through File(), which raises when none is open. Numbers stay 1-based up to the
// workbook object; InsertAndCopyRowsExcept and SetRowBand reach past it to the 0-based workbook
// and subtract 1 themselves.
TWorkbookImport::~TWorkbookImport() { CloseFile(); }

TExcelFile &TWorkbookImport::File() const
{
    if (!m_file) raise(msg::NoOpenFile);
    return *m_file;
}

// A missing adapter raises before CloseFile, so the current workbook stays open. Any later failure
// leaves nothing open, since the old workbook is already gone.
void TWorkbookImport::OpenFile(const QString &fileName)
{
    if (!Adapter) raise(msg::NoAdapter);
    CloseFile();
    m_file = Adapter->GetNewFile();
    try {
        m_file->Connect();
        m_file->OpenFile(fileName);
        m_fileName = fileName;
        const int stored = m_file->StoredActiveSheet();
        // A stored number past the last sheet falls back to the first: with 3 sheets, 5 becomes 1
        // while 2 stays 2.
        const int sheet = stored > m_file->SheetCount() ? 1 : stored;
        m_file->SetActiveSheet(sheet);
        m_file->SelectSheet(sheet);
    } catch (...) {
        CloseFile();
        throw;
    }
}

// Runs in the destructor and while OpenFile handles an exception, so errors are swallowed here.
// Each step has its own try: a failing CloseFile still lets Disconnect run and the object go.
void TWorkbookImport::CloseFile()
{
    m_fileName.clear();
    if (!m_file) return;
    try {
        m_file->CloseFile();
    } catch (...) {
    }
    try {
        m_file->Disconnect();
    } catch (...) {
    }
    m_file.reset();
}

void TWorkbookImport::Save(const QString &fileName)
{
    File().Save(fileName);
    // Reached only when the save did not raise, so a failed save keeps the old name.
    m_fileName = fileName;
}

int TWorkbookImport::SheetCount() const { return File().SheetCount(); }

void TWorkbookImport::SetActiveSheet(int sheet)
{
    TExcelFile &f = File();
    if (sheet < 1 || sheet > f.SheetCount()) raise(msg::SheetNumberInvalid, sheet, 1, f.SheetCount());
    f.SetActiveSheet(sheet);
    f.SelectSheet(sheet);
}

int TWorkbookImport::ActiveSheet() const { return File().ActiveSheet(); }
QVariant TWorkbookImport::GetCellValue(int row, int col) const { return File().GetCellValue(row, col); }
void TWorkbookImport::SetCellValue(int row, int col, const QVariant &value) { File().SetCellValue(row, col, value); }
int TWorkbookImport::MaxRow() const { return File().MaxRow(); }
int TWorkbookImport::MaxCol() const { return File().MaxCol(); }
void TWorkbookImport::InsertHPageBreak(quint16 row) { File().InsertHPageBreak(row); }

void TWorkbookImport::InsertAndCopyRows(int firstRow, int lastRow, int destRow, int count)
{
    File().InsertAndCopyRows(firstRow, lastRow, destRow, count, false);
}

void TWorkbookImport::InsertAndCopyRowsExcept(int firstRow, int lastRow, int destRow, int count, const QList<int> &cols)
{
    TExcelFile &f = File();
    auto *x = dynamic_cast<TXLSFile *>(&f);
    // Any other kind of workbook object gets the plain copy, which includes the cells of cols.
    if (!x) return f.InsertAndCopyRows(firstRow, lastRow, destRow, count, false);
    QList<int> skip;
    for (int col : cols) skip << col - 1;
    x->Workbook()->InsertAndCopyRowsExcept(f.ActiveSheet() - 1, firstRow - 1, lastRow - 1, destRow - 1, count, skip);
}

// Entry i of xfs is the format for entry i of cols, so both lists keep their order here. Unlike
// the row copy there is no fallback: another kind of workbook object raises.
void TWorkbookImport::SetRowBand(int firstRow, int count, const QList<int> &cols, const QList<int> &xfs,
                                 std::shared_ptr<const TRowValues> values)
{
    TExcelFile &f = File();
    auto *x = dynamic_cast<TXLSFile *>(&f);
    if (!x) raise(msg::LogicalError);
    // A format past the list would make a damaged file.
    const int formats = int(x->Workbook()->Globals().XFs().Count());
    std::vector<int> at, formatsOf;
    for (int col : cols) at.push_back(col - 1);
    for (int xf : xfs) {
        // With 20 formats, 19 is the last index accepted.
        if (xf >= formats) raise(msg::LogicalError);
        formatsOf.push_back(xf);
    }
    x->Workbook()
        ->GetWorkSheet(f.ActiveSheet() - 1)
        ->Cells.SetRowBand(firstRow - 1, count, at, formatsOf, std::move(values));
}

int TWorkbookImport::CellXF(int row, int col) const { return File().GetCellValueX(row, col).XF; }

void TWorkbookImport::SetCellValue(int row, int col, const QVariant &value, int xf)
{
    File().SetCellValueX(row, col, TXlsCellValue{value, xf, false});
}

void TWorkbookImport::InsertAndCopyCols(int firstCol, int lastCol, int destCol, int count)
{
    // The false turns off onlyFormulas, as in the row copies.
    File().InsertAndCopyCols(firstCol, lastCol, destCol, count, false);
}

void TWorkbookImport::DeleteRows(int row, int count) { File().DeleteRows(row, count); }

void TWorkbookImport::DeleteCols(int col, int count) { File().DeleteCols(col, count); }

void TWorkbookImport::InsertAndCopySheets(int copyFrom, int insertBefore, int count)
{
    File().InsertAndCopySheets(copyFrom, insertBefore, count);
}

} // namespace xls
