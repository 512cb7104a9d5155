// Byte access, counters, strings and general helpers of the workbook library.
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace xls {

double GetDouble(const QByteArray &d, qint64 pos)
{
    quint64 bits = quint64(GetCardinal(d, pos)) | (quint64(GetCardinal(d, pos + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

void SetDouble(QByteArray &d, qint64 pos, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    SetCardinal(d, pos, quint32(bits));
    SetCardinal(d, pos + 4, quint32(bits >> 32));
}

void IncWord(QByteArray &d, qint64 pos, qint64 delta, qint64 limit)
{
    const qint64 sum = qint64(GetWord(d, pos)) + delta;
    if (sum < 0 || sum > limit) raise(msg::TooManyEntries, sum, limit);
    SetWord(d, pos, quint32(sum));
}

void IncByte(QByteArray &d, qint64 pos, qint64 delta, qint64 limit)
{
    const qint64 sum = qint64(quint8(d[pos])) + delta;
    if (sum < 0 || sum > limit) raise(msg::TooManyEntries, sum, limit);
    d[pos] = char(sum);
}

void IncMax(qint32 &count, qint64 delta, qint64 limit)
{
    const qint64 sum = qint64(count) + delta;
    if (sum < 0 || sum > limit) raise(msg::TooManyEntries, sum, limit);
    count = qint32(sum);
}

void IncCardinal(QByteArray &d, qint64 pos, qint64 delta)
{
    SetCardinal(d, pos, quint32(quint64(GetCardinal(d, pos)) + quint64(delta)));
}

void IncWordBounded(quint16 &w, qint64 delta, qint64 limit, qint64 floor)
{
    const qint64 s = qint64(w) + delta;
    w = quint16(s > limit ? limit : (s < floor ? floor : s));
}

static void need(const QByteArray &d, qint64 end)
{
    if (end > d.size()) raise(msg::ErrorReadingRecord);
}

qint64 Biff8StringSize(bool len16, const QByteArray &d, qint64 pos, bool useGivenCount, int givenCount)
{
    qint64 p = pos;
    qint64 count = givenCount;
    if (!useGivenCount) {
        need(d, p + (len16 ? 2 : 1));
        count = len16 ? GetWord(d, p) : quint8(d[p]);
        p += len16 ? 2 : 1;
    }
    need(d, p + 1);
    const quint8 opt = quint8(d[p++]);
    qint64 runs = 0, farEast = 0;
    if (opt & 0x08) {
        need(d, p + 2);
        runs = GetWord(d, p);
        p += 2;
    }
    if (opt & 0x04) {
        need(d, p + 4);
        farEast = GetCardinal(d, p);
        p += 4;
    }
    return (p - pos) + count * ((opt & 1) ? 2 : 1) + 4 * runs + farEast;
}

QString ReadBiff8String(bool len16, const QByteArray &d, qint64 pos, qint64 &size, bool useGivenCount, int givenCount)
{
    size = Biff8StringSize(len16, d, pos, useGivenCount, givenCount);
    qint64 p = pos;
    qint64 count = givenCount;
    if (!useGivenCount) {
        count = len16 ? GetWord(d, p) : quint8(d[p]);
        p += len16 ? 2 : 1;
    }
    const quint8 opt = quint8(d[p++]);
    if (opt & 0x08) p += 2;
    if (opt & 0x04) p += 4;
    need(d, p + count * ((opt & 1) ? 2 : 1));
    QString s(count, Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i) s[i] = (opt & 1) ? QChar(GetWord(d, p + 2 * i)) : QChar(quint8(d[p + i]));
    return s;
}

bool IsWide(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 255) return true;
    return false;
}

QString ByteStringToWide(const QByteArray &s) { return QString::fromLatin1(s); }

QByteArray WideToByteString(const QString &s)
{
    QByteArray r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) r[i] = char(s[i].unicode() & 0xFF);
    return r;
}

void WideToCompressedBytes(const QString &s, char *d, qint64 pos)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const ushort u = s[i].unicode();
        d[pos + i] = u > 255 ? '?' : char(u);
    }
}

QString ColumnToLetters(int column)
{
    QString r;
    while (column > 0) {
        r.prepend(QChar('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return r;
}

QString SearchFile(const QString &fileName)
{
    QString name = fileName;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".xls");
    QStringList candidates{name};
    if (QFileInfo(name).isRelative()) {
        candidates << QDir::current().filePath(name);
        if (QCoreApplication::instance()) candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name);
    }
    for (const QString &c : candidates) {
        QFileInfo fi(c);
        if (fi.exists() && fi.isFile()) return fi.absoluteFilePath();
    }
    raise(msg::FileNotFound, fileName);
}

QString UpperCaseWide(const QString &s) { return s.toUpper(); }

QString ReplaceUnquoted(const QString &source, const QString &pattern, const QString &replacement)
{
    const QString us = UpperCaseWide(source), up = UpperCaseWide(pattern);
    QString out;
    out.reserve(source.size() + replacement.size() + 100);
    bool quoted = false;
    qsizetype i = 0;
    while (i < source.size()) {
        if (source[i] == QLatin1Char('"')) {
            quoted = !quoted;
            out += source[i++];
        } else if (!quoted && !up.isEmpty() && QStringView(us).mid(i).startsWith(up)) {
            out += replacement;
            i += up.size();
        } else {
            out += source[i++];
        }
    }
    return out;
}

TCellBlock OffsetRange(const TCellBlock &r, int rowDelta, int colDelta)
{
    return {r.Left + colDelta, r.Top + rowDelta, r.Right + colDelta, r.Bottom + rowDelta};
}

} // namespace xls
