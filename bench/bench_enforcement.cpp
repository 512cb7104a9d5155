// The registers, lists and slips on the town (20,000 taxpayers, with the
// registers' lines): every generator over the whole town (all villages,
// interval 0-0), the analytic situation for one group, each once per
// iteration; the workbook is written and its opening recorded.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/AccountAnalysis.h"
#include "enforcement/reports/registers/BuildingRegister.h"
#include "enforcement/reports/registers/CumulativeRegister.h"
#include "enforcement/reports/simple/FinesList.h"
#include "enforcement/reports/registers/FireGuardRegister.h"
#include "enforcement/reports/registers/LandRegister.h"
#include "enforcement/reports/slips/SlipReports.h"
#include "enforcement/reports/slips/SlipsCumulated.h"
#include "enforcement/reports/registers/VehicleRegister.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using namespace enforcement;

// Runs each report generator once over a prepared town and measures the time until its workbook is
// written. The preparation happens in a static initialiser, so it is done on the first call and
// later calls cost nothing; in it the scratch program folder comes first, because the town is
// written to the data folder that this sets up. Each case hands a small function to one shared
// measuring template, which prepares the town, catches the opening of the workbook and deletes the
// file. The generators all work through the same single worker object.
void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("enforcement-home");
        bench::TownSize size;
        size.enforcementLines = true;
        bench::makeTown(core::folders().data, size);
        bench::completeDataFolder();
        return true;
    }();
    (void)done;
}

// Takes the report as a callable that returns false when it stopped early. A run counts as good
// only if it returned true and at least one file was opened.
template <class Run>
void measure(benchmark::State &state, Run run)
{
    // Called before the loop, so that the first case does not count the making of the town in its
    // time.
    useTown();
    platform::OpenRecorder opened;
    for (auto _ : state) {
        if (!run()) state.SkipWithError("the report stopped");
        if (opened.opened().isEmpty()) state.SkipWithError("no workbook");
        // The workbooks are deleted and the record cleared in each pass, so the check above cannot
        // be satisfied by a file from an earlier pass. The deletion falls within the measured
        // time.
        for (const QString &f : opened.opened()) QFile::remove(f);
        opened.clear();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

// Called from inside the measured functions, hence after the town is ready; fetching the instance
// earlier could create it before the scratch folders are set.
TFInstiintari &worker() { return TFInstiintari::instance(); }

void BM_CumulativeRegister(benchmark::State &s)
{
    // The empty braces leave the choice at its defaults, which is the whole town. The next four
    // registers do the same.
    measure(s, [] { return reports::ReportCumulativeRegister(worker(), {}); });
}
void BM_LandRegister(benchmark::State &s)
{
    measure(s, [] { return reports::ReportLandRegister(worker(), {}); });
}
void BM_BuildingRegister(benchmark::State &s)
{
    measure(s, [] { return reports::ReportBuildingRegister(worker(), {}); });
}
void BM_VehicleRegister(benchmark::State &s)
{
    measure(s, [] { return reports::ReportVehicleRegister(worker(), {}); });
}
void BM_FireGuardRegister(benchmark::State &s)
{
    measure(s, [] { return reports::ReportFireGuardRegister(worker(), {}); });
}
void BM_FinesList(benchmark::State &s)
{
    measure(s, [] {
        GroupChoice c;
        // The group is chosen by its name alone; the index keeps its default, unlike in the
        // account analysis below.
        c.group = QStringLiteral("Amenzi");
        return reports::ReportFines(worker(), c);
    });
}
void BM_AccountAnalysisOneGroup(benchmark::State &s)
{
    measure(s, [] {
        // The report asks for its group through a callback. This one fills in index and name and
        // returns true at once, so nobody has to answer.
        return reports::ReportAccountAnalysis(worker(), [](const QString &, GroupChoice &c) {
            c.groupIndex = 1;
            c.group = QStringLiteral("Impozit pe cladiri");
            return true;
        });
    });
}
void BM_SlipList(benchmark::State &s)
{
    measure(s, [] {
        // The period spans the whole of 2022, as in the two slip reports that follow.
        return reports::ReportSlipList(
            worker(), {QStringLiteral("BD"), QStringLiteral("7"), QDate(2022, 1, 1), QDate(2022, 12, 31)});
    });
}
void BM_SlipSummary(benchmark::State &s)
{
    measure(s, [] { return reports::ReportSlipSummary(worker(), QDate(2022, 1, 1), QDate(2022, 12, 31)); });
}
void BM_SlipsCumulated(benchmark::State &s)
{
    measure(s, [] { return reports::ReportSlipsCumulated(worker(), QDate(2022, 1, 1), QDate(2022, 12, 31)); });
}

BENCHMARK(BM_CumulativeRegister)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LandRegister)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildingRegister)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VehicleRegister)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FireGuardRegister)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FinesList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AccountAnalysisOneGroup)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlipList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlipSummary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlipsCumulated)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Passing the preparation here as well is harmless, since it does its work once however often
    // it is called.
    return bench::runWithApplication(argc, argv, "town with the registers' lines", useTown);
}
