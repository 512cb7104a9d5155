// The whole start-up on the town (20,000 taxpayers): a cold start on the
// first start of a day (fresh table handles, missing tables and templates
// written, every table packed, orphan rows deleted, counters rebased) and a
// warm start later the same day (no packing).
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include "support/TimesReporter.h"
#include <QDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// The program folder of the runs: BIRLOVA_HOME and the registry's home.
QString programHome()
{
    static const QString home = [] {
        const QString h = bench::scratchFolder("startup-home");
        qputenv("BIRLOVA_HOME", QDir(h).filePath("Birlova").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(h).filePath("config").toUtf8());
        return QDir(h).filePath("Birlova");
    }();
    return home;
}

// A fresh copy of the town as the local data folder.
void freshTown()
{
    db::Engine::global().closeAll();
    const QString data = QDir(programHome()).filePath("Data");
    QDir(data).removeRecursively();
    bench::copyFolder(bench::sharedTown(), data);
}

// One start as a new process runs it; false when it failed.
bool startOnce()
{
    db::Engine::global().closeAll();
    core::AdminSettings::instance().resetToDefaults();
    core::StartupService s;
    s.run();
    return s.deferredError().isEmpty();
}

void finishOnce() { core::StartupService().finish(); }

void BM_ColdStartPackDay(benchmark::State &state)
{
    programHome();
    platform::ScopedToday day(QDate(2022, 3, 10));
    for (auto _ : state) {
        state.PauseTiming();
        freshTown();
        state.ResumeTiming();
        if (!startOnce()) state.SkipWithError("start-up failed");
        state.PauseTiming();
        finishOnce();
        state.ResumeTiming();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_ColdStartPackDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WarmStart(benchmark::State &state)
{
    programHome();
    platform::ScopedToday day(QDate(2022, 3, 10));
    freshTown();
    if (!startOnce()) state.SkipWithError("first start failed");
    finishOnce();
    for (auto _ : state) {
        if (!startOnce()) state.SkipWithError("start-up failed");
        state.PauseTiming();
        finishOnce();
        state.ResumeTiming();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_WarmStart)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

using bench::TimesReporter;

int main(int argc, char **argv)
{
    programHome();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto warm = reporter.times.find("BM_WarmStart/iterations:5");
    if (warm != reporter.times.end()) std::printf("\nwarm start: %.0f ms (target under 1000 ms)\n", warm->second);
    benchmark::Shutdown();
    return 0;
}
