// The shared string table: de-duplicated cell texts with reference counts,
// its writer that splits the table over SST and CONTINUE records, and the
// EXTSST index behind it.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include <QHash>
#include <QString>
#include <deque>
#include <vector>

namespace xls {

struct TSSTEntry {
    // How many LABELSST cells use the string. 32-bit, so that no string in
    // use can ever be counted down to zero and dropped.
    quint32 Refs = 0;
    quint32 StreamPos = 0;    // where the string was written last
    quint16 RecordOffset = 0; // offset from the start of its record
    qint32 SavedIndex = -1;   // its index in the table written last
    QByteArray Bytes;         // the string with a 2-byte count, as stored
    QString Text() const;
};

class TSST {
public:
    qsizetype Count() const { return qsizetype(m_list.size()); }
    TSSTEntry *operator[](qsizetype i) const { return m_list[size_t(i)]; }
    void Clear();
    void LoadFromRecord(const TBaseRecord &sst);
    // Finds or adds the text and counts one more reference to it.
    TSSTEntry *AddString(const QString &text, const QByteArray &runs = {});
    void AddRef(TSSTEntry *e) { ++e->Refs; }
    void Release(TSSTEntry *e)
    {
        if (e && e->Refs) --e->Refs;
    }
    void DeleteUnreferenced();
    void SaveToStream(TStreamWriter &s);
    qint64 TotalSize() const;
    qint64 SSTSize() const;
    qint64 ExtSSTSize() const;
    // Sum of the real reference counts, as written in the SST header.
    quint32 TotalRefs() const;
private:
    qint64 writeStrings(TStreamWriter *s, qint64 streamBase);
    void writeExtSST(TStreamWriter &s) const;
    TSSTEntry *append(QByteArray bytes);

    std::deque<TSSTEntry> m_arena; // entries never move
    std::vector<TSSTEntry *> m_list;
    QHash<QByteArray, TSSTEntry *> m_find;
};

} // namespace xls
