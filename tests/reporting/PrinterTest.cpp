// The report printer: document states, page-ready counts, coordinates,
// printing through a PDF printer (page range, recorded pages), no printer,
// saving and loading report files with the paper guessed from page 1.
#include "platform/print/PrinterAccess.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinter.h"
#include "reporting/page/TRepPrinterSettings.h"
#include "support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace rep;

namespace {
// Exercises the report printer from drawing to output, looking at recorded pages in memory, at a
// PDF file or at a saved report file. A document runs through BeginDocument, NewPage for each page
// and EndDocument, which drawPages does in one call, marking every page with "Pagina" and its
// number so a test can tell which pages arrived. Recorder collects the notices a printer sends its
// client. PdfPrinter redirects printing to a scratch file and reads it back with pdfinfo and
// pdftotext, after the printer under test has gone out of scope.
struct Recorder : TRepPrinterClient {
    std::vector<int> progress, ready;
    void ProgressChanged(int p) override { progress.push_back(p); }
    void PagesReady(int n) override { ready.push_back(n); }
};

// Sends every printer device to a PDF file for the test's life.
struct PdfPrinter {
    // Must stay declared before path, whose initial value is taken from it; members are
    // initialised in order of declaration.
    testsupport::ScratchHome home;
    QString path = home.file("printed.pdf");
    PdfPrinter() { print::PrinterAccess::setPdfOutput(path); }
    // The output path is set by a static call and would outlast this object, so it is put back
    // here. Otherwise later tests in the same process would go on printing to the scratch file.
    ~PdfPrinter() { print::PrinterAccess::setPdfOutput(QString()); }
    // Cuts the number out of the text pdfinfo prints: the 6 characters of "Pages:" are skipped and
    // the rest of that line is converted. Returns -1 when the label is not found, so a failed run
    // cannot pass for an empty document.
    int pages() const
    {
        auto r = testsupport::run("pdfinfo", {path});
        QString out = QString::fromUtf8(r.out);
        int at = out.indexOf("Pages:");
        return at < 0 ? -1 : out.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    }
    // The "-" makes pdftotext write to standard output instead of a text file.
    QString text() const { return QString::fromUtf8(testsupport::run("pdftotext", {path, "-"}).out); }
    QString pageSize() const
    {
        QString out = QString::fromUtf8(testsupport::run("pdfinfo", {path}).out);
        // Skips the 10 characters of the label and keeps what stands before "pts", so "Page size:
        // 595 x 842 pts (A4)" becomes "595 x 842".
        return out.mid(out.indexOf("Page size:") + 10).section('\n', 0, 0).section("pts", 0, 0).simplified();
    }
};

// Positions and sizes go through the printer's own conversions, so the same drawing fits whatever
// device mapping is in force. The font is set before the text, which makes the text the second
// command of a recorded page.
void drawPages(TRepPrinter &p, int count)
{
    p.BeginDocument();
    for (int i = 1; i <= count; ++i) {
        p.NewPage();
        canvas::Font f;
        f.pixelHeight = p.ToDeviceHeight(50);
        p.GetCanvas()->setFont(f);
        p.GetCanvas()->textOut(p.ToDeviceX(200), p.ToDeviceY(200), QString("Pagina %1").arg(i));
        p.GetCanvas()->rectangle(
            QRect(p.ToDeviceX(100), p.ToDeviceY(100), p.ToDeviceWidth(500), p.ToDeviceHeight(300)));
    }
    p.EndDocument();
}
} // namespace

TEST(TRepPrinter, DocumentStates)
{
    TRepPrinter p;
    // A page can be started only inside a document.
    EXPECT_THROW(p.NewPage(), ERepError);
    Recorder r;
    p.SetClient(&r);
    drawPages(p, 3);
    // The client hears of every page as it completes, with the running count and not just a final
    // total.
    EXPECT_EQ(r.ready, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p.PageList().PageCount(), 3);
    EXPECT_EQ(p.Status(), TRepPrinterStatus::Finished);
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        p.BeginDocument();
        FAIL() << "a finished printer began again";
    } catch (const ERepError &e) {
        EXPECT_EQ(e.message(), "RepPrinter not ready");
    }
    // Pages are numbered from 1, so both 0 and one past the last page give null rather than an
    // error.
    EXPECT_EQ(p.GetPageMetafile(0), nullptr);
    EXPECT_EQ(p.GetPageMetafile(4), nullptr);
    ASSERT_NE(p.GetPageMetafile(3), nullptr);
    // Command 0 is the font set by drawPages, command 1 the text.
    EXPECT_EQ(p.GetPageMetafile(3)->commands.at(1).text, "Pagina 3");
    TRepPrinter fresh;
    EXPECT_EQ(fresh.GetPageMetafile(1), nullptr);
}

// A position is (v - offset) * factor, a width or height is v * factor without the offset. For v =
// 100, offset 50 and factor 2 that gives x = 100 and w = 200. An exact half goes to the even
// neighbour, also below zero.
TEST(TRepPrinter, CoordinatesRoundHalvesToEven)
{
    TRepPrinter p;
    const struct {
        long double v;
        int offset;
        long double factor;
        int x, w;
    } cases[] = {
        {100, 50, 2, 100, 200}, {254, 0, 96 / 254.0L, 96, 96}, {1.25L, 0, 2, 2, 2}, // 2.5 -> 2
        {1.75L, 0, 2, 4, 4},                                                        // 3.5 -> 4
        {0, 1, 2.5L, -2, 0},                                                        // -2.5 -> -2
    };
    for (const auto &c : cases) {
        // Both axes get the same mapping, so one expected value serves X and Y.
        p.SetDeviceMapping(c.offset, c.offset, c.factor, c.factor);
        EXPECT_EQ(p.ToDeviceX(c.v), c.x) << double(c.v);
        EXPECT_EQ(p.ToDeviceY(c.v), c.x) << double(c.v);
        EXPECT_EQ(p.ToDeviceWidth(c.v), c.w) << double(c.v);
        EXPECT_EQ(p.ToDeviceHeight(c.v), c.w) << double(c.v);
    }
}

TEST(TRepPrinter, SaveOnABusyPrinterWritesNothing)
{
    testsupport::ScratchHome home;
    TRepPrinter p;
    p.BeginDocument();
    p.NewPage();
    // Saving between BeginDocument and EndDocument is quietly ignored: no exception is thrown and
    // no file appears. After EndDocument the same call writes the file.
    p.SaveToFile(home.file("busy.RPF"));
    EXPECT_FALSE(QFile::exists(home.file("busy.RPF")));
    p.EndDocument();
    p.SaveToFile(home.file("done.RPF"));
    EXPECT_TRUE(QFile::exists(home.file("done.RPF")));
}

TEST(TRepPrinter, PrintingWithoutAPrinterIsAnError)
{
    // The result depends on the machine, so the test steps aside where a real printer would accept
    // the job.
    if (print::PrinterAccess::hasPrinters()) GTEST_SKIP() << "this machine has a printer installed";
    TRepPrinter p;
    drawPages(p, 1);
    // Recording pages needs no printer; the error comes only when they are to be printed.
    EXPECT_THROW(p.PrintRecordedPages(), print::PrintError);
    TRepPrinter direct;
    direct.SetDestination(TRepDestination::Print);
    try {
        // When printing directly, the error must come at the start of the document, before
        // anything is drawn.
        direct.BeginDocument();
        FAIL() << "printing began without a printer";
    } catch (const print::PrintError &e) {
        EXPECT_EQ(e.message(), "No printer is installed");
    }
}

TEST(TRepPrinter, PrintsOnlyThePageRange)
{
    PdfPrinter pdf;
    {
        // The inner scope destroys the printer before the PDF is examined.
        TRepPrinter p;
        p.SetDestination(TRepDestination::Print);
        p.SetPageRange(2, 3);
        // All four pages are drawn; the range decides which of them reach the paper, so the caller
        // need not skip any itself.
        drawPages(p, 4);
    }
    EXPECT_EQ(pdf.pages(), 2);
    QString text = pdf.text();
    EXPECT_TRUE(text.contains("Pagina 2") && text.contains("Pagina 3")) << text.toStdString();
    EXPECT_FALSE(text.contains("Pagina 1") || text.contains("Pagina 4"));
}

TEST(TRepPrinter, PrintsRecordedPagesWithProgress)
{
    PdfPrinter pdf;
    {
        TRepPrinter p;
        // Recorded before the client and the range are set, which shows that the range is applied
        // when recorded pages are printed, not when they are drawn.
        drawPages(p, 4);
        Recorder r;
        p.SetClient(&r);
        p.SetPageRange(3, 4);
        p.PrintRecordedPages();
        // Progress is a percentage of the pages in the range, not of the document: 1 of 2 is 50, 2
        // of 2 is 100.
        EXPECT_EQ(r.progress, (std::vector<int>{50, 100}));
    }
    EXPECT_EQ(pdf.pages(), 2);
    QString text = pdf.text();
    EXPECT_TRUE(text.contains("Pagina 3") && text.contains("Pagina 4"));
    EXPECT_FALSE(text.contains("Pagina 2"));
}

TEST(TRepPrinter, LoadingGuessesThePaperFromPageOne)
{
    PdfPrinter pdf; // a printer, so that paper sizes are supported
    // The guess works from page measures, which cannot tell apart papers of equal size. A4
    // therefore comes back as A4Small and Letter as Note, and a landscape page must still yield
    // the same paper along with its orientation.
    const struct {
        TRepPaperSize paper;
        TPrinterOrientation o;
        TRepPaperSize expected;
    } cases[] = {
        {TRepPaperSize::A4, TPrinterOrientation::Portrait, TRepPaperSize::A4Small},
        {TRepPaperSize::A4, TPrinterOrientation::Landscape, TRepPaperSize::A4Small},
        {TRepPaperSize::Letter, TPrinterOrientation::Portrait, TRepPaperSize::Note},
    };
    for (const auto &c : cases) {
        QString path = pdf.home.file("guess.RPF");
        {
            TRepPrinter p;
            ASSERT_TRUE(p.SetPaperSize(c.paper));
            p.SetOrientation(c.o);
            drawPages(p, 2);
            p.SaveToFile(path);
        }
        // A fresh printer, so that the page count, status and paper can come only from the file.
        TRepPrinter loaded;
        loaded.LoadFromFile(path);
        EXPECT_EQ(loaded.PageCount(), 2);
        EXPECT_EQ(loaded.Status(), TRepPrinterStatus::Finished);
        EXPECT_TRUE(loaded.Replay());
        EXPECT_TRUE(TRepPrinter::ReportFileLoaded());
        EXPECT_EQ(loaded.LoadedPaperSize(), c.expected) << int(c.paper);
        EXPECT_EQ(loaded.LoadedOrientation(), c.o);
        ASSERT_NE(loaded.GetPageMetafile(2), nullptr);
    }
}

TEST(TRepPrinter, LoadingADamagedFileFailsCleanly)
{
    testsupport::ScratchHome home;
    QString path = home.file("cut.RPF");
    {
        TRepPrinter p;
        drawPages(p, 2);
        p.SaveToFile(path);
    }
    QFile f(path);
    // ReadWrite keeps the existing contents; opening for writing alone would empty the file before
    // it is shortened.
    f.open(QIODevice::ReadWrite);
    // Dropping the last 10 bytes leaves a plausible beginning, so the loader has to notice that
    // the end is lacking.
    f.resize(f.size() - 10);
    f.close();
    TRepPrinter loaded;
    EXPECT_THROW(loaded.LoadFromFile(path), ERepError);
}

TEST(TRepPrinter, ClosingThePreview)
{
    struct Report : TRepPrinterOwner {
        TRepPrinterSettings settings;
        TRepPrinter *closed = nullptr;
        const TRepPrinterSettings &ReportPrinterSettings() const override { return settings; }
        double PageWidth() const override { return 2100; }
        double PageLength() const override { return 2970; }
        void PreviewClosed(TRepPrinter *p) override { closed = p; }
    } report;
    TRepPrinter p(&report);
    int closedNotices = 0;
    // Counts the printer's own event, which is separate from the owner's PreviewClosed.
    p.OnPreviewClosed = [&](TRepPrinter *) { ++closedNotices; };
    p.SetShowingPreview(true);
    p.BeginDocument();
    NotifyPreviewClosed(&p); // no regenerating report: the flag drops
    EXPECT_FALSE(p.ShowingPreview());
    // Closing the preview while the document is still being made also cancels it.
    EXPECT_TRUE(p.Cancelled());
    EXPECT_EQ(closedNotices, 1);
    p.SetRegeneratingReport(&report);
    NotifyPreviewClosed(&p);
    // Once a regenerating report is set, the notice is passed to it together with the printer
    // concerned.
    EXPECT_EQ(report.closed, &p);
    // Positions count from 1, leaving 0 free to mean not found.
    EXPECT_EQ(SubstrPos("EMF", " EMF"), 2);
    EXPECT_EQ(SubstrPos("x", "abc"), 0);
}

TEST(TRepPrinter, PaperAndOrientationReachThePrinter)
{
    // The sizes are in points, 72 to the inch: 297 mm is 841.9 and 210 mm is 595.3, so landscape
    // A4 reads 842 x 595. The 148 mm width of A5 gives 419.5, shown as 420.
    const struct {
        TRepPaperSize paper;
        TPrinterOrientation o;
        const char *size;
    } cases[] = {
        {TRepPaperSize::A4, TPrinterOrientation::Landscape, "842 x 595"},
        {TRepPaperSize::A5, TPrinterOrientation::Portrait, "420 x 595"},
    };
    for (const auto &c : cases) {
        // Each case gets its own scratch file, so a size left by the case before cannot be taken
        // for this one.
        PdfPrinter pdf;
        {
            TRepPrinter p;
            ASSERT_TRUE(p.SetPaperSize(c.paper));
            p.SetOrientation(c.o);
            p.SetDestination(TRepDestination::Print);
            drawPages(p, 1);
        }
        EXPECT_EQ(pdf.pageSize().toStdString(), c.size);
    }
}
