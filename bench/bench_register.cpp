// The register window on the town (20,000 taxpayers, 5,000 per locality):
// opening it, then moving through 1,000 taxpayers of the first locality
// and showing every page of each (the declaration pages read from their
// tables, the buildings with their tax, the year's taxes and debits).
// Its peer moves through the same taxpayers on the list page only.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "register/taxpayers/TGospodarii.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTaxpayers = 1000;

void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("register-home");
        bench::copyFolder(bench::sharedTown(), core::folders().data);
        bench::completeDataFolder();
        return true;
    }();
    (void)done;
}

void walk(benchmark::State &state, bool pages)
{
    useTown();
    reg::TGospodarii window;
    window.setLocalities(data::villageList(core::folders().data));
    for (auto _ : state) {
        window.Prepare();
        if (window.Gx.count() < kTaxpayers) state.SkipWithError("locality too small");
        for (int r = 0; r < kTaxpayers; ++r) {
            window.ExtDBGrid3->setCurrentRecord(r);
            if (!pages) continue;
            for (int item = 2; item <= 12; ++item) window.ListView1->setCurrentRow(item);
            window.ListView1->setCurrentRow(0);
        }
        window.Finish();
    }
    // Seconds per taxpayer (shown with its prefix: "5m" is 5 ms).
    state.counters["per_taxpayer"] = benchmark::Counter(double(state.iterations()) * kTaxpayers,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_OpenAndWalkWithPages(benchmark::State &state) { walk(state, true); }
BENCHMARK(BM_OpenAndWalkWithPages)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenAndWalkListOnly(benchmark::State &state) { walk(state, false); }
BENCHMARK(BM_OpenAndWalkListOnly)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Open(benchmark::State &state)
{
    useTown();
    reg::TGospodarii window;
    window.setLocalities(data::villageList(core::folders().data));
    for (auto _ : state) {
        window.Prepare();
        window.Finish();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) { return bench::runWithApplication(argc, argv); }
