// The report printer's document, pages and output.
#include "reporting/page/TRepPrinter.h"
#include "platform/canvas/PagePlayer.h"
#include "platform/canvas/PainterCanvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinterSettings.h"
#include "reporting/preview/TRepStandardPreview.h"
#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace rep {

namespace {
std::atomic<bool> g_reportFileLoaded{false};

int roundEven(long double v) { return int(std::nearbyint(v)); } // halves to even
} // namespace

bool TRepPrinter::ReportFileLoaded() { return g_reportFileLoaded; }

TRepPrinter::TRepPrinter(TRepPrinterOwner *owner) : m_owner(owner)
{
    m_hasPrinters = print::PrinterAccess::hasPrinters();
    if (owner) {
        m_settings.UseStandardPrinter = owner->ReportPrinterSettings().UseStandardprinter;
        m_settings.MemoryLimit = owner->ReportPrinterSettings().MemoryLimit;
    }
    if (m_settings.UseStandardPrinter) {
        m_device = &print::PrintDevice::shared();
    } else {
        m_ownDevice = std::make_unique<print::PrintDevice>();
        m_device = m_ownDevice.get();
    }
    if (m_hasPrinters) {
        m_settings.AttachDevice(m_device);
        QCoreApplication::processEvents();
    }
    m_leftOffset = m_settings.GetLeftOffset();
    m_topOffset = m_settings.GetTopOffset();
}

TRepPrinter::~TRepPrinter()
{
    if (m_status != TRepPrinterStatus::Ready) discardDocument();
    m_canvas.reset();
    if (m_device && m_device->isJobOpen()) m_device->abortJob();
}

canvas::Canvas *TRepPrinter::GetCanvas() const
{
    if (m_pageRecorder) return m_pageRecorder.get();
    return m_canvas.get();
}

long double TRepPrinter::screenFactorX() const { return canvas::ScreenInfo::pixelsPerInchX() / 254.0L; }

void TRepPrinter::ApplyReportSettings(const TRepPrinterSettings &s)
{
    m_settings.SetCopies(s.Copies);
    m_settings.SetDuplex(s.Duplex);
    m_settings.SetOutputBin(s.OutputBin);
    m_settings.SetOrientation(s.Orientation);
    m_settings.ExtendedDuplex = s.ExtendedDuplex;
    m_settings.PrintQuality = s.PrintQuality;
    m_settings.Collate = s.Collate;
    m_settings.ColorOption = s.ColorOption;
    m_settings.UseCustomBinCode = s.UseCustomBinCode;
    m_settings.CustomBinCode = s.CustomBinCode;
    m_settings.UseCustomPaperCode = s.UseCustomPaperCode;
    m_settings.CustomPaperCode = s.CustomPaperCode;
    m_settings.PrintMetaFile = s.PrintMetaFile;
    m_settings.MemoryLimit = s.MemoryLimit;
    m_title = s.Title;
    m_firstPage = s.FirstPage;
    m_lastPage = s.LastPage;
}

void TRepPrinter::SelectPrinter(int index)
{
    if (!m_hasPrinters || m_settings.UseStandardPrinter) return;
    m_device->selectPrinter(index);
    m_settings.ReadFromDriver();
}

int TRepPrinter::PageWidth() const
{
    return m_settings.GetOrientation() == TPrinterOrientation::Portrait ? GetPaperWidth() : GetPaperLength();
}

int TRepPrinter::PageHeight() const
{
    return m_settings.GetOrientation() == TPrinterOrientation::Portrait ? GetPaperLength() : GetPaperWidth();
}

int TRepPrinter::ToDeviceX(long double x) const { return roundEven((x - m_leftOffset) * m_xFactor); }
int TRepPrinter::ToDeviceY(long double y) const { return roundEven((y - m_topOffset) * m_yFactor); }
int TRepPrinter::ToDeviceWidth(long double w) const { return roundEven(w * m_xFactor); }
int TRepPrinter::ToDeviceHeight(long double h) const { return roundEven(h * m_yFactor); }

void TRepPrinter::BeginDocument()
{
    m_pageRecorder.reset();
    m_canvas.reset();
    m_pagesReady = 0;
    m_cancel = false;
    if (m_status != TRepPrinterStatus::Ready)
        throw ERepError(QCoreApplication::translate("reporting", "RepPrinter not ready"));
    if (m_destination == TRepDestination::Print) {
        if (!m_hasPrinters)
            throw print::PrintError(QCoreApplication::translate("reporting", "No printer is installed"));
        m_settings.WriteToDriver();
        m_leftOffset = m_settings.GetLeftOffset();
        m_topOffset = m_settings.GetTopOffset();
    } else {
        m_leftOffset = m_topOffset = 0;
    }
    m_pageNumber = 0;
    m_pageCount = 0;
    m_status = TRepPrinterStatus::Busy;
    if (m_destination == TRepDestination::Record) {
        m_pageList.Reset();
        m_pageList.SetStream(std::make_unique<TRepStream>(m_settings.MemoryLimit));
        m_xFactor = m_yFactor = screenFactorX();
    } else {
        m_xFactor = m_device->dpiX() / 254.0L;
        m_yFactor = m_device->dpiY() / 254.0L;
        if (m_xFactor < 0.1L) m_xFactor = 0.37795L;
        if (m_yFactor < 0.1L) m_yFactor = 0.37795L;
    }
}

bool TRepPrinter::pageInRange() const
{
    return (m_firstPage <= 0 || m_pageCount >= m_firstPage) && (m_lastPage <= 0 || m_pageCount <= m_lastPage);
}

void TRepPrinter::setPagesReady(int n)
{
    m_pagesReady = n;
    QMutexLocker lock(&m_clientLock);
    if (m_client) m_client->PagesReady(n);
}

void TRepPrinter::closePage()
{
    if (m_printingPage) {
        m_canvas.reset();
        if (m_device->isJobOpen() && m_pageCount != m_lastPage) m_device->newSheet();
        m_printingPage = false;
    } else if (m_pageRecorder) {
        m_canvas.reset();
        if (m_destination == TRepDestination::Record) m_pageList.AppendPage(m_pageRecorder->page());
        m_pageRecorder.reset();
    }
}

void TRepPrinter::NewPage()
{
    if (m_status != TRepPrinterStatus::Busy)
        throw ERepError(QCoreApplication::translate("reporting", "Illegal call to NewPage"));
    if (m_pageNumber > 0) {
        closePage();
        setPagesReady(m_pagesReady + 1);
    }
    ++m_pageCount;
    ++m_pageNumber;
    if (m_destination == TRepDestination::Record || !pageInRange()) startMetafilePage();
    else startPrinterPage();
}

void TRepPrinter::startMetafilePage()
{
    int w = ToDeviceWidth(PageWidth()), h = ToDeviceHeight(PageHeight());
    int dpi = canvas::ScreenInfo::pixelsPerInchX();
    auto rec = std::make_unique<canvas::RecordingCanvas>(w, h, dpi, dpi);
    m_xFactor = m_yFactor = screenFactorX();
    // The canvas handed out is the recorder itself; closing the page
    // takes its page.
    m_pageRecorder = std::move(rec);
    m_canvas.reset();
}

void TRepPrinter::startPrinterPage()
{
    if (!m_device->isJobOpen()) {
        m_device->setTitle(m_title);
        m_device->beginJob();
    }
    m_canvas = std::make_unique<canvas::PainterCanvas>(*m_device->painter(), m_device->dpiX(), m_device->dpiY());
    m_printingPage = true;
    m_xFactor = m_device->dpiX() / 254.0L;
    m_yFactor = m_device->dpiY() / 254.0L;
    if (m_yFactor < 0.1L) m_yFactor = 1.0L;
}

void TRepPrinter::EndDocument()
{
    if (m_status != TRepPrinterStatus::Busy) return;
    if (m_destination == TRepDestination::Print) {
        if (m_pageNumber > 0 && !m_printingPage) closePage(); // a trailing page outside the range
        m_canvas.reset();
        m_printingPage = false;
        if (m_device->isJobOpen()) m_device->endJob();
    } else if (m_pageCount > 0) {
        closePage();
    }
    m_status = TRepPrinterStatus::Finished;
    setPagesReady(m_pagesReady + 1);
    QCoreApplication::processEvents();
    if (m_destination == TRepDestination::Record) m_pageList.Finish();
    else if (OnPrintDone) OnPrintDone(this);
}

void TRepPrinter::AbortDocument()
{
    if (m_destination == TRepDestination::Print) {
        m_canvas.reset();
        m_printingPage = false;
        m_pageRecorder.reset();
        m_device->abortJob();
    } else if (m_pageRecorder) {
        m_canvas.reset();
        if (!(m_owner && m_owner->DropCurrentPage())) m_pageList.AppendPage(m_pageRecorder->page());
        m_pageRecorder.reset();
    }
    m_status = TRepPrinterStatus::Finished;
}

void TRepPrinter::discardDocument()
{
    if (m_status == TRepPrinterStatus::Busy) RequestCancel();
    m_canvas.reset();
    m_pageRecorder.reset();
    m_pageList.DetachStream();
    m_pageList.Reset();
    m_status = TRepPrinterStatus::Ready;
}

std::unique_ptr<canvas::Page> TRepPrinter::GetPageMetafile(int pageNumber)
{
    if (m_status == TRepPrinterStatus::Ready || pageNumber < 1 || pageNumber > m_pageCount) return nullptr;
    return m_pageList.GetPage(pageNumber);
}

void TRepPrinter::SetProgress(int percent)
{
    m_progress = percent;
    QMutexLocker lock(&m_clientLock);
    if (m_client) m_client->ProgressChanged(percent);
}

void TRepPrinter::SetShowingPreview(bool showing)
{
    bool was = m_showingPreview;
    m_showingPreview = showing;
    if (was && !showing) {
        if (m_status == TRepPrinterStatus::Busy) RequestCancel();
        if (OnPreviewClosed) OnPreviewClosed(this);
    }
}

void TRepPrinter::PrintRecordedPages()
{
    if (m_regenerating && !m_replay && !m_settings.PrintMetaFile && m_status == TRepPrinterStatus::Finished) {
        m_regenerating->RegenerateForPrinter(this);
        return;
    }
    if (m_status != TRepPrinterStatus::Finished) return;
    // Printing with no printer is an error the caller hears of, not a
    // silent success.
    if (!m_hasPrinters) throw print::PrintError(QCoreApplication::translate("reporting", "No printer is installed"));
    m_device->setTitle(m_title);
    if (m_device->isJobOpen()) m_device->abortJob();
    m_settings.WriteToDriver();
    QPainter &painter = m_device->beginJob();
    struct JobEnd {
        print::PrintDevice &d;
        ~JobEnd()
        {
            if (d.isJobOpen()) d.endJob();
        }
    } jobEnd{*m_device};
    int first = m_firstPage != 0 ? m_firstPage : 1;
    int last = m_lastPage != 0 ? m_lastPage : m_pageCount;
    long double xf = m_device->dpiX() / 254.0L, yf = m_device->dpiY() / 254.0L;
    long double w = m_owner ? m_owner->PageWidth() : PageWidth();
    long double l = m_owner ? m_owner->PageLength() : PageHeight();
    long double ol = m_settings.GetLeftOffset(), ot = m_settings.GetTopOffset();
    for (int p = first; p <= last; ++p) {
        QCoreApplication::processEvents();
        SetProgress(roundEven((long double)(p - first + 1) / (last - first + 1) * 100));
        std::unique_ptr<canvas::Page> page = m_pageList.GetPage(p);
        if (page) {
            QRectF target(QPointF(-roundEven(ol * xf), -roundEven(ot * yf)),
                          QPointF(roundEven((w - ol) * xf), roundEven((l - ot) * yf)));
            canvas::PagePlayer::replay(*page, painter, target);
        }
        if (p < last) m_device->newSheet();
        if (m_cancel) {
            m_device->abortJob();
            break;
        }
    }
}

void TRepPrinter::SaveToFile(const QString &fileName)
{
    if (m_status == TRepPrinterStatus::Finished) m_pageList.SaveAs(fileName);
}

void TRepPrinter::LoadFromFile(const QString &fileName)
{
    if (m_status != TRepPrinterStatus::Ready) discardDocument();
    m_pageList.LoadFromFile(fileName);
    m_pageCount = m_pageList.PageCount();
    m_xFactor = m_yFactor = screenFactorX();
    if (m_pageCount > 0) {
        std::unique_ptr<canvas::Page> first = m_pageList.GetPage(1);
        int w = int(std::trunc(first->width / m_xFactor / 40));
        int h = int(std::trunc(first->height / m_xFactor / 40));
        for (int i = 1; i <= 26; ++i) {
            PaperDimensions d = PaperTable::size(TRepPaperSize(i));
            int tw = int(std::trunc(d.width / 4)), tl = int(std::trunc(d.length / 4));
            if (w == tw && h == tl) {
                m_settings.SetPaperSize(TRepPaperSize(i));
                m_settings.SetOrientation(TPrinterOrientation::Portrait);
                m_guessedPaper = TRepPaperSize(i);
                m_guessedOrientation = TPrinterOrientation::Portrait;
            }
            if (h == tw && w == tl) {
                m_settings.SetPaperSize(TRepPaperSize(i));
                m_settings.SetOrientation(TPrinterOrientation::Landscape);
                m_guessedPaper = TRepPaperSize(i);
                m_guessedOrientation = TPrinterOrientation::Landscape;
            }
        }
    }
    m_status = TRepPrinterStatus::Finished;
    OnPrinterSetup = nullptr;
    OnExport = nullptr;
    m_replay = true;
    g_reportFileLoaded = true;
}

void TRepPrinter::ShowPreview()
{
    if (OnPreview) {
        OnPreview(this);
        return;
    }
    if (!RegisteredPreviewInterface()) RegisterStandardPreview(); // the standard window unless replaced
    if (auto factory = RegisteredPreviewInterface())
        if (auto preview = factory()) m_previewWindow = preview->OpenPreview(this);
}

void TRepPrinter::ShowPreviewModal()
{
    if (OnPreview) {
        OnPreview(this);
        return;
    }
    if (!RegisteredPreviewInterface()) RegisterStandardPreview(); // the standard window unless replaced
    if (auto factory = RegisteredPreviewInterface())
        if (auto preview = factory()) preview->OpenPreviewModal(this);
}

void NotifyPreviewClosed(TRepPrinter *printer)
{
    if (TRepPrinterOwner *report = printer->RegeneratingReport()) {
        report->PreviewClosed(printer);
        return;
    }
    printer->SetShowingPreview(false);
}

namespace {
TRepPreviewInterfaceFactory &previewFactory()
{
    static TRepPreviewInterfaceFactory factory;
    return factory;
}
} // namespace

void RegisterPreviewInterface(TRepPreviewInterfaceFactory factory) { previewFactory() = std::move(factory); }
TRepPreviewInterfaceFactory RegisteredPreviewInterface() { return previewFactory(); }

int SubstrPos(const QString &sub, const QString &text) { return int(text.indexOf(sub)) + 1; }

void TRepPrinter::RequestExport(TRepExportFilter *filter)
{
    if (OnExport) OnExport(filter);
}

} // namespace rep
