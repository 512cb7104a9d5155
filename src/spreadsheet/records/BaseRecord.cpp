// Records, their CONTINUE chains and owning record lists.
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/XlsError.h"

namespace xls {

TBaseRecord::TBaseRecord(const TBaseRecord &other)
    : Id(other.Id), Data(other.Data), Continue(other.Continue ? other.Continue->Clone() : nullptr)
{
}

void TBaseRecord::SaveDataToStream(TStreamWriter &s, const QByteArray &data) const
{
    if (data.size() > 0xFFFF) raise(msg::ErrorWriting);
    s.writeHeader(Id, quint16(data.size()));
    if (!data.isEmpty()) s.write(data);
}

void TBaseRecord::SaveToStream(TStreamWriter &s) const
{
    SaveDataToStream(s, Data);
    if (Continue) Continue->SaveToStream(s);
}

qint64 TBaseRecord::TotalSize() const { return Data.size() + 4 + (Continue ? Continue->TotalSize() : 0); }

qint64 TBaseRecord::TotalDataSize() const { return Data.size() + (Continue ? Continue->TotalDataSize() : 0); }

void TBaseRecord::AddContinue(std::unique_ptr<TBaseRecord> cont)
{
    if (Continue) raise(msg::TwoContinues);
    Continue = std::move(cont);
}

void TSubListRecord::SaveToStream(TStreamWriter &s) const
{
    if (m_list) m_list->SaveToStream(s);
}

qsizetype TBaseRecordList::Add(RecordPtr r)
{
    if (r) m_total += r->TotalSize();
    m_items.push_back(std::move(r));
    return Count() - 1;
}

void TBaseRecordList::Insert(qsizetype i, RecordPtr r)
{
    if (r) m_total += r->TotalSize();
    m_items.insert(m_items.begin() + i, std::move(r));
}

RecordPtr TBaseRecordList::Take(qsizetype i)
{
    RecordPtr r = std::move(m_items[size_t(i)]);
    m_items.erase(m_items.begin() + i);
    if (r) m_total -= r->TotalSize();
    return r;
}

void TBaseRecordList::Clear()
{
    m_items.clear();
    m_total = 0;
}

void TBaseRecordList::CopyFrom(const TBaseRecordList &other)
{
    for (const RecordPtr &r : other.m_items) Add(r ? r->Clone() : nullptr);
}

void TBaseRecordList::SaveToStream(TStreamWriter &s) const
{
    for (const RecordPtr &r : m_items)
        if (r) r->SaveToStream(s);
}

} // namespace xls
