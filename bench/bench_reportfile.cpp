// Recording a 500-page report through the report printer and writing it
// as a report file, with plain and with coded pages, and loading it back
// (every page is read and checked): time, file size and peak memory.
#include "platform/canvas/Canvas.h"
#include "reporting/page/TRepPrinter.h"
#include "support/BenchSupport.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// One receipt-like page: a title, a framed table of 30 lines of three
// columns, totals.
void drawPage(rep::TRepPrinter &p, int page)
{
    // Positions and sizes are given in the report's units and converted to the device's. The frame
    // runs from 200 to 1500 downwards; the last of the 30 lines starts at 220 + 40 x 29 = 1380 and
    // its rule lies at 1418, so all fit above the total at 1550.
    canvas::Canvas &c = *p.GetCanvas();
    canvas::Font title;
    title.family = "Arial";
    title.pixelHeight = p.ToDeviceHeight(45);
    title.style = canvas::Bold;
    canvas::Font body;
    body.family = "Courier New";
    body.pixelHeight = p.ToDeviceHeight(35);
    c.setFont(title);
    c.textOut(p.ToDeviceX(100), p.ToDeviceY(100), QStringLiteral("Fisa de calcul nr. %1").arg(page));
    c.setPen({0xff000000, 1, canvas::PenStyle::Solid});
    // A clear brush leaves only the outline of the frame.
    c.setBrush({0xffffffff, canvas::BrushStyle::Clear});
    c.rectangle(QRect(p.ToDeviceX(100), p.ToDeviceY(200), p.ToDeviceWidth(1900), p.ToDeviceHeight(1300)));
    c.setFont(body);
    for (int i = 0; i < 30; ++i) {
        int y = p.ToDeviceY(220 + 40 * i);
        c.textOut(p.ToDeviceX(120), y, QStringLiteral("Impozit pe cladiri %1").arg(i));
        // The amounts change with page and line, so pages are not copies of one another: page 1
        // starts with 37.00, page 2 with 74.00.
        c.textOut(p.ToDeviceX(1300), y, QStringLiteral("%1.00").arg((page * 37 + i * 11) % 5000), canvas::AlignRight);
        c.textOut(p.ToDeviceX(1950), y, QStringLiteral("%1.00").arg((page * 13 + i * 7) % 900), canvas::AlignRight);
        c.line(p.ToDeviceX(100), y + p.ToDeviceHeight(38), p.ToDeviceX(2000), y + p.ToDeviceHeight(38));
    }
    c.setFont(title);
    // A multiple of the page number, not the sum of the column above.
    c.textOut(p.ToDeviceX(1950), p.ToDeviceY(1550), QStringLiteral("Total: %1.00 lei").arg(page * 101),
              canvas::AlignRight);
}

// Each iteration records with a new printer and overwrites the same file, so the time covers
// recording, closing the document and saving. The coding is chosen before BeginDocument.
void recordAndWrite(benchmark::State &state, bool coded)
{
    const int pages = 500;
    QString file = bench::scratchFolder("reportfile") + "/report.RPF";
    for (auto _ : state) {
        rep::TRepPrinter printer;
        printer.SetCompression(coded);
        printer.BeginDocument();
        for (int i = 1; i <= pages; ++i) {
            printer.NewPage();
            drawPage(printer, i);
        }
        printer.EndDocument();
        printer.SaveToFile(file);
    }
    // Read after the loop, from the file the last iteration left.
    state.counters["file_bytes"] = double(QFileInfo(file).size());
    state.counters["bytes_per_page"] = double(QFileInfo(file).size()) / pages;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

// Records its own file first, outside the timed loop, so it can run alone under a benchmark
// filter.
void loadBack(benchmark::State &state, bool coded)
{
    const int pages = 500;
    QString file = bench::scratchFolder("reportfile") + "/load.RPF";
    {
        // This printer ends with its block, before the first load, so its pages aren't held while
        // loading is timed.
        rep::TRepPrinter printer;
        printer.SetCompression(coded);
        printer.BeginDocument();
        for (int i = 1; i <= pages; ++i) {
            printer.NewPage();
            drawPage(printer, i);
        }
        printer.EndDocument();
        printer.SaveToFile(file);
    }
    for (auto _ : state) {
        rep::TRepPrinter printer;
        printer.LoadFromFile(file);
        benchmark::DoNotOptimize(printer.PageCount());
    }
    // Nothing here resets the peak after the recording above, so it covers recording as well as
    // loading.
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_Record500PagesPlain(benchmark::State &state) { recordAndWrite(state, false); }
void BM_Load500PagesPlain(benchmark::State &state) { loadBack(state, false); }
void BM_Load500PagesCoded(benchmark::State &state) { loadBack(state, true); }
void BM_Record500PagesCoded(benchmark::State &state) { recordAndWrite(state, true); }
// No iteration count is set: the library chooses it and may call a benchmark function more than
// once while doing so.
BENCHMARK(BM_Record500PagesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record500PagesCoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load500PagesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load500PagesCoded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object exists, because Qt picks its platform plugin in
    // that constructor; offscreen lets this run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
