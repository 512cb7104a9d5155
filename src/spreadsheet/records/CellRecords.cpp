// Cell value records: RK coding, numbers, Booleans and errors, packed runs.
#include "spreadsheet/records/CellRecords.h"
#include "spreadsheet/XlsError.h"
#include <cmath>
#include <cstring>

namespace xls {

TBaseRowColRecord::TBaseRowColRecord(quint16 id, QByteArray data) : TBaseRecord(id, std::move(data))
{
    if (Data.size() <= 3) raise(msg::InvalidRecordId, hex(id));
}

TCellRecord::TCellRecord(quint16 id, QByteArray data) : TBaseRowColRecord(id, std::move(data))
{
    if (Data.size() < 6) raise(msg::InvalidRecordId, hex(id));
}

static double variantNumber(const QVariant &v) { return v.toDouble(); }

QVariant TNumberRecord::GetValue() const { return GetDouble(Data, 6); }
void TNumberRecord::SetValue(const QVariant &v) { SetDouble(Data, 6, variantNumber(v)); }

bool EncodeRK(double x, quint32 &rk)
{
    for (int f = 0; f < 2; ++f) {
        const double d = f ? x * 100 : x;
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        const quint32 lo = quint32(bits), hi = quint32(bits >> 32);
        if (lo == 0 && (hi & 3) == 0) {
            rk = hi + quint32(f);
            return true;
        }
        if (std::floor(d) == d && d >= -536870912.0 && d <= 536870911.0) {
            rk = quint32(qint32(d) * 4 + 2 + f);
            return true;
        }
    }
    return false;
}

bool IsNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return v.typeId() >= QMetaType::User && v.canConvert<double>();
    }
}

double DecodeRK(quint32 v)
{
    double d;
    if (v & 2) {
        d = double(qint32(v) >> 2);
    } else {
        const quint64 bits = quint64(v & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, 8);
    }
    return (v & 1) ? d / 100 : d;
}

QVariant TRKRecord::GetValue() const { return DecodeRK(GetRK()); }

void TRKRecord::SetValue(const QVariant &v)
{
    quint32 rk;
    const double d = variantNumber(v);
    if (!EncodeRK(d, rk)) raise(msg::InvalidCellValue, QString::number(d, 'g', 17));
    SetCardinal(Data, 6, rk);
}

static const struct {
    int code;
    const char *text;
} kErrors[] = {
    {0, "#NULL!"}, {7, "#DIV/0!"}, {15, "#VALUE!"}, {23, "#REF!"}, {29, "#NAME?"}, {36, "#NUM!"}, {42, "#N/A"},
};

QString ErrorCodeText(int code)
{
    for (const auto &e : kErrors)
        if (e.code == code) return QString::fromLatin1(e.text);
    return QStringLiteral("#NULL!");
}

int ErrorTextCode(const QString &text)
{
    for (const auto &e : kErrors)
        if (text == QLatin1String(e.text)) return e.code;
    return -1;
}

QVariant TBoolErrRecord::GetValue() const
{
    if (Data[7]) return ErrorCodeText(quint8(Data[6]));
    return bool(Data[6]);
}

void TBoolErrRecord::SetValue(const QVariant &v)
{
    const int type = v.typeId();
    if (type == QMetaType::Bool) {
        Data[6] = v.toBool() ? 1 : 0;
        Data[7] = 0;
    } else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const int code = ErrorTextCode(v.toString());
        if (code < 0) raise(msg::InvalidErrorCode, v.toString());
        Data[6] = char(code);
        Data[7] = 1;
    } else if (!v.isValid() || v.isNull()) {
        raise(msg::InvalidCellValue, QString());
    } else {
        raise(msg::InvalidCellValue, v.toString());
    }
}

bool TMultipleValueRecord::Eof() const
{
    if (Id == rid::MulBlank) return 2 * m_counter + 6 >= Data.size();
    return 6 * m_counter + 10 >= Data.size();
}

std::unique_ptr<TCellRecord> TMultipleValueRecord::ExtractOneRecord()
{
    const int row = GetWord(Data, 0), col = GetWord(Data, 2) + m_counter;
    std::unique_ptr<TCellRecord> r;
    if (Id == rid::MulBlank) {
        r = TBlankRecord::Create(row, col, GetWord(Data, 4 + 2 * m_counter));
    } else {
        auto rk = TRKRecord::Create(row, col, GetWord(Data, 4 + 6 * m_counter));
        SetCardinal(rk->Data, 6, GetCardinal(Data, 6 + 6 * m_counter));
        r = std::move(rk);
    }
    ++m_counter;
    return r;
}

TRowRecord::TRowRecord(quint16 id, QByteArray data) : TBaseRowColRecord(id, std::move(data))
{
    if (Data.size() < 16) raise(msg::InvalidRecordId, hex(id));
    SetWord(Data, 8, 0);
}

std::unique_ptr<TRowRecord> TRowRecord::CreateStandard(int row)
{
    QByteArray d(16, '\0');
    SetWord(d, 0, quint32(row));
    SetWord(d, 6, 255);
    SetWord(d, 12, 0x0100);
    SetWord(d, 14, 15);
    return std::make_unique<TRowRecord>(rid::Row, d);
}

void TRowRecord::SaveRangeToStream(TStreamWriter &s, int firstCol, int lastCol)
{
    const int minC = GetMinCol(), maxC = GetMaxCol();
    if (minC < firstCol) SetMinCol(firstCol);
    if (maxC > lastCol + 1) SetMaxCol(lastCol + 1);
    SaveToStream(s);
    SetMinCol(minC);
    SetMaxCol(maxC);
}

} // namespace xls
