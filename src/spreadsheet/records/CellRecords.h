// Records whose data starts with a row and a column, the cell records that
// hold values (BLANK, NUMBER, RK, BOOLERR), the packed MULBLANK and MULRK
// records, and the ROW record.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <QVariant>

namespace xls {

class TBaseRowColRecord : public TBaseRecord {
public:
    TBaseRowColRecord(quint16 id, QByteArray data);
    XLS_RECORD_CLONE(TBaseRowColRecord)
    int GetRow() const { return GetWord(Data, 0); }
    int GetColumn() const { return GetWord(Data, 2); }
    void SetRow(int r) { SetWord(Data, 0, quint32(r)); }
    void SetColumn(int c) { SetWord(Data, 2, quint32(c)); }
};

class TCellRecord : public TBaseRowColRecord {
public:
    TCellRecord(quint16 id, QByteArray data);
    XLS_RECORD_CLONE(TCellRecord)
    int GetXF() const { return GetWord(Data, 4); }
    void SetXF(int xf) { SetWord(Data, 4, quint32(xf)); }
    virtual QVariant GetValue() const { return {}; }
    virtual void SetValue(const QVariant &) {}
    // A record of the class with zeroed data of the size, row, column and XF set.
    template <class T>
    static std::unique_ptr<T> CreateFromData(quint16 id, int size, int row, int col, int xf)
    {
        auto r = std::make_unique<T>(id, QByteArray(size, '\0'));
        r->SetRow(row);
        r->SetColumn(col);
        r->SetXF(xf);
        return r;
    }
};

class TBlankRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    XLS_RECORD_CLONE(TBlankRecord)
    static std::unique_ptr<TBlankRecord> Create(int row, int col, int xf)
    {
        return CreateFromData<TBlankRecord>(rid::Blank, 6, row, col, xf);
    }
};

class TNumberRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    XLS_RECORD_CLONE(TNumberRecord)
    static std::unique_ptr<TNumberRecord> Create(int row, int col, int xf)
    {
        return CreateFromData<TNumberRecord>(rid::Number, 14, row, col, xf);
    }
    QVariant GetValue() const override;
    void SetValue(const QVariant &v) override;
};

// Whether a cell value is written as a number: a built-in number type, or
// a type of the program's own that converts to double.
bool IsNumberValue(const QVariant &v);

// RK values: 30-bit integers or the high half of a double, optionally /100.
bool EncodeRK(double x, quint32 &rk);
inline bool HasRKForm(double x)
{
    quint32 rk;
    return EncodeRK(x, rk);
}
double DecodeRK(quint32 rk);

class TRKRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    XLS_RECORD_CLONE(TRKRecord)
    static std::unique_ptr<TRKRecord> Create(int row, int col, int xf)
    {
        return CreateFromData<TRKRecord>(rid::Rk, 10, row, col, xf);
    }
    QVariant GetValue() const override;
    void SetValue(const QVariant &v) override;
    quint32 GetRK() const { return GetCardinal(Data, 6); }
};

// The seven cell error codes and their texts.
QString ErrorCodeText(int code);
int ErrorTextCode(const QString &text); // -1 when the text is no error text

class TBoolErrRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    XLS_RECORD_CLONE(TBoolErrRecord)
    static std::unique_ptr<TBoolErrRecord> Create(int row, int col, int xf)
    {
        return CreateFromData<TBoolErrRecord>(rid::BoolErr, 8, row, col, xf);
    }
    QVariant GetValue() const override;
    void SetValue(const QVariant &v) override;
};

// MULBLANK and MULRK as read; expanded into single records when loaded.
class TMultipleValueRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TMultipleValueRecord)
    bool Eof() const;
    std::unique_ptr<TCellRecord> ExtractOneRecord();
private:
    int m_counter = 0;
};

class TRowRecord : public TBaseRowColRecord {
public:
    TRowRecord(quint16 id, QByteArray data);
    XLS_RECORD_CLONE(TRowRecord)
    static std::unique_ptr<TRowRecord> CreateStandard(int row);
    int GetMinCol() const { return GetWord(Data, 2); }
    void SetMinCol(int c) { SetWord(Data, 2, quint32(c)); }
    int GetMaxCol() const { return GetWord(Data, 4); }
    void SetMaxCol(int c) { SetWord(Data, 4, quint32(c)); }
    int GetHeight() const { return GetWord(Data, 6); }
    int GetOptions() const { return GetWord(Data, 12); }
    bool IsFormatted() const { return GetOptions() & 0x80; }
    int GetXF() const { return IsFormatted() ? (GetWord(Data, 14) & 0x0FFF) : 15; }
    bool HasNonDefaultOptions() const { return !(quint8(Data[12]) == 0 && quint8(Data[13]) == 1); }
    void SaveRangeToStream(TStreamWriter &s, int firstCol, int lastCol);
};

} // namespace xls
