// Walking CONTINUE chains for data and string characters.
#include "spreadsheet/records/ContinuedData.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include <cstring>

namespace xls {

void ReadContinuedData(TRecordCursor &c, qint64 count, char *buffer)
{
    while (count > 0) {
        const qint64 size = c.Record->Data.size();
        if (size < c.Pos) raise(msg::ErrorReadingRecord);
        if (c.Pos == size) {
            if (!c.Record->Continue) raise(msg::ErrorReadingRecord);
            c.Record = c.Record->Continue.get();
            c.Pos = 0;
            continue;
        }
        const qint64 take = qMin(count, size - c.Pos);
        if (buffer) {
            std::memcpy(buffer, c.Record->Data.constData() + c.Pos, size_t(take));
            buffer += take;
        }
        c.Pos += take;
        count -= take;
    }
}

quint16 ReadContinuedWord(TRecordCursor &c)
{
    char b[2];
    ReadContinuedData(c, 2, b);
    return GetWord(b, 0);
}

quint32 ReadContinuedCardinal(TRecordCursor &c)
{
    char b[4];
    ReadContinuedData(c, 4, b);
    return GetCardinal(b, 0);
}

QString ReadContinuedChars(TRecordCursor &c, int count, bool &wide)
{
    QString out;
    out.reserve(count);
    bool segWide = wide;
    int read = 0;
    while (read < count) {
        const qint64 size = c.Record->Data.size();
        if (size < c.Pos) raise(msg::ErrorReadingRecord);
        if (c.Pos == size) {
            if (!c.Record->Continue) raise(msg::ErrorReadingRecord);
            c.Record = c.Record->Continue.get();
            if (c.Record->Data.isEmpty()) raise(msg::ErrorReadingRecord);
            segWide = (quint8(c.Record->Data[0]) & 1) != 0;
            wide = wide || segWide;
            c.Pos = 1;
            continue;
        }
        const int width = segWide ? 2 : 1;
        const qint64 chars = qMin<qint64>(count - read, (size - c.Pos) / width);
        if (chars == 0) raise(msg::ErrorReadingRecord);
        const char *p = c.Record->Data.constData() + c.Pos;
        for (qint64 i = 0; i < chars; ++i) out += segWide ? QChar(GetWord(p, 2 * i)) : QChar(quint8(p[i]));
        c.Pos += chars * width;
        read += int(chars);
    }
    return out;
}

} // namespace xls
