// TgxSheetWriter: record layouts, cursor moves and the value dispatch of
// the simple sheet writer.
#include "spreadsheet/writer/TgxSheetWriter.h"
#include "platform/Cp1250.h"
#include "platform/WholeFile.h"
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace {
constexpr quint16 kBof2 = 0x0009, kBof3 = 0x0209, kBof4 = 0x0409, kBof5 = 0x0809;
constexpr quint16 kDim2 = 0x0000, kDim = 0x0200;
constexpr quint16 kBlank = 0x0001, kInteger = 0x0002, kNumber = 0x0003, kLabel = 0x0004, kBoolErr = 0x0005,
                  kEof = 0x000A, kProtect = 0x0012, kHeader = 0x0014, kFooter = 0x0015, kColWidth = 0x0024,
                  kLeftMargin = 0x0026, kRightMargin = 0x0027, kTopMargin = 0x0028, kBottomMargin = 0x0029,
                  kFont = 0x0031, kCodePage = 0x0042, kFormat2 = 0x001E, kXf2 = 0x0043, kIxfe = 0x0044;
// Cell attribute byte 0 carries the XF index in bits 0-5; 63 means "see
// the IXFE record just before the cell".
constexpr int kIxfeSlot = 63;
constexpr quint16 kWindows1250 = 1250;

// Text up to its first zero byte, cut to 255 bytes.
QByteArray cutText(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    if (bytes.size() > 255) bytes.truncate(255);
    return bytes;
}
} // namespace

TgxSheetWriter::TgxSheetWriter(QObject *owner) : QObject(owner) { New(); }

void TgxSheetWriter::u16(quint16 v)
{
    m_stream.append(char(v & 0xFF));
    m_stream.append(char(v >> 8));
}

void TgxSheetWriter::f64(double v)
{
    char b[8];
    std::memcpy(b, &v, 8); // the build targets are little-endian
    m_stream.append(b, 8);
}

void TgxSheetWriter::New()
{
    m_state = Open;
    m_fontCount = 0;
    m_stream.clear();
    if (m_biff == bvBIFF2) {
        u16(kBof2);
        u16(4);
        u16(0x0200);
        u16(0x0010);
    } else {
        u16(m_biff == bvBIFF3 ? kBof3 : m_biff == bvBIFF4 ? kBof4 : kBof5);
        u16(6);
        u16(0x0200);
        u16(0x0010);
        u16(0);
    }
    // The code page right after the BOF, so that readers take the 8-bit
    // texts as Windows-1250 rather than guessing.
    u16(kCodePage);
    u16(2);
    u16(kWindows1250);
    if (m_biff == bvBIFF2) {
        u16(kDim2);
        u16(8);
    } else {
        u16(kDim);
        u16(10);
    }
    u16(m_firstRow);
    u16(m_lastRow);
    u16(m_firstColumn);
    u16(m_lastColumn);
    if (m_biff != bvBIFF2) u16(0);
    // LibreOffice takes a cell's fonts, borders, alignment and shading only
    // from XF records (it ignores the explicit attribute bytes of a file
    // without them), so number format 0 and XF 0, the default attributes,
    // come before any cell; other combinations get their XF when first used.
    static const char kGeneral[] = "General";
    u16(kFormat2);
    u16(quint16(sizeof kGeneral));
    u8(quint8(sizeof kGeneral - 1));
    m_stream.append(kGeneral, sizeof kGeneral - 1);
    m_xfs.clear();
    writeXf(kDefaultAttributes);
}

void TgxSheetWriter::writeXf(quint32 attributes)
{
    // BIFF2 XF: font index, reserved, format and protection, alignment,
    // borders and shading.
    u16(kXf2);
    u16(4);
    u8(quint8((attributes >> 14) & 3));
    u8(0);
    u8(quint8((attributes >> 16) & 0xC0));
    u8(quint8(attributes));
    m_xfs.push_back(attributes);
}

int TgxSheetWriter::xfIndex(quint32 attributes)
{
    const int found = int(m_xfs.indexOf(attributes));
    if (found >= 0) return found;
    writeXf(attributes);
    return int(m_xfs.size()) - 1;
}

void TgxSheetWriter::Close()
{
    header(kEof, 0);
    m_state = Closed;
}

void TgxSheetWriter::SaveToFile() const
{
    if (m_fileName.isEmpty()) throw std::runtime_error("no file name to save the sheet to");
    platform::writeWholeFileOrThrow(m_fileName, m_stream);
}

void TgxSheetWriter::header(quint16 id, quint16 length)
{
    if (m_state == Closed) New();
    u16(id);
    u16(length);
}

void TgxSheetWriter::textRecord(quint16 id, QByteArray bytes)
{
    bytes = cutText(std::move(bytes));
    header(id, quint16(1 + bytes.size()));
    u8(quint8(bytes.size()));
    m_stream.append(bytes);
}

void TgxSheetWriter::AddFont(const TgxFont *font)
{
    if (!font || m_fontCount >= 4) return;
    ++m_fontCount;
    const QByteArray name = cutText(cp1250::encode(font->name));
    header(kFont, quint16(5 + name.size()));
    u16(quint16(qRound(font->size * 20)));
    u16(quint16((font->bold ? 1 : 0) | (font->italic ? 2 : 0) | (font->underline ? 4 : 0) | (font->strikeOut ? 8 : 0)));
    u8(quint8(name.size()));
    m_stream.append(name);
}

void TgxSheetWriter::AddFont(const QFont &font)
{
    TgxFont f;
    f.name = font.family();
    f.size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    AddFont(&f);
}

void TgxSheetWriter::SetHeader(const char *text) { textRecord(kHeader, QByteArray(text ? text : "")); }
void TgxSheetWriter::SetFooter(const char *text) { textRecord(kFooter, QByteArray(text ? text : "")); }
void TgxSheetWriter::SetHeaderText(const QString &text) { textRecord(kHeader, cp1250::encode(text)); }
void TgxSheetWriter::SetFooterText(const QString &text) { textRecord(kFooter, cp1250::encode(text)); }

void TgxSheetWriter::SetColumnWidth(int column, int widthChars) { SetColumnRangeWidth(column, column, widthChars); }

void TgxSheetWriter::SetColumnRangeWidth(int firstColumn, int lastColumn, int widthChars)
{
    header(kColWidth, 4);
    u8(quint8(firstColumn - 1));
    u8(quint8(lastColumn - 1));
    u16(quint16(widthChars * 256));
}

void TgxSheetWriter::marginRecord(quint16 id, double inches)
{
    header(id, 8);
    f64(inches);
}

void TgxSheetWriter::SetLeftMargin(double inches) { marginRecord(kLeftMargin, inches); }
void TgxSheetWriter::SetRightMargin(double inches) { marginRecord(kRightMargin, inches); }
void TgxSheetWriter::SetTopMargin(double inches) { marginRecord(kTopMargin, inches); }
void TgxSheetWriter::SetBottomMargin(double inches) { marginRecord(kBottomMargin, inches); }

void TgxSheetWriter::SetProtection(bool on)
{
    header(kProtect, 2);
    u16(on ? 1 : 0);
}

void TgxSheetWriter::cellPrefix(quint16 id, quint16 valueLength)
{
    if (m_state == Closed) New();
    const quint8 protection = quint8((Hidden ? 0x80 : 0) | (Locked ? 0x40 : 0));
    const quint8 font = m_activeFont >= 1 && m_activeFont <= 3 ? quint8(m_activeFont << 6) : 0;
    static const quint8 kAlign[] = {0, 1, 3, 2, 4, 7}; // by TgxExcelAlignment
    quint8 b = kAlign[Alignment];
    if (Shading) b |= 0x80;
    if (Borders & ebLeft) b |= 0x08;
    if (Borders & ebRight) b |= 0x10;
    if (Borders & ebTop) b |= 0x20;
    if (Borders & ebBottom) b |= 0x40;
    int xf = xfIndex(quint32(protection) << 16 | quint32(font) << 8 | b);
    if (xf >= kIxfeSlot) {
        u16(kIxfe);
        u16(2);
        u16(quint16(xf));
        xf = kIxfeSlot;
    }
    header(id, quint16(7 + valueLength));
    u16(quint16(m_row - 1));
    u16(quint16(m_column - 1));
    u8(quint8(protection | xf));
    u8(font);
    u8(b);
    moveCursor();
}

void TgxSheetWriter::moveCursor()
{
    const int lastRow = m_lastRow, lastCol = m_lastColumn;
    switch (MoveAfterEnter) {
    case maNone: break;
    case maRight:
        if (m_column < lastCol) ++m_column;
        else if (m_row < lastRow) {
            m_column = 1;
            ++m_row;
        }
        break;
    case maLeft:
        if (m_column > 1) --m_column;
        else if (m_row > 1) {
            m_column = lastCol;
            --m_row;
        }
        break;
    case maDown:
        if (m_row < lastRow) ++m_row;
        else if (m_column < lastCol) {
            m_row = 1;
            ++m_column;
        }
        break;
    case maUp:
        if (m_row > 1) --m_row;
        else if (m_column > 1) {
            m_row = lastRow;
            --m_column;
        }
        break;
    }
}

void TgxSheetWriter::WriteBlank(int row, int column)
{
    checkRow(row);
    SetRow(row);
    SetColumn(column);
    WriteBlankAtCursor();
}

void TgxSheetWriter::WriteNumber(int row, int column, double value)
{
    checkRow(row);
    SetRow(row);
    SetColumn(column);
    WriteNumberAtCursor(value);
}

void TgxSheetWriter::WriteLabel(int row, int column, const char *text)
{
    checkRow(row);
    SetRow(row);
    SetColumn(column);
    WriteLabelAtCursor(text);
}

void TgxSheetWriter::WriteText(int row, int column, const QString &text)
{
    checkRow(row);
    SetRow(row);
    SetColumn(column);
    WriteTextAtCursor(text);
}

void TgxSheetWriter::WriteBlankAtCursor() { cellPrefix(kBlank, 0); }

void TgxSheetWriter::WriteIntegerAtCursor(qint64 value)
{
    // INTEGER holds an unsigned 16-bit value; anything else would lose its
    // high bits, so it goes as a NUMBER.
    if (value < 0 || value > 65535) {
        WriteNumberAtCursor(double(value));
        return;
    }
    cellPrefix(kInteger, 2);
    u16(quint16(value));
}

void TgxSheetWriter::WriteNumberAtCursor(double value)
{
    cellPrefix(kNumber, 8);
    f64(value);
}

void TgxSheetWriter::WriteLabelAtCursor(const char *text)
{
    const QByteArray bytes = cutText(QByteArray(text ? text : ""));
    cellPrefix(kLabel, quint16(1 + bytes.size()));
    u8(quint8(bytes.size()));
    m_stream.append(bytes);
}

void TgxSheetWriter::WriteTextAtCursor(const QString &text)
{
    const QByteArray bytes = cutText(cp1250::encode(text));
    cellPrefix(kLabel, quint16(1 + bytes.size()));
    u8(quint8(bytes.size()));
    m_stream.append(bytes);
}

void TgxSheetWriter::WriteBooleanAtCursor(bool value) { WriteBoolErrAtCursor(value ? beTrue : beFalse); }

void TgxSheetWriter::WriteBoolErrAtCursor(int kind)
{
    static const quint8 kValue[] = {1, 0, 0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    if (kind < 0 || kind > 8) kind = beNA;
    cellPrefix(kBoolErr, 2);
    u8(kValue[kind]);
    u8(kind >= 2 ? 1 : 0);
}

void TgxSheetWriter::WriteValue(const QVariant &value)
{
    if (!value.isValid()) {
        WriteBlankAtCursor();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Nullptr: WriteBoolErrAtCursor(beNull); return;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong: WriteIntegerAtCursor(value.toLongLong()); return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            WriteNumberAtCursor(double(value.toULongLong()));
        else WriteIntegerAtCursor(value.toLongLong());
        return;
    case QMetaType::Float:
    case QMetaType::Double: WriteNumberAtCursor(value.toDouble()); return;
    case QMetaType::QDate: WriteTextAtCursor(value.toDate().toString(QStringLiteral("dd.MM.yyyy"))); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0)) WriteTextAtCursor(dt.date().toString(QStringLiteral("dd.MM.yyyy")));
        else WriteTextAtCursor(dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        return;
    }
    case QMetaType::QString:
    case QMetaType::QChar: WriteTextAtCursor(value.toString()); return;
    case QMetaType::QByteArray: WriteLabelAtCursor(value.toByteArray().constData()); return;
    case QMetaType::Bool: WriteBooleanAtCursor(value.toBool()); return;
    case QMetaType::QVariant: WriteBoolErrAtCursor(beValue); return;
    default:
        // Lists, maps and other compound values have no cell.
        return;
    }
}

void TgxSheetWriter::SetFileName(const QString &name)
{
    if (name == m_fileName) return;
    QString n = name;
    const QFileInfo fi(name);
    const QString suffix = fi.fileName().contains('.') ? fi.suffix() : QString();
    if (suffix.compare(QStringLiteral("XLS"), Qt::CaseInsensitive) != 0) {
        if (!suffix.isEmpty() || n.endsWith('.')) n.chop(suffix.size() + 1);
        n += QStringLiteral(".XLS");
    }
    m_fileName = n;
}

void TgxSheetWriter::SetBIFF(TgxBIFFVersion v)
{
    if (v == m_biff) return;
    m_biff = v;
    New();
}

void TgxSheetWriter::checkRow(int row) const
{
    // A row past the sheet would land on the cursor's row instead.
    if (row > m_lastRow)
        throw std::out_of_range("Row " + std::to_string(row) + " is past the last row of the sheet ("
                                + std::to_string(m_lastRow) + ")");
}

void TgxSheetWriter::SetRow(int row)
{
    if (row == 0 || row < 0 || row > m_lastRow) return;
    m_row = row;
}

void TgxSheetWriter::SetColumn(int column)
{
    if (column <= 0 || column > m_lastColumn) return;
    m_column = column;
}

void TgxSheetWriter::SetActiveFont(int index)
{
    if (index < 0 || index > m_fontCount) return;
    m_activeFont = index;
}

QString TgxSheetWriter::Version() const { return QStringLiteral("%1.%2").arg(m_version >> 8).arg(m_version & 0xFF); }
