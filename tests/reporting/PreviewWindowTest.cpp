// The modal preview under the offscreen platform: pages arrive while the
// worker generates, zoom and paging, search, and closing during the
// generation ends the worker cleanly. Also the progress window and the
// print dialog's flags.
#include "ReportTestSupport.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/preview/TRepPrintDialog.h"
#include "reporting/preview/TRepProgressForm.h"
#include "reporting/preview/TRepStandardPreview.h"
#include "reporting/preview/TSearchDlg.h"
#include "support/MemDataSet.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace rep;
using namespace reptest;
using testsupport::MemDataSet;

namespace {

// A report whose generation time can be set: one detail band per record, each delayed by sleepMs.
// The data set is declared before the report, so it is destroyed after it, and the report's plain
// pointer to it stays valid throughout.
struct SlowReport {
    std::unique_ptr<MemDataSet> data;
    TReport report;
    int sleepMs;
    SlowReport(int records, int sleep) : sleepMs(sleep)
    {
        std::vector<std::vector<db::Value>> rows;
        for (int i = 1; i <= records; ++i) rows.push_back({T(QString("record %1").arg(i))});
        data = std::make_unique<MemDataSet>(QVector<db::FieldDef>{{"NAME", 'C', 20, 0}}, rows);
        report.ShowProgress = false;
        report.ReportTitle = "Registru";
        // The zoom check in the first test counts on the preview standing at 100 percent.
        report.PrevInitialZoom = TRepZoomState::rpZoomOther;
        report.SetDataSet(data.get());
        auto *d = report.AddNewBand(TRepBandType::rbDetail);
        d->SetHeight(100);
        auto *t = d->Add<TRepDBText>();
        t->SetBounds(0, 0, 500, 50);
        t->DataSet = data.get();
        t->SetDataField("NAME");
        // The delay is read again for every band, so a test can change it between two runs. The
        // lambda keeps a pointer to this object, which must therefore stay where it was built.
        d->BeforePrint = [this](TRepCustomBand *, bool &) { QThread::msleep(sleepMs); };
    }
};

// sendEvent delivers the key press before it returns, so the next line of a test can already check
// its effect.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, k, m);
    QCoreApplication::sendEvent(w, &e);
}

// Runs the check on the window every 10 ms until it closes the window.
void driveWindow(std::function<void(TRepStandardPreview *)> tick)
{
    // PreviewModal blocks the test, so the checks must run from a timer inside its event loop. The
    // timer is a child of the window and ends with it. The hook outlives the test unless it is
    // reset, and the tick usually refers to locals of the test, so each caller sets it back to
    // nullptr after the preview.
    TRepStandardPreviewInterface::OnOpen() = [tick](TRepStandardPreview *w) {
        auto *timer = new QTimer(w);
        QObject::connect(timer, &QTimer::timeout, w, [w, tick] { tick(w); });
        timer->start(10);
    };
}

} // namespace

TEST(PreviewWindow, PagesArriveWhileGeneratingThenZoomPagingAndSearch)
{
    RegisterStandardPreview();
    SlowReport s(400, 1); // 15 pages of 27 records
    bool sawPageWhileBusy = false, checked = false;
    int shownWhileBusy = 0;
    driveWindow([&](TRepStandardPreview *w) {
        TRepPrinter *p = w->RepPreview->Printer();
        // The window may not have a printer yet on the first ticks, and the timer may tick again
        // after the checks are done.
        if (!p || checked) return;
        if (p->Status() == TRepPrinterStatus::Busy && w->RepPreview->Image()->HasPage()) {
            sawPageWhileBusy = true;
            // Keeps the page count from the first tick that saw a page during generation, for the
            // comparison after the preview.
            if (shownWhileBusy == 0) shownWhileBusy = p->PageCount();
            EXPECT_FALSE(w->Print->isEnabled());
        }
        if (p->Status() != TRepPrinterStatus::Finished) return;
        checked = true;
        // The status can read Finished while events for the window are still queued; they are
        // handled here before the button is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->Print->isEnabled());
        EXPECT_EQ(p->PageCount(), 15);
        EXPECT_EQ(w->windowTitle(), "Report Preview : Registru");
        // Zoom: out-of-range values are ignored.
        w->RepPreview->SetZoom(1);
        EXPECT_EQ(w->RepPreview->Zoom(), 100);
        w->RepPreview->SetZoom(150);
        EXPECT_EQ(w->RepPreview->Zoom(), 150);
        // At 150 percent the page is 2100 * 1.5 = 3150 units wide, and the image is 4 pixels wider
        // than that in device pixels.
        EXPECT_EQ(w->RepPreview->Image()->width(), p->ToDeviceWidth(2100 * 1.5L) + 4);
        w->ZoomToWidthClick();
        EXPECT_EQ(w->RepPreview->ZoomState(), TRepZoomState::rpZoomToWidth);
        // Paging by buttons, keys and the go-to box.
        w->GoToPage(3);
        EXPECT_EQ(w->RepPreview->PageNumber(), 3);
        EXPECT_EQ(w->StatusPanels[1]->text(), "Page 3 of 15");
        // Control with Page Down jumps to the last page, while Shift with Page Down moves by a
        // single page.
        key(w, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(w->RepPreview->PageNumber(), 15);
        key(w, Qt::Key_PageDown, Qt::ShiftModifier);
        EXPECT_EQ(w->RepPreview->PageNumber(), 15); // no page 16
        key(w, Qt::Key_Home);
        EXPECT_EQ(w->RepPreview->PageNumber(), 1);
        key(w, Qt::Key_PageDown, Qt::ShiftModifier);
        EXPECT_EQ(w->RepPreview->PageNumber(), 2);
        // The hook answers in place of the input dialog, which would otherwise wait for a user.
        w->AskPageNumber = [](const QString &caption, const QString &, int) -> std::optional<int> {
            EXPECT_EQ(caption, "Select a page from 1 to 15");
            return 99;
        };
        w->GotoPageButtonClick();
        // The out-of-range answer 99 leads to page 1, not to the last page. The preview stood on
        // page 2, so this also differs from staying put.
        EXPECT_EQ(w->RepPreview->PageNumber(), 1);
        w->AskPageNumber = [](const QString &, const QString &, int) -> std::optional<int> { return 7; };
        w->GotoPageButtonClick();
        EXPECT_EQ(w->RepPreview->PageNumber(), 7);
        // Search without regard to case.
        w->AskSearchText = [] { return std::optional<std::pair<QString, bool>>({"RECORD 130", false}); };
        w->FindButtonClick();
        // With 27 records a page, record 130 is on page 5, which holds records 109 to 135. No
        // other record contains this text, so there is one hit.
        ASSERT_EQ(w->SearchResultBox->count(), 1);
        EXPECT_EQ(w->SearchResultBox->item(0)->text(), "Page 5");
        w->SearchResultBox->setCurrentRow(0);
        w->SearchResultBoxClick();
        EXPECT_EQ(w->RepPreview->PageNumber(), 5);
        w->AskSearchText = [] { return std::optional<std::pair<QString, bool>>({"RECORD 130", true}); };
        w->FindButtonClick();
        // The records are in lower case, so matching case finds nothing. The list then shows a
        // message as its one row and is disabled, so that the row cannot be taken for a page.
        EXPECT_EQ(w->SearchResultBox->item(0)->text(), "No matching text");
        EXPECT_FALSE(w->SearchResultBox->isEnabled());
        // Saves a picture of the window for viewing, into the folder the variable names; nothing
        // is checked here.
        if (qEnvironmentVariableIsSet("BIRLOVA_SHOTS")) {
            w->resize(900, 700);
            w->GoToPage(1);
            w->ZoomToWidthClick();
            w->grab().save(qEnvironmentVariable("BIRLOVA_SHOTS") + "/preview.png");
        }
        // Escape closes the window, which lets PreviewModal return.
        key(w, Qt::Key_Escape);
    });
    QElapsedTimer t;
    t.start();
    s.report.PreviewModal();
    TRepStandardPreviewInterface::OnOpen() = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_TRUE(sawPageWhileBusy);
    // A smaller count than 15 shows that a page was on screen before the last one was made. The
    // count stays 0 if no page was seen in time, which is why the flag is checked separately.
    EXPECT_LT(shownWhileBusy, 15);
    EXPECT_TRUE(s.report.Idle());
    EXPECT_EQ(s.report.ReportPrinter(), nullptr); // released when the preview closed
}

TEST(PreviewWindow, ClosingDuringGenerationEndsTheWorker)
{
    RegisterStandardPreview();
    SlowReport s(3000, 2); // six seconds if it ran to the end
    int afterPreview = 0;
    s.report.AfterPreview = [&](TCustomReport *) { ++afterPreview; };
    driveWindow([&](TRepStandardPreview *w) {
        TRepPrinter *p = w->RepPreview->Printer();
        // Waits for one finished page, so that the window closes while the worker is certainly in
        // the middle of its run.
        if (p && p->PagesReady() >= 1) w->close();
    });
    QElapsedTimer t;
    t.start();
    s.report.PreviewModal();
    TRepStandardPreviewInterface::OnOpen() = nullptr;
    // The limit lies below the six seconds of sleeping in a full run, so the test passes only if
    // the worker stopped early.
    EXPECT_LT(t.elapsed(), 4000);
    EXPECT_TRUE(s.report.Idle());
    EXPECT_EQ(s.report.ReportPrinter(), nullptr);
    EXPECT_EQ(afterPreview, 1);
    // The report runs again afterwards.
    s.sleepMs = 0;
    s.report.Prepare();
    // 3000 records at 27 a page need 112 pages, as 111 hold just 2997. The full count shows that
    // the cancelled run does not cut the next one short.
    EXPECT_EQ(s.report.ReportPrinter()->PageCount(), 112);
}

TEST(PreviewWindow, ProgressShowsEveryFifthPercentAndTheSidePanelFollowsTheReport)
{
    RegisterStandardPreview();
    SlowReport s(30, 0);
    s.report.PrevShowThumbs = false;
    s.report.PrevShowSearch = false;
    s.report.Prepare();
    TRepStandardPreview w(nullptr, s.report.ReportPrinter());
    // The window is never shown, so isVisible would be false for any child. isVisibleTo asks
    // whether the child would appear together with the window.
    EXPECT_FALSE(w.Tabs->isVisibleTo(&w));
    EXPECT_FALSE(w.FindButton->isVisibleTo(&w));
    QStringList shown;
    for (int p : {3, 5, 7, 10, 100}) {
        w.RepPreview->HandleProgress(p);
        shown << w.StatusPanels[0]->text();
    }
    // 3 and 7 are not multiples of five and leave the text as it was; 100 clears it.
    EXPECT_EQ(shown, QStringList({"", "5%", "5%", "10%", ""}));
}

TEST(PreviewWindow, TheStandardWindowIsTheDefault)
{
    // Removes any registered preview, so PreviewModal has to fall back on the standard window by
    // itself.
    RegisterPreviewInterface(nullptr);
    SlowReport s(5, 0);
    int opened = 0;
    TRepStandardPreviewInterface::OnOpen() = [&](TRepStandardPreview *w) {
        ++opened;
        // The close is queued and runs once the event loop is turning, not while the window is
        // still being opened.
        QTimer::singleShot(0, w, [w] { w->close(); });
    };
    s.report.PreviewModal();
    TRepStandardPreviewInterface::OnOpen() = nullptr;
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(s.report.Idle());
}

TEST(PreviewWindow, ThePageStaysCentredWhileTheWindowGrows)
{
    SlowReport s(30, 0);
    s.report.Prepare();
    TRepStandardPreview w(nullptr, s.report.ReportPrinter());
    w.show();
    QCoreApplication::processEvents();
    for (QSize size : {QSize(1200, 700), QSize(1500, 1000)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        w.ZoomTo100Click(); // taller than the window: a vertical scroll bar
        QCoreApplication::processEvents();
        // The 30 records fill two pages, so going to the last page and back really changes the
        // page. The scroll position of 100 must not survive this.
        w.RepPreview->verticalScrollBar()->setValue(100); // scrolled, then paged back to the top
        w.LastPageClick();
        w.FirstPageClick();
        QCoreApplication::processEvents();
        QWidget *page = w.RepPreview->widget();
        const int vw = w.RepPreview->viewport()->width(), vh = w.RepPreview->viewport()->height();
        ASSERT_LT(page->width(), vw);
        EXPECT_EQ(page->x(), (vw - page->width()) / 2) << size.width();
        // A page that fits is centred vertically too; a taller one starts at the top edge.
        EXPECT_EQ(page->y(), page->height() < vh ? (vh - page->height()) / 2 : 0) << size.width();
    }
}

TEST(PreviewWindow, ThumbnailsFollowTheWidthOfTheirGrid)
{
    SlowReport s(30, 0);
    s.report.Prepare();
    TRepStandardPreview w(nullptr, s.report.ReportPrinter());
    EXPECT_EQ(w.ThumbGrid->rowCount(), s.report.ReportPrinter()->PageCount()); // one row a page from the start
    w.show();
    QCoreApplication::processEvents();
    // The column leaves 4 pixels of the viewport free and the thumbnail another 20. The row height
    // follows the page's 2100 by 2970 proportion, less one line of text. With a viewport of 144
    // and a font height of 16, the column is 140, the thumbnail 120 and the row 169.7 - 16,
    // rounded to 154.
    auto expectSized = [&] {
        const int col = w.ThumbGrid->viewport()->width() - 4, thumb = col - 20;
        EXPECT_EQ(w.ThumbGrid->columnWidth(0), col);
        EXPECT_EQ(w.ThumbGrid->verticalHeader()->defaultSectionSize(),
                  int(std::nearbyint(thumb / 2100.0 * 2970 - w.ThumbGrid->fontMetrics().height())));
    };
    expectSized();
    // Resizes the grid itself, not the window, so the sizes must follow the grid's own width.
    w.ThumbGrid->resize(w.ThumbGrid->width() - 40, w.ThumbGrid->height());
    QCoreApplication::processEvents();
    expectSized();
    // Guards against a grid so narrow that the formula would hold without a usable thumbnail.
    EXPECT_GT(w.ThumbGrid->columnWidth(0), 100);
}

TEST(PreviewWindow, PageImagesAndTextSearchOfAPage)
{
    canvas::Page page;
    canvas::Command c;
    c.op = canvas::Op::TextOut;
    c.hasText = true;
    c.text = "TOTAL de plata";
    // Search works on the recorded drawing commands, so one text command is enough and nothing has
    // to be drawn.
    page.commands.push_back(c);
    EXPECT_TRUE(MetafileContainsText("total", page, false));
    EXPECT_FALSE(MetafileContainsText("total", page, true));
    QImage img(50, 50, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read and before another painter
        // opens on the same image.
        QPainter p(&img);
        DrawPageMetafile(nullptr, p, img.rect(), false);
    }
    EXPECT_EQ(img.pixel(25, 25), QColor(Qt::transparent).rgba());
    {
        QPainter p(&img);
        // Without a page the last argument decides: false leaves the image untouched, true draws
        // an empty white sheet with its shadow.
        DrawPageMetafile(nullptr, p, img.rect(), true);
    }
    EXPECT_EQ(img.pixel(25, 25), QColor(Qt::white).rgba());
    EXPECT_EQ(img.pixel(49, 49), QColor(Qt::black).rgba()); // the shadow
}

TEST(SearchDialog, TextMatchCaseAndCancel)
{
    TSearchDlg d;
    EXPECT_EQ(d.windowTitle(), "Search for Text");
    EXPECT_EQ(d.CheckBox1->text(), "Match case");
    d.Edit1->setText("Total");
    d.CheckBox1->setChecked(true);
    // exec blocks until the dialog closes, so the click is queued first and runs inside the
    // dialog's own loop.
    QTimer::singleShot(0, &d, [&] { d.SpeedButton2->click(); });
    d.exec();
    EXPECT_FALSE(d.Cancelled());
    EXPECT_EQ(d.GetSearchText(), "Total");
    EXPECT_TRUE(d.GetMatchCase());
    // The same dialog is run again, so the cancelled state has to change from the earlier accepted
    // run.
    QTimer::singleShot(0, &d, [&] { key(&d, Qt::Key_Escape); });
    d.exec();
    EXPECT_TRUE(d.Cancelled());
}

TEST(ProgressForm, TakesOnlyMultiplesOfFiveAndCancels)
{
    TRepPrinter printer;
    TRepProgressForm f(&printer);
    EXPECT_EQ(f.windowTitle(), "Printing progress");
    f.ProgressChanged(40);
    EXPECT_EQ(f.Gauge->value(), 40);
    EXPECT_EQ(f.Info->text(), "40%  Completed");
    f.ProgressChanged(37);
    // 37 is not a multiple of five, so the gauge keeps the 40 from before.
    EXPECT_EQ(f.Gauge->value(), 40);
    f.CancelButtonClick();
    // Cancelling sets the flag on the printer that was given to the form.
    EXPECT_TRUE(printer.Cancelled());
}

TEST(PrintDialog, FlagsAndTheOutcomeOfPrinterSetup)
{
    TRepPrintDialog d;
    d.Options = poPageNums | poWarning;
    EXPECT_EQ(d.Flags(), 0x103004u);
    d.PrintRange = TPrintRange::prPageNums;
    d.Collate = 1;
    d.Options = poPrintToFile | poSelection;
    // 0x3000 is present in both results; the remaining bits change with the options, the print
    // range and the collate setting.
    EXPECT_EQ(d.Flags(), 0x3000u + 2 + 16 + 8 + 128);

    TReport r;
    // The hook stands in for showing the dialog. It sees the values PrinterSetup has filled in,
    // such as MaxPage, and its result says whether the user accepted.
    TRepPrintDialog::ExecuteHook() = [](TRepPrintDialog &dlg) {
        EXPECT_EQ(dlg.MaxPage, 9999);
        dlg.SetCopies(3);
        dlg.PrintRange = TPrintRange::prPageNums;
        dlg.FromPage = 2;
        dlg.ToPage = 4;
        dlg.Orientation = TPrinterOrientation::Landscape;
        return true;
    };
    r.PrinterSetup();
    // Tag carries the outcome to the caller: 0 when accepted, 1 when cancelled.
    EXPECT_EQ(r.Tag, 0);
    EXPECT_EQ(r.PrinterSettings.Copies, 3);
    EXPECT_EQ(r.PrinterSettings.FirstPage, 2);
    EXPECT_EQ(r.PrinterSettings.LastPage, 4);
    EXPECT_EQ(r.Page.Orientation(), TPrinterOrientation::Landscape);
    TRepPrintDialog::ExecuteHook() = [](TRepPrintDialog &) { return false; };
    r.PrinterSetup();
    EXPECT_EQ(r.Tag, 1);
    // A cancelled dialog leaves the settings of the accepted run in place.
    EXPECT_EQ(r.PrinterSettings.Copies, 3);
    // The hook is shared by all print dialogs, so it is cleared to keep it from answering in later
    // tests.
    TRepPrintDialog::ExecuteHook() = nullptr;
}
