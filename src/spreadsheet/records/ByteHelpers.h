// Little-endian access to record data, bounded counters, BIFF8 string
// sizing and reading, and the library's small general helpers.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace xls {

// Four inclusive bounds; 0-based inside the library.
struct TCellBlock {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TCellBlock &) const = default;
};
inline constexpr TCellBlock WholeSheet{0, 0, 255, 65535};
// Column entries may reach one column past the sheet (some writers cover 0..256).
inline constexpr TCellBlock WholeSheetColumns{0, 0, 256, 65535};

inline quint16 GetWord(const char *d, qint64 pos) { return quint16(quint8(d[pos]) | (quint8(d[pos + 1]) << 8)); }
inline quint32 GetCardinal(const char *d, qint64 pos)
{
    return quint32(quint8(d[pos])) | (quint32(quint8(d[pos + 1])) << 8) | (quint32(quint8(d[pos + 2])) << 16)
           | (quint32(quint8(d[pos + 3])) << 24);
}
inline void SetWord(char *d, qint64 pos, quint32 v)
{
    d[pos] = char(v & 0xFF);
    d[pos + 1] = char((v >> 8) & 0xFF);
}
inline void SetCardinal(char *d, qint64 pos, quint32 v)
{
    SetWord(d, pos, v & 0xFFFF);
    SetWord(d, pos + 2, v >> 16);
}
inline quint16 GetWord(const QByteArray &d, qint64 pos) { return GetWord(d.constData(), pos); }
inline quint32 GetCardinal(const QByteArray &d, qint64 pos) { return GetCardinal(d.constData(), pos); }
inline void SetWord(QByteArray &d, qint64 pos, quint32 v) { SetWord(d.data(), pos, v); }
inline void SetCardinal(QByteArray &d, qint64 pos, quint32 v) { SetCardinal(d.data(), pos, v); }
double GetDouble(const QByteArray &d, qint64 pos);
void SetDouble(QByteArray &d, qint64 pos, double v);

// Bounded counters: the sum is checked against 0..Limit before it is stored.
void IncWord(QByteArray &d, qint64 pos, qint64 delta, qint64 limit);
void IncByte(QByteArray &d, qint64 pos, qint64 delta, qint64 limit);
void IncMax(qint32 &count, qint64 delta, qint64 limit);
void IncCardinal(QByteArray &d, qint64 pos, qint64 delta);
void IncWordBounded(quint16 &w, qint64 delta, qint64 limit, qint64 floor);

// BIFF8 unicode strings as stored in a record.
qint64 Biff8StringSize(bool len16, const QByteArray &d, qint64 pos, bool useGivenCount = false, int givenCount = 0);
QString ReadBiff8String(bool len16, const QByteArray &d, qint64 pos, qint64 &size, bool useGivenCount = false,
                        int givenCount = 0);
bool IsWide(const QString &s);
QString ByteStringToWide(const QByteArray &s);
QByteArray WideToByteString(const QString &s);
void WideToCompressedBytes(const QString &s, char *d, qint64 pos);

// 1 "A", 27 "AA", 256 "IV".
QString ColumnToLetters(int column);
// Full path of a workbook name (".xls" added without extension), looked up
// as given, then in the current folder and the program's folder.
QString SearchFile(const QString &fileName);
QString UpperCaseWide(const QString &s);
QString ReplaceUnquoted(const QString &source, const QString &pattern, const QString &replacement);
TCellBlock OffsetRange(const TCellBlock &r, int rowDelta, int colDelta);

} // namespace xls
