// The tax declarations and the lists of "Liste si Formulare" on the town
// (20,000 taxpayers, with vehicle exits, evaluation dates, land purchases
// and sales, exemptions, notes and summonses added): the declarations of
// every natural person in one RTF document, each simple list, the land
// movements of the year, the unvalued buildings and the ROL account sheets
// of a roll-number interval written into one workbook. Time per run and the
// process's peak memory (reset before each benchmark).
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/ui/Errori.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/declarations/TaxDeclarations.h"
#include "enforcement/reports/registers/LandMovements.h"
#include "enforcement/reports/registers/RolSheets.h"
#include "enforcement/reports/simple/SimpleLists.h"
#include "enforcement/reports/registers/UnvaluedBuildings.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

namespace rep = enforcement::reports;

// The lambda behind the static runs once per process, so every benchmark here works on the same
// town and sees whatever an earlier one left in it. A later call costs only the check of the flag.
void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("lists-home");
        bench::TownSize size;
        size.accounts = true;
        size.listData = true;
        bench::makeTown(core::folders().data, size);
        // The tables have just been written through makeTown; what the engine still has open is
        // closed before the data folder is completed and the templates are added to it.
        db::Engine::global().closeAll();
        bench::completeDataFolder();
        core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
        core::setUserName(QStringLiteral("CASIER1"));
        // A fixed day keeps runs comparable whenever they are made, and it lies inside the year
        // 2022 that the dated lists below ask for.
        platform::Clock::setToday(QDate(2022, 2, 1));
        return true;
    }();
    (void)done;
}

// Writing 5 to clear_refs makes Linux set the process's peak resident size back to its present
// size, not to zero, so memory still held from earlier work counts in the next peak. If the file
// can't be opened, the old peak simply stays.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Runs one generator per iteration with the shell and the boxes recorded.
template <typename Run>
void runList(benchmark::State &state, Run run)
{
    // The town comes before the reset: the first call may build it in this process, and that
    // memory would otherwise appear as the list's own.
    useTown();
    resetPeakMemory();
    MessageBoxRecorder boxes;
    platform::OpenRecorder opened;
    for (auto _ : state) {
        // Cleared on each pass, so the count checked below belongs to this run alone.
        opened.clear();
        run();
        // Exactly one opened file is expected of a run; two are reported as an error just like
        // none.
        if (opened.opened().size() != 1) state.SkipWithError("nothing was opened");
        // The files are removed inside the loop, so their removal is part of the measured time.
        for (const QString &f : opened.opened()) QFile::remove(f);
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_Declarations(benchmark::State &state)
{
    // Filled through the reference captured by the lambda and read once runList has returned; it
    // holds the count of the last run.
    int written = 0;
    runList(state, [&] {
        enforcement::DeclarationChoice c;
        c.firstAct = 1;
        written = enforcement::MakeTaxDeclarations(enforcement::TFInstiintari::instance(), c).written;
    });
    state.counters["decisions"] = written;
    // A rate divides the value by the measured time and kInvert turns it over, which leaves time
    // per decision: one run writing 20,000 in 40 s gives 40 / 20,000 = 0.002 s. With nothing
    // written the result is infinite.
    state.counters["s_per_decision"] = benchmark::Counter(double(state.iterations()) * written,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// One iteration is fixed because the library would otherwise choose the number itself and might
// repeat a long run.
BENCHMARK(BM_Declarations)->Unit(benchmark::kSecond)->Iterations(1);

// Called inside the timed lambdas, so the instance is fetched after runList has made sure of the
// town.
enforcement::TFInstiintari &w() { return enforcement::TFInstiintari::instance(); }

void BM_VehicleList(benchmark::State &s)
{
    runList(s, [] { rep::ReportVehicleList(w()); });
}
void BM_Exemptions(benchmark::State &s)
{
    runList(s, [] { rep::ReportExemptions(w()); });
}
void BM_HeavyVehicles(benchmark::State &s)
{
    runList(s, [] { rep::ReportHeavyVehicles(w()); });
}
void BM_Persons(benchmark::State &s)
{
    runList(s, [] { rep::ReportPersons(w(), false); });
}
void BM_PersonCount(benchmark::State &s)
{
    runList(s, [] { rep::ReportPersonCount(w(), 0, "* indiferent *"); });
}
void BM_NoticeDispatch(benchmark::State &s)
{
    runList(s, [] { rep::ReportNoticeDispatch(w(), QDate(2022, 1, 1), QDate(2022, 12, 31)); });
}
void BM_SummonsDispatch(benchmark::State &s)
{
    runList(s, [] { rep::ReportSummonsDispatch(w(), QDate(2022, 1, 1), QDate(2022, 12, 31)); });
}
void BM_LandMovements(benchmark::State &s)
{
    runList(s, [] { rep::ReportLandMovements(w(), QDate(2022, 1, 1), QDate(2022, 12, 31)); });
}
void BM_UnvaluedBuildings(benchmark::State &s)
{
    runList(s, [] { rep::ReportUnvaluedBuildings(w(), true); });
}

// Roll numbers 1001 to 2000 (a thousand sheets) into one workbook.
void BM_RolSheetsWorkbook(benchmark::State &s)
{
    // The counters use the number PrintRolSheets returns, not the width of the interval asked for,
    // so roll numbers without a sheet don't flatter the time per sheet.
    int sheets = 0;
    runList(s, [&] {
        enforcement::RolChoice c;
        c.rol0 = 1001;
        c.rol1 = 2000;
        sheets = rep::PrintRolSheets(w(), c, false);
    });
    s.counters["sheets"] = sheets;
    // Same inverted rate as for the declarations: 1,000 sheets in 30 s show as 0.03 s each.
    s.counters["s_per_sheet"] =
        benchmark::Counter(double(s.iterations()) * sheets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_VehicleList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Exemptions)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeavyVehicles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Persons)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PersonCount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NoticeDispatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SummonsDispatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LandMovements)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnvaluedBuildings)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RolSheetsWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The town is handed over as the preparation step; the call in runList then finds it made, and
    // stays as the guarantee for each benchmark.
    return bench::runWithApplication(argc, argv, "the town", [] { useTown(); });
}
