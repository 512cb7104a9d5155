// The record object every BIFF8 record class derives from, with its chain
// of CONTINUE records, and the owning record list with its running size.
#pragma once
#include "spreadsheet/records/RecordStream.h"
#include <QByteArray>
#include <memory>
#include <vector>

namespace xls {

namespace rid {
enum : quint16 {
    Formula = 0x0006,
    Eof = 0x000A,
    CalcCount = 0x000C,
    CalcMode = 0x000D,
    Precision = 0x000E,
    RefMode = 0x000F,
    Header = 0x0014,
    Footer = 0x0015,
    ExternSheet = 0x0017,
    Name = 0x0018,
    VPageBreaks = 0x001A,
    HPageBreaks = 0x001B,
    Note = 0x001C,
    Selection = 0x001D,
    Date1904 = 0x0022,
    ExternName = 0x0023,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    PrintGridLines = 0x002B,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    Pane = 0x0041,
    CodePage = 0x0042,
    Pls = 0x004D,
    DefColWidth = 0x0055,
    Xct = 0x0059,
    Crn = 0x005A,
    Obj = 0x005D,
    ColInfo = 0x007D,
    Guts = 0x0080,
    WsBool = 0x0081,
    BoundSheet = 0x0085,
    Country = 0x008C,
    Palette = 0x0092,
    StandardWidth = 0x0099,
    Scl = 0x00A0,
    Setup = 0x00A1,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    ObProj = 0x00D3,
    DbCell = 0x00D7,
    BookBool = 0x00DA,
    Xf = 0x00E0,
    MergedCells = 0x00E5,
    DrawingGroup = 0x00EB,
    Drawing = 0x00EC,
    DrawingSelection = 0x00ED,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    SupBook = 0x01AE,
    CondFmt = 0x01B0,
    Cf = 0x01B1,
    DVal = 0x01B2,
    Txo = 0x01B6,
    HLink = 0x01B8,
    CodeName = 0x01BA,
    RecalcId = 0x01C1,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Array = 0x0221,
    ExternName2 = 0x0223,
    DefaultRowHeight = 0x0225,
    Table = 0x0236,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    Format = 0x041E,
    ShrFmla = 0x04BC,
    HLinkTooltip = 0x0800,
    Bof = 0x0809,
    ChartAi = 0x1051,
};
}

class TBaseRecord {
public:
    TBaseRecord(quint16 id, QByteArray data) : Id(id), Data(std::move(data)) {}
    TBaseRecord(const TBaseRecord &other);
    TBaseRecord &operator=(const TBaseRecord &) = delete;
    virtual ~TBaseRecord() = default;

    // A deep copy of the same class, CONTINUE chain included.
    virtual TBaseRecord *DoClone() const { return new TBaseRecord(*this); }
    std::unique_ptr<TBaseRecord> Clone() const { return std::unique_ptr<TBaseRecord>(DoClone()); }
    virtual void SaveToStream(TStreamWriter &s) const;
    // Bytes the record takes in the stream, headers of its CONTINUEs included.
    virtual qint64 TotalSize() const;
    qint64 TotalDataSize() const;
    void AddContinue(std::unique_ptr<TBaseRecord> cont);

    quint16 Id;
    QByteArray Data;
    std::unique_ptr<TBaseRecord> Continue;
protected:
    void SaveDataToStream(TStreamWriter &s, const QByteArray &data) const;
};

#define XLS_RECORD_CLONE(T)                                                                                            \
    TBaseRecord *DoClone() const override { return new T(*this); }

using RecordPtr = std::unique_ptr<TBaseRecord>;

// Read and dropped by the sections (DBCELL, INDEX, EXTSST, ...).
class TIgnoreRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TIgnoreRecord)
    void SaveToStream(TStreamWriter &) const override {}
    qint64 TotalSize() const override { return 0; }
};

class TBaseRecordList;
// Writes a list owned elsewhere at the place it stood among other records.
class TSubListRecord : public TBaseRecord {
public:
    explicit TSubListRecord(const TBaseRecordList *list) : TBaseRecord(0, {}), m_list(list) {}
    XLS_RECORD_CLONE(TSubListRecord)
    void SaveToStream(TStreamWriter &s) const override;
    qint64 TotalSize() const override { return 0; }
    const TBaseRecordList *list() const { return m_list; }
private:
    const TBaseRecordList *m_list;
};

// An owning ordered list of records with the running total of their sizes.
class TBaseRecordList {
public:
    TBaseRecordList() = default;
    TBaseRecordList(const TBaseRecordList &) = delete;
    virtual ~TBaseRecordList() = default;
    qsizetype Count() const { return qsizetype(m_items.size()); }
    TBaseRecord *operator[](qsizetype i) const { return m_items[size_t(i)].get(); }
    qsizetype Add(RecordPtr r);
    void Insert(qsizetype i, RecordPtr r);
    RecordPtr Take(qsizetype i);
    void Delete(qsizetype i) { Take(i); }
    void Clear();
    void CopyFrom(const TBaseRecordList &other);
    void AdjustTotalSize(qint64 delta) { m_total += delta; }
    virtual qint64 TotalSize() const { return m_total; }
    virtual void SaveToStream(TStreamWriter &s) const;
protected:
    std::vector<RecordPtr> m_items;
    qint64 m_total = 0;
};

} // namespace xls
