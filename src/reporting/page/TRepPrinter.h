// The report printer: the output device of one report run. It records each
// page as a canvas page into its page list (preview, prepare, export) or
// draws the pages on the printer, converts report coordinates (tenths of a
// millimetre) to device pixels, prints recorded pages, and saves and loads
// report files.
#pragma once
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/print/PrinterAccess.h"
#include "reporting/page/TPrinterSettings.h"
#include "reporting/page/TRepPageList.h"
#include "reporting/page/TRepPrinterOwner.h"
#include "reporting/page/TRepPreviewInterface.h"
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace rep {

class TRepExportFilter;

enum class TRepDestination : quint8 { Record = 0, Print = 1 };
enum class TRepPrinterStatus : quint8 { Ready = 0, Busy = 1, Finished = 2 };

class TRepPrinter {
public:
    explicit TRepPrinter(TRepPrinterOwner *owner = nullptr);
    ~TRepPrinter();
    TRepPrinter(const TRepPrinter &) = delete;
    TRepPrinter &operator=(const TRepPrinter &) = delete;

    // Document
    void SetDestination(TRepDestination d) { m_destination = d; }
    TRepDestination Destination() const { return m_destination; }
    void SetCompression(bool coded) { m_pageList.SetCompression(coded); }
    void BeginDocument();
    void NewPage();
    void EndDocument();
    void AbortDocument();
    void RequestCancel() { m_cancel = true; }
    canvas::Canvas *GetCanvas() const;

    // Sets the unprintable offsets (native units) and the device pixels
    // per native unit directly, as for a device of known resolution.
    void SetDeviceMapping(int leftOffset, int topOffset, long double xFactor, long double yFactor)
    {
        m_leftOffset = leftOffset;
        m_topOffset = topOffset;
        m_xFactor = xFactor;
        m_yFactor = yFactor;
    }
    int ToDeviceX(long double x) const;
    int ToDeviceY(long double y) const;
    int ToDeviceWidth(long double w) const;
    int ToDeviceHeight(long double h) const;

    TRepPrinterStatus Status() const { return m_status; }
    int PageCount() const { return m_pageCount; }
    int PageNumber() const { return m_pageNumber; }
    int PagesReady() const { return m_pagesReady; }
    bool Cancelled() const { return m_cancel; }
    int Progress() const { return m_progress; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &t) { m_title = t; }
    int FirstPage() const { return m_firstPage; }
    int LastPage() const { return m_lastPage; }
    void SetPageRange(int first, int last)
    {
        m_firstPage = first;
        m_lastPage = last;
    }
    long double XFactor() const { return m_xFactor; }
    long double YFactor() const { return m_yFactor; }
    TRepPrinterOwner *OwnerReport() const { return m_owner; }
    TRepPrinterClient *Client() const { return m_client; }
    // The client may be replaced on the window's thread while the
    // generating thread reports to it: both go through one lock.
    void SetClient(TRepPrinterClient *c)
    {
        QMutexLocker lock(&m_clientLock);
        m_client = c;
    }
    bool ShowingPreview() const { return m_showingPreview; }
    bool HasPrinters() const { return m_hasPrinters; }
    TRepPageList &PageList() { return m_pageList; }
    TPrinterSettings &Settings() { return m_settings; }
    print::PrintDevice &Device() { return *m_device; }

    // Settings, forwarded
    TPrinterOrientation GetOrientation() const { return m_settings.GetOrientation(); }
    bool SetOrientation(TPrinterOrientation o) { return m_settings.SetOrientation(o); }
    TRepPaperSize GetPaperSize() const { return m_settings.GetPaperSize(); }
    bool SetPaperSize(TRepPaperSize p) { return m_settings.SetPaperSize(p); }
    int GetPaperWidth() const { return m_settings.GetPaperWidth(); }
    int GetPaperLength() const { return m_settings.GetPaperLength(); }
    void SetPaperWidth(int w) { m_settings.SetPaperWidth(w); }
    void SetPaperLength(int l) { m_settings.SetPaperLength(l); }
    bool SetCopies(int c) { return m_settings.SetCopies(c); }
    bool SetDuplex(bool d) { return m_settings.SetDuplex(d); }
    bool SetOutputBin(TRepBin b) { return m_settings.SetOutputBin(b); }
    // Copies a report's settings into this printer before a run.
    void ApplyReportSettings(const TRepPrinterSettings &s);
    void SelectPrinter(int index);

    // Page width and height in native units, orientation applied.
    int PageWidth() const;
    int PageHeight() const;

    // Pages and output
    std::unique_ptr<canvas::Page> GetPageMetafile(int pageNumber);
    void SetProgress(int percent);
    void SetShowingPreview(bool showing);
    void PrintRecordedPages();
    // Through the report's preview handler, else the registered preview
    // interface.
    void ShowPreview();
    void ShowPreviewModal();
    QWidget *PreviewWindow() const { return m_previewWindow; }
    // Binds the page list's outline to a tree builder (empty unbinds).
    void SetOutlineView(TRepOutline::TreeBuilder builder) { m_pageList.Outline().SetTreeNodes(std::move(builder)); }
    void SaveToFile(const QString &fileName);
    void LoadFromFile(const QString &fileName);
    void RequestExport(TRepExportFilter *filter);
    bool Replay() const { return m_replay; }
    void SetReplay(bool r) { m_replay = r; }
    void SetRegeneratingReport(TRepPrinterOwner *r) { m_regenerating = r; }
    TRepPrinterOwner *RegeneratingReport() const { return m_regenerating; }

    // Handlers set by the report.
    std::function<void(TRepPrinter *)> OnPreview;
    std::function<void(TRepPrinter *)> OnPreviewClosed;
    std::function<void(TRepPrinter *)> OnPrintDone;
    std::function<void(TRepExportFilter *)> OnExport;
    std::function<void(TRepPrinter *)> OnPrinterSetup;

    // The paper and orientation guessed from the first page of a loaded
    // report file (Default when none matched).
    TRepPaperSize LoadedPaperSize() const { return m_guessedPaper; }
    TPrinterOrientation LoadedOrientation() const { return m_guessedOrientation; }

    // Whether any report file has been loaded in this process.
    static bool ReportFileLoaded();

private:
    void closePage();
    void startMetafilePage();
    void startPrinterPage();
    bool pageInRange() const;
    void setPagesReady(int n);
    void discardDocument();
    long double screenFactorX() const;

    TRepPrinterOwner *m_owner = nullptr;
    TRepPrinterOwner *m_regenerating = nullptr;
    TRepPrinterClient *m_client = nullptr;
    QMutex m_clientLock;
    bool m_hasPrinters = false;
    std::unique_ptr<print::PrintDevice> m_ownDevice;
    print::PrintDevice *m_device = nullptr;
    TPrinterSettings m_settings;
    TRepPageList m_pageList;
    TRepDestination m_destination = TRepDestination::Record;
    TRepPrinterStatus m_status = TRepPrinterStatus::Ready;
    int m_pageCount = 0, m_pageNumber = 0, m_pagesReady = 0;
    std::atomic<bool> m_cancel{false};
    int m_progress = 0;
    QString m_title;
    int m_firstPage = 0, m_lastPage = 0;
    int m_leftOffset = 0, m_topOffset = 0;
    long double m_xFactor = 0.37795L, m_yFactor = 0.37795L;
    std::unique_ptr<canvas::Canvas> m_canvas;
    std::unique_ptr<canvas::RecordingCanvas> m_pageRecorder; // the page being recorded
    bool m_printingPage = false;                             // the open page draws on the printer
    bool m_showingPreview = false;
    bool m_replay = false;
    QWidget *m_previewWindow = nullptr;
    TRepPaperSize m_guessedPaper = TRepPaperSize::Default;
    TPrinterOrientation m_guessedOrientation = TPrinterOrientation::Portrait;
};

// What a closing preview window calls: the regenerating report releases
// the printer (the printer must not be touched afterwards); otherwise the
// showing-preview flag is cleared.
void NotifyPreviewClosed(TRepPrinter *printer);

} // namespace rep
