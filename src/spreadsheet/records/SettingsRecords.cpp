// Field access of the settings records.
#include "spreadsheet/records/SettingsRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/XlsError.h"
#include <algorithm>
#include <cmath>

namespace xls {

quint16 TSettingsRecord::word(qint64 pos, quint16 def) const
{
    return pos + 2 <= Data.size() ? GetWord(Data, pos) : def;
}

void TSettingsRecord::setWord(qint64 pos, quint32 value)
{
    // A short record is never grown behind the list's running size.
    if (pos + 2 > Data.size()) raise(msg::ErrorWriting);
    SetWord(Data, pos, value);
}

bool TFlagRecord::GetFlag() const { return word(0) == 1; }
void TFlagRecord::SetFlag(bool on) { setWord(0, on ? 1 : 0); }

bool TInvertedFlagRecord::GetFlag() const { return Id == rid::Precision ? word(0) == 0 : word(0) != 1; }
void TInvertedFlagRecord::SetFlag(bool on) { setWord(0, on ? 0 : 1); }

void TPaneRecord::EnsureValidPane()
{
    const int c = GetColSplit(), r = GetRowSplit();
    switch (GetActivePane()) {
    case 0:
        if (c > 0 && r > 0) return;
        SetActivePane(c > 0 ? 1 : r > 0 ? 2 : 3);
        return;
    case 1:
        if (c <= 0) SetActivePane(3);
        return;
    case 2:
        if (r <= 0) SetActivePane(3);
        return;
    default: return;
    }
}

std::unique_ptr<TSCLRecord> TSCLRecord::CreateWithZoom(int zoom)
{
    auto r = std::make_unique<TSCLRecord>(rid::Scl, QByteArray(4, '\0'));
    r->SetZoom(zoom);
    return r;
}

int TSCLRecord::GetZoom() const
{
    const int den = word(2);
    if (den == 0) return 100;
    return int(std::nearbyint(double(word(0)) * 100.0 / den)); // halves to even
}

void TSCLRecord::SetZoom(int zoom)
{
    setWord(0, quint32(std::clamp(zoom, 10, 400)));
    setWord(2, 100);
}

static void levels(int level, int &gutter, int &count)
{
    if (level <= 0) {
        gutter = 0;
        count = 0;
    } else if (level <= 7) {
        gutter = 12 * level + 29;
        count = level + 1;
    } else {
        gutter = 113;
        count = 8;
    }
}

void TGutsRecord::SetRowLevels(int level)
{
    int gutter, count;
    levels(level, gutter, count);
    setWord(0, quint32(gutter));
    setWord(4, quint32(count));
}

void TGutsRecord::SetColLevels(int level)
{
    int gutter, count;
    levels(level, gutter, count);
    setWord(2, quint32(gutter));
    setWord(6, quint32(count));
}

bool TWsBoolRecord::bit(int byte, quint8 mask) const { return byte < Data.size() && (quint8(Data[byte]) & mask); }

void TWsBoolRecord::setBit(int byte, quint8 mask, bool on)
{
    if (byte >= Data.size()) raise(msg::ErrorWriting);
    Data[byte] = char(on ? (quint8(Data[byte]) | mask) : (quint8(Data[byte]) & ~mask));
}

QString TPageHeaderFooterRecord::GetText() const
{
    if (Data.isEmpty()) return {};
    TRecordCursor c{this, 0};
    return TExcelString::CreateFromRecord(2, c).GetValue();
}

void TPageHeaderFooterRecord::SetText(const QString &text)
{
    Data = TExcelString::CreateFromText(2, false, text).Bytes(true);
}

double TMarginRecord::GetValue() const { return Data.size() >= 8 ? GetDouble(Data, 0) : 0; }

void TMarginRecord::SetValue(double inches)
{
    if (Data.size() != 8) raise(msg::MarginRecord);
    SetDouble(Data, 0, inches);
}

double TSetupRecord::GetHeaderMargin() const { return Data.size() >= 24 ? GetDouble(Data, 16) : 0.5; }
double TSetupRecord::GetFooterMargin() const { return Data.size() >= 32 ? GetDouble(Data, 24) : 0.5; }

void TSetupRecord::SetHeaderMargin(double inches)
{
    if (Data.size() < 24) raise(msg::ErrorWriting);
    SetDouble(Data, 16, inches);
}

void TSetupRecord::SetFooterMargin(double inches)
{
    if (Data.size() < 32) raise(msg::ErrorWriting);
    SetDouble(Data, 24, inches);
}

void TSetupRecord::setPrinterField(qint64 pos, int value)
{
    setWord(10, word(10) & ~0x04u);
    setWord(pos, quint32(value));
}

std::unique_ptr<TPlsRecord> TPlsRecord::CreateFromSettings(const TPrinterDriverSettings &settings)
{
    QByteArray data(2, '\0');
    SetWord(data, 0, settings.OperatingEnvironment);
    data += settings.Data;
    return std::make_unique<TPlsRecord>(rid::Pls, data);
}

TPrinterDriverSettings TPlsRecord::GetSettings() const
{
    TPrinterDriverSettings s;
    s.OperatingEnvironment = word(0);
    QByteArray data = Data.mid(2);
    for (const TBaseRecord *c = Continue.get(); c; c = c->Continue.get()) data += c->Data;
    s.Data = data;
    return s;
}

} // namespace xls
