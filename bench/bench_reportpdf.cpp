// Preparing a 500-page report (a title, a group per tax with header and
// footer totals, 30 detail lines a page with a memo column, page numbers)
// and exporting it to PDF: time, file size and peak memory.
#include "platform/db/dataset/TDataSet.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/layout/TRepGroup.h"
#include "support/BenchSupport.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Computes each value from its row and column and stores none, so the rows themselves add next to
// nothing to the peak memory.
class Rows : public db::TDataSet {
public:
    explicit Rows(int n) : m_n(n)
    {
        // The order of these fields is the column number that valueAt switches on; moving one
        // means moving its case.
        setFieldDefs({{"GRUPA", 'C', 40, 0},
                      {"ROL", 'C', 10, 0},
                      {"NUME", 'C', 40, 0},
                      {"SUMA", 'N', 12, 2},
                      {"OBS", 'C', 80, 0}});
        setActive(true);
    }
    int rowCount() const override { return m_n; }
    db::Value valueAt(int row, int column) const override
    {
        switch (column) {
        // Integer division gives 200 consecutive rows per group: the 15,420 rows make 78 groups,
        // the last with 20 rows. Rows of one group must stay together, or its header would print
        // again.
        case 0: return db::Value::fromText(QStringLiteral("Impozit pe clădiri, grupa %1").arg(row / 200));
        case 1: return db::Value::fromText(QString::number(10000 + row));
        case 2: return db::Value::fromText(QStringLiteral("Ţăranu Ştefan %1").arg(row));
        // Runs from 100 to 100 + 96 x 3.25 = 412 and then starts over.
        case 3: return db::Value::fromNumber(100 + (row % 97) * 3.25);
        default: return db::Value::fromText(QStringLiteral("Rol %1, satul Bîrlova").arg(row));
        }
    }
protected:
    QString describe() const override { return QStringLiteral("rows"); }
private:
    int m_n;
};

// The report and its controls keep pointers to the data, which therefore has to outlive the
// report.
void build(rep::TReport &r, Rows &data)
{
    using namespace rep;
    r.ShowProgress = false;
    r.SetDataSet(&data);
    auto *title = r.AddNewBand(TRepBandType::rbTitle);
    title->SetHeight(150);
    title->Add<TRepLabel>()->SetCaption(QStringLiteral("Registrul de rol – situaţia plăţilor"));
    auto *g = r.AddBand<TRepGroup>();
    // A new group starts where this value changes, first at row 200.
    g->Expression = QStringLiteral("GRUPA");
    g->SetHeight(70);
    auto *gt = g->Add<TRepDBText>();
    gt->DataSet = &data;
    gt->SetDataField(QStringLiteral("GRUPA"));
    auto *detail = r.AddNewBand(TRepBandType::rbDetail);
    detail->SetHeight(85);
    long double left = 0;
    // The first letter picks the special cases: O is the wide memo column, S the right-aligned
    // amount. The columns start at 0, 420, 840 and 1260, so the last ends at 1960. Another field
    // starting with O or S would be treated the same way.
    for (const char *f : {"ROL", "NUME", "SUMA", "OBS"}) {
        auto *t = detail->Add<TRepDBText>();
        t->AutoSize = false;
        t->SetBounds(left, 5, f[0] == 'O' ? 700 : 380, 50);
        t->DataSet = &data;
        t->SetDataField(QString::fromLatin1(f));
        if (f[0] == 'S') {
            t->Mask = QStringLiteral("0.00");
            t->SetAlignment(TAlignment::taRightJustify);
        }
        left += 420;
    }
    auto *foot = r.AddBand<TRepBand>(TRepBandType::rbGroupFooter);
    foot->SetHeight(70);
    // The footer is a band of its own and belongs to the group only through this link.
    g->SetFooterBand(foot);
    auto *sum = foot->Add<TRepExpr>();
    sum->SetExpression(QStringLiteral("SUM(SUMA)"));
    sum->SetMask(QStringLiteral("0.00"));
    sum->Master = &r;
    // Clears the sum once printed, so each footer shows its own group; otherwise the totals would
    // run on from group to group.
    sum->ResetAfterPrint = true;
    auto *pf = r.AddNewBand(TRepBandType::rbPageFooter);
    pf->SetHeight(60);
    auto *page = pf->Add<TRepSysData>();
    page->SetData(TRepSysDataType::rpsPageNumber);
    page->SetText(QStringLiteral("Pagina "));
}

void BM_Prepare500PagesAndExportPdf(benchmark::State &state)
{
    const QString file = bench::scratchFolder("reportpdf") + QStringLiteral("/report.pdf");
    // Made once outside the loop and shared by the iterations, while the report is built anew, and
    // timed, in each.
    Rows data(15420);
    int pages = 0;
    for (auto _ : state) {
        rep::TReport r;
        build(r, data);
        r.Prepare();
        // The page count is known only after Prepare; it is reported because the row count merely
        // aims at 500 pages.
        pages = r.ReportPrinter()->PageCount();
        rep::TRepPDFDocumentFilter filter(file);
        r.ExportToFilter(&filter);
    }
    state.counters["pages"] = pages;
    // Read when the last filter and report are already gone.
    state.counters["pdf_bytes"] = double(QFileInfo(file).size());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_Prepare500PagesAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Set ahead of QGuiApplication, which chooses the platform as it is constructed; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
