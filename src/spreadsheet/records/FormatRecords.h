// Cell formats, fonts, number formats and the palette: the XF, FONT,
// FORMAT and PALETTE records, their lists, and the descriptions through
// which the facade reads and adds formats.
#pragma once
#include "spreadsheet/records/BaseRecord.h"
#include <QString>

namespace xls {

struct TWbFont {
    QString Name = QStringLiteral("Arial");
    int Size20 = 200;   // twentieths of a point
    int ColorIndex = 0; // BIFF colour index - 7
    int Style = 0;      // bits: 0 bold, 1 italic, 2 strikeout, 3 superscript, 4 subscript
    int Underline = 0;  // 0 none, 1 single, 2 double, 3 single acc., 4 double acc.
    quint8 Family = 0;
    quint8 CharSet = 0;
    bool operator==(const TWbFont &) const = default;
};
enum TWbFontStyle { fsBold = 1, fsItalic = 2, fsStrikeOut = 4, fsSuperscript = 8, fsSubscript = 16 };

struct TWbFormat {
    TWbFont Font;
    int LeftStyle = 0, LeftColor = 0, RightStyle = 0, RightColor = 0;
    int TopStyle = 0, TopColor = 0, BottomStyle = 0, BottomColor = 0;
    int DiagonalStyle = 0, DiagonalColor = 0;
    quint8 DiagonalFlags = 0;
    QString NumberFormat;
    int FillPattern = 1, PatternColor = 0, PatternBgColor = 0;
    quint8 HAlign = 0, VAlign = 0;
    bool Locked = true, Hidden = false;
    int Parent = 0;
    bool Wrap = false, Shrink = false;
    quint8 Rotation = 0, Indent = 0;
    bool operator==(const TWbFormat &) const = default;
};

class TFontRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TFontRecord)
    static std::unique_ptr<TFontRecord> CreateFromFlxFont(const TWbFont &f);
    TWbFont GetFlxFont() const;
};

class TFormatRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TFormatRecord)
    static std::unique_ptr<TFormatRecord> CreateFromText(int index, const QString &text);
    int GetFormatIndex() const;
    QString GetText() const;
};

class TFontRecordList : public TBaseRecordList {
public:
    TFontRecord *GetItems(qsizetype i) const { return static_cast<TFontRecord *>((*this)[i]); }
    // BIFF font index (4 is skipped) of an equal font, appended when missing.
    int AddFont(const TWbFont &f);
};

class TFormatRecordList : public TBaseRecordList {
public:
    int AddFormat(const QString &text);
    QString GetFormat(int index) const;
};

// The built-in number format texts 0..49 (14 and 22 as day-first dates).
QString GetBuiltInFormat(int index);

class TXFRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TXFRecord)
    static std::unique_ptr<TXFRecord> CreateFromFormat(const TWbFormat &f, TFontRecordList &fonts,
                                                       TFormatRecordList &formats);
    TWbFormat GetFormat(const TFontRecordList &fonts, const TFormatRecordList &formats) const;
    int GetFontIndex() const;
};

class TXFRecordList : public TBaseRecordList {
public:
    TXFRecord *GetItems(qsizetype i) const { return static_cast<TXFRecord *>((*this)[i]); }
    int FindSame(const TXFRecord &xf) const;
};

class TPaletteRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    XLS_RECORD_CLONE(TPaletteRecord)
    static std::unique_ptr<TPaletteRecord> CreateDefault();
    int GetCount() const;
    quint32 GetColor(int entry) const;
    void SetColor(int entry, quint32 rgb);
};
quint32 GetDefaultColor(int entry);

} // namespace xls
