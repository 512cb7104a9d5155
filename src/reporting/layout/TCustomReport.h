// The banded report: its bands and controls, page, printer settings,
// functions, options and the run state; the four run modes (print,
// prepare, modal preview, export to a filter) and the run itself. The
// page and column engine is in TRepPageEngine.cpp.
#pragma once
#include <QPointer>
#include "reporting/controls/TRepBasePanel.h"
#include "reporting/controls/TRepFont.h"
#include "reporting/expr/TRepEvEnvironment.h"
#include "reporting/layout/TRepBandType.h"
#include "reporting/layout/TRepPage.h"
#include "reporting/page/TRepPrinter.h"
#include "reporting/page/TRepPrinterSettings.h"
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dataset/TDataSet.h"

namespace rep {

class TRepCustomBand;
class TRepBand;
class TRepChildBand;
class TRepController;
class TRepCustomController;
class TRepExportFilter;
class TRepImage;
class TRepProgressForm;
class TCustomReport;

enum class TRepZoomState { rpZoomToFit, rpZoomToWidth, rpZoomOther };
enum TRepOption { FirstPageHeader = 1, LastPageFooter = 2, Compression = 4 };

// The report's printer choices (the published settings).
struct TReportPrinterSettings : TRepPrinterSettings {
    int PrinterIndex = -1; // -1: the default printer
};

// Presence of the standard bands.
class TReportBands {
public:
    explicit TReportBands(TCustomReport &r) : m_report(r) {}
    bool HasTitle() const { return has(TRepBandType::rbTitle); }
    bool HasPageHeader() const { return has(TRepBandType::rbPageHeader); }
    bool HasColumnHeader() const { return has(TRepBandType::rbColumnHeader); }
    bool HasDetail() const { return has(TRepBandType::rbDetail); }
    bool HasPageFooter() const { return has(TRepBandType::rbPageFooter); }
    bool HasSummary() const { return has(TRepBandType::rbSummary); }
    void SetHasTitle(bool on) { set(TRepBandType::rbTitle, on); }
    void SetHasPageHeader(bool on) { set(TRepBandType::rbPageHeader, on); }
    void SetHasColumnHeader(bool on) { set(TRepBandType::rbColumnHeader, on); }
    void SetHasDetail(bool on) { set(TRepBandType::rbDetail, on); }
    void SetHasPageFooter(bool on) { set(TRepBandType::rbPageFooter, on); }
    void SetHasSummary(bool on) { set(TRepBandType::rbSummary, on); }
    // The first band of the type in the report's band list, or null.
    TRepCustomBand *FindBand(TRepBandType t) const;
    // 1 title, 2 page header, 3 column header, 4 detail, 6 page footer, 7 summary.
    TRepCustomBand *BandByIndex(int index) const;
private:
    bool has(TRepBandType t) const { return FindBand(t) != nullptr; }
    void set(TRepBandType t, bool on);
    TCustomReport &m_report;
};

class TCustomReport : public TRepBasePanel, public TRepPrinterOwner, public TRepPrintableParent {
public:
    TCustomReport();
    ~TCustomReport() override;
    TCustomReport(const TCustomReport &) = delete;
    TCustomReport &operator=(const TCustomReport &) = delete;

    QString Name = QStringLiteral("Report");
    TRepPage Page;
    TReportPrinterSettings PrinterSettings;
    TReportBands Bands{*this};
    TRepFont Font;
    QStringList Description;
    QString ReportTitle;
    QString BackImageControl;
    int Options = FirstPageHeader | LastPageFooter;
    bool ShowProgress = true;
    bool SnapToGrid = true;
    int Tag = 0;
    bool Visible = true;
    QRgb Color = 0xffffffff;
    TRepEvEnvironment &Functions() { return *m_functions; }

    // Preview window settings.
    int PreviewWidth() const { return m_previewWidth > 0 ? m_previewWidth : 500; }
    int PreviewHeight() const { return m_previewHeight > 0 ? m_previewHeight : 500; }
    void SetPreviewWidth(int w) { m_previewWidth = w; }
    void SetPreviewHeight(int h) { m_previewHeight = h; }
    bool PreviewMaximized = false;
    bool PrevShowThumbs = true;
    bool PrevShowSearch = true;
    TRepZoomState PrevInitialZoom = TRepZoomState::rpZoomToFit;
    int Zoom() const { return m_zoomPercent; }
    void SetZoom(int z)
    {
        if (z >= 1 && z <= 300) m_zoomPercent = z;
    }
    TRepUnit Units() const { return Page.Units(); }
    void SetUnits(TRepUnit u);

    // Data: the master dataset and the datasets expressions may name.
    db::TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(db::TDataSet *ds, const QString &name = QString());
    void AddDataSet(db::TDataSet *ds, const QString &name);
    bool PrintIfEmpty() const;
    void SetPrintIfEmpty(bool on);

    // Events.
    std::function<void(TCustomReport *, bool &)> BeforePrint;
    std::function<void(TCustomReport *)> AfterPrint, AfterPreview, OnStartPage, OnEndPage;
    std::function<void(TCustomReport *, bool &)> OnNeedData;
    std::function<void(TRepPrinter *)> OnPreview;

    // Building: bands and controls owned by the report.
    template <class B, class... A>
    B *AddBand(A &&...args)
    {
        auto b = std::make_unique<B>(std::forward<A>(args)...);
        B *raw = b.get();
        adoptBand(std::move(b));
        return raw;
    }
    TRepBand *AddNewBand(TRepBandType t);
    void RemoveBand(TRepCustomBand *band);
    // A control placed on the report itself (printed on every page).
    template <class C>
    C *AddControl()
    {
        auto c = std::make_unique<C>();
        C *raw = c.get();
        adoptControl(std::move(c));
        return raw;
    }
    const std::vector<TRepCustomBand *> &BandList() const { return m_bandList; }
    std::vector<TRepCustomBand *> AllBands() const;
    void OrderBands();
    void LayoutBands();
    TRepController &Controller() { return *m_controller; }

    // Run modes.
    void Print();
    void Prepare();
    void PreviewModal();
    void ExportToFilter(TRepExportFilter *filter);
    void PrinterSetup();
    void CancelRun();
    // The run itself (every run mode).
    void Generate();

    // Text measuring for the text controls.
    int FontTextHeight(const TRepFont &font) const;
    int FontTextWidth(const TRepFont &font, const QString &text) const;
    void SetTextMeasurer(std::shared_ptr<TRepTextMeasurer> m) { m_measurer = std::move(m); }
    const TRepTextMeasurer &Measurer() const { return *m_measurer; }

    int GetDetailNumber() const;
    int GetDetailCount() const;

    // Run state.
    bool Idle() const { return m_idle; }
    bool Cancelled() const { return m_cancelled; }
    bool Exporting() const { return m_exportFilter != nullptr; }
    TRepExportFilter *ExportFilter() const { return m_exportFilter; }
    bool DrawOnCanvas() const { return m_drawOnCanvas; }
    TRepPrinter *ReportPrinter() const { return m_printer.get(); }
    // Takes the prepared printer (the caller then owns its pages).
    std::unique_ptr<TRepPrinter> TakePrinter() { return std::move(m_printer); }
    long double CurrentX() const { return m_currentX; }
    long double CurrentY() const { return m_currentY; }
    void SetCurrentY(long double y) { m_currentY = y; }
    int CurrentColumn() const { return m_currentColumn; }
    int PageCount() const { return m_pageCount; }
    bool FinalPage() const { return m_finalPage; }
    void SetHeaderJustPrinted(bool on) { m_headerJustPrinted = on; }
    RepDataSourceList *RunDataSets() { return &m_runSourceList; }

    // Page and column engine.
    int SpaceLeft() const;
    // Nothing printed in the current column since its headers.
    bool ColumnEmpty() const { return m_pageCount > 0 && m_currentY <= m_columnStartY; }
    void PlaceBand(TRepCustomBand *band);
    void AdvanceColumn();
    void StartNewPage();
    void FinishPage();
    void PrintPageDecorations();
    void RequestNewColumn();
    void RequestNewPage();
    void MeasurePageFooters();
    long double PageFooterHeight() const { return m_pageFooterHeight; }
    long double PaperLength() const;
    long double PaperWidth() const;
    void AddNotifyTarget(TRepPrintable *control);
    // The unit-wide break flag shared by every report.
    static bool BreakFlag();
    static void SetBreakFlag(bool on);

    // Printable parent (controls placed on the report).
    bool IsBand() const override { return false; }
    long double BandWidth() const override;
    bool CanvasOutput() const override { return m_drawOnCanvas; }

    // Printer owner.
    const TRepPrinterSettings &ReportPrinterSettings() const override { return PrinterSettings; }
    double PageWidth() const override;
    double PageLength() const override;
    void RegenerateForPrinter(TRepPrinter *) override;
    void PreviewClosed(TRepPrinter *printer) override;

    // The preview's worker: waits for a running preview generation.
    void WaitForWorker();
    // For tests: the pages-ready count of the first page taken for display.
    bool HasFirstPagePicture() const { return m_firstPage != nullptr; }

protected:
    virtual void RunController();

private:
    friend class TRepCreateReportThread;
    void generateClaimed();
    void adoptBand(std::unique_ptr<TRepCustomBand> b);
    void adoptControl(std::unique_ptr<TRepPrintable> c);
    bool createReportPrinter();
    void applyPrinterSettings();
    void bindChildren();
    void printBackImage();
    void handlePageReady(int pages);

    std::vector<std::unique_ptr<TRepCustomBand>> m_ownedBands;
    std::vector<std::unique_ptr<TRepPrintable>> m_ownedControls;
    std::vector<TRepCustomBand *> m_bandList;
    std::unique_ptr<TRepController> m_controller;
    std::unique_ptr<TRepEvEnvironment> m_functions;
    std::shared_ptr<TRepTextMeasurer> m_measurer;
    QPointer<db::TDataSet> m_dataSet; // not owned; forgotten when it goes
    QString m_dataSetName;
    std::vector<std::pair<QPointer<db::TDataSet>, QString>> m_dataSets;
    std::vector<std::unique_ptr<RepDataSource>> m_runSources;
    RepDataSourceList m_runSourceList;
    int m_previewWidth = 0, m_previewHeight = 0;
    int m_zoomPercent = 100;

    std::unique_ptr<TRepPrinter> m_printer;
    std::unique_ptr<canvas::Page> m_firstPage;
    TRepExportFilter *m_exportFilter = nullptr;
    TRepProgressForm *m_progress = nullptr;
    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_cancelled{false};
    bool m_drawOnCanvas = true;
    long double m_currentX = 0, m_currentY = -1, m_columnTop = 0, m_pageFooterHeight = 0;
    long double m_columnStartY = -1;
    int m_currentColumn = 1;
    int m_pageCount = 0;
    bool m_finalPage = false, m_headerJustPrinted = false, m_columnRequestAbsorbed = false;
    TRepImage *m_backImage = nullptr;
    std::unique_ptr<class TRepCreateReportThread> m_worker;
};

// TReport: the report with its own data controller over DataSet.
class TReport : public TCustomReport {
public:
    TReport() = default;
protected:
    void RunController() override;
};

} // namespace rep
