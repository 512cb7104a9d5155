// The TrueType font objects of the PDF: a font dictionary with widths and
// an encoding, and a font descriptor, from the installed face. Widths,
// bounding box, ascent and descent are in thousandths of the em, as PDF
// requires. The font program itself is not embedded.
#include "platform/canvas/TrueTypeFontInfo.h"
#include "reporting/export/PdfGlyphNames.h"
#include "reporting/export/PdfText.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/page/RepError.h"

namespace rep {

QString TRepPDFDocumentFilter::BuildEncoding(int charset)
{
    QString chars;
    if (!CodePageCharacters(charset, chars))
        return QStringLiteral(" <</Type/Encoding /BaseEncoding /WinAnsiEncoding>>");
    QString s = QStringLiteral(" <</Type/Encoding /Differences [ 2 ");
    for (int c = 2; c < 256; ++c) s += QLatin1Char('/') + GlyphNameFor(chars[c].unicode());
    return s + QStringLiteral("]>>");
}

QList<QByteArray> TRepPDFDocumentFilter::TrueTypeFontLines(int k, int n)
{
    const QStringList key = m_fontKeys.at(k).split(QLatin1Char('\t'));
    const QString name = key.value(0), style = key.value(1), psName = key.value(3);
    const int charset = key.value(2).toInt();
    QString chars;
    if (!CodePageCharacters(charset, chars))
        for (int c = 0; c < 256; ++c) chars += QChar(c);
    QVector<QChar> list(chars.begin(), chars.end());
    const canvas::TrueTypeFontInfo info =
        canvas::TrueTypeFontInfo::load(name, style.contains(QLatin1Char('B')), style.contains(QLatin1Char('I')), list);
    if (!info.valid) throw ERepError(QStringLiteral("GetFontData error"));
    if (info.widths.size() != 256)
        throw std::range_error(QStringLiteral("Font widths for \"%1\" not obtainable (%2)")
                                   .arg(name, QStringLiteral("no widths"))
                                   .toStdString());
    int flags = 34;
    switch (info.familyClass) {
    case 0: flags = 4; break;
    case 8: flags = 32; break;
    case 10: flags = 40; break;
    case 12: flags = 4; break;
    }
    // A face without an OS/2 table is a plain non-symbolic font.
    if (!info.hasOs2) flags = 32;
    QList<QByteArray> out;
    auto add = [&](const QString &l) { out << l.toLatin1(); };
    add(QString::asprintf("%d 0 obj", n));
    add(QStringLiteral("<<"));
    add(QStringLiteral("/Type /Font"));
    add(QStringLiteral("/Subtype /TrueType"));
    add(QString::asprintf("/Name /F%02d", k));
    add(QStringLiteral("/BaseFont /") + psName);
    add(QStringLiteral("/FirstChar 0"));
    add(QStringLiteral("/LastChar 255"));
    add(QStringLiteral("/Widths [ "));
    QString widths;
    for (int w : info.widths) widths += QString::number(w) + QLatin1Char(' ');
    add(widths + QStringLiteral(" ]"));
    add(QStringLiteral("/Encoding ") + BuildEncoding(charset));
    add(QString::asprintf("/FontDescriptor %d 0 R", n + 1));
    add(QStringLiteral(">>"));
    add(QStringLiteral("endobj"));
    out << QByteArray(); // object boundary
    add(QString::asprintf("%d 0 obj", n + 1));
    add(QStringLiteral("<<"));
    add(QStringLiteral("/Type /FontDescriptor"));
    add(QString::asprintf("/Ascent %d", info.ascent));
    add(QString::asprintf("/Descent %d", info.descent));
    add(QString::asprintf("/Flags %d", flags));
    add(QString::asprintf("/FontBBox [ %d %d %d %d ]", info.bbox[0], info.bbox[1], info.bbox[2], info.bbox[3]));
    add(QString::asprintf("/FontName /F%02d", k));
    add(QString::asprintf("/ItalicAngle %d", info.italicAngle));
    add(QStringLiteral(">>"));
    add(QStringLiteral("endobj"));
    return out;
}

void TRepPDFDocumentFilter::WriteTrueTypeFont(int k)
{
    const QList<QByteArray> lines = TrueTypeFontLines(k, m_currentObject);
    for (const QByteArray &l : lines) {
        if (l.isEmpty()) RecordObjectOffset();
        else writeLine(l);
    }
    RecordObjectOffset();
    m_currentObject += 2;
}

} // namespace rep
