// Records of the empty workbook and the empty worksheet.
#include "spreadsheet/book/EmptyWorkbook.h"
#include "spreadsheet/records/BaseRecord.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/storage/CompoundFile.h"
#include <initializer_list>

namespace xls {

namespace {
struct Builder {
    TStreamWriter w;
    void rec(quint16 id, const QByteArray &data)
    {
        w.writeHeader(id, quint16(data.size()));
        w.write(data);
    }
    void words(quint16 id, std::initializer_list<quint16> values)
    {
        QByteArray d;
        for (quint16 v : values) {
            d.append(char(v & 0xFF));
            d.append(char(v >> 8));
        }
        rec(id, d);
    }
};

QByteArray hexBytes(const char *h) { return QByteArray::fromHex(h); }

QByteArray bof(quint16 type)
{
    QByteArray d(16, '\0');
    SetWord(d, 0, 0x0600);
    SetWord(d, 2, type);
    SetWord(d, 4, 0x1338);
    SetWord(d, 6, 0x07CD);
    SetCardinal(d, 8, 0x0000C0C1);
    SetCardinal(d, 12, 0x00000306);
    return d;
}

QByteArray string16(const QString &s)
{
    QByteArray d(3 + s.size(), '\0');
    SetWord(d, 0, quint32(s.size()));
    WideToCompressedBytes(s, d.data(), 3);
    return d;
}

QByteArray doubleBytes(double v)
{
    QByteArray d(8, '\0');
    SetDouble(d, 0, v);
    return d;
}
} // namespace

QByteArray EmptyWorksheetStream(bool withIndex)
{
    Builder b;
    b.rec(0x0809, bof(0x0010));
    if (withIndex) b.rec(0x020B, QByteArray(16, '\0'));
    b.words(0x000D, {1});
    b.words(0x000C, {100});
    b.words(0x000F, {1});
    b.words(0x0011, {0});
    b.rec(0x0010, doubleBytes(0.001));
    b.words(0x005F, {1});
    b.words(0x002A, {0});
    b.words(0x002B, {0});
    b.words(0x0082, {1});
    b.words(0x0080, {0, 0, 0, 0});
    b.words(0x0225, {0, 255});
    b.words(0x0081, {0x04C1});
    b.rec(0x0014, {});
    b.rec(0x0015, {});
    b.words(0x0083, {0});
    b.words(0x0084, {0});
    QByteArray setup(34, '\0');
    SetWord(setup, 2, 255);
    SetWord(setup, 4, 1);
    SetWord(setup, 6, 1);
    SetWord(setup, 8, 1);
    SetWord(setup, 10, 0x0004);
    SetDouble(setup, 16, 0.5);
    SetDouble(setup, 24, 0.5);
    b.rec(0x00A1, setup);
    b.words(0x0055, {8});
    b.rec(0x0200, QByteArray(14, '\0'));
    b.words(0x023E, {0x00B6, 0, 0, 0x40, 0, 0, 0, 0, 0});
    b.rec(0x001D, hexBytes("030000000000000100000000000000"));
    b.rec(0x00EF, hexBytes("000037000000"));
    b.rec(0x000A, {});
    return b.w.take();
}

QByteArray EmptyWorkbookStream()
{
    Builder b;
    b.rec(0x0809, bof(0x0005));
    b.words(0x00E1, {0x04B0});
    b.words(0x00C1, {0});
    b.rec(0x00E2, {});
    QByteArray access = string16(QStringLiteral("Birlova"));
    access.append(QByteArray(112 - access.size(), ' '));
    b.rec(0x005C, access);
    b.words(0x0042, {1200});
    b.words(0x0161, {0});
    b.rec(0x01C0, {});
    b.words(0x013D, {1});
    b.words(0x009C, {14});
    b.words(0x0019, {0});
    b.words(0x0012, {0});
    b.words(0x0013, {0});
    b.words(0x01AF, {0});
    b.words(0x01BC, {0});
    b.words(0x003D, {360, 270, 14940, 9150, 0x0038, 0, 0, 1, 600});
    b.words(0x0040, {0});
    b.words(0x008D, {0});
    b.words(0x0022, {0});
    b.words(0x000E, {1});
    b.words(0x01B7, {0});
    b.words(0x00DA, {0});
    for (int i = 0; i < 4; ++i) {
        QByteArray font(14, '\0');
        SetWord(font, 0, 200);
        SetWord(font, 4, 0x7FFF);
        SetWord(font, 6, 400);
        font.append(char(5));
        font.append(char(0));
        font.append("Arial");
        b.rec(0x0031, font);
    }
    const struct {
        quint16 index;
        const char *text;
    } formats[] = {
        {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
        {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
        {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
        {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
        {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
        {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
        {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
        {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    };
    for (const auto &f : formats) {
        QByteArray d(2, '\0');
        SetWord(d, 0, f.index);
        d.append(string16(QString::fromLatin1(f.text)));
        b.rec(0x041E, d);
    }
    // Style formats 0..14, the default cell format 15, the built-in styles' 16..20.
    for (int i = 0; i < 21; ++i) {
        QByteArray xf = hexBytes("00000000F5FF200000000000000000000000C020");
        if (i > 0 && i < 15) {
            SetWord(xf, 0, i <= 2 ? 1 : (i <= 4 ? 2 : 0));
            xf[9] = char(0xF4);
        } else if (i == 15) {
            SetWord(xf, 4, 0x0001);
        } else if (i > 15) {
            static const quint16 fmt[] = {0x2B, 0x29, 0x2C, 0x2A, 0x09};
            SetWord(xf, 0, 1);
            SetWord(xf, 2, fmt[i - 16]);
            xf[9] = char(0xF8);
        }
        b.rec(0x00E0, xf);
    }
    for (const char *style : {"108003FF", "118006FF", "128004FF", "138007FF", "008000FF", "148005FF"})
        b.rec(0x0293, hexBytes(style));
    b.words(0x0160, {0});
    QByteArray sheet(6, '\0');
    sheet.append(char(6));
    sheet.append(char(0));
    sheet.append("Sheet1");
    b.rec(0x0085, sheet);
    b.words(0x008C, {1, 598});
    b.rec(0x01C1, hexBytes("C101000080380100"));
    b.rec(0x00FC, QByteArray(8, '\0'));
    b.words(0x00FF, {8});
    b.rec(0x0863, hexBytes("630800000000000000000000150000000000000000"));
    b.rec(0x000A, {});
    // The sheet's offset in its BOUNDSHEET is where the globals end.
    QByteArray globals = b.w.take();
    const qsizetype at = globals.indexOf(QByteArray("\x85\x00\x0E\x00", 4));
    SetCardinal(globals, at + 4, quint32(globals.size()));
    return globals + EmptyWorksheetStream(true);
}

// A property set stream with one empty section.
static QByteArray emptyPropertySet(const char *fmtid)
{
    QByteArray d(4096, '\0');
    SetWord(d, 0, 0xFFFE);
    SetCardinal(d, 4, 0x00020A00);
    SetCardinal(d, 24, 1);
    const QByteArray id = QByteArray::fromHex(fmtid);
    memcpy(d.data() + 28, id.constData(), 16);
    SetCardinal(d, 44, 48);
    SetCardinal(d, 48, 8);
    return d;
}

QByteArray EmptyWorkbookFile()
{
    TCompoundFile f;
    f.RootClsid = QByteArray::fromHex("2008020000000000C000000000000046");
    QByteArray wb = EmptyWorkbookStream();
    wb.append(QByteArray(4096 - wb.size() % 4096, '\0'));
    f.Children.push_back({QStringLiteral("Workbook"), false, wb, {}});
    f.Children.push_back({QString(QChar(5)) + QStringLiteral("SummaryInformation"),
                          false,
                          emptyPropertySet("E0859FF2F94F6810AB9108002B27B3D9"),
                          {}});
    f.Children.push_back({QString(QChar(5)) + QStringLiteral("DocumentSummaryInformation"),
                          false,
                          emptyPropertySet("02D5CDD59C2E1B10939708002B2CF9AE"),
                          {}});
    return WriteCompoundFile(f);
}

} // namespace xls
