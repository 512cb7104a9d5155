// The town's (20,000 taxpayers, 200,000 debt lines) year taxes and checks:
// a fee put on one village of 5,000 taxpayers, with the age, sex and
// per-member filters and without filters (5,000 lines written in one
// transaction); the two duplicate lists of the manual checks; and a roll
// typed into the checks' filter over the debt table, per keystroke.
#include "app/TFVerificari.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "register/fees/LocalityFees.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("yeartaxes-home");
        bench::copyFolder(bench::sharedTown(), core::folders().data);
        bench::completeDataFolder();
        return true;
    }();
    (void)done;
}

void fee(benchmark::State &state, bool filters)
{
    useTown();
    reg::FeeFilters f;
    if (filters) {
        f.byAge = f.bySex = f.perMember = true;
        f.bornFrom = QDate(1912, 3, 10);
        f.bornTo = QDate(2004, 3, 10);
    }
    int lines = 0;
    for (auto _ : state)
        lines = reg::LocalityFees::addFee("BIRLOVA", "Taxa apa", Currency::fromText("12.7"), QDate(2022, 3, 1), f);
    state.counters["lines"] = lines;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_FeeOnVillageAgeSexMembers(benchmark::State &state) { fee(state, true); }
BENCHMARK(BM_FeeOnVillageAgeSexMembers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FeeOnVillageNoFilter(benchmark::State &state) { fee(state, false); }
BENCHMARK(BM_FeeOnVillageNoFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DubluriDatorii(benchmark::State &state)
{
    useTown();
    for (auto _ : state) benchmark::DoNotOptimize(app::DuplicateChecks::Debts());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_DubluriDatorii)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DubluriSolduri(benchmark::State &state)
{
    useTown();
    for (auto _ : state) benchmark::DoNotOptimize(app::DuplicateChecks::Balances());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_DubluriSolduri)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RolXKeystroke(benchmark::State &state)
{
    useTown();
    app::TFVerificari w;
    w.BazaDatoriiClick();
    const QString roll = QStringLiteral("1234");
    int keys = 0;
    for (auto _ : state) {
        w.RolX->clear();
        for (int i = 1; i <= roll.size(); ++i, ++keys) w.RolX->setText(roll.left(i));
    }
    state.counters["per_keystroke"] =
        benchmark::Counter(double(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rows"] = w.Table.RecordCount();
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
    w.Finish();
}
BENCHMARK(BM_RolXKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
