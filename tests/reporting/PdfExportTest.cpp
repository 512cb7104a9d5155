// The PDF export: the writer's lines and font objects from byte examples,
// and whole files checked with qpdf and poppler.
#include "ReportTestSupport.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/PdfText.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/page/RepError.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rep;
using namespace reptest;

namespace {

// The "-" argument sends the extracted text to standard output, so no text file is left behind. A
// failed run is reported with its error output, yet whatever was printed is still returned.
QString pdfText(const QString &file, bool layout = false)
{
    QStringList args;
    if (layout) args << "-layout";
    args << file << "-";
    auto r = testsupport::run("pdftotext", args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out);
}

// Both the zero exit code and the success sentence are required; either one alone does not pass.
void expectQpdfClean(const QString &file)
{
    auto r = testsupport::run("qpdf", {"--check", file});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("No syntax or stream encoding errors")) << r.out.toStdString();
}

struct Built {
    std::unique_ptr<TReport> report;
};

// Stacks one label per caption, 60 units apart and 50 high. The band grows with the list: two
// captions give a height of 220 while the last label ends at 110, so no label reaches past the
// band.
std::unique_ptr<TReport> titleReport(const QStringList &captions)
{
    auto r = std::make_unique<TReport>();
    r->ShowProgress = false;
    auto *b = r->AddNewBand(TRepBandType::rbTitle);
    b->SetHeight(100 + 60 * captions.size());
    int top = 0;
    for (const QString &c : captions) {
        auto *l = b->Add<TRepLabel>();
        l->SetBounds(0, top, 100, 50);
        l->SetCaption(c);
        top += 60;
    }
    return r;
}

} // namespace

TEST(PdfText, ByteExamples)
{
    EXPECT_EQ(RgbText(0, 0, 0), "0.00 0.00 0.00");
    EXPECT_EQ(RgbText(255, 255, 255), "1.00 1.00 1.00");
    EXPECT_EQ(EscapePdfString("a(b)c\\d"), QByteArray("a\\(b\\)c\\\\d"));
    EXPECT_EQ(PostScriptName("Arial Narrow", true, false), "ArialNarrow,Bold");
    // Blanks are dropped at the ends as well as inside the name, and the style follows a comma.
    EXPECT_EQ(PostScriptName(" Times New Roman ", true, true), "TimesNewRoman,BoldItalic");
    TRepFont f;
    f.Style = canvas::Bold;
    // The key joins face, style, charset and PostScript name with tabs. It holds no size, so fonts
    // that differ only in size share a key.
    EXPECT_EQ(FontKey(f), "Arial\tB\t238\tArial,Bold");
    // The curve starts at (10, 20) and ends at (30, 5), with extents 20 and 15. Each control point
    // lies about 0.55 of its extent from an end point: 10 + 11.0 = 21.0 across and 5 + 8.3 = 13.3
    // up.
    EXPECT_EQ(BezierQuarterText(10, 20, 30, 5, 20, 15), "21.0    20.0    30.0    13.3    30.0     5.0 c");
    EXPECT_EQ(CharsetCodePage(238), 1250);
    EXPECT_EQ(CharsetCodePage(0), 1252);
}

TEST(PdfText, CentralEuropeanEncodingNamesTheRomanianLetters)
{
    const QString e = TRepPDFDocumentFilter::BuildEncoding(238);
    ASSERT_TRUE(e.startsWith(" <</Type/Encoding /Differences [ 2 /space/space"));
    ASSERT_TRUE(e.endsWith("]>>"));
    // Cuts off the opening up to the first code and the closing "]>>", leaving just the names. The
    // first name belongs to code 2, so code n sits at index n - 2, and codes 2 to 255 make 254
    // names.
    const QString names = e.mid(e.indexOf("[ 2 ") + 4).chopped(3);
    const QStringList list = names.split('/', Qt::SkipEmptyParts);
    ASSERT_EQ(list.size(), 254);
    EXPECT_EQ(list[186 - 2], "scedilla");
    EXPECT_EQ(list[222 - 2], "Tcommaaccent");
    EXPECT_EQ(list[254 - 2], "tcommaaccent");
    EXPECT_EQ(list['A' - 2], "A");
    EXPECT_EQ(TRepPDFDocumentFilter::BuildEncoding(204), " <</Type/Encoding /BaseEncoding /WinAnsiEncoding>>");
}

TEST(PdfFilter, ItemsBecomeContentLines)
{
    TRepPDFDocumentFilter f("unused.pdf");
    TPDFItemRec text;
    text.kind = TPDFItemRec::Text;
    text.X = 56.7;
    text.Y = 100;
    text.text = "a(b)";
    f.AddItem(text);
    text.font.Size = 12; // another size: the same font number
    f.AddItem(text);
    text.font.Style = canvas::Bold;
    f.AddItem(text);
    // Each text item adds three lines, colour, font and positioned text, even when the colour
    // repeats. The font lines of the three items are therefore at 1, 4 and 7.
    ASSERT_EQ(f.TextLines(0).size(), 9);
    EXPECT_EQ(f.TextLines(0)[0], "0.00 0.00 0.00 rg");
    EXPECT_EQ(f.TextLines(0)[1], "/F00 10 Tf");
    // Coordinates are cut to whole points, not rounded: 56.7 becomes 56 and 741.9 becomes 741.
    EXPECT_EQ(f.TextLines(0)[2], QByteArray(" 1 0 0 1 56 741 Tm (a\\(b\\)) Tj")); // 841.9 - 100
    EXPECT_EQ(f.TextLines(0)[4], "/F00 12 Tf");
    EXPECT_EQ(f.TextLines(0)[7], "/F01 12 Tf");
    TPDFItemRec rect;
    rect.kind = TPDFItemRec::Shape;
    rect.X = 10;
    rect.Y = 20;
    rect.W = 30;
    rect.H = 40;
    rect.penWidth = 1;
    rect.filled = true;
    rect.fillColor = 0xffff0000;
    f.AddItem(rect);
    rect.filled = false;
    f.AddItem(rect);
    rect.shapeCode = 2;
    f.AddItem(rect);
    // Three lines per shape. The PDF origin is at the bottom, so the rectangle's lower edge is
    // 841.9 - 20 - 40 = 781.9, cut to 781. Filled, it sets the fill colour and ends in f;
    // unfilled, it sets the stroke colour and ends in s. Shape code 2 draws a horizontal line at
    // half height, 841.9 - 20 - 20 = 801.9, from x 10 to 10 + 30.
    EXPECT_EQ(f.GraphicLines(0),
              QList<QByteArray>({"1.00 w", "1.00 0.00 0.00 rg", "10 781 30 40 re f", "1.00 w", "0.00 0.00 0.00 RG",
                                 "10 781 30 40 re s", " 1 w", "0.00 0.00 0.00 RG", "10 801 m 40 801 l s"}));
    TPDFItemRec bad;
    // An item whose kind was not set raises an error instead of being skipped.
    EXPECT_THROW(f.WriteItem(bad), ERepError);
}

TEST(PdfWriter, OnePageOneFontFollowsTheObjectPlan)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("one.pdf");
    // The caption mixes the cedilla and the comma-below forms of the Romanian letters on purpose;
    // the text check near the end depends on it.
    auto r = titleReport({"Impozit pe clădiri, taxă şi ţară; ș ț Ș Ț"});
    TRepPDFDocumentFilter filter(file);
    r->ExportToFilter(&filter);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray pdf = in.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-1.3\r\n%\xC5\xAD\x6F\x81\r\n"));
    EXPECT_TRUE(pdf.contains("/Kids [4 0 R]"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595 841]"));
    EXPECT_TRUE(pdf.contains("  /F00 6 0 R \r\n"));
    EXPECT_TRUE(pdf.contains("/ProcSet 9 0 R"));
    // Size counts the free entry 0 as well, so objects 1 to 9 give 10. An added object shifts
    // these numbers and the table checks below.
    EXPECT_TRUE(pdf.contains("/Size 10\r\n/Root 1 0 R\r\n/Info 8 0 R"));
    // Every cross-reference entry points at its object; startxref at xref.
    const int xref = int(pdf.lastIndexOf("xref\r\n0 10"));
    ASSERT_GT(xref, 0);
    // 11 is the length of "startxref" and its line end; the offset starts right after it.
    const int sx = int(pdf.indexOf("startxref\r\n")) + 11;
    EXPECT_EQ(pdf.mid(sx, pdf.indexOf("\r\n", sx) - sx).toInt(), xref);
    for (int n = 1; n <= 9; ++n) {
        // The table header, "xref" and "0 10" with their line ends, takes 12 bytes, and each entry
        // takes exactly 20. Entry 0 comes first, so object n is found at 12 + 20 * n.
        const QByteArray entry = pdf.mid(xref + 12 + 20 * n, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n\r\n")) << n;
        EXPECT_TRUE(pdf.mid(entry.left(10).toInt()).startsWith(QByteArray::number(n) + " 0 obj\r\n")) << n;
    }
    // The font: widths in thousandths of the em, Romanian letters named.
    EXPECT_TRUE(pdf.contains("/BaseFont /Arial\r\n"));
    QRegularExpression widths("/Widths \\[ \\r\\n([0-9 ]+) \\]");
    auto m = widths.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    const QStringList w = m.captured(1).split(' ', Qt::SkipEmptyParts);
    // The widths cover all codes from 0, so a code is its own index here, unlike in the encoding
    // list.
    ASSERT_EQ(w.size(), 256);
    EXPECT_EQ(w['A'].toInt(), 667);
    EXPECT_EQ(w[' '].toInt(), 278);
    EXPECT_EQ(w[0xBA].toInt(), 500); // scedilla as wide as s
    EXPECT_TRUE(pdf.contains("/Ascent 905\r\n"));
    EXPECT_TRUE(pdf.contains("/Descent -212\r\n"));
    EXPECT_TRUE(pdf.contains("/FontBBox [ -544 -303 1302 980 ]\r\n")); // 2048-unit head box in thousandths
    EXPECT_TRUE(pdf.contains("/FontName /F00\r\n"));
    expectQpdfClean(file);
    // Code page 1250 holds just the cedilla forms, so the comma-below letters of the caption come
    // back with cedillas.
    EXPECT_TRUE(pdfText(file).contains(QString("Impozit pe clădiri, taxă şi ţară; ş ţ Ş Ţ")));
    auto fonts = testsupport::run("pdffonts", {file});
    EXPECT_TRUE(fonts.out.contains("Arial")) << fonts.out.toStdString();
    EXPECT_TRUE(fonts.out.contains("TrueType")) << fonts.out.toStdString();
    EXPECT_TRUE(fonts.out.contains("Custom")) << fonts.out.toStdString();
    // In the pdffonts table the column after the encoding tells whether the font is embedded; "no"
    // means the file refers to Arial without carrying it.
    EXPECT_TRUE(QString::fromLatin1(fonts.out).contains(QRegularExpression("Custom\\s+no"))) << fonts.out.toStdString();
}

TEST(PdfWriter, AReportWithoutItemsIsOneEmptyPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("empty.pdf");
    TReport r;
    r.ShowProgress = false;
    TRepPDFDocumentFilter filter(file);
    r.ExportToFilter(&filter);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray pdf = in.readAll();
    // BT and ET with their line ends make the 8 bytes of Length.
    EXPECT_TRUE(pdf.contains("<< /Length 8 >>\r\nstream\r\nBT\r\nET\r\nendstream"));
    // Without a font the two objects it takes are missing: Size falls from 10 to 8 and the info
    // object moves from 8 to 6.
    EXPECT_TRUE(pdf.contains("/Size 8\r\n/Root 1 0 R\r\n/Info 6 0 R"));
    expectQpdfClean(file);
}

TEST(PdfWriter, ShapesAndFramesPassQpdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("shapes.pdf");
    TReport r;
    r.ShowProgress = false;
    auto *b = r.AddNewBand(TRepBandType::rbTitle);
    b->SetHeight(600);
    int left = 0;
    for (TRepShapeType t :
         {TRepShapeType::rpsRectangle, TRepShapeType::rpsCircle, TRepShapeType::rpsVertLine, TRepShapeType::rpsHorLine,
          TRepShapeType::rpsTopAndBottom, TRepShapeType::rpsRightAndLeft, TRepShapeType::rpsRoundRect}) {
        auto *s = b->Add<TRepShape>();
        s->Shape = t;
        s->RoundFactor = 0.2f;
        s->Pen.width = 2;
        s->SetBounds(left, 0, 200, 150);
        left += 250;
    }
    auto *framed = b->Add<TRepLabel>();
    framed->SetBounds(0, 300, 500, 60);
    framed->Color = 0xffffff00;
    framed->Frame.DrawTop = framed->Frame.DrawBottom = framed->Frame.DrawLeft = framed->Frame.DrawRight = true;
    framed->SetCaption("Total");
    TRepPDFDocumentFilter filter(file);
    r.ExportToFilter(&filter);
    expectQpdfClean(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray pdf = in.readAll();
    EXPECT_TRUE(pdf.contains(" c s\r\n"));          // the ellipse and the rounded rectangle close
    EXPECT_TRUE(pdf.contains("1.00 1.00 0.00 rg")); // the label's yellow background
    EXPECT_TRUE(pdfText(file).contains("Total"));
}

TEST(PdfWriter, AnUnwritableFileIsAClearError)
{
    auto r = titleReport({"x"});
    TRepPDFDocumentFilter filter("/nonexistent-folder/x.pdf");
    EXPECT_THROW(r->ExportToFilter(&filter), ERepError);
    // After the failed export the report must be back in its normal state: idle, drawing on the
    // canvas and no longer exporting.
    EXPECT_TRUE(r->Idle());
    EXPECT_TRUE(r->DrawOnCanvas());
    EXPECT_FALSE(r->Exporting());
}
