// How long the window's event loop goes without a turn during the long runs
// on the town (20,000 taxpayers): a 10 ms timer ticks on the window's thread
// while a backup, a restore, a bulk assessment, each town-wide list, a new
// year and an agricultural-register import run as their windows start them;
// the longest gap between two ticks is reported (target: under 250 ms).
// The backup and the restore run also at 200,000 taxpayers (the scale
// benchmark's cached town, copied once), each size beside its peer: the
// same timer while tar with pigz -9 packs the same folder in another process.
// With BIRLOVA_BENCH_SLOW_SYNC_MS=<ms> a sync of the engine takes that much
// longer (a slow shared folder): every one, or one in
// BIRLOVA_BENCH_SLOW_SYNC_EVERY=<n> (a bulk assessment makes one commit per
// taxpayer); the syncs made are counted.
#include "admin/TForm21.h"
#include "admin/TImportExec.h"
#include "core/ui/Errori.h"
#include "data/TableLayouts.h"
#include "data/records/Debit.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/storage/files/FileCallHook.h"
#include "register/agricultural/AgriculturalImportAction.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "register/assessment/PaymentAddition.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include "support/records/MoneyFixturePass.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("responsiveness-home");
        bench::copyFolder(bench::sharedTown(), core::folders().data);
        bench::completeDataFolder();
        return true;
    }();
    (void)done;
}

// The longest gap between the ticks of a 10 ms timer while run() runs,
// from its start to its end.
template <typename F>
qint64 longestGap(F run)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    auto tick = [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(10);
    clock.start();
    run();
    tick();
    return longest;
}

// An active window over which the progress window stands, as in the program.
struct Owner {
    QWidget window;
    Owner()
    {
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
};

// Every sync of the engine made slower by the time asked for, counted.
class SlowSyncs : public db::filecalls::Hook {
public:
    SlowSyncs(int ms, int every) : m_delay(ms), m_every(std::max(1, every)) { db::filecalls::setHook(this); }
    int before(db::filecalls::Call call, const QString &) override
    {
        if (call != db::filecalls::Call::Sync) return 0;
        if (++m_syncs % m_every == 0) std::this_thread::sleep_for(m_delay);
        return 0;
    }
    int syncs() const { return m_syncs; }
private:
    std::chrono::milliseconds m_delay;
    int m_every;
    std::atomic<int> m_syncs{0};
};

SlowSyncs *slowSyncs()
{
    static SlowSyncs *hook = [] {
        const int ms = qEnvironmentVariableIntValue("BIRLOVA_BENCH_SLOW_SYNC_MS");
        const int every = qEnvironmentVariableIntValue("BIRLOVA_BENCH_SLOW_SYNC_EVERY");
        return ms > 0 ? new SlowSyncs(ms, every) : nullptr;
    }();
    return hook;
}

void report(benchmark::State &state, qint64 longest)
{
    state.counters["longest_gap_ms"] = double(longest);
    static int syncsBefore = 0;
    if (SlowSyncs *slow = slowSyncs()) {
        state.counters["slow_syncs"] = double(slow->syncs() - syncsBefore);
        syncsBefore = slow->syncs();
    }
    if (longest >= 250) std::printf("the event loop waited %lld ms\n", (long long)longest);
}

// The data and program folders the backup and the restore of a town of
// that size work on: at 20,000 taxpayers the program's own, larger a copy
// of the cached town made once per process in a program folder of its own.
admin::BackupFolders townFolders(int taxpayers)
{
    useTown();
    if (taxpayers == 20000) return {core::folders().data, core::folders().data, core::folders().program};
    static QMap<int, admin::BackupFolders> made;
    if (!made.contains(taxpayers)) {
        const QString program = QDir(bench::scratchFolder("responsiveness-large")).filePath("Birlova");
        const QString data = program + "/Data";
        bench::copyFolder(bench::cachedTown(taxpayers), data);
        QFile::remove(data + "/.complete");
        ::sync(); // the copy written back now, not under the runs that follow
        made.insert(taxpayers, {data, data, program});
    }
    return made.value(taxpayers);
}

void BM_BackupLongestGap(benchmark::State &state)
{
    const admin::BackupFolders folders = townFolders(int(state.range(0)));
    Owner owner;
    admin::TForm21 form(folders);
    const QString archive = QDir(bench::scratchFolder("responsiveness-out")).filePath("town.b22");
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, longestGap([&] {
                               if (!form.BackupDataFolder(archive)) state.SkipWithError("backup failed");
                           }));
    report(state, longest);
}

// At 20,000 taxpayers into a copy of the town; larger, into the town's copy.
void BM_RestoreLongestGap(benchmark::State &state)
{
    const int taxpayers = int(state.range(0));
    admin::BackupFolders folders = townFolders(taxpayers);
    Owner owner;
    const QString archive = QDir(bench::scratchFolder("responsiveness-in")).filePath("town.b22");
    if (taxpayers == 20000) {
        const QString target = QDir(bench::scratchFolder("responsiveness-restore")).filePath("Data");
        bench::copyFolder(folders.dataFolder, target);
        folders = {target, target, QFileInfo(target).absolutePath()};
    }
    admin::TForm21 form(folders);
    if (!form.BackupDataFolder(archive)) {
        state.SkipWithError("backup failed");
        return;
    }
    ::sync();
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, longestGap([&] {
                               if (!form.RestoreArchive(archive)) state.SkipWithError("restore failed");
                           }));
    report(state, longest);
}

// The peer of the two above: tar with pigz -9 of the same folder, in
// another process, while the window's thread waits in its event loop.
void BM_PigzLongestGap(benchmark::State &state)
{
    const admin::BackupFolders folders = townFolders(int(state.range(0)));
    Owner owner;
    const QString archive = QDir(bench::scratchFolder("responsiveness-pigz")).filePath("town.tar.gz");
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(
            longest, longestGap([&] {
                QProcess tar;
                QEventLoop loop;
                QObject::connect(&tar, &QProcess::finished, &loop, &QEventLoop::quit);
                tar.start(QStringLiteral("tar"), {"-I", "pigz -9", "-cf", archive, "-C", folders.dataFolder, "."});
                if (!tar.waitForStarted()) {
                    state.SkipWithError("tar with pigz did not start");
                    return;
                }
                loop.exec();
                if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
                    state.SkipWithError("tar with pigz failed");
            }));
    report(state, longest);
}

void BM_AssessmentLongestGap(benchmark::State &state)
{
    useTown();
    Owner owner;
    const QStringList localities = data::villageList(core::folders().data);
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, longestGap([&] { reg::PaymentAddition::AddAllPlata(localities, false, true); }));
    report(state, longest);
}

// A town-wide list as its menu item or dialog starts it; its workbook's
// opening recorded and the file removed.
void listLongestGap(benchmark::State &state, const std::function<bool()> &list)
{
    useTown();
    platform::Clock::setToday(QDate(2022, 6, 15));
    Owner owner;
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, longestGap([&] {
                               if (!list()) state.SkipWithError("the list stopped");
                           }));
    for (const QString &f : opened.opened()) QFile::remove(f);
    report(state, longest);
}

enforcement::TFInstiintari &worker() { return enforcement::TFInstiintari::instance(); }

void BM_ToCollectSummaryLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] { return enforcement::reports::ReportToCollectSummary(worker(), {}); });
}
void BM_PartiziLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] { return enforcement::reports::ReportPartiziRegister(worker(), 3); });
}
void BM_CreditsPerAccountLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] { return enforcement::reports::ReportCreditsPerAccount(worker()); });
}
void BM_ArrearsListLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] { return enforcement::reports::ReportRemainders(worker(), {}, {}); });
}
void BM_CreditsListLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] {
        enforcement::reports::RemaindersOptions o;
        o.arrears = false;
        o.onlyWithAmounts = true;
        return enforcement::reports::ReportRemainders(worker(), {}, o);
    });
}
void BM_DetailedToCollectLongestGap(benchmark::State &s)
{
    listLongestGap(s, [] {
        enforcement::reports::CollectionListParams p;
        p.siZero = true;
        p.withCredits = true;
        return enforcement::reports::ReportDetailedToCollect(worker(), p);
    });
}

// The previous year is the town with a purchase or sale for one taxpayer in
// five; the new folder has empty tables.
void BM_NewYearLongestGap(benchmark::State &state)
{
    useTown();
    Owner owner;
    const QString root = bench::scratchFolder("responsiveness-newyear");
    const QString oldData = root + "/Old/Data", newData = root + "/Data";
    bench::copyFolder(core::folders().data, oldData);
    QVector<records::DebitRow> debits;
    for (int i = 1; i <= 20000; i += 5) {
        records::DebitRow d;
        d.iddeb = i;
        d.idgos = i;
        d.grupa = QStringLiteral("Impozit pe teren extravilan");
        d.categ = i % 3 ? QStringLiteral("Cumparare") : QStringLiteral("Vanzare");
        d.fisier = QStringLiteral("PAG1");
        d.camp[0] = QStringLiteral("L1A");
        d.val[0] = QStringLiteral("0,5");
        debits << d;
    }
    data::createIfMissing(oldData, QStringLiteral("Debit.dbf"));
    records::append(testsupport::MoneyFixturePass::pass(), oldData + "/Debit.dbf", debits);
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(newData).removeRecursively();
        QDir().mkpath(newData);
        for (const data::TableLayout &l : data::dataFolderTables()) data::createTable(l, newData + "/" + l.fileName);
        db::Engine::global().closeAll();
        state.ResumeTiming();
        admin::TImportExec window({oldData, newData, root}, 2022, &owner.window);
        longest = std::max(longest, longestGap([&] {
                               if (!window.FacImport({true, true}).completed) state.SkipWithError("new year failed");
                           }));
    }
    report(state, longest);
}

// A backup of 20,000 households imported into the town's register as the
// main window runs it; last, since it changes the town.
void BM_ImportLongestGap(benchmark::State &state)
{
    useTown();
    Owner owner;
    const QString samples = bench::scratchFolder("responsiveness-ra");
    QProcess::execute("/usr/bin/python3", {QStringLiteral(BIRLOVA_SOURCE_DIR) + "/tests/register/data/make_ra.py",
                                           "town", samples, "20000"});
    const TErori::Hook before = TErori::setHook([](const MessageBoxCall &) { return 1; });
    reg::AgriculturalImportRun run(&owner.window);
    run.chooseFile = [&](QWidget *) { return samples + "/town.pz3"; };
    run.choose = [](int, int, bool &land, bool &buildings) { return land = buildings = true; };
    qint64 longest = 0;
    for (auto _ : state)
        longest = std::max(longest, longestGap([&] {
                               if (!run.run()) state.SkipWithError("import failed");
                           }));
    TErori::setHook(before);
    report(state, longest);
}

BENCHMARK(BM_BackupLongestGap)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreLongestGap)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PigzLongestGap)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AssessmentLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToCollectSummaryLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PartiziLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreditsPerAccountLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArrearsListLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreditsListLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetailedToCollectLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewYearLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportLongestGap)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Last, the large town: its first run makes it into the cache (minutes).
BENCHMARK(BM_BackupLongestGap)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RestoreLongestGap)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PigzLongestGap)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithApplication(argc, argv, "town copied", [] {
        useTown();
        slowSyncs();
    });
}
