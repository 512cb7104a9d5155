// The workbook object interface the access component drives (1-based rows,
// columns and sheets, acting on the active sheet) and the abstract adapter
// that creates workbook objects.
#pragma once
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/FormatRecords.h"
#include "spreadsheet/records/SettingsRecords.h"
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/sheet/HyperLinks.h"
#include <QIODevice>
#include <QVector>
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace xls {

// A rich-text run: the character it starts at and its font index.
struct TRTFRun {
    int FirstChar = 0;
    int FontIndex = 0;
    bool operator==(const TRTFRun &) const = default;
};
using TRTFRunList = QVector<TRTFRun>;

// Where a new picture goes: first and last column and row (1-based here)
// with their offsets (1024ths of a width, 255ths of a height).
struct TImageProperties {
    int Col1 = 1, Dx1 = 0, Row1 = 1, Dy1 = 0, Col2 = 1, Dx2 = 0, Row2 = 1, Dy2 = 0;
    QString FileName;
};

// Page margins in inches.
struct TSheetMargins {
    double Left = 0, Top = 0, Right = 0, Bottom = 0, Header = 0, Footer = 0;
};

enum class TExcelSaveFormatNative { snXLS, snCSVComma, snCSVSemiColon, snTabDelimited };

class TExcelFile {
public:
    // Asked for each format saved: may change the file name for it.
    using TGetFileName = std::function<void(TExcelFile *sender, TExcelSaveFormatNative format, QString &name)>;
    // Asked for each format saved: the device to write it to instead of a file.
    using TGetOutputStream = std::function<void(TExcelFile *sender, TExcelSaveFormatNative format, QIODevice *&stream)>;

    virtual ~TExcelFile() = default;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void OpenFile(const QString &fileName) = 0;
    virtual void OpenStream(const QByteArray &bytes) = 0;
    virtual void NewFile() = 0;
    virtual void CloseFile() = 0;
    virtual void Save(const QString &fileName) = 0;
    // Saves every selected format to the data stream when one is given,
    // else to the device the stream callback gives, else to the file (whose
    // name the name callback may change). autoClose has no effect.
    virtual void Save(bool autoClose, const QString &fileName, const TGetFileName &onGetFileName,
                      const TGetOutputStream &onGetOutputStream, QIODevice *dataStream) = 0;
    // The finished container, as Save would write it.
    virtual QByteArray SaveToBytes() = 0;

    virtual int SheetCount() const = 0;
    virtual int ActiveSheet() const = 0;
    virtual void SetActiveSheet(int sheet) = 0;
    // The sheet the saved file shows.
    virtual void SelectSheet(int sheet) = 0;
    // The active sheet as the file stored it, 1-based.
    virtual int StoredActiveSheet() const = 0;
    virtual QString SheetName(int sheet) const = 0;

    virtual QVariant GetCellValue(int row, int col) const = 0;
    virtual void SetCellValue(int row, int col, const QVariant &value) = 0;
    virtual TXlsCellValue GetCellValueX(int row, int col) const = 0;
    virtual void SetCellValueX(int row, int col, const TXlsCellValue &value) = 0;
    // The cell's formula as text; empty for any other cell.
    virtual QString GetCellFormula(int row, int col) const = 0;
    // A formula cell keeping the cell's format, its result left to the
    // reader; an empty text removes the cell.
    virtual void SetCellFormula(int row, int col, const QString &formula) = 0;
    // A formula cell with the given cached result.
    virtual void AssignFormulaAndValue(int row, int col, const QVariant &value, const QString &formula) = 0;
    virtual TWbFormat CellFormat(int xf) const = 0;
    virtual int AddFormat(const TWbFormat &format) = 0;
    virtual int MaxRow() const = 0;
    virtual int MaxCol() const = 0;
    // A manual page break below the row.
    virtual void InsertHPageBreak(int row) = 0;

    // aCount copies of rows (columns) first..last inserted before dest;
    // rows below (columns right) move, with every formula, merged range,
    // conditional format, comment, hyperlink, page break and picture anchor
    // that points there. A call that fails leaves the workbook unchanged.
    virtual void InsertAndCopyRows(int firstRow, int lastRow, int destRow, int aCount, bool onlyFormulas) = 0;
    virtual void InsertAndCopyCols(int firstCol, int lastCol, int destCol, int aCount, bool onlyFormulas) = 0;
    virtual void DeleteRows(int aRow, int aCount) = 0;
    virtual void DeleteCols(int aCol, int aCount) = 0;
    // count copies of sheet copyFrom (empty worksheets when copyFrom <= 0)
    // inserted before insertBefore.
    virtual void InsertAndCopySheets(int copyFrom, int insertBefore, int count) = 0;
    // Deletes count sheets from the active one.
    virtual void DeleteSheet(int count) = 0;

    // The rest of the workbook interface: 1-based rows, columns, sheets and
    // defined names, on the active sheet; a chart or other sheet answers
    // with the defaults and ignores the setters.
    // Comments by row (index 0-based among the row's comments).
    virtual int CommentsCount(int row) const = 0;
    virtual QString GetComment(int row, int index) const = 0;
    virtual int CommentColumn(int row, int index) const = 0;
    virtual QString GetCellComment(int row, int col) const = 0;
    // Sets, adds (its box placed by where) or, with an empty text, deletes
    // the comment of a cell; the second form by the comment's index in the row.
    virtual void SetComment(int row, int col, const TImageProperties &where, const QString &text) = 0;
    virtual void SetCommentText(int row, int index, const QString &text) = 0;
    // Pictures of a row, as ParsePictures last indexed them (row <= 0: of the sheet).
    virtual int PicturesCount(int row) const = 0;
    // Indexes the active sheet's pictures by their first row for the row > 0
    // forms below; later edits leave the index as it is.
    virtual void ParsePictures() = 0;
    // A picture (row > 0: the index-th, 0-based, of those anchored at the
    // row; else the index-th of the sheet): its shape name, and its bytes,
    // kind (0 EMF, 1 WMF, 2 JPEG, 3 PNG, 4 bitmap, 5 unknown) and 1-based
    // anchor (block of its first and last cells).
    virtual QString PictureName(int row, int index) const = 0;
    virtual QByteArray GetPicture(int row, int index, int &pictureType, TCellBlock &anchor) const = 0;
    // New bytes for a picture (empty: a 1 x 1 placeholder bitmap).
    virtual void AssignPicture(int row, int index, const QByteArray &data, int pictureType) = 0;
    virtual void ClearImage(int index) = 0;
    // A picture's anchor and behaviour (anchorType as for AddImage).
    virtual void AssignPictureProperties(int row, int index, const TImageProperties &where, int anchorType) = 0;
    virtual void AssignPictureAndProperties(int row, int index, const QByteArray &data, int pictureType,
                                            const TImageProperties &where, int anchorType) = 0;
    // A new picture; anchorType 0 moves and sizes with its cells, 2 neither,
    // any other moves only.
    virtual void AddImage(const QByteArray &data, int pictureType, const TImageProperties &where, int anchorType) = 0;
    // Removes the index-th (0-based) picture of the sheet.
    virtual void DeleteImage(int index) = 0;
    // Defined names.
    virtual int NamedRangeCount() const = 0;
    virtual QString NamedRangeName(int index) const = 0;
    virtual int NamedRangeFirstRow(int index) const = 0;
    virtual int NamedRangeLastRow(int index) const = 0;
    virtual int NamedRangeFirstCol(int index) const = 0;
    virtual int NamedRangeLastCol(int index) const = 0;
    virtual void SetNamedRangeFirstRow(int index, int value) = 0;
    virtual void SetNamedRangeLastRow(int index, int value) = 0;
    virtual void SetNamedRangeFirstCol(int index, int value) = 0;
    virtual void SetNamedRangeLastCol(int index, int value) = 0;
    virtual int NamedRangeSheet(int index) const = 0;
    // Defines a name (its sheet 1-based, 0 for the workbook), replacing one
    // of the same text and sheet.
    virtual void AddRange(const TDefinedNameDesc &desc) = 0;
    // The active sheet.
    virtual QString ActiveSheetName() const = 0;
    virtual void SetActiveSheetName(const QString &name) = 0;
    virtual QString ActiveSheetCodeName() const = 0;
    virtual void SetActiveSheetCodeName(const QString &name) = 0;
    virtual int ActiveSheetVisible() const = 0; // 0 visible, 1 hidden, 2 very hidden
    virtual void SetActiveSheetVisible(int value) = 0;
    // Rows, columns and cell formats.
    virtual int ColumnWidth(int col) const = 0;
    virtual int RowHeight(int row) const = 0;
    virtual void SetColumnWidth(int col, int width) = 0;
    virtual void SetRowHeight(int row, int height) = 0;
    virtual bool RowHidden(int row) const = 0;
    virtual bool ColumnHidden(int col) const = 0;
    virtual void SetRowHidden(int row, bool hidden) = 0;
    virtual void SetColumnHidden(int col, bool hidden) = 0;
    virtual int DefaultColWidth() const = 0;
    virtual int DefaultRowHeight() const = 0;
    virtual bool AutoRowHeight(int row) const = 0;
    virtual void SetAutoRowHeight(int row, bool autoHeight) = 0;
    virtual int ColumnFormat(int col) const = 0;
    virtual int RowFormat(int row) const = 0;
    virtual void SetColumnFormat(int col, int xf) = 0;
    virtual void SetRowFormat(int row, int xf) = 0;
    virtual int CellFormat(int row, int col) const = 0;
    virtual void SetCellFormat(int row, int col, int xf) = 0;
    // Palette, fonts and cell formats of the workbook.
    virtual quint32 ColorPalette(int index) const = 0;
    virtual void SetColorPalette(int index, quint32 color) = 0;
    virtual TWbFont FontList(int index) const = 0;
    virtual void SetFontList(int index, const TWbFont &font) = 0;
    virtual TWbFormat FormatList(int index) const = 0;
    virtual void SetFormatList(int index, const TWbFormat &format) = 0;
    virtual int FontCount() const = 0;
    virtual int FormatCount() const = 0;
    virtual int AddFont(const TWbFont &font) = 0;
    virtual QVector<bool> UsedPaletteColors() const = 0;
    // Page setup of the active sheet.
    virtual QString PageHeader() const = 0;
    virtual QString PageFooter() const = 0;
    virtual void SetPageHeader(const QString &text) = 0;
    virtual void SetPageFooter(const QString &text) = 0;
    virtual bool ShowGridLines() const = 0;
    virtual void SetShowGridLines(bool on) = 0;
    virtual bool ShowGridHeaders() const = 0;
    virtual void SetShowGridHeaders(bool on) = 0;
    virtual bool PrintGridLines() const = 0;
    virtual void SetPrintGridLines(bool on) = 0;
    virtual int SheetZoom() const = 0;
    virtual void SetSheetZoom(int percent) = 0;
    virtual TSheetMargins Margins() const = 0;
    virtual void SetMargins(const TSheetMargins &m) = 0;
    virtual int PrintNumberOfHorizontalPages() const = 0;
    virtual int PrintNumberOfVerticalPages() const = 0;
    virtual void SetPrintNumberOfHorizontalPages(int value) = 0;
    virtual void SetPrintNumberOfVerticalPages(int value) = 0;
    virtual int PrintScale() const = 0;
    virtual void SetPrintScale(int value) = 0;
    virtual int PrintOptions() const = 0;
    virtual void SetPrintOptions(int value) = 0;
    virtual bool PrintToFit() const = 0;
    virtual void SetPrintToFit(bool on) = 0;
    virtual int PrintCopies() const = 0;
    virtual void SetPrintCopies(int value) = 0;
    virtual int PrintPaperSize() const = 0;
    virtual void SetPrintPaperSize(int value) = 0;
    virtual int PrintXResolution() const = 0;
    virtual void SetPrintXResolution(int value) = 0;
    virtual int PrintYResolution() const = 0;
    virtual void SetPrintYResolution(int value) = 0;
    virtual TPrinterDriverSettings PrinterDriverSettings() const = 0;
    virtual void SetPrinterDriverSettings(const TPrinterDriverSettings &settings) = 0;
    // Merged cells (blocks 1-based).
    virtual TCellBlock CellMergedBounds(int row, int col) const = 0;
    virtual TCellBlock MergedCell(int index) const = 0; // index 0-based
    virtual int MergedCellCount() const = 0;
    virtual void MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) = 0;
    virtual void UnMergeCells(int firstRow, int firstCol, int lastRow, int lastCol) = 0;
    // Clipboard: the range (1-based; the used range) as workbook data and
    // tab-separated text; a paste puts either at the cell.
    virtual void CopyToClipboard() = 0;
    virtual void CopyRangeToClipboard(const TCellBlock &range) = 0;
    virtual void PasteFromClipboard(int row, int col) = 0;
    // Workbook and outline options.
    virtual bool Options1904Dates() const = 0;
    virtual void SetOptions1904Dates(bool on) = 0;
    virtual bool OptionsR1C1() const = 0;
    virtual void SetOptionsR1C1(bool on) = 0;
    virtual bool OptionsSaveExternalLinkValues() const = 0;
    virtual void SetOptionsSaveExternalLinkValues(bool on) = 0;
    virtual bool OptionsPrecisionAsDisplayed() const = 0;
    virtual void SetOptionsPrecisionAsDisplayed(bool on) = 0;
    virtual bool OutlineSummaryColsRightOfDetail() const = 0;
    virtual bool OutlineSummaryRowsBelowDetail() const = 0;
    virtual bool OutlineAutomaticStyles() const = 0;
    virtual void SetOutlineSummaryColsRightOfDetail(bool on) = 0;
    virtual void SetOutlineSummaryRowsBelowDetail(bool on) = 0;
    virtual void SetOutlineAutomaticStyles(bool on) = 0;
    // Sheets and labelled rows.
    virtual void ClearSheet() = 0;
    virtual void DeleteLabelledRows(const QString &label) = 0;
    virtual void MakePageBreaks(const QString &label) = 0;
    virtual bool IsWorkSheet(int sheet) const = 0;
    // Manual page breaks.
    virtual void InsertVPageBreak(int col) = 0;
    virtual void DeleteHPageBreak(int row) = 0;
    virtual void DeleteVPageBreak(int col) = 0;
    virtual bool HasHPageBreak(int row) const = 0;
    virtual bool HasVPageBreak(int col) const = 0;
    // Columns counted from the selected defined name's first column.
    virtual void SetRangeForCols(int nameIndex) = 0;
    virtual int RangeFirstCol() const = 0;
    virtual int RangeColCount(int row) const = 0;
    virtual QVariant GetCellValueRange(int row, int colOffset) const = 0;
    virtual TXlsCellValue GetCellValueXRange(int row, int colOffset) const = 0;
    virtual void SetCellValueRange(int row, int colOffset, const QVariant &value) = 0;
    virtual void SetCellValueXRange(int row, int colOffset, const TXlsCellValue &value) = 0;
    virtual void SetCellValueRange2(int row, int colOffset, const QVariant &value) = 0;
    // Values with their rich-text runs (run positions 1-based).
    virtual TXlsCellValue GetCellValueAndRuns(int row, int col, TRTFRunList &runs) const = 0;
    virtual void SetCellValueAndRuns(int row, int col, const TRTFRunList &runs, const TXlsCellValue &value) = 0;
    virtual TXlsCellValue GetCellValueAndRunsRange(int row, int colOffset, TRTFRunList &runs) const = 0;
    virtual void SetCellValueAndRunsRange(int row, int colOffset, const TRTFRunList &runs,
                                          const TXlsCellValue &value) = 0;
    // Typed text entry: numbers, Booleans, dates and times recognised.
    virtual void SetCellString(int row, int col, const QString &text, const QString &dateFormat,
                               const QString &timeFormat) = 0;
    virtual void SetCellStringFormat(int row, int col, const QString &text, const TWbFormat &format,
                                     const QString &dateFormat, const QString &timeFormat) = 0;
    // Cells of a row.
    virtual bool IsEmptyRow(int row) const = 0;
    virtual int ColByIndex(int row, int index) const = 0;
    virtual int ColIndexCount(int row) const = 0;
    virtual int ColIndex(int row, int col) const = 0;
    // Hyperlinks (index 1-based).
    virtual int HyperLinkCount() const = 0;
    virtual TCellBlock GetHyperLinkCellRange(int index) const = 0;
    virtual void SetHyperLinkCellRange(int index, const TCellBlock &range) = 0;
    virtual void DeleteHyperLink(int index) = 0;
    virtual THyperLink GetHyperLink(int index) const = 0;
    virtual void SetHyperLink(int index, const THyperLink &link) = 0;
    virtual void AddHyperLink(const TCellBlock &range, const THyperLink &link) = 0;
    // Outline levels.
    virtual int RowOutlineLevel(int row) const = 0;
    virtual void SetRowOutlineLevel(int firstRow, int lastRow, int level) = 0;
    virtual int ColOutlineLevel(int col) const = 0;
    virtual void SetColOutlineLevel(int firstCol, int lastCol, int level) = 0;
    // Panes: frozen at a cell (1, 1: none), or split at a position in twips.
    virtual void FreezePanes(int row, int col) = 0;
    virtual void GetFrozenPanes(int &row, int &col) const = 0;
    virtual void SplitWindow(int x, int y) = 0;
    virtual void GetSplitWindow(int &x, int &y) const = 0;
    // A new workbook of sheetCount empty worksheets.
    virtual void NewFile(int sheetCount) = 0;
};

class TExcelAdapter {
public:
    virtual ~TExcelAdapter() = default;
    virtual std::unique_ptr<TExcelFile> GetNewFile() = 0;
};

} // namespace xls
