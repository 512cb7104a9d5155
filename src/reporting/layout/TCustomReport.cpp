// The report component: building, the run modes and the run itself.
#include "reporting/layout/TCustomReport.h"
#include "platform/WindowPlace.h"
#include "platform/canvas/FontMetrics.h"
#include "platform/canvas/ScreenInfo.h"
#include "platform/db/dataset/TDataSet.h"
#include "platform/print/PrinterAccess.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/expr/RepDataSource.h"
#include "reporting/layout/TRepController.h"
#include "reporting/layout/TRepCreateReportThread.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/layout/TRepGroup.h"
#include "reporting/layout/TRepSubDetail.h"
#include "reporting/preview/TRepPrintDialog.h"
#include "reporting/preview/TRepProgressForm.h"
#include <QApplication>
#include <QThread>
#include <cmath>

namespace rep {

namespace {
int roundEven(long double v) { return int(std::nearbyint(v)); }

bool canShowWindows()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}
} // namespace

// ---- TReportBands

TRepCustomBand *TReportBands::FindBand(TRepBandType t) const
{
    for (TRepCustomBand *b : m_report.BandList())
        if (b->BandType() == t) return b;
    for (TRepCustomBand *b : m_report.AllBands())
        if (b->BandType() == t) return b;
    return nullptr;
}

TRepCustomBand *TReportBands::BandByIndex(int index) const
{
    static const TRepBandType types[] = {
        TRepBandType::rbTitle,   TRepBandType::rbPageHeader, TRepBandType::rbColumnHeader, TRepBandType::rbDetail,
        TRepBandType::rbOverlay, TRepBandType::rbPageFooter, TRepBandType::rbSummary};
    if (index < 1 || index > 7 || index == 5) return nullptr;
    return FindBand(types[index - 1]);
}

void TReportBands::set(TRepBandType t, bool on)
{
    TRepCustomBand *b = FindBand(t);
    if (on && !b) m_report.AddNewBand(t);
    else if (!on && b) m_report.RemoveBand(b);
}

// ---- building

TCustomReport::TCustomReport()
{
    m_controller = std::make_unique<TRepController>(this);
    m_controller->SetParentReport(this);
    m_functions = TRepEvEnvironment::CreateReportFunctions();
    m_measurer = std::make_shared<TRepTextMeasurer>();
    Page.OnRelayBands = [this] { LayoutBands(); };
}

TCustomReport::~TCustomReport()
{
    CancelRun();
    WaitForWorker();
    m_printer.reset();
}

void TCustomReport::SetUnits(TRepUnit u)
{
    Page.SetUnits(u);
    for (TRepCustomBand *b : AllBands()) {
        b->Size.SetUnits(u);
        for (TRepPrintable *c : b->Controls()) c->Size.SetUnits(u);
    }
    for (TRepPrintable *c : Controls()) c->Size.SetUnits(u);
}

void TCustomReport::SetDataSet(db::TDataSet *ds, const QString &name)
{
    m_dataSet = ds;
    m_dataSetName = name.isEmpty() ? QStringLiteral("DataSet") : name;
    m_controller->DataSet = ds;
}

void TCustomReport::AddDataSet(db::TDataSet *ds, const QString &name) { m_dataSets.emplace_back(ds, name); }

bool TCustomReport::PrintIfEmpty() const { return m_controller->PrintIfEmpty; }
void TCustomReport::SetPrintIfEmpty(bool on) { m_controller->PrintIfEmpty = on; }

void TCustomReport::adoptBand(std::unique_ptr<TRepCustomBand> b)
{
    b->SetReport(this);
    b->Font = Font;
    b->ApplyZoom(Zoom());
    if (b->Name.isEmpty()) {
        const QString prefix = BandNamePrefix(b->BandType());
        for (int n = 1;; ++n) {
            const QString name = prefix + QString::number(n);
            bool used = false;
            for (auto &o : m_ownedBands) used = used || o->Name == name;
            if (!used) {
                b->Name = name;
                break;
            }
        }
    }
    AddPanel(b.get());
    m_ownedBands.push_back(std::move(b));
    OrderBands();
    LayoutBands();
}

void TCustomReport::adoptControl(std::unique_ptr<TRepPrintable> c)
{
    c->SetParent(this);
    c->SetReport(this);
    TRepBasePanel::AddControl(c.get());
    m_ownedControls.push_back(std::move(c));
}

TRepBand *TCustomReport::AddNewBand(TRepBandType t) { return AddBand<TRepBand>(t); }

void TCustomReport::RemoveBand(TRepCustomBand *band)
{
    RemovePanel(band);
    std::erase(m_bandList, band);
    for (auto &b : m_ownedBands) {
        if (b->LinkBand() == band) b->SetLinkBand(nullptr);
        if (auto *c = dynamic_cast<TRepChildBand *>(b.get()); c && c->ParentBand() == band) c->SetParentBand(nullptr);
        if (auto *g = dynamic_cast<TRepGroup *>(b.get()); g && g->FooterBand() == band) g->SetFooterBand(nullptr);
        if (auto *s = dynamic_cast<TRepSubDetail *>(b.get())) {
            if (s->HeaderBand() == band) s->SetHeaderBand(nullptr);
            if (s->FooterBand() == band) s->SetFooterBand(nullptr);
        }
    }
    std::erase_if(m_ownedBands, [band](const auto &p) { return p.get() == band; });
    // Whatever had the band as its master falls back to the report.
    const TRepBasePanel *gone = band;
    for (auto &b : m_ownedBands) {
        if (auto *g = dynamic_cast<TRepGroup *>(b.get()); g && g->Master == gone) g->Master = nullptr;
        if (auto *s = dynamic_cast<TRepSubDetail *>(b.get()); s && s->Master() == gone) s->ForgetMaster();
        for (TRepPrintable *c : b->Controls())
            if (auto *e = dynamic_cast<TRepExpr *>(c); e && e->Master == gone) e->Master = nullptr;
    }
    OrderBands();
}

std::vector<TRepCustomBand *> TCustomReport::AllBands() const
{
    std::vector<TRepCustomBand *> out;
    for (auto &b : m_ownedBands) out.push_back(b.get());
    return out;
}

long double TCustomReport::BandWidth() const
{
    const auto &v = Page.Values();
    return v[TRepPage::Width] - v[TRepPage::LeftMargin] - v[TRepPage::RightMargin];
}

double TCustomReport::PageWidth() const { return double(Page.Values()[TRepPage::Width]); }
double TCustomReport::PageLength() const { return double(Page.Values()[TRepPage::Length]); }

void TCustomReport::OrderBands()
{
    // The controller takes its bands and collects its dependents first.
    m_controller->HeaderBand = Bands.FindBand(TRepBandType::rbTitle);
    m_controller->DetailBand = Bands.FindBand(TRepBandType::rbDetail);
    m_controller->FooterBand = Bands.FindBand(TRepBandType::rbSummary);
    m_controller->CollectDependents();
    std::vector<TRepCustomBand *> old = AllBands(), list;
    auto append = [&](TRepCustomBand *b) {
        while (b && std::find(list.begin(), list.end(), b) == list.end()) {
            list.push_back(b);
            b = b->FindChildBand();
        }
    };
    for (TRepBandType t : {TRepBandType::rbPageHeader, TRepBandType::rbTitle, TRepBandType::rbColumnHeader})
        for (TRepCustomBand *b : old)
            if (b->BandType() == t) append(b);
    std::vector<TRepCustomBand *> ctl;
    m_controller->ListBands(ctl);
    for (TRepCustomBand *b : ctl) append(b);
    for (TRepCustomBand *b : old)
        if (b->BandType() == TRepBandType::rbPageFooter) append(b);
    for (TRepCustomBand *b : old) append(b);
    m_bandList = list;
}

void TCustomReport::LayoutBands()
{
    const auto &v = Page.Values();
    const int p = roundEven(v[TRepPage::Width]) - roundEven(v[TRepPage::LeftMargin] + v[TRepPage::RightMargin]);
    const int cols = std::max(1, Page.Columns());
    const int c = (p - roundEven(v[TRepPage::ColumnSpace]) * (cols - 1)) / cols;
    for (TRepCustomBand *b : m_bandList) {
        TRepCustomBand *eff = b;
        while (auto *child = dynamic_cast<TRepChildBand *>(eff)) {
            if (!child->ParentBand()) break;
            eff = child->ParentBand();
        }
        const TRepBandType t = eff->BandType();
        const bool full = t == TRepBandType::rbTitle || t == TRepBandType::rbPageHeader
                          || t == TRepBandType::rbPageFooter || t == TRepBandType::rbSummary
                          || t == TRepBandType::rbOverlay;
        b->SetWidth(full ? p : c);
    }
}

// ---- measuring

int TCustomReport::FontTextHeight(const TRepFont &font) const
{
    return m_measurer->TextHeight(font, canvas::ScreenInfo::pixelsPerInchY());
}

int TCustomReport::FontTextWidth(const TRepFont &font, const QString &text) const
{
    if (m_printer && m_printer->Destination() == TRepDestination::Print && m_printer->GetCanvas()) {
        const int dpi = std::max(1, m_printer->GetCanvas()->dpiX());
        return roundEven((long double)m_measurer->TextWidth(font, text, dpi) * 96 / dpi);
    }
    return m_measurer->TextWidth(font, text, canvas::ScreenInfo::pixelsPerInchX()) + 1;
}

int TCustomReport::GetDetailNumber() const { return m_controller->DetailNumber(); }

int TCustomReport::GetDetailCount() const
{
    if (!m_dataSet || !m_dataSet->Active()) return 1;
    try {
        return m_dataSet->RecordCount();
    } catch (...) {
        return 1;
    }
}

void TCustomReport::AddNotifyTarget(TRepPrintable *control) { m_controller->AddNotifyTarget(control); }

// ---- run modes

bool TCustomReport::createReportPrinter()
{
    if (!m_idle) return false;
    m_printer = std::make_unique<TRepPrinter>(this);
    m_printer->OnPrintDone = [this](TRepPrinter *) {
        if (AfterPrint) AfterPrint(this);
    };
    m_printer->OnPreviewClosed = [this](TRepPrinter *) {
        if (AfterPreview) AfterPreview(this);
    };
    return true;
}

void TCustomReport::Print()
{
    if (!m_idle) return;
    std::unique_ptr<TRepPrinter> previous = std::move(m_printer);
    struct Restore {
        TCustomReport &r;
        std::unique_ptr<TRepPrinter> &prev;
        ~Restore()
        {
            if (r.m_printer) r.m_printer->SetClient(nullptr);
            delete r.m_progress;
            r.m_progress = nullptr;
            r.m_printer = std::move(prev);
        }
    } restore{*this, previous};
    createReportPrinter();
    // The callers expect to hear that there is nothing to print on.
    if (!m_printer->HasPrinters()) throw print::PrintError(QStringLiteral("No printer is installed"));
    m_printer->SetDestination(TRepDestination::Print);
    if (ShowProgress && canShowWindows()) {
        m_progress = new TRepProgressForm(m_printer.get());
        platform::StandAboveOpener(m_progress);
        m_progress->show();
        m_printer->SetClient(m_progress);
    }
    Generate();
}

void TCustomReport::Prepare()
{
    if (!m_idle) return;
    WaitForWorker();
    createReportPrinter();
    if (m_printer->ShowingPreview()) return;
    m_printer->SetDestination(TRepDestination::Record);
    m_printer->SetRegeneratingReport(this);
    m_printer->OnPrinterSetup = [this](TRepPrinter *) { PrinterSetup(); };
    m_printer->OnExport = [this](TRepExportFilter *f) { ExportToFilter(f); };
    m_printer->SetTitle(ReportTitle);
    if (OnPreview) m_printer->OnPreview = OnPreview;
    Generate();
    m_printer->SetReplay(true);
}

void TCustomReport::PreviewModal()
{
    if (!m_idle) return;
    WaitForWorker();
    createReportPrinter();
    TRepPrinter *printer = m_printer.get();
    printer->SetDestination(TRepDestination::Record);
    printer->SetRegeneratingReport(this);
    printer->OnPrinterSetup = [this](TRepPrinter *) { PrinterSetup(); };
    printer->OnExport = [this](TRepExportFilter *f) { ExportToFilter(f); };
    printer->SetTitle(ReportTitle);
    if (OnPreview) printer->OnPreview = OnPreview;
    // Busy from here: no second run may start while the worker runs.
    m_idle = false;
    m_worker = std::make_unique<TRepCreateReportThread>(*this);
    m_worker->start();
    try {
        printer->ShowPreviewModal();
    } catch (...) {
        CancelRun();
        WaitForWorker();
        throw;
    }
    WaitForWorker();
    // The closed preview releases the printer, after the worker has ended.
    if (m_printer.get() == printer) {
        if (printer->ShowingPreview()) printer->SetShowingPreview(false);
        m_printer.reset();
    }
}

void TCustomReport::WaitForWorker()
{
    if (!m_worker) return;
    m_worker->wait();
    std::exception_ptr error = m_worker->Error();
    m_worker.reset();
    if (error) std::rethrow_exception(error);
}

void TCustomReport::PreviewClosed(TRepPrinter *printer)
{
    if (!m_idle) {
        CancelRun();
        return;
    }
    if (printer->ShowingPreview()) printer->SetShowingPreview(false);
}

void TCustomReport::RegenerateForPrinter(TRepPrinter *) { Print(); }

void TCustomReport::ExportToFilter(TRepExportFilter *filter)
{
    if (!m_idle || !filter) return;
    WaitForWorker();
    m_exportFilter = filter;
    filter->SetReport(this);
    m_drawOnCanvas = false;
    std::unique_ptr<TRepPrinter> previous = std::move(m_printer);
    struct Restore {
        TCustomReport &r;
        std::unique_ptr<TRepPrinter> &prev;
        ~Restore()
        {
            delete r.m_progress;
            r.m_progress = nullptr;
            if (r.m_exportFilter) r.m_exportFilter->SetReportPrinter(nullptr);
            r.m_exportFilter = nullptr;
            r.m_drawOnCanvas = true;
            r.m_printer = std::move(prev);
        }
    } restore{*this, previous};
    createReportPrinter();
    filter->SetReportPrinter(m_printer.get());
    if (ShowProgress && canShowWindows()) {
        m_progress = new TRepProgressForm(m_printer.get());
        platform::StandAboveOpener(m_progress);
        m_progress->show();
        m_printer->SetClient(m_progress);
    }
    Generate();
}

void TCustomReport::CancelRun()
{
    if (m_idle) return;
    m_cancelled = true;
    if (m_printer) m_printer->RequestCancel();
}

void TCustomReport::PrinterSetup()
{
    TRepPrintDialog dialog;
    dialog.PrinterIndex = PrinterSettings.PrinterIndex;
    dialog.MinPage = 0;
    dialog.MaxPage = 9999;
    if (m_printer && m_printer->Status() == TRepPrinterStatus::Finished) {
        dialog.MinPage = 1;
        dialog.MaxPage = m_printer->PageCount();
        dialog.FromPage = 1;
        dialog.ToPage = dialog.MaxPage;
    }
    dialog.Options = poPageNums | poWarning;
    dialog.Orientation = Page.Orientation();
    dialog.SetCopies(PrinterSettings.Copies);
    if (!dialog.Execute()) {
        Tag = 1;
        return;
    }
    PrinterSettings.Copies = dialog.Copies();
    PrinterSettings.PrinterIndex = dialog.PrinterIndex;
    Page.SetOrientation(dialog.Orientation);
    if (dialog.PrintRange == TPrintRange::prPageNums) {
        PrinterSettings.FirstPage = dialog.FromPage;
        PrinterSettings.LastPage = dialog.ToPage;
    } else {
        PrinterSettings.FirstPage = PrinterSettings.LastPage = 0;
    }
    Tag = 0;
}

void TCustomReport::applyPrinterSettings()
{
    TRepPrinter &p = *m_printer;
    p.SelectPrinter(PrinterSettings.PrinterIndex);
    p.SetPaperSize(Page.PaperSize());
    if (p.GetPaperSize() == TRepPaperSize::Custom || p.GetPaperSize() == TRepPaperSize::Default
        || Page.PaperSize() == TRepPaperSize::Custom) {
        const bool portrait = Page.Orientation() == TPrinterOrientation::Portrait;
        const auto &v = Page.Values();
        p.SetPaperWidth(roundEven(portrait ? v[TRepPage::Width] : v[TRepPage::Length]));
        p.SetPaperLength(roundEven(portrait ? v[TRepPage::Length] : v[TRepPage::Width]));
    }
    p.SetOrientation(Page.Orientation());
    TRepPrinterSettings s = PrinterSettings;
    s.Orientation = Page.Orientation();
    s.Title = ReportTitle;
    p.ApplyReportSettings(s);
}

void TCustomReport::bindChildren()
{
    for (TRepCustomBand *b : AllBands()) b->SetReport(this);
    for (TRepPrintable *c : Controls()) c->SetReport(this);
}

void TCustomReport::Generate()
{
    if (!m_idle.exchange(false)) return;
    generateClaimed();
}

void TCustomReport::generateClaimed()
{
    const bool wasVisible = Visible;
    m_firstPage.reset();
    auto &v = Page.Values();
    if (v[TRepPage::Width] - v[TRepPage::LeftMargin] - v[TRepPage::RightMargin] < 0) {
        std::vector<long double> nv = v;
        nv[TRepPage::LeftMargin] = nv[TRepPage::RightMargin] = 0;
        Page.SetValues(nv);
    }
    if (v[TRepPage::Length] - v[TRepPage::TopMargin] - v[TRepPage::BottomMargin] < 0) {
        std::vector<long double> nv = v;
        nv[TRepPage::TopMargin] = nv[TRepPage::BottomMargin] = 0;
        Page.SetValues(nv);
    }
    m_cancelled = false;
    m_finalPage = m_headerJustPrinted = m_columnRequestAbsorbed = false;
    // The run's datasets, named for the expressions.
    m_runSources.clear();
    m_runSourceList.clear();
    if (m_dataSet && m_dataSet->Active())
        m_runSources.push_back(std::make_unique<TDataSetSource>(*m_dataSet, m_dataSetName));
    for (auto &[ds, name] : m_dataSets)
        if (ds && ds->Active()) m_runSources.push_back(std::make_unique<TDataSetSource>(*ds, name));
    for (auto &s : m_runSources) m_runSourceList.push_back(s.get());
    m_backImage = nullptr;
    for (TRepPrintable *c : Controls())
        if (auto *img = dynamic_cast<TRepImage *>(c);
            img && !BackImageControl.isEmpty() && img->Name == BackImageControl)
            m_backImage = img;
    struct End {
        TCustomReport &r;
        bool wasVisible;
        ~End()
        {
            r.m_runSources.clear();
            r.m_runSourceList.clear();
            r.m_backImage = nullptr;
            r.Visible = wasVisible;
            r.m_idle = true;
        }
    } end{*this, wasVisible};

    bool ok = true;
    if (BeforePrint) BeforePrint(this, ok);
    if (!ok) return;

    TRepPrinter &p = *m_printer;
    bool prepared = false;
    auto unprepare = [&] {
        if (!prepared) return;
        prepared = false;
        for (TRepCustomBand *b : AllBands()) b->UnprepareControls();
        UnprepareControls();
        m_controller->UnprepareRun();
        m_functions->UnprepareFunctions();
        GetGlobalEnvironment().UnprepareFunctions();
    };
    try {
        applyPrinterSettings();
        p.SetTitle(ReportTitle);
        p.SetCompression(Options & Compression);
        p.BeginDocument();
        m_currentY = -1;
        m_columnStartY = -1;
        m_pageCount = 0;
        m_currentColumn = Page.Columns();
        if (m_exportFilter && !m_exportFilter->Active())
            m_exportFilter->Start(roundEven(v[TRepPage::Width]), roundEven(v[TRepPage::Length]), Font.ToCanvas(96));
        MeasurePageFooters();
        bindChildren();
        m_currentX = roundEven(v[TRepPage::LeftMargin]);
        OrderBands();
        LayoutBands();
        GetGlobalEnvironment().PrepareFunctions();
        m_functions->AttachDataSets(&m_runSourceList);
        m_functions->PrepareFunctions();
        prepared = true;
        TRepEvEnvironment::StoreStringConstant(m_functions->FindConstant(QStringLiteral("REPORTTITLE")), ReportTitle);
        m_controller->PrepareRun();
        PrepareControls(&p);
        RunController();
        m_currentX = roundEven(v[TRepPage::LeftMargin]);
        m_finalPage = true;
        if (!m_cancelled && !p.Cancelled()) FinishPage();
        if (m_exportFilter && !(m_cancelled || p.Cancelled())) m_exportFilter->Finish();
        unprepare();
    } catch (...) {
        unprepare();
        if (p.Status() == TRepPrinterStatus::Busy) p.AbortDocument();
        m_functions->AttachDataSets(nullptr);
        throw;
    }
    m_functions->AttachDataSets(nullptr);
    if (m_cancelled || p.Cancelled()) {
        m_cancelled = true;
        p.AbortDocument();
    } else if (m_drawOnCanvas) {
        p.EndDocument();
    } else {
        p.AbortDocument();
    }
}

void TCustomReport::RunController()
{
    m_controller->SetParentReport(this);
    m_controller->Run();
}

void TReport::RunController()
{
    Controller().HeaderBand = Bands.FindBand(TRepBandType::rbTitle);
    Controller().DetailBand = Bands.FindBand(TRepBandType::rbDetail);
    Controller().FooterBand = Bands.FindBand(TRepBandType::rbSummary);
    Controller().DataSet = DataSet();
    if (OnNeedData) Controller().OnNeedData = [this](bool &more) { OnNeedData(this, more); };
    else Controller().OnNeedData = nullptr;
    TCustomReport::RunController();
}

} // namespace rep
