// Building and reading cell formats, fonts, number formats and colours.
#include "spreadsheet/records/FormatRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/XlsError.h"
#include <algorithm>

namespace xls {

std::unique_ptr<TFontRecord> TFontRecord::CreateFromFlxFont(const TWbFont &f)
{
    const QString name = f.Name.left(255);
    QByteArray d(16 + 2 * name.size(), '\0');
    SetWord(d, 0, quint32(f.Size20));
    SetWord(d, 2, ((f.Style & fsItalic) ? 2 : 0) | ((f.Style & fsStrikeOut) ? 8 : 0));
    SetWord(d, 4, quint32(f.ColorIndex + 7));
    SetWord(d, 6, (f.Style & fsBold) ? 700 : 400);
    SetWord(d, 8, (f.Style & fsSubscript) ? 2 : ((f.Style & fsSuperscript) ? 1 : 0));
    static const quint8 underline[] = {0, 1, 2, 0x21, 0x22};
    d[10] = char(f.Underline >= 0 && f.Underline <= 4 ? underline[f.Underline] : 0);
    d[11] = char(f.Family);
    d[12] = char(f.CharSet);
    d[14] = char(name.size());
    d[15] = 1;
    for (qsizetype i = 0; i < name.size(); ++i) SetWord(d, 16 + 2 * i, name[i].unicode());
    return std::make_unique<TFontRecord>(rid::Font, d);
}

TWbFont TFontRecord::GetFlxFont() const
{
    TWbFont f;
    if (Data.size() < 16) return f;
    TRecordCursor c{this, 16};
    bool wide = quint8(Data[15]) & 1;
    f.Name = ReadContinuedChars(c, quint8(Data[14]), wide);
    f.Size20 = GetWord(Data, 0);
    f.ColorIndex = int(GetWord(Data, 4)) - 7;
    const int opt = GetWord(Data, 2), esc = GetWord(Data, 8);
    f.Style = (GetWord(Data, 6) == 700 ? fsBold : 0) | ((opt & 2) ? fsItalic : 0) | ((opt & 8) ? fsStrikeOut : 0)
              | (esc == 1 ? fsSuperscript : 0) | (esc == 2 ? fsSubscript : 0);
    switch (quint8(Data[10])) {
    case 1: f.Underline = 1; break;
    case 2: f.Underline = 2; break;
    case 0x21: f.Underline = 3; break;
    case 0x22: f.Underline = 4; break;
    default: f.Underline = 0;
    }
    f.Family = quint8(Data[11]);
    f.CharSet = quint8(Data[12]);
    return f;
}

int TFontRecordList::AddFont(const TWbFont &f)
{
    auto rec = TFontRecord::CreateFromFlxFont(f);
    for (qsizetype i = 0; i < Count(); ++i)
        if ((*this)[i]->Data == rec->Data) return int(i > 3 ? i + 1 : i);
    const qsizetype i = Add(std::move(rec));
    return int(i > 3 ? i + 1 : i);
}

std::unique_ptr<TFormatRecord> TFormatRecord::CreateFromText(int index, const QString &text)
{
    TStreamWriter w;
    w.writeWord(quint32(index));
    TExcelString::CreateFromText(2, false, text).SaveToStream(w);
    return std::make_unique<TFormatRecord>(rid::Format, w.take());
}

int TFormatRecord::GetFormatIndex() const { return GetWord(Data, 0); }

QString TFormatRecord::GetText() const
{
    TRecordCursor c{this, 2};
    return TExcelString::CreateFromRecord(2, c).GetValue();
}

// clang-format off
static const char *const kBuiltIn[50] = {
    "", "0", "0.00", "#,##0", "#,##0.00", "", "", "", "", "0%",
    "0.00%", "0.00E+00", "?/?", "# ?\?/?\?", "dd.mm.YYYY", "DD-MMM-YY", "DD-MMM", "MMM-YY",
    "h:mm AM/PM", "h:mm:ss AM/PM",
    "hh:mm", "hh:mm:ss", "dd.mm.YYYY hh:mm", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "#,##0 _$;-#,##0 _$", "#,##0 _$;[Red]-#,##0 _$",
    "#,##0.00 _$;-#,##0.00 _$",
    "#,##0.00 _$;[Red]-#,##0.00 _$", "", "", "", "", "mm:ss", "[h]:mm:ss", "mm:ss,0", "##0.0E+0", "@",
};
// clang-format on

// The program's date format is fixed as day first with "." and ":".
QString GetBuiltInFormat(int index)
{
    return index >= 0 && index < 50 ? QString::fromLatin1(kBuiltIn[index]) : QString();
}

int TFormatRecordList::AddFormat(const QString &text)
{
    for (qsizetype i = 0; i < Count(); ++i) {
        auto *f = static_cast<TFormatRecord *>((*this)[i]);
        if (f->GetText() == text) return f->GetFormatIndex();
    }
    for (int i = 0; i < 50; ++i)
        if (GetBuiltInFormat(i) == text) return i;
    int next = 164;
    for (qsizetype i = 0; i < Count(); ++i)
        next = std::max(next, static_cast<TFormatRecord *>((*this)[i])->GetFormatIndex() + 1);
    Add(TFormatRecord::CreateFromText(next, text));
    return next;
}

QString TFormatRecordList::GetFormat(int index) const
{
    for (qsizetype i = 0; i < Count(); ++i) {
        auto *f = static_cast<TFormatRecord *>((*this)[i]);
        if (f->GetFormatIndex() == index) return f->GetText();
    }
    return GetBuiltInFormat(index);
}

static quint32 c7(int x)
{
    int v = (x + 7) & 0x7F;
    if (v < 8) v = 8;
    if (v > 64) v = 64;
    return quint32(v);
}

std::unique_ptr<TXFRecord> TXFRecord::CreateFromFormat(const TWbFormat &f, TFontRecordList &fonts,
                                                       TFormatRecordList &formats)
{
    QByteArray d(20, '\0');
    SetWord(d, 0, quint32(fonts.AddFont(f.Font)));
    SetWord(d, 2, quint32(formats.AddFormat(f.NumberFormat)));
    SetWord(d, 4, (f.Locked ? 1 : 0) | (f.Hidden ? 2 : 0));
    SetWord(d, 6, (f.Wrap ? 8 : 0) + f.HAlign + f.VAlign * 16 + f.Rotation * 256);
    SetWord(d, 8, (f.Shrink ? 16 : 0) + (f.Indent & 15) + 0xFC00);
    SetWord(d, 10, quint32(f.LeftStyle + f.RightStyle * 16 + f.TopStyle * 256 + f.BottomStyle * 4096));
    SetWord(d, 12, c7(f.LeftColor) + c7(f.RightColor) * 128 + quint32(f.DiagonalFlags) * 16384);
    SetCardinal(d, 14,
                c7(f.TopColor) + c7(f.BottomColor) * 128 + quint32((f.DiagonalColor + 7) & 0x7F) * 16384
                    + quint32(f.DiagonalStyle) * (1u << 21) + quint32(f.FillPattern - 1) * (1u << 26));
    SetWord(d, 18, quint32(((f.PatternColor + 7) & 0x7F) + (((f.PatternBgColor + 7) * 128) & 0x3FFF)));
    return std::make_unique<TXFRecord>(rid::Xf, d);
}

int TXFRecord::GetFontIndex() const { return GetWord(Data, 0); }

static int back(int v) { return v > 7 ? v - 7 : 1; }

TWbFormat TXFRecord::GetFormat(const TFontRecordList &fonts, const TFormatRecordList &formats) const
{
    TWbFormat f;
    int fi = GetFontIndex();
    if (fi > 3) --fi;
    if (fi >= 0 && fi < fonts.Count()) f.Font = fonts.GetItems(fi)->GetFlxFont();
    else if (fonts.Count()) f.Font = fonts.GetItems(0)->GetFlxFont();
    const int borders = GetWord(Data, 10), colors = GetWord(Data, 12);
    const quint32 c14 = GetCardinal(Data, 14);
    const int c18 = GetWord(Data, 18);
    f.LeftStyle = borders & 15;
    f.RightStyle = (borders >> 4) & 15;
    f.TopStyle = (borders >> 8) & 15;
    f.BottomStyle = (borders >> 12) & 15;
    f.LeftColor = back(colors & 0x7F);
    f.RightColor = back((colors >> 7) & 0x7F);
    f.DiagonalFlags = quint8((colors >> 14) & 3);
    f.TopColor = back(int(c14 & 0x7F));
    f.BottomColor = back(int((c14 >> 7) & 0x7F));
    f.DiagonalColor = back(int((c14 >> 14) & 0x7F));
    f.DiagonalStyle = int((c14 >> 21) & 15);
    f.FillPattern = int((c14 >> 26) & 63) + 1;
    f.PatternColor = (c18 & 0x7F) - 7;
    f.PatternBgColor = ((c18 >> 7) & 0x7F) - 7;
    f.NumberFormat = formats.GetFormat(GetWord(Data, 2));
    const int align = GetWord(Data, 6), ind = GetWord(Data, 8), prot = GetWord(Data, 4);
    f.HAlign = quint8(align & 7);
    f.Wrap = align & 8;
    f.VAlign = quint8((align >> 4) & 7);
    f.Rotation = quint8(align >> 8);
    f.Shrink = ind & 16;
    f.Indent = quint8(ind & 15);
    f.Locked = prot & 1;
    f.Hidden = prot & 2;
    f.Parent = prot & 0xFFF0;
    return f;
}

int TXFRecordList::FindSame(const TXFRecord &xf) const
{
    for (qsizetype i = 0; i < Count(); ++i)
        if ((*this)[i]->Data == xf.Data) return int(i);
    return -1;
}

static const quint32 kDefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Colours are stored red in the low byte.
static quint32 toStored(quint32 rrggbb)
{
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

quint32 GetDefaultColor(int entry)
{
    if (entry < 0 || entry > 55) raiseIndex(entry, QStringLiteral("Palette index"), 0, 55);
    return toStored(kDefaultPalette[entry]);
}

std::unique_ptr<TPaletteRecord> TPaletteRecord::CreateDefault()
{
    QByteArray d(2 + 56 * 4, '\0');
    SetWord(d, 0, 56);
    for (int i = 0; i < 56; ++i) SetCardinal(d, 2 + 4 * i, GetDefaultColor(i));
    return std::make_unique<TPaletteRecord>(rid::Palette, d);
}

int TPaletteRecord::GetCount() const { return GetWord(Data, 0); }

quint32 TPaletteRecord::GetColor(int entry) const
{
    if (entry < 0 || entry >= GetCount()) raiseIndex(entry, QStringLiteral("Palette Color Index"), 0, GetCount() - 1);
    return GetCardinal(Data, 2 + 4 * entry);
}

void TPaletteRecord::SetColor(int entry, quint32 rgb)
{
    if (entry < 0 || entry >= GetCount()) raise(msg::TooManyEntries, entry, GetCount() - 1);
    SetCardinal(Data, 2 + 4 * entry, rgb);
}

} // namespace xls
