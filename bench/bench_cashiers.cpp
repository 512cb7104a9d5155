// Cashiers at once on one data folder: 1, 2 and 4 cashier_driver processes
// (each its own workstation) collecting and cancelling at random on the
// same 20 taxpayers, 30 % cancellations; receipts written per second of the
// whole run, with the operations refused on a lock wait or failed.
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Settings.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/BenchSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Filled once by useFolder with the ids 1 to 20, then handed to each driver as one comma-separated
// list.
QStringList taxpayers;

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

void useFolder()
{
    // The static makes the folder once per process; later calls return at once, so each case may
    // start with useFolder().
    static const bool done = [] {
        bench::useScratchProgram("cashiers-home");
        bench::completeDataFolder();
        // The group name must be the same as the GRUPA of the balances inserted below.
        core::ClassificationCodes::Add(QStringLiteral("Impozit pe cladiri"), QStringLiteral("21.07.02.01"),
                                       QStringLiteral("21.07.02.02"));
        const QString data = core::folders().data;
        const testsupport::MoneyFixtureScope fixture; // the balances, past the money store
        for (int i = 1; i <= 20; ++i) {
            // Each arg() replaces the lowest marker left, at all its places: first %1 by the
            // quoted path, then each %2 by the id, which also serves as the roll number and the
            // name.
            exec(QStringLiteral("INSERT INTO %1 (IDGOS, SATUL, ROL, NUMEP, TIP, NOTAX) VALUES "
                                "(%2, 'BELCUTA', '%2', 'CONTRIBUABIL %2', 'FIZICA', 'NU')")
                     .arg(db::quote(data + "/Gospodar.dbf"))
                     .arg(i));
            // SUMA and REST start equal, with nothing collected yet, and the other amounts at 0.
            exec(QStringLiteral("INSERT INTO %1 (IDRES, IDGOS, SATUL, ROL, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, "
                                "DEPOZ, MAJOR, DATORI, DEPOZI, MAJORI, TIP) VALUES (%2, %2, 'BELCUTA', '%2', "
                                "'Impozit pe cladiri', 900000, 900000, 0, 0, 0, 0, 0, 0, 0, 0, 'M')")
                     .arg(db::quote(data + "/SoldCalc.dbf"))
                     .arg(i));
            taxpayers << QString::number(i);
        }
        // Prepares the cashiers GHISEU1 to GHISEU4, as many as the largest case starts; a case
        // with more processes needs more of them here. Their numbers all start at 1, and the
        // separate series S1 to S4 tell the receipts apart.
        for (int p = 1; p <= 4; ++p) {
            core::Settings::WriteSetting(QStringLiteral("GHISEU%1").arg(p), QStringLiteral("SERIA"),
                                         QStringLiteral("S%1").arg(p));
            core::Settings::WriteSetting(QStringLiteral("GHISEU%1").arg(p), QStringLiteral("CHIT"),
                                         QStringLiteral("1"));
        }
        // Closes this process's tables before the drivers begin to work on the same files.
        db::Engine::global().closeAll();
        return true;
    }();
    (void)done;
}

// Args: processes, operations of each.
void BM_Cashiers(benchmark::State &state)
{
    useFolder();
    const int processes = int(state.range(0)), operations = int(state.range(1));
    int written = 0, refused = 0, failed = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The time runs from before the first start until the last driver has ended, so it
        // includes the start-up of the processes.
        QElapsedTimer t;
        t.start();
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> drivers;
        for (int p = 1; p <= processes; ++p) {
            auto d = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Each process gets a home of its own, ws1 to ws4, while --data names the same folder
            // for all of them.
            const QString home = QDir(core::folders().program).filePath(QStringLiteral("ws%1").arg(p));
            QDir().mkpath(home);
            env.insert(QStringLiteral("BIRLOVA_HOME"), home);
            d->setProcessEnvironment(env);
            // CASHIER_DRIVER has to be a string literal defined by the build. The seed is the
            // cashier's number, so the drivers get different seeds that stay the same from run to
            // run; how their work interleaves may still vary.
            d->start(QStringLiteral(CASHIER_DRIVER),
                     {"--data", core::folders().data, "--cashier", QStringLiteral("GHISEU%1").arg(p), "--taxpayers",
                      taxpayers.join(','), "--ops", QString::number(operations), "--seed", QString::number(p),
                      "--cancel", "30"});
            drivers.push_back(std::move(d));
        }
        // Starts only when all drivers are running. Waiting for them in turn, without a time
        // limit, lasts as long as the slowest one.
        for (auto &d : drivers) {
            d->waitForFinished(-1);
            // The result of an operation is read from the start of its line; lines with another
            // start, and the empty piece after the last line break, are not counted.
            for (const QByteArray &line : d->readAllStandardOutput().split('\n')) {
                if (line.startsWith("written")) ++written;
                else if (line.startsWith("busy")) ++refused;
                else if (line.startsWith("failed") || line.startsWith("error")) ++failed;
            }
        }
        seconds += t.elapsed() / 1000.0;
    }
    state.counters["receipts_per_s"] = written / seconds;
    state.counters["refused_on_lock"] = refused;
    state.counters["failed"] = failed;
}

// The second argument is per process, so the total work grows: 4 processes do 4 x 200 = 800
// operations. Compare the cases by receipts_per_s and not by time. Real time is needed because the
// work is done in child processes, whose processor time isn't this one's.
BENCHMARK(BM_Cashiers)
    ->ArgNames({"processes", "ops"})
    ->Args({1, 200})
    ->Args({2, 200})
    ->Args({4, 200})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::runWithApplication(argc, argv); }
