// The PDF filter's items: texts, shapes and pictures turned into content
// lines of the current page.
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/controls/TRepDBImage.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/Ascii85Encoder.h"
#include "reporting/export/LzwEncoder.h"
#include "reporting/export/PdfText.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinter.h"
#include "platform/WholeFile.h"
#include <QPainter>
#include <cmath>
#include <QCoreApplication>

namespace rep {

namespace {
constexpr double kPointsPerMM = 72.0 / 25.4;
int trunc(double v) { return int(std::trunc(v)); }
} // namespace

TRepPDFDocumentFilter::TRepPDFDocumentFilter(const QString &fileName) : TRepExportFilter(fileName) {}
TRepPDFDocumentFilter::~TRepPDFDocumentFilter() = default;

void TRepPDFDocumentFilter::Start(int pageWidth, int pageLength, const canvas::Font &font)
{
    TRepExportFilter::Start(pageWidth, pageLength, font);
    m_written = false;
    m_target = std::make_unique<platform::WholeFile>(FileName());
    if (!m_target->open()) {
        const QString why = m_target->error();
        m_target.reset();
        throw ERepError(why);
    }
}

double TRepPDFDocumentFilter::pointsPerDeviceX() const { return m_ppdX; }

void TRepPDFDocumentFilter::StartPage()
{
    TRepPrinter *p = ReportPrinter();
    const long double xf = p ? p->XFactor() : 96 / 254.0L, yf = p ? p->YFactor() : 96 / 254.0L;
    m_ppdX = double(1 / (xf * 10) * 72 / 25.4L);
    m_ppdY = double(1 / (yf * 10) * 72 / 25.4L);
    long double width = 2100, length = 2970, top = 0;
    if (TCustomReport *r = Report()) {
        width = r->Page.Values()[TRepPage::Width];
        length = r->Page.Values()[TRepPage::Length];
        top = r->Page.Values()[TRepPage::TopMargin];
    }
    m_topMargin = double(top) * 0.1 * kPointsPerMM;
    m_pageWidth = std::nearbyint(double(width)) * 0.1 * kPointsPerMM;
    m_pageHeight = std::nearbyint(double(length)) * 0.1 * kPointsPerMM;
    m_pageBoxes.emplace_back(m_pageWidth, m_pageHeight);
    m_pages.emplace_back();
    m_pageOpen = true;
}

void TRepPDFDocumentFilter::addText(const QString &line)
{
    QByteArray b = line.toLatin1();
    m_pages.back().textBytes += b.size() + 2;
    m_pages.back().text << b;
}

void TRepPDFDocumentFilter::addGraphic(const QByteArray &line)
{
    m_pages.back().graphicsBytes += line.size() + 2;
    m_pages.back().graphics << line;
}

void TRepPDFDocumentFilter::addGraphic(const QString &line) { addGraphic(line.toLatin1()); }

void TRepPDFDocumentFilter::ClosePageText() { addText(QStringLiteral("ET")); }

void TRepPDFDocumentFilter::PageBegun()
{
    if (m_firstPagePending) {
        m_firstPagePending = false;
        return;
    }
    TPDFItemRec item;
    item.kind = TPDFItemRec::PageBreak;
    AddItem(item);
}

void TRepPDFDocumentFilter::PutText(const TRepTextItem &t)
{
    if (!m_pageOpen) StartPage();
    TRepPrinter *p = ReportPrinter();
    int xd = p ? p->ToDeviceX(t.x) : int(std::nearbyint(t.x * 96 / 254));
    const int yd = p ? p->ToDeviceY(t.y) : int(std::nearbyint(t.y * 96 / 254));
    if (t.alignment == 1 || t.alignment == 2) {
        const int dpi = p ? int(std::nearbyint(p->XFactor() * 254)) : 96;
        const TRepTextMeasurer fallback;
        const TRepTextMeasurer &m = Report() ? Report()->Measurer() : fallback;
        const int w = m.TextWidth(t.font, t.text, dpi);
        xd -= t.alignment == 1 ? w : w / 2;
    }
    TPDFItemRec item;
    item.kind = TPDFItemRec::Text;
    item.X = xd * m_ppdX;
    item.Y = t.font.Size + yd * m_ppdY;
    item.text = t.text;
    item.font = t.font;
    item.fillColor = t.font.Color;
    AddItem(item);
}

QByteArray TRepPDFDocumentFilter::RasterToImageData(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray raw;
    raw.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        raw.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    QByteArray lzw, a85;
    LzwEncodeStream(raw, lzw);
    Ascii85EncodeStream(lzw, a85);
    return a85;
}

void TRepPDFDocumentFilter::PutGraphic(TRepPrintable *control, double x, double y)
{
    if (!m_pageOpen) StartPage();
    TRepPrinter *p = ReportPrinter();
    auto devW = [&](long double w) { return p ? p->ToDeviceWidth(w) : int(std::nearbyint(w * 96 / 254)); };
    auto devH = [&](long double h) { return p ? p->ToDeviceHeight(h) : int(std::nearbyint(h * 96 / 254)); };
    if (auto *shape = dynamic_cast<TRepShape *>(control)) {
        static const quint8 codes[] = {0, 1, 3, 2, 5, 6, 4};
        TPDFItemRec item;
        item.kind = TPDFItemRec::Shape;
        item.shapeCode = codes[int(shape->Shape)];
        const int w = shape->ExportWidth >= 0 ? shape->ExportWidth : devW(shape->Width());
        const int h = shape->ExportHeight >= 0 ? shape->ExportHeight : devH(shape->Height());
        item.X = x * m_ppdX;
        item.Y = y * m_ppdY;
        item.W = w * m_ppdX;
        item.H = h * m_ppdX;
        item.penWidth = shape->Pen.width;
        item.penColor = shape->Pen.color;
        item.fillColor = shape->Brush.color;
        item.corner = std::trunc(shape->PixelWidth() * shape->RoundFactor) * m_ppdX;
        item.filled = shape->Brush.style != canvas::BrushStyle::Clear;
        AddItem(item);
        if (shape->Pen.style != canvas::PenStyle::Clear) {
            item.filled = false;
            AddItem(item);
        }
        return;
    }
    if (auto *img = dynamic_cast<TRepImage *>(control)) {
        const int bw = devW(img->Width()), bh = devH(img->Height());
        if (bw <= 0 || bh <= 0) return;
        QImage bmp(bw, bh, QImage::Format_RGB32);
        bmp.fill(Qt::white);
        if (!img->Empty()) {
            QPainter painter(&bmp);
            if (img->Stretch) painter.drawImage(QRect(0, 0, bw, bh), img->Picture());
            else painter.drawImage(0, 0, img->Picture());
        }
        TPDFItemRec item;
        item.kind = TPDFItemRec::Image;
        item.imageData = RasterToImageData(bmp);
        item.imageFilters = QStringLiteral("/ASCII85Decode /LZWDecode");
        item.X = x * m_ppdX;
        item.Y = (y + bh) * m_ppdY;
        item.W = bw * m_ppdX;
        item.H = bh * m_ppdX;
        item.xScale = item.yScale = 1;
        item.imageWidth = bw;
        item.imageHeight = bh;
        AddItem(item);
        return;
    }
    if (auto *dbi = dynamic_cast<TRepDBImage *>(control)) {
        if (!dbi->HasField()) return;
        const QImage picture = dbi->ReadFieldPicture().image;
        if (picture.isNull()) return;
        int boxW = devW(dbi->Width()), boxH = devH(dbi->Height());
        double bx = x, by = y;
        const int pw = picture.width(), ph = picture.height();
        if (!dbi->Stretch && boxW > 0 && boxH > 0) {
            // The box takes the picture's proportions, centred in the control.
            const double rw = double(pw) / boxW, rh = double(ph) / boxH;
            if (rw < rh) {
                const int w = int(std::nearbyint(pw / rh));
                bx += (boxW - w) / 2;
                boxW = w;
            } else {
                const int h = int(std::nearbyint(ph / rw));
                by += (boxH - h) / 2;
                boxH = h;
            }
        }
        // The picture itself goes into the box: an empty field adds nothing,
        // and the picture is not squeezed out of its proportions.
        const QImage bmp = picture.convertToFormat(QImage::Format_RGB32);
        if (bmp.width() <= 0 || bmp.height() <= 0) return;
        TPDFItemRec item;
        item.kind = TPDFItemRec::Image;
        item.imageData = RasterToImageData(bmp);
        item.imageFilters = QStringLiteral("/ASCII85Decode /LZWDecode");
        item.X = bx * m_ppdX;
        item.Y = (by + boxH) * m_ppdY;
        item.W = bmp.width() * m_ppdX;
        item.H = bmp.height() * m_ppdX;
        item.xScale = double(boxW) / bmp.width();
        item.yScale = double(boxH) / bmp.height();
        item.imageWidth = bmp.width();
        item.imageHeight = bmp.height();
        AddItem(item);
    }
}

void TRepPDFDocumentFilter::AddItem(TPDFItemRec item)
{
    if (!m_pageOpen) StartPage();
    // Items keep the positions of the printed page: no top margin is added
    // and no lift subtracted, so the PDF page matches the paper.
    WriteItem(item);
}

void TRepPDFDocumentFilter::WriteItem(const TPDFItemRec &it)
{
    if (it.kind == TPDFItemRec::Invalid)
        throw ERepError(QCoreApplication::translate("reporting", "Internal error: IT_INVALID"));
    const double x = it.X, w = it.W, h = it.H;
    const double y = m_pageHeight - it.Y + m_verticalLift;
    switch (it.kind) {
    case TPDFItemRec::PageBreak:
        ClosePageText();
        StartPage();
        return;
    case TPDFItemRec::Text: {
        QByteArray bytes;
        EncodeForCharset(it.text, it.font.Charset, bytes);
        const QString key = FontKey(it.font);
        int k = int(m_fontKeys.indexOf(key));
        if (k < 0) {
            m_fontKeys << key;
            k = int(m_fontKeys.size()) - 1;
        }
        addText(RgbText(it.fillColor) + QStringLiteral(" rg"));
        addText(QString::asprintf("/F%02d %d Tf", k, it.font.Size));
        QByteArray line = QString::asprintf(" 1 0 0 1 %d %d Tm (", trunc(x), trunc(y)).toLatin1();
        line += EscapePdfString(bytes);
        line += ") Tj";
        m_pages.back().textBytes += line.size() + 2;
        m_pages.back().text << line;
        return;
    }
    case TPDFItemRec::Shape: {
        const QString pen = RgbText(it.penColor) + QStringLiteral(" RG");
        const QString w20 = QString::asprintf("%2.0f w", it.penWidth);
        auto seg = [](double x0, double y0, double x1, double y1) {
            return QString::asprintf("%d %d m %d %d l s", trunc(x0), trunc(y0), trunc(x1), trunc(y1)).trimmed();
        };
        switch (it.shapeCode) {
        case 0:
            addGraphic(QString::asprintf("%.2f w", it.penWidth));
            addGraphic(it.filled ? RgbText(it.fillColor) + QStringLiteral(" rg") : pen);
            addGraphic(QString::asprintf("%d %d %d %d re ", trunc(x), trunc(y - h), trunc(w), trunc(h))
                       + (it.filled ? QStringLiteral("f") : QStringLiteral("s")));
            break;
        case 1: {
            const double rx = w / 2, ry = h / 2;
            addGraphic(w20);
            addGraphic(pen);
            addGraphic(QString::asprintf("%6.1f ", x + rx) + QString::asprintf("%6.1f", y) + QStringLiteral(" m"));
            addGraphic(BezierQuarterText(x + rx, y, x + w, y - ry, rx, ry));
            addGraphic(BezierQuarterText(x + w, y - ry, x + rx, y - h, rx, ry));
            addGraphic(BezierQuarterText(x + rx, y - h, x, y - ry, rx, ry));
            addGraphic(BezierQuarterText(x, y - ry, x + rx, y, rx, ry) + QStringLiteral(" s"));
            break;
        }
        case 2:
            addGraphic(w20);
            addGraphic(pen);
            addGraphic(seg(x, y - h / 2, x + w, y - h / 2));
            break;
        case 3:
            addGraphic(w20);
            addGraphic(pen);
            addGraphic(seg(x + w / 2, y - h, x + w / 2, y));
            break;
        case 4: {
            // A rounded rectangle: four sides joined by quarter curves (not
            // one diagonal line).
            const double r = std::min({it.corner / 2, w / 2, h / 2});
            addGraphic(QString::asprintf("%.2f w", it.penWidth));
            addGraphic(pen);
            addGraphic(QString::asprintf("%.1f %.1f m", x + r, y));
            addGraphic(QString::asprintf("%.1f %.1f l", x + w - r, y));
            addGraphic(BezierQuarterText(x + w - r, y, x + w, y - r, r, r));
            addGraphic(QString::asprintf("%.1f %.1f l", x + w, y - h + r));
            addGraphic(BezierQuarterText(x + w, y - h + r, x + w - r, y - h, r, r));
            addGraphic(QString::asprintf("%.1f %.1f l", x + r, y - h));
            addGraphic(BezierQuarterText(x + r, y - h, x, y - h + r, r, r));
            addGraphic(QString::asprintf("%.1f %.1f l", x, y - r));
            addGraphic(BezierQuarterText(x, y - r, x + r, y, r, r) + QStringLiteral(" s"));
            break;
        }
        case 5:
            addGraphic(w20);
            addGraphic(pen);
            addGraphic(seg(x, y, x + w, y));
            addGraphic(seg(x, y - h, x + w, y - h));
            break;
        case 6:
            addGraphic(w20);
            addGraphic(pen);
            addGraphic(seg(x, y - h, x, y));
            addGraphic(seg(x + w, y - h, x + w, y));
            break;
        }
        return;
    }
    case TPDFItemRec::Image:
        addGraphic(
            QString::asprintf("q %d 0 0 %d %d %d cm", trunc(w * it.xScale), trunc(h * it.yScale), trunc(x), trunc(y)));
        addGraphic(QStringLiteral("BI"));
        addGraphic(QString::asprintf("/Width %d", it.imageWidth));
        addGraphic(QString::asprintf("/Height %d", it.imageHeight));
        addGraphic(QStringLiteral("/BitsPerComponent 8"));
        addGraphic(QStringLiteral("/ColorSpace /DeviceRGB"));
        addGraphic(QStringLiteral("/Filter [") + it.imageFilters + QStringLiteral("]"));
        addGraphic(QStringLiteral("ID"));
        addGraphic(it.imageData);
        addGraphic(QStringLiteral("EI"));
        addGraphic(QStringLiteral("Q"));
        return;
    default: return;
    }
}

void TRepPDFDocumentFilter::Finish()
{
    if (!m_pageOpen) StartPage();
    WriteDocument();
    TRepExportFilter::Finish();
}

} // namespace rep
