// Text cell records: LABELSST (an index into the shared string table),
// LABEL (kept as loaded) and the STRING result of a text formula.
#pragma once
#include "spreadsheet/records/CellRecords.h"
#include "spreadsheet/records/SST.h"

namespace xls {

class TLabelSSTRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    TLabelSSTRecord(const TLabelSSTRecord &other);
    ~TLabelSSTRecord() override;
    XLS_RECORD_CLONE(TLabelSSTRecord)
    static std::unique_ptr<TLabelSSTRecord> CreateForCell(int row, int col, int xf, TSST *sst);
    void AttachToSST(TSST *sst);
    QString GetText() const { return m_entry ? m_entry->Text() : QString(); }
    void SetText(const QString &text, const QByteArray &runs = {});
    // Takes an entry of its table (one more reference to it).
    void Refer(TSSTEntry *entry);
    QVariant GetValue() const override { return GetText(); }
    void SetValue(const QVariant &v) override { SetText(v.toString()); }
    void SaveToStream(TStreamWriter &s) const override;
    const TSSTEntry *Entry() const { return m_entry; }
private:
    TSST *m_sst = nullptr;
    TSSTEntry *m_entry = nullptr;
};

class TLabelRecord : public TCellRecord {
public:
    using TCellRecord::TCellRecord;
    XLS_RECORD_CLONE(TLabelRecord)
    QVariant GetValue() const override;
};

// The cached text of the formula before it.
class TStringRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TStringRecord)
    QString GetValue() const;
};

} // namespace xls
