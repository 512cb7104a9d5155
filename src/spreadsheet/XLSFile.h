// The Excel 97 adapter and the workbook object it creates: finding,
// opening and saving the file with the streams it kept, and carrying cell
// values between the 1-based interface and the workbook.
#pragma once
#include "spreadsheet/ExcelFile.h"
#include "spreadsheet/storage/CompoundFile.h"
#include <QHash>
#include <QSet>

namespace xls {

// Hands out workbook objects that answer the general spreadsheet interface from one TWorkbook held
// in memory. Calls that name no sheet act on the one last given to SetActiveSheet, so a caller
// picks the sheet first and then works on cells, formats, pictures and page setup. A new or opened
// file has to supply the workbook before that. Two pieces of state outlive single calls and must
// be set up in time: the row table of pictures, filled by ParsePictures, and the column bounds,
// set by SetRangeForCols.
class TWorkbook;

class TXLSAdapter : public TExcelAdapter {
public:
    // Ownership of the new workbook object passes to the caller through the unique_ptr.
    std::unique_ptr<TExcelFile> GetNewFile() override;
    // A set, so several formats can be asked for together; it starts with snXLS alone.
    QSet<TExcelSaveFormatNative> SaveFormat{TExcelSaveFormatNative::snXLS};
    // Off by default. The file object receives this choice by value, as a constructor argument.
    bool AllowOverwritingFiles = false;
};

// Rows, columns and sheets count from 1 here and from 0 in the workbook, so methods shift by one
// on the way in and out. Index arguments differ by family: names, hyperlinks and the cells of a
// row count from 1, while comments, pictures, merged cells, fonts and formats count from 0.
class TXLSFile : public TExcelFile {
public:
    TXLSFile(TXLSAdapter *adapter, bool allowOverwriting);
    // Declared here and defined elsewhere because m_workbook is a unique_ptr to a type that is
    // only forward declared in this header; destroying it needs the complete TWorkbook.
    ~TXLSFile() override;
    void Connect() override;
    void Disconnect() override;
    void OpenFile(const QString &fileName) override;
    void OpenStream(const QByteArray &bytes) override;
    void NewFile() override;
    // Does nothing: closing neither frees the workbook nor clears the active sheet.
    void CloseFile() override {}
    void Save(const QString &fileName) override;
    void Save(bool autoClose, const QString &fileName, const TGetFileName &onGetFileName,
              const TGetOutputStream &onGetOutputStream, QIODevice *dataStream) override;
    QByteArray SaveToBytes() override;

    int SheetCount() const override;
    int ActiveSheet() const override { return m_activeSheet; }
    // Only stores the number. It is not checked against SheetCount, and the workbook is not told.
    void SetActiveSheet(int sheet) override { m_activeSheet = sheet; }
    void SelectSheet(int sheet) override;
    int StoredActiveSheet() const override;
    QString SheetName(int sheet) const override;

    // Drops the format index and the formula flag that GetCellValueX returns with the value.
    QVariant GetCellValue(int row, int col) const override { return GetCellValueX(row, col).Value; }
    void SetCellValue(int row, int col, const QVariant &value) override;
    TXlsCellValue GetCellValueX(int row, int col) const override;
    void SetCellValueX(int row, int col, const TXlsCellValue &value) override;
    QString GetCellFormula(int row, int col) const override;
    void SetCellFormula(int row, int col, const QString &formula) override;
    void AssignFormulaAndValue(int row, int col, const QVariant &value, const QString &formula) override;
    // Not to be confused with CellFormat(row, col): this overload takes a format index and returns
    // the full description, the other takes a cell and returns its index.
    TWbFormat CellFormat(int xf) const override;
    int AddFormat(const TWbFormat &format) override;
    int MaxRow() const override;
    int MaxCol() const override;
    void InsertHPageBreak(int row) override;
    void InsertAndCopyRows(int firstRow, int lastRow, int destRow, int aCount, bool onlyFormulas) override;
    void InsertAndCopyCols(int firstCol, int lastCol, int destCol, int aCount, bool onlyFormulas) override;
    void DeleteRows(int aRow, int aCount) override;
    void DeleteCols(int aCol, int aCount) override;
    void InsertAndCopySheets(int copyFrom, int insertBefore, int count) override;
    void DeleteSheet(int count) override;

    int CommentsCount(int row) const override;
    QString GetComment(int row, int index) const override;
    int CommentColumn(int row, int index) const override;
    QString GetCellComment(int row, int col) const override;
    void SetComment(int row, int col, const TImageProperties &where, const QString &text) override;
    void SetCommentText(int row, int index, const QString &text) override;
    // With row <= 0 the pictures of the whole sheet are counted; with row > 0 the answer comes
    // from the table built by ParsePictures and is 0 until that has run.
    int PicturesCount(int row) const override;
    // Fills the row table for the sheet active at the time. Changing the sheet, or adding, moving
    // or deleting pictures, does not update it, so call it again before asking by row.
    void ParsePictures() override;
    void CopyToClipboard() override;
    void CopyRangeToClipboard(const TCellBlock &range) override;
    void PasteFromClipboard(int row, int col) override;
    void DeleteImage(int index) override;
    // Here and in the other calls taking a row and an index, row > 0 makes index relative to that
    // row, and any other row makes it a number within the sheet.
    void AssignPicture(int row, int index, const QByteArray &data, int pictureType) override;
    void ClearImage(int index) override;
    // An anchorType of 0 stores option bits 0, 2 stores 3, and any other value stores 2.
    void AssignPictureProperties(int row, int index, const TImageProperties &where, int anchorType) override;
    void AssignPictureAndProperties(int row, int index, const QByteArray &data, int pictureType,
                                    const TImageProperties &where, int anchorType) override;
    void AddImage(const QByteArray &data, int pictureType, const TImageProperties &where, int anchorType) override;
    QString PictureName(int row, int index) const override;
    QByteArray GetPicture(int row, int index, int &pictureType, TCellBlock &anchor) const override;
    // Names are addressed from 1 up to and including this count; an index outside that raises.
    int NamedRangeCount() const override;
    QString NamedRangeName(int index) const override;
    int NamedRangeFirstRow(int index) const override;
    int NamedRangeLastRow(int index) const override;
    int NamedRangeFirstCol(int index) const override;
    int NamedRangeLastCol(int index) const override;
    void SetNamedRangeFirstRow(int index, int value) override;
    void SetNamedRangeLastRow(int index, int value) override;
    void SetNamedRangeFirstCol(int index, int value) override;
    void SetNamedRangeLastCol(int index, int value) override;
    int NamedRangeSheet(int index) const override;
    // The sheet in the description is 1-based; zero or less is passed on as -1.
    void AddRange(const TDefinedNameDesc &desc) override;
    // Takes the first cell that stays scrollable: row 3, column 2 freezes two rows and one column.
    // Row 1, column 1 removes the freeze.
    void FreezePanes(int row, int col) override;
    void GetFrozenPanes(int &row, int &col) const override;
    void SplitWindow(int x, int y) override;
    void GetSplitWindow(int &x, int &y) const override;
    void NewFile(int sheetCount) override;
    QString ActiveSheetName() const override;
    void SetActiveSheetName(const QString &name) override;
    QString ActiveSheetCodeName() const override;
    void SetActiveSheetCodeName(const QString &name) override;
    int ActiveSheetVisible() const override;
    void SetActiveSheetVisible(int value) override;
    // In 1/256 of a character width, as the column records store it.
    int ColumnWidth(int col) const override;
    // In twentieths of a point, as the row records store it; 255 is 12.75 points.
    int RowHeight(int row) const override;
    void SetColumnWidth(int col, int width) override;
    void SetRowHeight(int row, int height) override;
    bool RowHidden(int row) const override;
    bool ColumnHidden(int col) const override;
    void SetRowHidden(int row, bool hidden) override;
    void SetColumnHidden(int col, bool hidden) override;
    int DefaultColWidth() const override;
    int DefaultRowHeight() const override;
    bool AutoRowHeight(int row) const override;
    void SetAutoRowHeight(int row, bool autoHeight) override;
    // Gives -1 when the column has no record of its own, which callers must not pass on as a
    // format index.
    int ColumnFormat(int col) const override;
    int RowFormat(int row) const override;
    void SetColumnFormat(int col, int xf) override;
    void SetRowFormat(int row, int xf) override;
    int CellFormat(int row, int col) const override;
    void SetCellFormat(int row, int col, int xf) override;
    // The getter folds any index into the palette, while the setter raises outside 1 to 56.
    quint32 ColorPalette(int index) const override;
    void SetColorPalette(int index, quint32 color) override;
    // Font number 4 does not exist in this file format: reading it gives the first font, and
    // setting it does nothing.
    TWbFont FontList(int index) const override;
    void SetFontList(int index, const TWbFont &font) override;
    TWbFormat FormatList(int index) const override;
    void SetFormatList(int index, const TWbFormat &format) override;
    // One more than the fonts stored, because the unused number 4 is counted; valid indexes run to
    // this value minus one.
    int FontCount() const override;
    int FormatCount() const override;
    int AddFont(const TWbFont &font) override;
    // Has 57 entries so that a 1-based colour index can be used directly; entry 0 stays false.
    QVector<bool> UsedPaletteColors() const override;
    QString PageHeader() const override;
    QString PageFooter() const override;
    void SetPageHeader(const QString &text) override;
    void SetPageFooter(const QString &text) override;
    bool ShowGridLines() const override;
    void SetShowGridLines(bool on) override;
    bool ShowGridHeaders() const override;
    void SetShowGridHeaders(bool on) override;
    bool PrintGridLines() const override;
    void SetPrintGridLines(bool on) override;
    int SheetZoom() const override;
    void SetSheetZoom(int percent) override;
    TSheetMargins Margins() const override;
    void SetMargins(const TSheetMargins &m) override;
    int PrintNumberOfHorizontalPages() const override;
    int PrintNumberOfVerticalPages() const override;
    void SetPrintNumberOfHorizontalPages(int value) override;
    void SetPrintNumberOfVerticalPages(int value) override;
    int PrintScale() const override;
    void SetPrintScale(int value) override;
    int PrintOptions() const override;
    void SetPrintOptions(int value) override;
    bool PrintToFit() const override;
    void SetPrintToFit(bool on) override;
    int PrintCopies() const override;
    void SetPrintCopies(int value) override;
    int PrintPaperSize() const override;
    void SetPrintPaperSize(int value) override;
    int PrintXResolution() const override;
    void SetPrintXResolution(int value) override;
    int PrintYResolution() const override;
    void SetPrintYResolution(int value) override;
    TPrinterDriverSettings PrinterDriverSettings() const override;
    void SetPrinterDriverSettings(const TPrinterDriverSettings &settings) override;
    TCellBlock CellMergedBounds(int row, int col) const override;
    // The index counts from 0; one out of range gives the single cell A1 instead of raising.
    TCellBlock MergedCell(int index) const override;
    int MergedCellCount() const override;
    void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    void UnMergeCells(int firstRow, int firstCol, int lastRow, int lastCol) override;
    bool Options1904Dates() const override;
    void SetOptions1904Dates(bool on) override;
    bool OptionsR1C1() const override;
    void SetOptionsR1C1(bool on) override;
    bool OptionsSaveExternalLinkValues() const override;
    void SetOptionsSaveExternalLinkValues(bool on) override;
    bool OptionsPrecisionAsDisplayed() const override;
    void SetOptionsPrecisionAsDisplayed(bool on) override;
    bool OutlineSummaryColsRightOfDetail() const override;
    bool OutlineSummaryRowsBelowDetail() const override;
    bool OutlineAutomaticStyles() const override;
    void SetOutlineSummaryColsRightOfDetail(bool on) override;
    void SetOutlineSummaryRowsBelowDetail(bool on) override;
    void SetOutlineAutomaticStyles(bool on) override;
    void ClearSheet() override;
    void DeleteLabelledRows(const QString &label) override;
    void MakePageBreaks(const QString &label) override;
    bool IsWorkSheet(int sheet) const override;
    void InsertVPageBreak(int col) override;
    void DeleteHPageBreak(int row) override;
    void DeleteVPageBreak(int col) override;
    bool HasHPageBreak(int row) const override;
    bool HasVPageBreak(int col) const override;
    // Takes a 1-based name index and copies the column bounds of that name. The calls ending in
    // Range work from that copy, so a later change to the name needs a new call.
    void SetRangeForCols(int nameIndex) override;
    int RangeFirstCol() const override;
    int RangeColCount(int row) const override;
    // The offset counts from 1: with a range over C to E, offset 1 is column C and offset 3 is
    // column E.
    QVariant GetCellValueRange(int row, int colOffset) const override;
    TXlsCellValue GetCellValueXRange(int row, int colOffset) const override;
    void SetCellValueRange(int row, int colOffset, const QVariant &value) override;
    void SetCellValueXRange(int row, int colOffset, const TXlsCellValue &value) override;
    void SetCellValueRange2(int row, int colOffset, const QVariant &value) override;
    // The runs are cleared first, so a cell without rich text leaves the list empty.
    TXlsCellValue GetCellValueAndRuns(int row, int col, TRTFRunList &runs) const override;
    void SetCellValueAndRuns(int row, int col, const TRTFRunList &runs, const TXlsCellValue &value) override;
    TXlsCellValue GetCellValueAndRunsRange(int row, int colOffset, TRTFRunList &runs) const override;
    void SetCellValueAndRunsRange(int row, int colOffset, const TRTFRunList &runs, const TXlsCellValue &value) override;
    void SetCellString(int row, int col, const QString &text, const QString &dateFormat,
                       const QString &timeFormat) override;
    void SetCellStringFormat(int row, int col, const QString &text, const TWbFormat &format, const QString &dateFormat,
                             const QString &timeFormat) override;
    bool IsEmptyRow(int row) const override;
    // Gives the 1-based column of the index-th stored cell, or 0 when there is no such cell.
    int ColByIndex(int row, int index) const override;
    int ColIndexCount(int row) const override;
    // Gives the position of the first stored cell at or to the right of col, or one more than the
    // number of cells when none is.
    int ColIndex(int row, int col) const override;
    int HyperLinkCount() const override;
    TCellBlock GetHyperLinkCellRange(int index) const override;
    void SetHyperLinkCellRange(int index, const TCellBlock &range) override;
    void DeleteHyperLink(int index) override;
    THyperLink GetHyperLink(int index) const override;
    void SetHyperLink(int index, const THyperLink &link) override;
    void AddHyperLink(const TCellBlock &range, const THyperLink &link) override;
    int RowOutlineLevel(int row) const override;
    void SetRowOutlineLevel(int firstRow, int lastRow, int level) override;
    int ColOutlineLevel(int col) const override;
    void SetColOutlineLevel(int firstCol, int lastCol, int level) override;

    // The object keeps ownership; the pointer is null while no workbook has been made.
    TWorkbook *Workbook() const { return m_workbook.get(); }
private:
    // The container to save: the kept storages and the workbook stream.
    TCompoundFile compoundFile();
    void open(const QByteArray &bytes, const QString &nameForErrors);
    // May be null, so callers test it: getters then return a default and most setters do nothing.
    class TWorkSheet *activeWorkSheet() const;
    // A const method giving a changeable workbook, which lets the const getters use lookups that
    // return plain pointers to records.
    TWorkbook &book() const;

    TXLSAdapter *m_adapter;
    bool m_allowOverwriting;
    // Counts from 1, and is 0 before a sheet is set; every use as a workbook index subtracts one.
    int m_activeSheet = 0;
    std::unique_ptr<TWorkbook> m_workbook;
    TCompoundFile m_kept; // every element of the opened file but "Workbook"
    // The sheet picture number (-1: none) of a row's index-th picture, or of
    // the index-th of the sheet when row <= 0.
    int pictureNumber(int row, int index) const;
    // Holds numbers into the sheet's picture list, not pictures, so it goes stale when that list
    // changes; pictureNumber turns numbers past the end into -1.
    QHash<int, QVector<int>> m_pictureRows;      // 1-based first row -> picture numbers, by ParsePictures
    int m_rangeFirstCol = 0, m_rangeLastCol = 0; // 0-based, for the range-relative operations
};

} // namespace xls
