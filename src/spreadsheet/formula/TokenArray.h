// The token walker over BIFF8 formula token arrays: moves the row, column,
// sheet and name fields of reference tokens in place when rows, columns or
// sheets change, when cells are copied and when shared formulas expand.
#pragma once
#include "spreadsheet/XlsError.h"
#include <QByteArray>
#include <functional>
#include <vector>

namespace xls {

class TBaseRecordList;

// Raised when a walk meets a token it cannot size or rewrite.
class ETokenException : public XlsError {
public:
    explicit ETokenException(quint8 token);
    quint8 Token;
};

// What a walk needs to know about the sheets.
struct TShiftContext {
    int ChangedSheet = 0;                   // sheet whose rows/columns change, or the new sheet of a copy
    int AdjustedSheet = 0;                  // sheet holding the records walked, or the source of a copy
    std::function<int(int)> SheetOfRef;     // external-sheet index -> 0-based sheet; may be empty
    std::function<int(int)> RefOfSheet;     // 0-based sheet -> external-sheet index; may be empty
    const TBaseRecordList *Names = nullptr; // the workbook's NAME records; may be absent
};

// Rows/columns inserted (positive counts) or deleted (negative counts) from
// firstRow/firstCol on the changed sheet, and relative references moved by
// the offsets (cells copied). Tokens lie in data[start, end).
void ShiftTokenReferences(QByteArray &data, qint64 start, qint64 end, int firstRow, int rowCount, int relRowOffset,
                          int firstCol, int colCount, int relColOffset, const TShiftContext &info);
// A copied sheet: references and names of the source sheet are pointed at the copy.
void ShiftTokenSheets(QByteArray &data, qint64 start, qint64 end, const TShiftContext &info);
// Defined names removed from the list: every name token takes its new
// 1-based index from the table (indexed by the old one). A token naming a
// removed name (new index 0) becomes a #REF! reference; tokens of external names
// (isLocalRef false for their external-sheet index) are left alone.
void RenumberTokenNames(QByteArray &data, qint64 start, qint64 end, const std::vector<int> &newIndex,
                        const std::function<bool(int)> &isLocalRef);
// A shared formula's relative tokens become plain references for the cell (row, col).
void ExpandSharedTokens(QByteArray &data, qint64 start, qint64 end, int row, int col);

// Bytes the token at pos takes, for the tokens the walker knows; raises
// ETokenException for the others.
qint64 TokenSize(const QByteArray &data, qint64 pos);

} // namespace xls
