// The ORDER BY sort over rows shaped like the taxpayers' lists (village,
// roll number and eight more columns, in scattered table order): the
// compact-key sort against a stable sort comparing the values in place.
#include "platform/db/exec/OrderSort.h"
#include "platform/db/plan/ValueOps.h"
#include <benchmark/benchmark.h>
#include <QRandomGenerator>
#include <algorithm>

using namespace db;

namespace {

// The fixed seed gives both sorts identical rows for the same n. Roll numbers are drawn from 0 to
// n - 1 and may repeat, so ties on both keys occur; with 30 villages, 20,000 rows leave about 667
// to a village, and the second key decides often.
QVector<QVector<Value>> taxpayerRows(int n)
{
    QRandomGenerator g(11);
    QVector<QVector<Value>> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        QVector<Value> r;
        r.push_back(Value::fromNumber(i + 1));
        r.push_back(Value::fromText(QStringLiteral("SATUL %1").arg(g.bounded(30))));
        r.push_back(Value::fromNumber(g.bounded(n)));
        for (int c = 0; c < 7; ++c) r.push_back(Value::fromText(QStringLiteral("TEXT %1 %2").arg(c).arg(g.bounded(n))));
        rows.push_back(r);
    }
    return rows;
}

// Column indexes count from 0, where the row number stands: 1 is the village, 2 the roll number,
// both ascending.
const std::vector<exec::SortKey> keys{{1, false}, {2, false}};

void OrderSort(benchmark::State &state)
{
    const QVector<QVector<Value>> rows = taxpayerRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QVector<QVector<Value>> r = rows;
        // The copy shares its data until written to; detaching here, with the clock stopped, keeps
        // that copy out of the sort's time.
        r.detach();
        state.ResumeTiming();
        exec::sortRows(r, keys);
        benchmark::DoNotOptimize(r.data());
    }
}

void ValueStableSort(benchmark::State &state)
{
    const QVector<QVector<Value>> rows = taxpayerRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QVector<QVector<Value>> r = rows;
        r.detach();
        state.ResumeTiming();
        std::stable_sort(r.begin(), r.end(), [](const QVector<Value> &a, const QVector<Value> &b) {
            for (const exec::SortKey &k : keys) {
                const int c = plan::orderValues(a[k.column], b[k.column]);
                if (c != 0) return k.desc ? c > 0 : c < 0;
            }
            // Equal keys must answer false, or the ordering would be invalid; stable_sort then
            // keeps table order.
            return false;
        });
        benchmark::DoNotOptimize(r.data());
    }
}

} // namespace

// CPU time is taken over all threads of the process, so work done on helper threads would count
// too.
BENCHMARK(OrderSort)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ValueStableSort)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
