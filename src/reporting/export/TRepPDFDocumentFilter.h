// The PDF export filter: turns one run of a report into a PDF 1.3 file.
// Texts, shapes and pictures become content-stream lines kept page by page
// in memory; Finish writes the document (PdfDocumentWriter.cpp) with one
// TrueType font object per font used (PdfTrueTypeFont.cpp). The file is
// written whole (platform/WholeFile.h): it grows beside its name from Start
// and takes the name only when Finish has all of it on the disk; a failure,
// or a run cancelled before Finish, leaves nothing under the name.
#pragma once
#include "reporting/export/TRepExportFilter.h"
#include <QStringList>
#include <memory>
#include <vector>

namespace platform {
class WholeFile;
}

namespace rep {

// One drawing item of the filter.
struct TPDFItemRec {
    enum Kind : quint8 { Invalid = 0, Text = 1, PageBreak = 2, Shape = 3, Image = 4 } kind = Invalid;
    double X = 0, Y = 0;
    TRepFont font;
    QString text;
    bool filled = false;
    double W = 0, H = 0;
    double penWidth = 0;
    double xScale = 1, yScale = 1;
    QByteArray imageData;
    QString imageFilters;
    quint8 shapeCode = 0;
    int imageWidth = 0, imageHeight = 0;
    QRgb penColor = 0xff000000, fillColor = 0xff000000;
    double corner = 0; // corner size of a rounded rectangle, points
};

class TRepPDFDocumentFilter : public TRepExportFilter {
public:
    explicit TRepPDFDocumentFilter(const QString &fileName);
    ~TRepPDFDocumentFilter() override;

    QString DescriptionText() const override { return QStringLiteral("PDF document filter"); }
    QString FileExtension() const override { return QStringLiteral("PDF"); }
    QString DisplayName() const override { return QStringLiteral("PDF document"); }
    bool IsUnpaged() const override { return false; }
    void Start(int pageWidth, int pageLength, const canvas::Font &font) override;
    void PageEnded() override {}
    void Finish() override;
    void PageBegun() override;
    void PutGraphic(TRepPrintable *control, double x, double y) override;
    void PutText(const TRepTextItem &item) override;
    // True once Finish has put the whole file under its name.
    bool Written() const { return m_written; }

    QString Creator = QStringLiteral("Report engine");
    QString Subject, Title, Author;

    // For tests: the lines collected so far.
    int PagesStarted() const { return int(m_pageBoxes.size()); }
    const QList<QByteArray> &TextLines(int page) const { return m_pages.at(page).text; }
    const QList<QByteArray> &GraphicLines(int page) const { return m_pages.at(page).graphics; }
    const QStringList &FontKeys() const { return m_fontKeys; }
    // One item written as content lines (page breaks start a page).
    void WriteItem(const TPDFItemRec &item);
    void AddItem(TPDFItemRec item);
    // The font dictionary and descriptor of font key k as lines.
    QList<QByteArray> TrueTypeFontLines(int k, int objectNumber);
    // The glyph-name encoding of a charset, or the WinAnsi fallback.
    static QString BuildEncoding(int charset);

private:
    struct PageLines {
        QList<QByteArray> text, graphics;
        qint64 textBytes = 0, graphicsBytes = 0;
    };
    void StartPage();
    void ClosePageText();
    void addText(const QString &line);
    void addGraphic(const QString &line);
    void addGraphic(const QByteArray &line);
    void WriteDocument();
    void WriteXrefAndTrailer();
    void writeLine(const QByteArray &line);
    void writeLine(const QString &line) { writeLine(line.toLatin1()); }
    void writeRaw(const QByteArray &bytes);
    void RecordObjectOffset();
    void WriteTrueTypeFont(int k);
    QByteArray RasterToImageData(const QImage &image);
    double pointsPerDeviceX() const;

    std::unique_ptr<platform::WholeFile> m_target;
    bool m_written = false;
    bool m_firstPagePending = true;
    bool m_pageOpen = false;
    std::vector<std::pair<double, double>> m_pageBoxes;
    std::vector<PageLines> m_pages;
    QStringList m_fontKeys;
    QStringList m_objectOffsets;
    double m_pageWidth = 0, m_pageHeight = 0;
    double m_topMargin = 0;
    int m_verticalLift = 0;
    double m_ppdX = 72.0 / 96, m_ppdY = 72.0 / 96;
    qint64 m_byteCount = 0;
    int m_currentObject = 0;
};

} // namespace rep
