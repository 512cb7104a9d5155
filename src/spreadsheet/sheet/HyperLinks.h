// Hyperlinks of a worksheet: HLINK records with their screen tips, kept as
// loaded and written sorted by their first row and column.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <QString>
#include <memory>
#include <vector>

namespace xls {

// A link's target and texts: kind 0 web address, 1 file, 2 network path,
// 3 place in this workbook.
struct THyperLink {
    int Kind = 0;
    QString Description, TargetFrame, TextMark, Text, Hint;
    bool operator==(const THyperLink &) const = default;
};

class THLinkRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    THLinkRecord(const THLinkRecord &other);
    XLS_RECORD_CLONE(THLinkRecord)
    TCellBlock GetCellRange() const;
    void SetCellRange(const TCellBlock &b);
    // A link over the block (0-based).
    static std::unique_ptr<THLinkRecord> CreateNew(const TCellBlock &b, const THyperLink &link);
    THyperLink GetHyperLink() const;
    void SetHyperLink(const THyperLink &link);
    void SetScreenTip(RecordPtr tip) { m_tip = std::move(tip); }
    void SaveToStream(TStreamWriter &s) const override;
    qint64 TotalSize() const override;
private:
    RecordPtr m_tip;
};

class THLinkList {
public:
    THLinkList() = default;
    THLinkList(const THLinkList &) = delete;
    qsizetype Count() const { return qsizetype(m_items.size()); }
    THLinkRecord *operator[](qsizetype i) const { return m_items[size_t(i)].get(); }
    void Add(std::unique_ptr<THLinkRecord> r)
    {
        m_items.push_back(std::move(r));
        m_sorted = false;
    }
    void Clear() { m_items.clear(); }
    void Delete(qsizetype i) { m_items.erase(m_items.begin() + i); }
    void CopyFrom(const THLinkList &other);
    // Rows (columns when cols) from pos move by count; links inside the
    // source block first..last get count copies at dest.
    void InsertAndCopy(int first, int last, int dest, int count, bool cols);
    void DeleteRowsOrCols(int pos, int count, bool cols);
    // The greatest last row (column) of the links, -1 when none.
    int LastPos(bool cols) const;
    void SaveToStream(TStreamWriter &s) const { SaveRangeToStream(s, WholeSheet); }
    void SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const;
    qint64 TotalSize() const { return TotalRangeSize(WholeSheet); }
    qint64 TotalRangeSize(const TCellBlock &b) const;
private:
    void sort() const;
    mutable std::vector<std::unique_ptr<THLinkRecord>> m_items;
    mutable bool m_sorted = true;
};

} // namespace xls
