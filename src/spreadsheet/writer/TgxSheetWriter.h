// TgxSheetWriter: writes a one-sheet spreadsheet file (BIFF2 cell records
// under a BIFF2..BIFF5 BOF) record by record into memory, saved at the end.
// Each distinct set of cell attributes gets a BIFF2 XF record, written when
// first used, and the cells name it, so that readers which ignore the
// explicit attribute bytes (LibreOffice) still show fonts and borders.
#pragma once
#include "spreadsheet/writer/SheetWriterTypes.h"
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class TgxSheetWriter : public QObject {
public:
    explicit TgxSheetWriter(QObject *owner = nullptr);

    // Starts the image again: BOF, CODEPAGE and DIMENSIONS; fonts forgotten.
    virtual void New();
    // Writes EOF; a later record starts a new image.
    virtual void Close();
    // Writes the image as it stands to FileName, whole; throws
    // platform::PlatformError naming the file and the reason on failure.
    void SaveToFile() const;

    // At most four fonts; a fifth (or a null one) writes nothing.
    void AddFont(const TgxFont *font);
    void AddFont(const QFont &font);

    void SetHeader(const char *text);
    void SetFooter(const char *text);
    void SetHeaderText(const QString &text);
    void SetFooterText(const QString &text);
    void SetColumnWidth(int column, int widthChars);
    void SetColumnRangeWidth(int firstColumn, int lastColumn, int widthChars);
    void SetLeftMargin(double inches);
    void SetRightMargin(double inches);
    void SetTopMargin(double inches);
    void SetBottomMargin(double inches);
    void SetProtection(bool on);

    // Writing at a row past the sheet's last row throws std::out_of_range.
    void WriteBlank(int row, int column);
    void WriteNumber(int row, int column, double value);
    void WriteLabel(int row, int column, const char *text);
    void WriteText(int row, int column, const QString &text);

    void WriteBlankAtCursor();
    // Whole numbers in 0..65535 as INTEGER, any other as NUMBER.
    void WriteIntegerAtCursor(qint64 value);
    void WriteNumberAtCursor(double value);
    void WriteLabelAtCursor(const char *text);
    void WriteTextAtCursor(const QString &text);
    void WriteBooleanAtCursor(bool value);
    void WriteBoolErrAtCursor(int kind);
    // A cell at the cursor chosen by the value's type.
    void WriteValue(const QVariant &value);

    // Properties.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &name);
    TgxBIFFVersion BIFF() const { return m_biff; }
    void SetBIFF(TgxBIFFVersion v);
    int Row() const { return m_row; }
    void SetRow(int row);
    int Column() const { return m_column; }
    void SetColumn(int column);
    int ActiveFont() const { return m_activeFont; }
    void SetActiveFont(int index);
    QString Version() const;
    void SetVersion(const QString &) {}

    TgxMoveAfterEnter MoveAfterEnter = maRight;
    bool Shading = false;
    TgxExcelBorderSet Borders = 0;
    TgxExcelAlignment Alignment = eaGeneral;
    bool Hidden = false;
    bool Locked = true;

    // The image built so far.
    const QByteArray &Image() const { return m_stream; }
    int FontCount() const { return m_fontCount; }

private:
    void header(quint16 id, quint16 length);
    void u8(quint8 v) { m_stream.append(char(v)); }
    void u16(quint16 v);
    void f64(double v);
    void textRecord(quint16 id, QByteArray bytes);
    void cellPrefix(quint16 id, quint16 valueLength);
    void moveCursor();
    void marginRecord(quint16 id, double inches);
    void checkRow(int row) const;
    // Attributes packed as protection byte << 16 | font byte << 8 | the
    // alignment, borders and shading byte, as in the cell prefix.
    void writeXf(quint32 attributes);
    int xfIndex(quint32 attributes);
    static constexpr quint32 kDefaultAttributes = 0x40 << 16; // locked

    enum State : quint8 { None, Open, Closed };

    QByteArray m_stream;
    TgxBIFFVersion m_biff = bvBIFF5;
    State m_state = None;
    quint16 m_firstRow = 0, m_lastRow = 65535, m_firstColumn = 0, m_lastColumn = 256;
    QString m_fileName;
    int m_row = 1;
    int m_column = 1;
    int m_fontCount = 0;
    int m_activeFont = 0;
    int m_version = 0x0118;
    QList<quint32> m_xfs; // XF index -> attributes, as written
};
