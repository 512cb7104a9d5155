// Reading, building and writing BIFF8 unicode strings.
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"

namespace xls {

TExcelString TExcelString::CreateFromRecord(int lenWidth, TRecordCursor &c)
{
    TExcelString s;
    s.LenWidth = lenWidth;
    int count;
    if (lenWidth == 1) {
        char b;
        ReadContinuedData(c, 1, &b);
        count = quint8(b);
    } else {
        count = ReadContinuedWord(c);
    }
    char opt;
    ReadContinuedData(c, 1, &opt);
    s.m_options = quint8(opt);
    int runs = 0;
    quint32 farEast = 0;
    if (s.m_options & 0x08) runs = ReadContinuedWord(c);
    if (s.m_options & 0x04) farEast = ReadContinuedCardinal(c);
    bool wide = s.m_options & 1;
    s.m_text = ReadContinuedChars(c, count, wide);
    if (wide) s.m_options |= 1;
    if (runs) {
        s.m_runs.resize(runs * 4);
        ReadContinuedData(c, runs * 4, s.m_runs.data());
    }
    if (farEast) {
        s.m_farEast.resize(farEast);
        ReadContinuedData(c, farEast, s.m_farEast.data());
    }
    return s;
}

TExcelString TExcelString::CreateFromText(int lenWidth, bool force16, const QString &text)
{
    // A 2-byte count cannot hold more than 65535 characters: refuse instead
    // of writing a count that wraps and corrupts the record.
    if ((lenWidth == 1 && text.size() > 255) || text.size() > 0xFFFF) raise(msg::InvalidString);
    TExcelString s;
    s.LenWidth = lenWidth;
    s.m_text = text;
    s.m_options = (force16 || xls::IsWide(text)) ? 1 : 0;
    return s;
}

qint64 TExcelString::TotalSize() const
{
    return LenWidth + 1 + qint64(m_text.size()) * (IsWide() ? 2 : 1) + ((m_options & 8) ? 2 + m_runs.size() : 0)
           + ((m_options & 4) ? 4 + m_farEast.size() : 0);
}

QByteArray TExcelString::Bytes(bool withLength) const
{
    TStreamWriter w;
    SaveToStream(w, withLength);
    return w.take();
}

void TExcelString::SaveToStream(TStreamWriter &s, bool withLength) const
{
    if (withLength) {
        if (LenWidth == 1) {
            const char b = char(m_text.size());
            s.write(&b, 1);
        } else if (LenWidth == 2) {
            s.writeWord(quint32(m_text.size()));
        } else {
            raise(msg::StrLenLength);
        }
    }
    const char opt = char(m_options);
    s.write(&opt, 1);
    if (m_options & 8) s.writeWord(quint32(m_runs.size() / 4));
    if (m_options & 4) s.writeCardinal(quint32(m_farEast.size()));
    if (IsWide()) {
        for (QChar c : m_text) s.writeWord(c.unicode());
    } else {
        QByteArray b(m_text.size(), Qt::Uninitialized);
        WideToCompressedBytes(m_text, b.data(), 0);
        s.write(b);
    }
    if (m_options & 8) s.write(m_runs);
    if (m_options & 4) s.write(m_farEast);
}

} // namespace xls
