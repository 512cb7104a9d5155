// The standard preview window.
#include "reporting/preview/TRepStandardPreview.h"
#include "platform/WindowPlace.h"
#include "reporting/preview/TSearchDlg.h"
#include "reporting/export/TRepExportFilterLibrary.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/page/RepError.h"
#include "reporting/page/TRepPrinter.h"
#include "platform/print/PrinterAccess.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace rep {

bool MetafileContainsText(const QString &text, const canvas::Page &page, bool matchCase)
{
    const QString sought = matchCase ? text : text.toUpper();
    for (const canvas::Command &c : page.commands) {
        if (c.op != canvas::Op::TextOut && c.op != canvas::Op::TextRect) continue;
        const QString s = matchCase ? c.text : c.text.toUpper();
        if (s.contains(sought)) return true;
    }
    return false;
}

namespace {

// Draws each thumbnail row: the page and its number.
class ThumbDelegate : public QStyledItemDelegate {
public:
    explicit ThumbDelegate(TRepPrinter *&printer, QObject *parent) : QStyledItemDelegate(parent), m_printer(printer) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const int row = index.row();
        const QRect cell = opt.rect;
        std::unique_ptr<canvas::Page> page;
        try {
            page = m_printer ? m_printer->GetPageMetafile(row + 1) : nullptr;
        } catch (const ERepError &) {
            // a page that cannot be read gets no thumbnail
        }
        if (page) {
            p->save();
            DrawPageMetafile(
                page.get(), *p,
                QRect(QPoint(cell.left() + 10, cell.top() + 10), QPoint(cell.right() - 30, cell.bottom() - 10)), true);
            p->restore();
        }
        p->fillRect(QRect(cell.topLeft(), QSize(20, 14)), opt.palette.button());
        p->drawText(QRect(cell.topLeft(), QSize(20, 14)), Qt::AlignLeft, QString::number(row + 1));
    }
private:
    TRepPrinter *&m_printer;
};

QToolButton *tool(QToolBar *bar, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setText(text);
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

} // namespace

TRepStandardPreview::TRepStandardPreview(QWidget *owner, TRepPrinter *printer) : QDialog(owner), m_printer(printer)
{
    resize(800, 639);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setFixedHeight(30);
    layout->addWidget(bar);
    ZoomFit = tool(bar, "Fit", "Zoom to fit");
    ZoomToWidth = tool(bar, "Width", "Zoom to width");
    Zoom100 = tool(bar, "100%", "100% Size");
    for (QToolButton *b : {ZoomFit, ZoomToWidth, Zoom100}) b->setCheckable(true), b->setAutoExclusive(true);
    bar->addSeparator();
    FirstPage = tool(bar, "|<", "First page");
    PreviousPage = tool(bar, "<", "Previous page");
    nextPage = tool(bar, ">", "Next page");
    LastPage = tool(bar, ">|", "Last page");
    bar->addSeparator();
    GotoPageButton = tool(bar, "Go to", "Select a Page");
    FindButton = tool(bar, "Find", "Search for Text");
    bar->addSeparator();
    PrintSetup = tool(bar, "Setup", "Printer setup");
    Print = tool(bar, "Print", "Print");
    bar->addSeparator();
    SaveReport = tool(bar, "Save", "Save report");
    LoadReport = tool(bar, "Load", "Load report");
    bar->addSeparator();
    ExitButton = tool(bar, "&Close", "Close Preview");
    ExitButton->setMinimumSize(40, 22);

    auto *split = new QSplitter(this);
    Tabs = new QTabWidget(split);
    Tabs->setFixedWidth(193);
    Tabs->setUsesScrollButtons(false);
    Tabs->setElideMode(Qt::ElideRight);
    TabThumbs = new QWidget;
    auto *tl = new QVBoxLayout(TabThumbs);
    ThumbGrid = new QTableWidget(0, 1, TabThumbs);
    ThumbGrid->horizontalHeader()->hide();
    ThumbGrid->verticalHeader()->hide();
    ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ThumbGrid->setItemDelegate(new ThumbDelegate(m_printer, ThumbGrid));
    tl->addWidget(ThumbGrid);
    ThumbGrid->viewport()->installEventFilter(this);
    TabSearchResult = new QWidget;
    auto *sl = new QVBoxLayout(TabSearchResult);
    GroupBox1 = new QGroupBox("Search Text", TabSearchResult);
    GroupBox1->setFixedHeight(56);
    auto *gl = new QVBoxLayout(GroupBox1);
    SearchTextLabel = new QLabel(GroupBox1);
    gl->addWidget(SearchTextLabel);
    SearchResultBox = new QListWidget(TabSearchResult);
    SearchResultBox->setEnabled(false);
    sl->addWidget(GroupBox1);
    sl->addWidget(SearchResultBox);
    Tabs->addTab(TabThumbs, "ThumbNails");
    Tabs->addTab(TabSearchResult, "Search Results");
    RepPreview = new TRepPreview(split);
    split->addWidget(Tabs);
    split->addWidget(RepPreview);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    auto *status = new QStatusBar(this);
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(status);
        status->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setMinimumWidth(40);
    StatusPanels[0]->setAlignment(Qt::AlignRight);
    StatusPanels[1]->setMinimumWidth(120);
    layout->addWidget(status);
    setWindowTitle("Report Preview : ");

    connect(ZoomFit, &QToolButton::clicked, this, [this] { ZoomToFitClick(); });
    connect(ZoomToWidth, &QToolButton::clicked, this, [this] { ZoomToWidthClick(); });
    connect(Zoom100, &QToolButton::clicked, this, [this] { ZoomTo100Click(); });
    connect(FirstPage, &QToolButton::clicked, this, [this] { FirstPageClick(); });
    connect(PreviousPage, &QToolButton::clicked, this, [this] { PrevPageClick(); });
    connect(nextPage, &QToolButton::clicked, this, [this] { NextPageClick(); });
    connect(LastPage, &QToolButton::clicked, this, [this] { LastPageClick(); });
    connect(GotoPageButton, &QToolButton::clicked, this, [this] { GotoPageButtonClick(); });
    connect(FindButton, &QToolButton::clicked, this, [this] { FindButtonClick(); });
    connect(PrintSetup, &QToolButton::clicked, this, [this] { PrintSetupClick(); });
    connect(Print, &QToolButton::clicked, this, [this] { PrintClick(); });
    connect(SaveReport, &QToolButton::clicked, this, [this] { SaveClick(); });
    connect(LoadReport, &QToolButton::clicked, this, [this] { LoadClick(); });
    connect(ExitButton, &QToolButton::clicked, this, [this] { ExitClick(); });
    connect(SearchResultBox, &QListWidget::itemClicked, this, [this] { SearchResultBoxClick(); });
    connect(ThumbGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_selfSelecting && row >= 0) {
            RepPreview->SetPageNumber(row + 1);
            UpdateStatus();
        }
    });
    RepPreview->OnPageAvailable = [this](TRepPreview *, int n) { pageAvailable(n); };
    RepPreview->OnProgressUpdate = [this](TRepPreview *, int p) { progressUpdate(p); };

    // Settings from the report that owns the printer.
    auto *report = printer ? dynamic_cast<TCustomReport *>(printer->OwnerReport()) : nullptr;
    TRepZoomState initial = TRepZoomState::rpZoomToFit;
    int zoom = 100;
    if (report) {
        resize(report->PreviewWidth(), report->PreviewHeight());
        if (report->PreviewMaximized) maximize();
        m_showThumbs = report->PrevShowThumbs;
        m_showSearch = report->PrevShowSearch;
        initial = report->PrevInitialZoom;
        PreviewTitle = report->ReportTitle;
        printer->SetTitle(report->ReportTitle);
        m_landscape = report->Page.Orientation() == TPrinterOrientation::Landscape;
        zoom = report->Zoom();
    } else {
        maximize();
    }
    RepPreview->AttachPrinter(printer);
    if (printer) printer->SetOrientation(m_landscape ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
    if (printer && !printer->Title().isEmpty()) setWindowTitle("Report Preview : " + printer->Title());
    Tabs->setVisible(m_showThumbs || m_showSearch);
    if ((m_showThumbs || m_showSearch) && printer && printer->PageCount() > 0)
        ThumbGrid->setRowCount(printer->PageCount());
    Tabs->setTabVisible(0, m_showThumbs);
    // A tool bar shows and hides its widgets through their actions.
    if (auto *bar = qobject_cast<QToolBar *>(FindButton->parentWidget())) {
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == FindButton) a->setVisible(m_showSearch);
    }
    if (!m_showSearch) Tabs->setTabVisible(1, false);
    switch (initial) {
    case TRepZoomState::rpZoomToFit:
        RepPreview->ZoomToFit();
        ZoomFit->setChecked(true);
        break;
    case TRepZoomState::rpZoomToWidth:
        RepPreview->ZoomToWidth();
        ZoomToWidth->setChecked(true);
        break;
    case TRepZoomState::rpZoomOther:
        RepPreview->SetZoom(zoom);
        Zoom100->setChecked(true);
        break;
    }
    Print->setEnabled(printerFinished());
    PrintSetup->setEnabled(printerFinished());
    SizeThumbnails();
    UpdateStatus();

    AskPageNumber = [this](const QString &caption, const QString &prompt, int current) -> std::optional<int> {
        bool ok = false;
        const int v = QInputDialog::getInt(this, caption, prompt, current, -1000000, 1000000, 1, &ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    AskSearchText = [this]() -> std::optional<std::pair<QString, bool>> {
        TSearchDlg dlg(this);
        dlg.exec();
        if (dlg.Cancelled()) return std::nullopt;
        return std::pair<QString, bool>(dlg.GetSearchText(), dlg.GetMatchCase());
    };
    AskSaveFile = [this](const QString &title, const QStringList &filters, int &index) {
        QString selected;
        const QString f = QFileDialog::getSaveFileName(this, title, QString(), filters.join(";;"), &selected);
        index = int(filters.indexOf(selected)) + 1;
        return f;
    };
    AskOpenFile = [this](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, windowTitle(), text); };
}

TRepStandardPreview::~TRepStandardPreview() { RepPreview->AttachPrinter(nullptr); }

bool TRepStandardPreview::printerFinished() const
{
    return m_printer && m_printer->Status() == TRepPrinterStatus::Finished;
}

void TRepStandardPreview::ShowAndUpdate()
{
    show();
    UpdateStatus();
}

void TRepStandardPreview::UpdateStatus()
{
    StatusPanels[1]->setText(
        QString("Page %1 of %2").arg(RepPreview->PageNumber()).arg(m_printer ? m_printer->PageCount() : 0));
    StatusPanels[2]->setText(PreviewTitle);
}

void TRepStandardPreview::GoToPage(int n)
{
    RepPreview->SetPageNumber(n);
    UpdateStatus();
    if (m_printer && n >= 1 && n <= m_printer->PageCount() && n <= ThumbGrid->rowCount()) {
        m_selfSelecting = true;
        ThumbGrid->setCurrentCell(n - 1, 0);
        m_selfSelecting = false;
    }
}

void TRepStandardPreview::LastPageClick() { GoToPage(m_printer ? m_printer->PageCount() : 1); }

void TRepStandardPreview::SizeThumbnails()
{
    if (!m_printer) return;
    const int textHeight = ThumbGrid->fontMetrics().height();
    const int colWidth = ThumbGrid->viewport()->width() - 4;
    const int thumbWidth = colWidth - 20;
    double pw = m_printer->GetPaperWidth(), pl = m_printer->GetPaperLength();
    if (m_landscape) std::swap(pw, pl);
    const int thumbHeight = int(std::nearbyint(thumbWidth / std::max(1.0, pw) * pl - textHeight));
    ThumbGrid->setColumnWidth(0, std::max(10, colWidth));
    ThumbGrid->verticalHeader()->setDefaultSectionSize(std::max(10, thumbHeight));
}

void TRepStandardPreview::maximize()
{
    // The whole screen also where no window manager takes the state.
    if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

bool TRepStandardPreview::eventFilter(QObject *watched, QEvent *e)
{
    // The thumbnails follow the grid's width.
    if (watched == ThumbGrid->viewport() && e->type() == QEvent::Resize) SizeThumbnails();
    return QDialog::eventFilter(watched, e);
}

void TRepStandardPreview::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() == Qt::ControlModifier;
    QScrollBar *v = RepPreview->verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageUp: ctrl ? FirstPageClick() : PrevPageClick(); return;
    case Qt::Key_PageDown: ctrl ? LastPageClick() : NextPageClick(); return;
    case Qt::Key_Home: FirstPageClick(); return;
    case Qt::Key_End: LastPageClick(); return;
    case Qt::Key_Up:
        if (v->value() - v->singleStep() > 0) {
            v->setValue(v->value() - v->singleStep());
        } else {
            PrevPageClick();
            v->setValue(v->maximum());
        }
        return;
    case Qt::Key_Down:
        if (v->value() + v->singleStep() < v->maximum()) v->setValue(v->value() + v->singleStep());
        else NextPageClick();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

void TRepStandardPreview::ZoomToFitClick()
{
    QCoreApplication::processEvents();
    RepPreview->ZoomToFit();
    ZoomFit->setChecked(true);
}

void TRepStandardPreview::ZoomTo100Click()
{
    QCoreApplication::processEvents();
    RepPreview->SetZoom(100);
    RepPreview->LayoutPageImage();
    Zoom100->setChecked(true);
}

void TRepStandardPreview::ZoomToWidthClick()
{
    QCoreApplication::processEvents();
    RepPreview->ZoomToWidth();
    ZoomToWidth->setChecked(true);
}

void TRepStandardPreview::GotoPageButtonClick()
{
    const int count = m_printer ? m_printer->PageCount() : 0;
    std::optional<int> answer =
        AskPageNumber(QString("Select a page from 1 to %1").arg(count), "Enter page number", RepPreview->PageNumber());
    int n = answer.value_or(RepPreview->PageNumber());
    if (n < 1 || n > count) n = 1;
    GoToPage(n);
}

void TRepStandardPreview::FindButtonClick()
{
    std::optional<std::pair<QString, bool>> ask = AskSearchText();
    if (!ask) return;
    SearchResultBox->setEnabled(true);
    SearchTextLabel->setText(ask->first);
    SearchResultBox->clear();
    const int count = m_printer ? m_printer->PageCount() : 0;
    for (int p = 1; p <= count; ++p) {
        std::unique_ptr<canvas::Page> page;
        try {
            page = m_printer->GetPageMetafile(p);
        } catch (const ERepError &) {
            continue; // a page that cannot be read holds no text to find
        }
        if (page && MetafileContainsText(ask->first, *page, ask->second)) {
            auto *item = new QListWidgetItem(QString("Page %1").arg(p), SearchResultBox);
            item->setData(Qt::UserRole, p);
        }
    }
    if (SearchResultBox->count() == 0) {
        SearchResultBox->addItem("No matching text");
        SearchResultBox->setEnabled(false);
    }
    Tabs->setCurrentWidget(TabSearchResult);
}

void TRepStandardPreview::SearchResultBoxClick()
{
    QListWidgetItem *item = SearchResultBox->currentItem();
    const int n = item ? item->data(Qt::UserRole).toInt() : 0;
    GoToPage(n >= 1 && m_printer && n <= m_printer->PageCount() ? n : 1);
}

void TRepStandardPreview::PrintSetupClick()
{
    auto *report = m_printer ? dynamic_cast<TCustomReport *>(m_printer->OwnerReport()) : nullptr;
    if (!report) return;
    report->PrinterSetup();
    if (report->Tag != 0) return;
    m_printer->SelectPrinter(report->PrinterSettings.PrinterIndex);
    m_printer->ApplyReportSettings(report->PrinterSettings);
    m_printer->SetPageRange(report->PrinterSettings.FirstPage, report->PrinterSettings.LastPage);
}

void TRepStandardPreview::PrintClick()
{
    try {
        auto *report = m_printer ? dynamic_cast<TReport *>(m_printer->OwnerReport()) : nullptr;
        if (!TRepPrinter::ReportFileLoaded() && report && report->Idle()) report->Print();
        else if (m_printer) m_printer->PrintRecordedPages();
    } catch (const print::PrintError &e) {
        ShowMessage(e.message());
    } catch (const ERepError &e) {
        ShowMessage(e.message());
    }
}

void TRepStandardPreview::SaveClick()
{
    if (!m_printer) return;
    QStringList filters{"Report file (*.RPF)"};
    const auto &entries = TRepExportFilterLibrary::Instance().Entries();
    for (const auto &e : entries) filters << QString("%1 (*.%2)").arg(e.description, e.extension);
    int index = 1;
    const QString file = AskSaveFile("Save report", filters, index);
    if (file.isEmpty()) return;
    try {
        if (index <= 1) {
            m_printer->SaveToFile(file);
        } else if (auto filter = TRepExportFilterLibrary::Instance().CreateFilter(index - 2, file)) {
            m_printer->RequestExport(filter.get());
        }
    } catch (const ERepError &e) {
        ShowMessage(e.message());
    }
}

void TRepStandardPreview::LoadClick()
{
    if (!m_printer) return;
    const QString file = AskOpenFile("Load report", "Report file (*.RPF)");
    if (file.isEmpty()) return;
    if (!QFileInfo::exists(file)) {
        ShowMessage("File does not exist");
        return;
    }
    try {
        m_printer->LoadFromFile(file);
    } catch (const ERepError &e) {
        ShowMessage(e.message());
        return;
    }
    PreviewTitle = file;
    RepPreview->AttachPrinter(m_printer);
    m_landscape = m_printer->GetOrientation() == TPrinterOrientation::Landscape;
    RepPreview->LayoutPageImage();
    pageAvailable(1);
    ThumbGrid->setCurrentCell(0, 0);
    Print->setEnabled(true);
}

void TRepStandardPreview::pageAvailable(int)
{
    UpdateStatus();
    if (m_printer) {
        ThumbGrid->setRowCount(m_printer->PageCount());
        ThumbGrid->viewport()->update();
    }
    if (printerFinished()) {
        PrintSetup->setEnabled(true);
        Print->setEnabled(true);
    }
}

void TRepStandardPreview::progressUpdate(int p)
{
    if (p >= m_lastProgress + 5) {
        StatusPanels[0]->setText(QString("%1%").arg(p));
        m_lastProgress = p;
    }
    if (p == 0 || p == 100) StatusPanels[0]->clear();
}

void TRepStandardPreview::closeEvent(QCloseEvent *e)
{
    if (!m_closed && m_printer) {
        m_closed = true;
        TRepPrinter *p = m_printer;
        m_printer = nullptr;
        p->SetClient(nullptr);
        RepPreview->ForgetPrinter();
        // The report cancels a generation still running and releases the
        // printer; the window does not touch it any more.
        NotifyPreviewClosed(p);
    }
    QDialog::closeEvent(e);
}

// ---- the interface

std::function<void(TRepStandardPreview *)> &TRepStandardPreviewInterface::OnOpen()
{
    static std::function<void(TRepStandardPreview *)> f;
    return f;
}

QWidget *TRepStandardPreviewInterface::OpenPreview(TRepPrinter *printer)
{
    auto *w = new TRepStandardPreview(nullptr, printer);
    w->setAttribute(Qt::WA_DeleteOnClose);
    platform::StandAboveOpener(w);
    w->ShowAndUpdate();
    if (OnOpen()) OnOpen()(w);
    return w;
}

void TRepStandardPreviewInterface::OpenPreviewModal(TRepPrinter *printer)
{
    TRepStandardPreview w(nullptr, printer);
    w.setModal(true);
    platform::StandAboveOpener(&w);
    if (OnOpen()) OnOpen()(&w);
    w.exec();
}

void RegisterStandardPreview()
{
    RegisterPreviewInterface([] { return std::make_unique<TRepStandardPreviewInterface>(); });
    static bool filterAdded = false;
    if (filterAdded) return;
    filterAdded = true;
    TRepExportFilterLibrary::Instance().AddEntry(
        [](const QString &file) { return std::make_unique<TRepPDFDocumentFilter>(file); }, "PDF document", "PDF");
}

} // namespace rep
