// The lists of amounts to collect and the control register on the town
// (20,000 taxpayers, with the registers' lines): the collection degree and
// the list at 1 January (grouped statements), then the lists that compute
// every taxpayer's amounts (arrears and credits, summary, credits per
// account, Partizi), each once over the whole town; the counter
// taxpayers_per_s is the town's taxpayers over the run's time.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CollectionDegree.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "enforcement/reports/tocollect/YearStartList.h"
#include "platform/ShellOpen.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace enforcement;

// The number used for the rate. useTown leaves the town's count of taxpayers at its default, so
// this constant must be changed along with that default.
constexpr double TownTaxpayers = 20000;

// Makes a town of its own instead of copying the shared one, because the lists need the registers'
// lines, which enforcementLines turns on. It runs once per process.
void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("collectionlists-home");
        bench::TownSize size;
        size.enforcementLines = true;
        bench::makeTown(core::folders().data, size);
        bench::completeDataFolder();
        return true;
    }();
    (void)done;
}

// Shared frame of the cases: run() makes one report and returns whether it went through. Besides
// the library's time it keeps its own, which covers run() alone and leaves out the removal of the
// workbooks.
template <class Run>
void measure(benchmark::State &state, Run run)
{
    useTown();
    platform::OpenRecorder opened;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!run()) state.SkipWithError("the report stopped");
        seconds += t.elapsed() / 1000.0;
        // A report that returns true but opened no file is an error too; otherwise the case would
        // show the time of a report that wrote nothing.
        if (opened.opened().isEmpty()) state.SkipWithError("no workbook");
        // Removes this iteration's workbooks and empties the list. Without the clear, the test
        // above would pass in a later iteration on the files of an earlier one.
        for (const QString &f : opened.opened()) QFile::remove(f);
        opened.clear();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
    // Each iteration covers the whole town: one iteration of 4 seconds gives 20000 x 1 / 4 = 5000
    // taxpayers per second. The test avoids a division by zero when the timer, which counts whole
    // milliseconds, shows nothing.
    if (seconds > 0) state.counters["taxpayers_per_s"] = TownTaxpayers * double(state.iterations()) / seconds;
}

// The same instance serves all the cases, so whatever it keeps from one report is still there for
// the next.
TFInstiintari &worker() { return TFInstiintari::instance(); }

void BM_CollectionDegree(benchmark::State &s)
{
    measure(s, [] { return reports::ReportCollectionDegree(worker()); });
}
void BM_ToCollectAtYearStart(benchmark::State &s)
{
    measure(s, [] { return reports::ReportToCollectAtYearStart(worker()); });
}
void BM_ArrearsList(benchmark::State &s)
{
    measure(s, [] { return reports::ReportRemainders(worker(), {}, {}); });
}
void BM_ArrearsByAddress(benchmark::State &s)
{
    // The same report as in BM_ArrearsList with three options turned on, so the gap between the
    // two cases is the cost of these options.
    measure(s, [] {
        reports::RemaindersOptions o;
        o.onlyWithAmounts = o.addressTotals = o.byVillage = true;
        return reports::ReportRemainders(worker(), {}, o);
    });
}
void BM_ToCollectSummary(benchmark::State &s)
{
    measure(s, [] { return reports::ReportToCollectSummary(worker(), {}); });
}
void BM_DetailedToCollect(benchmark::State &s)
{
    // Sets two of the parameters and leaves the others at their defaults.
    measure(s, [] {
        reports::CollectionListParams p;
        p.siZero = true;
        p.withCredits = true;
        return reports::ReportDetailedToCollect(worker(), p);
    });
}
void BM_CreditsPerAccount(benchmark::State &s)
{
    measure(s, [] { return reports::ReportCreditsPerAccount(worker()); });
}
void BM_PartiziBoth(benchmark::State &s)
{
    measure(s, [] { return reports::ReportPartiziRegister(worker(), 3); });
}

BENCHMARK(BM_CollectionDegree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ToCollectAtYearStart)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ArrearsList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ArrearsByAddress)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ToCollectSummary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DetailedToCollect)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CreditsPerAccount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PartiziBoth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Hands useTown over as the set-up step; the call in measure() then returns at once.
    return bench::runWithApplication(argc, argv, "town with the registers' lines", useTown);
}
