// The records that carry formulas: the cell FORMULA with the ARRAY, TABLE,
// shared-formula and STRING records that belong to it, and the defined
// NAME. Their token arrays are kept exactly as loaded.
#pragma once
#include "spreadsheet/records/CellRecords.h"
#include <functional>

namespace xls {

class TFormulaRecord : public TCellRecord {
public:
    // A loaded formula: its cached result belongs to the tokens as loaded.
    TFormulaRecord(quint16 id, QByteArray data);
    TFormulaRecord(const TFormulaRecord &other);
    XLS_RECORD_CLONE(TFormulaRecord)

    // A new formula of dataSize bytes with its cached value; the caller
    // writes the length word and the tokens at offset 20. A value that is
    // not given (invalid, null) is a result not known yet.
    static std::unique_ptr<TFormulaRecord> CreateWithValue(quint16 id, const QVariant &value, int xf, int col, int row,
                                                           int dataSize);
    // Replaces the cached result, which then belongs to the present tokens.
    void SetFormulaValue(const QVariant &value);
    // True when the only token points at a shared formula; key = column << 16 | row.
    bool IsSharedFormulaRef(quint32 &key) const;
    // Takes the tokens of the shared formula (SHRFMLA data), made plain for this cell.
    void SetSharedTokens(const QByteArray &shrfmla);
    // New data holding the same formula written differently (a shared
    // formula made plain for the cell): the cached result stays.
    void SetSameFormulaData(const QByteArray &data);
    // Whether the cached result still belongs to the tokens. A formula whose
    // tokens changed (shifted, copied elsewhere) or whose value was never
    // given is saved with an empty result and asks to be recalculated.
    bool ResultKnown() const;
    const TBaseRecord *ArrayRecord() const { return m_array.get(); }
    const TBaseRecord *TableRecord() const { return m_table.get(); }
    TBaseRecord *TableRecord() { return m_table.get(); }
    TBaseRecord *ArrayRecord() { return m_array.get(); }
private:
    void writeResult(const QVariant &value);
    QByteArray m_resultTokens; // the tokens the cached result belongs to; null: the first ones written
    bool m_resultKnown = true;
public:
    // The last computed value: a number, a text, a Boolean or an error text.
    QVariant GetValue() const override;
    void SaveToStream(TStreamWriter &s) const override;
    qint64 TotalSize() const override;

    // Records that follow the formula in the file and are written after it.
    void SetArrayRecord(RecordPtr r) { m_array = std::move(r); }
    void SetTableRecord(RecordPtr r) { m_table = std::move(r); }
    void SetSharedRecord(RecordPtr r) { m_shared = std::move(r); }
    void SetStringRecord(RecordPtr r) { m_string = std::move(r); }
    bool HasSharedRecord() const { return bool(m_shared); }
    RecordPtr TakeSharedRecord() { return std::move(m_shared); }
    const TBaseRecord *SharedRecord() const { return m_shared.get(); }
    TBaseRecord *SharedRecord() { return m_shared.get(); }
    QByteArray Tokens() const;
private:
    RecordPtr m_array, m_table, m_shared, m_string;
};

// NAME: a defined name, kept as loaded.
class TNameRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TNameRecord)
    QString GetName() const;
    int GetSheetIndex() const; // -1 for a workbook-wide name

    // The formula's tokens (no length word) and where they start.
    qint64 FormulaPos() const;
    int FormulaLength() const { return Data.size() >= 6 ? GetWord(Data, 4) : 0; }
    // Bounds of a name whose formula starts with a 3-D reference, else -1;
    // the sheet through the sheet-of-reference lookup.
    int GetFirstRow() const { return bound(0); }
    int GetLastRow() const { return bound(1); }
    int GetFirstCol() const { return bound(2); }
    int GetLastCol() const { return bound(3); }
    int GetRefersToSheet(const std::function<int(int)> &sheetOfRef) const;
    // Rewrites one bound; a 3-D cell first becomes a one-cell 3-D area.
    void SetFirstRow(int v) { setBound(0, v); }
    void SetLastRow(int v) { setBound(1, v); }
    void SetFirstCol(int v) { setBound(2, v); }
    void SetLastCol(int v) { setBound(3, v); }
private:
    int bound(int which) const;
    void setBound(int which, int v);
};

// A defined name to create: its text, formula text, option flags and sheet
// (-1 for a workbook-wide name).
struct TDefinedNameDesc {
    QString Name;
    QString Formula;
    int OptionFlags = 0;
    int Sheet = -1;
};
class TFormulaContext;
// A NAME record for the description; a typed A1:B2 is stored as an
// absolute 3-D area on the name's sheet (sheet 0 for a workbook-wide name).
std::unique_ptr<TNameRecord> CreateNameFromDescription(const TDefinedNameDesc &desc, TFormulaContext *context,
                                                       const TBaseRecordList *names);

} // namespace xls

namespace xls {

// TABLE record data (the data table a formula heads) when rows or columns
// change: bounds and input cells at or after firstRow / firstCol move by the
// counts; an input cell pushed off the sheet becomes unused. A bound that
// would leave the sheet fails and leaves the data as it was.
void ShiftTableData(QByteArray &data, int firstRow, int rowCount, int firstCol, int colCount);
// The same for a copy moved by the offsets: every used bound and input cell moves.
void MoveTableData(QByteArray &data, int rowOffset, int colOffset);

} // namespace xls
