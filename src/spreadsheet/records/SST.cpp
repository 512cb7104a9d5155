// Loading, de-duplicating and writing the shared string table.
#include "spreadsheet/records/SST.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/XlsError.h"
#include <cstring>

namespace xls {

QString TSSTEntry::Text() const
{
    qint64 size;
    return ReadBiff8String(true, Bytes, 0, size);
}

void TSST::Clear()
{
    m_list.clear();
    m_find.clear();
}

TSSTEntry *TSST::append(QByteArray bytes)
{
    m_arena.emplace_back();
    TSSTEntry *e = &m_arena.back();
    e->Bytes = std::move(bytes);
    m_list.push_back(e);
    if (!m_find.contains(e->Bytes)) m_find.insert(e->Bytes, e);
    return e;
}

void TSST::LoadFromRecord(const TBaseRecord &sst)
{
    if (sst.Data.size() < 8) raise(msg::ErrorReadingRecords);
    const quint32 count = GetCardinal(sst.Data, 4);
    TRecordCursor c{&sst, 8};
    for (quint32 i = 0; i < count; ++i) append(TExcelString::CreateFromRecord(2, c).Bytes(true));
}

TSSTEntry *TSST::AddString(const QString &text, const QByteArray &runs)
{
    TExcelString s = TExcelString::CreateFromText(2, false, text);
    QByteArray bytes = s.Bytes(true);
    if (!runs.isEmpty()) {
        // Rich text: option bit 3, the run count after the option byte, the runs last.
        bytes[2] = char(quint8(bytes[2]) | 0x08);
        QByteArray count(2, '\0');
        SetWord(count, 0, quint32(runs.size() / 4));
        bytes.insert(3, count);
        bytes.append(runs);
    }
    TSSTEntry *e = m_find.value(bytes, nullptr);
    if (!e) e = append(std::move(bytes));
    ++e->Refs;
    return e;
}

void TSST::DeleteUnreferenced()
{
    std::vector<TSSTEntry *> kept;
    kept.reserve(m_list.size());
    for (TSSTEntry *e : m_list) {
        if (e->Refs) {
            kept.push_back(e);
        } else {
            auto it = m_find.find(e->Bytes);
            if (it != m_find.end() && it.value() == e) m_find.erase(it);
        }
    }
    m_list.swap(kept);
}

quint32 TSST::TotalRefs() const
{
    quint64 sum = 0;
    for (const TSSTEntry *e : m_list) sum += e->Refs;
    return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : quint32(sum);
}

namespace {
constexpr int kBufSize = 8228;

// Fills one record buffer at a time and hands full records to the stream.
struct SstWriter {
    TStreamWriter *s;
    qint64 recordStart;
    char buf[kBufSize];
    int pos = 4;
    qint64 total = 0;

    void flush()
    {
        SetWord(buf, 2, quint32(pos - 4));
        if (s) s->write(buf, pos);
        total += pos;
        recordStart += pos;
        SetWord(buf, 0, rid::Continue);
        pos = 4;
    }
    int freeBytes() const { return kBufSize - pos; }
};
} // namespace

qint64 TSST::writeStrings(TStreamWriter *s, qint64 streamBase)
{
    SstWriter w{s, streamBase, {}};
    SetWord(w.buf, 0, rid::Sst);
    SetCardinal(w.buf, 4, TotalRefs());
    SetCardinal(w.buf, 8, quint32(m_list.size()));
    w.pos = 12;
    qint32 index = 0;
    for (TSSTEntry *e : m_list) {
        if (e->Refs == 0) raise(msg::RefsShouldBePositive);
        e->SavedIndex = index++;
        const QByteArray &b = e->Bytes;
        const int count = GetWord(b, 0);
        const quint8 opt = quint8(b[2]);
        int p = 3;
        int runs = 0;
        quint32 farEast = 0;
        if (opt & 8) {
            runs = GetWord(b, p);
            p += 2;
        }
        if (opt & 4) {
            farEast = GetCardinal(b, p);
            p += 4;
        }
        const int headerLen = p;
        if (w.freeBytes() < 32) w.flush();
        e->StreamPos = quint32(w.recordStart + w.pos);
        e->RecordOffset = quint16(w.pos);
        std::memcpy(w.buf + w.pos, b.constData(), size_t(headerLen));
        int optAt = w.pos + 2;
        w.pos += headerLen;
        const bool wide = opt & 1;
        const char *chars = b.constData() + headerLen;
        int written = 0;
        while (written < count) {
            const int left = count - written;
            const int fr = w.freeBytes();
            int fit8 = qMin(left, fr);
            const int fit16 = qMin(left, fr / 2);
            if (wide) {
                int n = 0;
                while (n < fit8 && quint8(chars[2 * (written + n) + 1]) == 0) ++n;
                fit8 = n;
            }
            int n;
            if (fit8 >= fit16) {
                w.buf[optAt] = char(quint8(w.buf[optAt]) & ~1);
                n = fit8;
                if (wide) {
                    for (int i = 0; i < n; ++i) w.buf[w.pos + i] = chars[2 * (written + i)];
                } else {
                    std::memcpy(w.buf + w.pos, chars + written, size_t(n));
                }
                w.pos += n;
            } else {
                w.buf[optAt] = char(quint8(w.buf[optAt]) | 1);
                n = fit16;
                std::memcpy(w.buf + w.pos, chars + 2 * written, size_t(2 * n));
                w.pos += 2 * n;
            }
            written += n;
            if (written < count) {
                w.flush();
                optAt = w.pos;
                w.buf[w.pos++] = 0;
            }
        }
        // Runs and far-east data, cut at 4-byte steps, without option bytes.
        const char *tail = chars + (wide ? 2 : 1) * count;
        qint64 tailLeft = qint64(runs) * 4 + farEast;
        while (tailLeft > 0) {
            const qint64 n = qMin<qint64>(tailLeft, (w.freeBytes() / 4) * 4);
            std::memcpy(w.buf + w.pos, tail, size_t(n));
            w.pos += int(n);
            tail += n;
            tailLeft -= n;
            if (tailLeft > 0) w.flush();
        }
    }
    SetWord(w.buf, 2, quint32(w.pos - 4));
    if (s) s->write(w.buf, w.pos);
    w.total += w.pos;
    return w.total;
}

static int bucketSize(qsizetype count) { return qMax<int>(8, int(count / 128 + 1)); }
static int bucketCount(qsizetype count) { return count == 0 ? 0 : int((count - 1) / bucketSize(count) + 1); }

void TSST::writeExtSST(TStreamWriter &s) const
{
    const int n = bucketSize(Count()), buckets = bucketCount(Count());
    s.writeHeader(rid::ExtSst, quint16(buckets * 8 + 2));
    s.writeWord(quint32(n));
    for (int i = 0; i < buckets; ++i) {
        const TSSTEntry *e = m_list[size_t(i) * size_t(n)];
        s.writeCardinal(e->StreamPos);
        s.writeWord(e->RecordOffset);
        s.writeWord(0);
    }
}

void TSST::SaveToStream(TStreamWriter &s)
{
    writeStrings(&s, s.position());
    writeExtSST(s);
}

qint64 TSST::SSTSize() const { return const_cast<TSST *>(this)->writeStrings(nullptr, 0); }
qint64 TSST::ExtSSTSize() const { return qint64(bucketCount(Count())) * 8 + 6; }
qint64 TSST::TotalSize() const { return SSTSize() + ExtSSTSize(); }

} // namespace xls
