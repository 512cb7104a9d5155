// Text cells and their link to the shared string table.
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/XlsError.h"

namespace xls {

TLabelSSTRecord::TLabelSSTRecord(const TLabelSSTRecord &other)
    : TCellRecord(other), m_sst(other.m_sst), m_entry(other.m_entry)
{
    if (m_entry) m_sst->AddRef(m_entry);
}

TLabelSSTRecord::~TLabelSSTRecord()
{
    if (m_entry) m_sst->Release(m_entry);
}

std::unique_ptr<TLabelSSTRecord> TLabelSSTRecord::CreateForCell(int row, int col, int xf, TSST *sst)
{
    auto r = CreateFromData<TLabelSSTRecord>(rid::LabelSst, 10, row, col, xf);
    r->m_sst = sst;
    return r;
}

void TLabelSSTRecord::AttachToSST(TSST *sst)
{
    if (Data.size() < 10) raise(msg::InvalidRecordId, hex(Id));
    const quint32 index = GetCardinal(Data, 6);
    if (index >= quint32(sst->Count())) raise(msg::ErrorReadingRecords);
    m_sst = sst;
    m_entry = (*sst)[index];
    sst->AddRef(m_entry);
}

void TLabelSSTRecord::SetText(const QString &text, const QByteArray &runs)
{
    TSSTEntry *e = m_sst->AddString(text, runs);
    if (m_entry) m_sst->Release(m_entry);
    m_entry = e;
}

void TLabelSSTRecord::Refer(TSSTEntry *entry)
{
    m_sst->AddRef(entry);
    if (m_entry) m_sst->Release(m_entry);
    m_entry = entry;
}

void TLabelSSTRecord::SaveToStream(TStreamWriter &s) const
{
    s.writeHeader(Id, quint16(Data.size()));
    s.write(Data.constData(), 6);
    s.writeCardinal(m_entry ? quint32(m_entry->SavedIndex) : 0);
    if (Data.size() > 10) s.write(Data.constData() + 10, Data.size() - 10);
    if (Continue) Continue->SaveToStream(s);
}

QVariant TLabelRecord::GetValue() const
{
    TRecordCursor c{this, 6};
    return TExcelString::CreateFromRecord(2, c).GetValue();
}

QString TStringRecord::GetValue() const
{
    TRecordCursor c{this, 0};
    return TExcelString::CreateFromRecord(2, c).GetValue();
}

} // namespace xls
