// How long a statement holds a table for a stored index due to be written
// again, at 200,000 taxpayers: a table of 600,000 rows (three a taxpayer)
// whose index is stored beside it. Each run is a fresh handle's statement
// under its read lock while a writer of another open file of the table
// waits on that lock from the statement's start:
// - forward: one lookup, the stored index 1,100 changed records behind (it
//   is stored again from the stored file and those records);
// - load: the index loaded whole, as at a start, 500 records behind (stored
//   again likewise);
// - scan: no stored index; built by a scan of the table, and stored;
// - load-none-due: the load alone, 40 records behind (no store due): what
//   the load itself holds, the floor of the load's case.
// Reported: hold_ms, the longest the writer waited over the runs (the scan's
// own time included in the last case), hold_ms_mean, op_ms_mean the
// statement's own time with the store wherever it runs, and stored, the
// runs that left a new index under the index's name.
#include "platform/db/Value.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/table/DbfTable.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using db::DbfTable;
using db::Value;

constexpr int kTaxpayers = 200000;
constexpr int kRowsEach = 3;

enum Case { Forward, Load, Scan, LoadNoneDue };
const char *const kNames[] = {"forward", "load", "scan", "load-none-due"};

struct Made {
    QString path;
    QByteArray storedIndex; // the index as stored before the changes
};

// A folder of the system's temp folder (on the disk), removed at exit.
QString folder()
{
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("birlova-indexstore-XXXXXX")));
    return dir.path();
}

QString indexOf(const QString &path) { return db::IndexCache::pathFor(path, QStringLiteral("IDGOS")); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table of the town's rows, its IDGOS index stored, then `changed` rows
// moved to other taxpayers in one commit.
Made make(Case c, int changed)
{
    Made m;
    m.path = QDir(folder()).filePath(QStringLiteral("SoldCalc%1.dbf").arg(int(c)));
    {
        auto t = DbfTable::create(m.path, {{"IDGOS", 'N', 11, 0},
                                           {"IDSOLD", 'N', 10, 0},
                                           {"AN", 'N', 4, 0},
                                           {"SUMA", 'N', 12, 2},
                                           {"RAMAS", 'N', 12, 2}});
        for (int from = 0; from < kTaxpayers * kRowsEach; from += 100000) {
            QVector<QVector<Value>> rows;
            for (int r = from; r < from + 100000; ++r)
                rows.append({Value::fromNumber(r % kTaxpayers + 1), Value::fromNumber(r), Value::fromNumber(2022),
                             Value::fromNumber(r % 977), Value::fromNumber(r % 31)});
            t->appendAll(rows);
        }
    }
    if (c == Scan) return m;
    // Stored once the table has been left alone for a tick of the file clock.
    for (int attempt = 0; attempt < 20 && !QFile::exists(indexOf(m.path)); ++attempt) {
        QThread::msleep(150);
        auto t = DbfTable::open(m.path);
        t->beginRead();
        t->addIndex(0);
        t->endRead();
    }
    m.storedIndex = readAll(indexOf(m.path));
    auto t = DbfTable::open(m.path);
    t->beginWrite();
    for (int i = 0; i < changed; ++i) t->update(i * 97, 0, Value::fromNumber(kTaxpayers + 1 + i));
    t->commitWrite();
    QThread::msleep(150); // quiet again
    return m;
}

const Made &made(Case c)
{
    static Made m[4] = {make(Forward, 1100), make(Load, 500), make(Scan, 0), make(LoadNoneDue, 40)};
    return m[c];
}

// The stored index as it was before the changes (none for a scan), so that
// each run finds the store due.
void putBack(const Made &m)
{
    const QDir dir(folder());
    const QString prefix = QFileInfo(m.path).fileName() + QLatin1Char('-');
    for (const QString &n : dir.entryList(QDir::Files))
        if (n.startsWith(prefix) && n.endsWith(QStringLiteral("-index"))) QFile::remove(dir.filePath(n));
    if (m.storedIndex.isEmpty()) return;
    QFile f(indexOf(m.path));
    if (f.open(QIODevice::WriteOnly)) f.write(m.storedIndex);
}

void BM_IndexStoreHold(benchmark::State &state)
{
    const Case c = Case(state.range(0));
    const Made &m = made(c);
    QVector<double> holds, ops;
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putBack(m);
        ::sync();
        state.ResumeTiming();
        auto t = DbfTable::open(m.path);
        const int other = ::open(QFile::encodeName(m.path).constData(), O_RDWR | O_CLOEXEC);
        QElapsedTimer clock;
        t->beginRead();
        clock.start();
        std::atomic<qint64> waited{-1};
        std::thread writer([&] {
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = db::FileLock::kStatementRegion;
            fl.l_len = 1;
            if (::fcntl(other, F_OFD_SETLKW, &fl) == 0) waited = clock.nsecsElapsed();
            fl.l_type = F_UNLCK;
            ::fcntl(other, F_OFD_SETLK, &fl);
        });
        if (c == Forward) benchmark::DoNotOptimize(t->lookup(0, Value::fromNumber(4242)));
        else t->addIndex(0);
        t->endRead();
        ops << double(clock.nsecsElapsed()) / 1e6;
        writer.join();
        ::close(other);
        holds << double(waited.load()) / 1e6;
        state.PauseTiming();
        t.reset();
        const QByteArray now = readAll(indexOf(m.path));
        if (!now.isEmpty() && now != m.storedIndex) ++stored;
        state.ResumeTiming();
    }
    const auto mean = [](const QVector<double> &v) {
        double s = 0;
        for (double x : v) s += x;
        return v.isEmpty() ? 0 : s / double(v.size());
    };
    state.SetLabel(kNames[c]);
    state.counters["hold_ms"] = holds.isEmpty() ? 0 : *std::max_element(holds.begin(), holds.end());
    state.counters["hold_ms_mean"] = mean(holds);
    state.counters["op_ms_mean"] = mean(ops);
    state.counters["stored"] = stored;
}

} // namespace

BENCHMARK(BM_IndexStoreHold)
    ->ArgName("case")
    ->DenseRange(0, 3)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
