// The program as the town grows: towns of 20,000, 60,000 and 200,000
// taxpayers (the benchmarks' town with the registers' lines, in-year debits
// and the budget accounts; 15 receipt lines a taxpayer), each made once and
// kept under a cache folder, copied afresh for every run. On each: the
// town-wide lists, one payment window opened, one collection (both after one
// untimed collection that stores the indexes beside the tables, as the
// town's first receipt does), the taxpayer search's list, and the bulk
// assessment (last, as it rewrites the amounts), with the receipts' undo snapshots, with them emptied, and
// the two in turn with the ratio of their CPU times. Each reports its wall and
// process CPU time and its peak memory (peak_MiB, counted from the memory
// in use when it starts); a list refused as too long for a sheet counts
// refused=1.
//
// BIRLOVA_SCALE_SIZES chooses the towns (default "20000,60000,200000"; a
// quick run: BIRLOVA_SCALE_SIZES=20000), BIRLOVA_SCALE_CACHE the folder of
// the made towns (default <temp>/birlova-bench-scale); each benchmark's name
// ends with its size, so --benchmark_filter can choose too. With
// BIRLOVA_SCALE_KEEP=<folder> each list's workbook is kept there, named
// after its benchmark (to compare the bytes of two builds).
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/search/SearchList.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/ui/Errori.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "register/assessment/BulkAssessment.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSet>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace enforcement;

const QDate Today(2022, 6, 15);

// The cached town of that size copied into the data folder, over whatever
// stood there.
void copyTown(int taxpayers)
{
    const QString town = bench::cachedTown(taxpayers), data = core::folders().data;
    QElapsedTimer t;
    t.start();
    QDir(data).removeRecursively();
    bench::copyFolder(town, data);
    QFile::remove(QDir(data).filePath(QStringLiteral(".complete")));
    ::sync(); // the copy written back now, not under the runs that follow
    std::printf("town of %d taxpayers copied in %lld ms\n", taxpayers, (long long)t.elapsed());
}

// The program pointed at a copy of the town of that size, made once per
// process and size (or again when `fresh`); switching sizes points it at
// the other's copy.
void useTown(int taxpayers, bool fresh = false)
{
    static int current = 0;
    static QMap<int, QString> homes;
    if (current == taxpayers && !fresh) return;
    db::Engine::global().closeAll();
    if (!homes.contains(taxpayers)) {
        const QByteArray name = QStringLiteral("scale-%1").arg(taxpayers).toUtf8();
        bench::useScratchProgram(name.constData());
        homes.insert(taxpayers, qEnvironmentVariable("BIRLOVA_HOME"));
        copyTown(taxpayers);
    } else {
        const QString home = homes.value(taxpayers);
        qputenv("BIRLOVA_HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("../config")).toUtf8());
        core::initFolders();
        if (fresh) copyTown(taxpayers);
    }
    bench::completeDataFolder();
    core::Session::CurrentUser().Name = QStringLiteral("CASIER1");
    core::Settings::WriteSetting(QStringLiteral("CASIER1"), QStringLiteral("SERIA"), QStringLiteral("BRL"));
    core::Settings::WriteSetting(QStringLiteral("CASIER1"), QStringLiteral("CHIT"), QStringLiteral("5000000"));
    platform::Clock::setToday(Today);
    db::Engine::global().closeAll();
    current = taxpayers;
}

// A line of this process's status in MiB (VmRSS: resident now, mapped
// table pages a run touched included; RssFile: those pages).
double statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The peak is counted from the memory in use now: the tables closed (their
// mapped pages let go) and freed memory given back first; start_MiB is that.
void startPeak(benchmark::State &state)
{
    db::Engine::global().closeAll();
    malloc_trim(0);
    bench::resetPeakMemory();
    state.counters["start_MiB"] = statusMiB("VmRSS:");
}

// The peak, and of the memory in use at the end the table pages mapped.
void endPeak(benchmark::State &state)
{
    state.counters["peak_MiB"] = double(bench::peakMemoryKiB()) / 1024.0;
    state.counters["mapped_MiB"] = statusMiB("RssFile:");
}

TFInstiintari &worker() { return TFInstiintari::instance(); }

// A town-wide list, once; its workbook's opening recorded and the file removed.
void runList(benchmark::State &state, const char *name, const std::function<bool()> &list)
{
    useTown(int(state.range(0)));
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    startPeak(state);
    for (auto _ : state) {
        const bool made = list();
        if (!made && boxes.calls().isEmpty()) state.SkipWithError("the list stopped");
        state.counters["refused"] = made ? 0 : 1;
    }
    endPeak(state);
    // Kept for a comparison of the bytes when asked, else removed.
    const QString keep = qEnvironmentVariable("BIRLOVA_SCALE_KEEP");
    if (!keep.isEmpty()) QDir().mkpath(keep);
    for (const QString &f : opened.opened()) {
        if (!keep.isEmpty()) {
            const QString kept =
                QDir(keep).filePath(QStringLiteral("%1_%2.xls").arg(QLatin1String(name)).arg(state.range(0)));
            QFile::remove(kept);
            if (QFile::rename(f, kept)) continue;
        }
        QFile::remove(f);
    }
}

void BM_ToCollectSummary(benchmark::State &s)
{
    runList(s, "ToCollectSummary", [] { return reports::ReportToCollectSummary(worker(), {}); });
}
void BM_Partizi(benchmark::State &s)
{
    runList(s, "Partizi", [] { return reports::ReportPartiziRegister(worker(), 3); });
}
void BM_CreditsPerAccount(benchmark::State &s)
{
    runList(s, "CreditsPerAccount", [] { return reports::ReportCreditsPerAccount(worker()); });
}
// Every taxpayer a row: longer than a sheet past 65,536 taxpayers.
void BM_ArrearsList(benchmark::State &s)
{
    runList(s, "ArrearsList", [] { return reports::ReportRemainders(worker(), {}, {}); });
}
void BM_CreditsList(benchmark::State &s)
{
    runList(s, "CreditsList", [] {
        reports::RemaindersOptions o;
        o.arrears = false;
        o.onlyWithAmounts = true;
        return reports::ReportRemainders(worker(), {}, o);
    });
}
// Every taxpayer a row, as for the arrears list.
void BM_DetailedToCollect(benchmark::State &s)
{
    runList(s, "DetailedToCollect", [] {
        reports::CollectionListParams p;
        p.siZero = true;
        p.withCredits = true;
        return reports::ReportDetailedToCollect(worker(), p);
    });
}

// The same in the bonus's season: the bonuses granted this year are read
// with the rows.
void BM_DetailedToCollectInBonusSeason(benchmark::State &s)
{
    runList(s, "DetailedToCollectInBonusSeason", [] {
        reports::CollectionListParams p;
        p.date = QDate(2022, 3, 15);
        p.siZero = true;
        p.withCredits = true;
        return reports::ReportDetailedToCollect(worker(), p);
    });
}

// The taxpayer search's list of every taxpayer with its arrears.
void BM_SearchList(benchmark::State &state)
{
    useTown(int(state.range(0)));
    startPeak(state);
    for (auto _ : state) {
        collections::SearchList list;
        list.Build();
    }
    endPeak(state);
}

// One collection of the first taxpayer, untimed, on a town copied afresh:
// the indexes the operations use are made and stored beside the tables
// once, as the first cashier of a new data folder does.
void warmTown()
{
    static QSet<QString> warmed;
    if (warmed.contains(core::folders().data)) return;
    warmed.insert(core::folders().data);
    collections::PaymentSession s;
    s.Open(1, Today);
    for (collections::Grid g : {collections::Grid::MainTaxes, collections::Grid::Fees, collections::Grid::Debits})
        for (int r = 0; r < s.rowCount(g); ++r)
            if (s.total(g, r) > 0) s.SetPaid(g, r, s.total(g, r));
    collections::CollectionOperation op(s);
    if (!op.Prepare().isEmpty()) return;
    collections::WrittenDocument w;
    op.Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("PLATITOR")}, w);
    op.Complete(w, {});
}

// One payment window opened on an engine that has just opened the tables.
void BM_PaymentWindow(benchmark::State &state)
{
    const int n = int(state.range(0));
    useTown(n);
    warmTown();
    startPeak(state);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::Engine::global().closeAll();
        state.ResumeTiming();
        collections::PaymentSession s;
        if (!s.Open(qint64(++k) * 7919 % n + 1, Today)) state.SkipWithError("not opened");
    }
    endPeak(state);
}

// One collection: a taxpayer's window opened, every row paid in full, the
// receipt written with its undo snapshot.
void BM_Collection(benchmark::State &state)
{
    const int n = int(state.range(0));
    useTown(n);
    warmTown();
    startPeak(state);
    int k = 0, written = 0;
    for (auto _ : state) {
        collections::PaymentSession s;
        s.Open(qint64(++k) * 104729 % n + 1, Today);
        for (collections::Grid g : {collections::Grid::MainTaxes, collections::Grid::Fees, collections::Grid::Debits})
            for (int r = 0; r < s.rowCount(g); ++r)
                if (s.total(g, r) > 0) s.SetPaid(g, r, s.total(g, r));
        collections::CollectionOperation op(s);
        if (!op.Prepare().isEmpty()) continue;
        collections::WrittenDocument w;
        op.Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("PLATITOR")}, w);
        op.Complete(w, {});
        written += w.lines.isEmpty() ? 0 : 1;
    }
    state.counters["written"] = written;
    endPeak(state);
}

// Cashiers at once on the town: 1, 2 and 4 cashier_driver processes (each
// its own workstation), driven back to back on the same copy from the same
// warm state, collecting and cancelling (30 %). Each cashier serves its own
// 20 taxpayers spread over the town, as an office's cashiers do; the shared
// case gives all of them the same 20 (contention on the same rows).
// Each cashier on its own taxpayers makes the same series of operations
// (one seed), so that every process writes as many receipts.
// Reported: each process's CPU per receipt over its series of operations
// (cpu_ms_per_receipt_N; a workstation starts its program once a day, not
// once per series), their mean (cpu_ms_per_receipt) and the kernel's part
// of it (of_it_kernel), the page faults per receipt (faults_per_receipt),
// the mean with the program's start-up (with_start), the receipts per
// second of all together (from the moment all are ready, driveCashiers),
// and two controls run just before, in as many processes at once:
// loop_cpu_ms, the CPU of a fixed computation, and sync_loop_cpu_ms, of a
// computation broken by durable writes as a cashier's is. They show what running side by side alone costs on this
// machine. A third control runs inside each cashier: a fixed computation
// after each operation (the driver's gauge, left out of its CPU), whose
// CPU against that of the lone cashier's gauges gives how much slower the
// processor ran for that cashier while it worked (gauge_ratio, the mean);
// cpu_ms_per_receipt_at_lone_speed divides each cashier's CPU per receipt
// by it. Registered for the largest size only.
struct Driven {
    int written = 0, refused = 0, failed = 0;
    double cpuMs = 0, workCpuMs = 0, workSysMs = 0, workFaults = 0, gaugeCpuMs = 0;
};

// Starts the driver as workstation `ws` with these arguments; its output
// goes to ws<N>/out under the program folder.
pid_t startDriver(int ws, const QStringList &more, const QString &data = core::folders().data)
{
    const QString program = core::folders().program;
    const QString home = QDir(program).filePath(QStringLiteral("ws%1").arg(ws));
    QDir().mkpath(home);
    // BIRLOVA_CASHIER_DRIVER runs another build's driver (a side by side
    // comparison from one bench binary).
    const QString driver = qEnvironmentVariable("BIRLOVA_CASHIER_DRIVER", QStringLiteral(CASHIER_DRIVER));
    QStringList args = {driver, "--data", data};
    args << more;
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> bytes, envBytes;
    for (const QString &a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv, envp;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "BIRLOVA_HOME=", 13) != 0) envBytes.emplace_back(*e);
    envBytes.push_back("BIRLOVA_HOME=" + QFile::encodeName(home));
    for (QByteArray &b : envBytes) envp.push_back(b.data());
    envp.push_back(nullptr);
    const QByteArray outPath = QFile::encodeName(home + QStringLiteral("/out"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// The CPU ms, user and kernel, of a child's usage.
double cpuMsOf(const struct rusage &u)
{
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

Driven waitDriver(pid_t pid, int ws)
{
    Driven d;
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    d.cpuMs = cpuMsOf(usage);
    QFile f(QDir(core::folders().program).filePath(QStringLiteral("ws%1/out").arg(ws)));
    if (!f.open(QIODevice::ReadOnly)) return d;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("written")) ++d.written;
        else if (line.startsWith("busy")) ++d.refused;
        else if (line.startsWith("failed") || line.startsWith("error")) ++d.failed;
        else if (line.startsWith("work_cpu_ms ")) {
            d.workCpuMs = line.split(' ').value(1).toDouble();
            d.workSysMs = line.split(' ').value(2).toDouble();
            d.workFaults = line.split(' ').value(3).toDouble();
        } else if (line.startsWith("gauge_cpu_ms ")) {
            d.gaugeCpuMs = line.split(' ').value(1).toDouble();
        }
    }
    return d;
}

// Cashier p's taxpayers: its own 20 spread over the town (cashier p takes
// every 4th of 80 evenly spaced ones, from the p-th), or with `shared` the
// same 20 for all.
QStringList taxpayersOf(int taxpayers, int p, bool shared)
{
    QStringList ids;
    for (int i = 0; i < 20; ++i)
        ids << QString::number(shared ? qint64(i) * taxpayers / 20 + 1 : qint64(4 * i + p - 1) * taxpayers / 80 + 1);
    return ids;
}

// The data folder of cashier p: the town's, or with `apart` a copy of its
// own (made once, after the warm-up) for each but the first.
QString dataOf(int p, bool apart)
{
    return apart && p > 1 ? core::folders().data + QStringLiteral("-apart%1").arg(p) : core::folders().data;
}

// The drivers begin together once each is ready (--start), each after a
// collection and its cancellation of its own (--warm: its tables, their
// stored indexes and the counters open, an index due to be stored again
// stored), so that what a program does once at its start, or once in some
// thousands of receipt lines, falls on no run; *seconds runs from that
// moment to the last one's end.
QVector<Driven> driveCashiers(int taxpayers, int processes, int operations, int seed, bool shared, bool apart = false,
                              double *seconds = nullptr)
{
    const QString start = QDir(core::folders().program).filePath(QStringLiteral("start"));
    QFile::remove(start);
    QVector<pid_t> pids;
    for (int p = 1; p <= processes; ++p)
        pids << startDriver(p,
                            {"--cashier", QStringLiteral("GHISEU%1").arg(p), "--taxpayers",
                             taxpayersOf(taxpayers, apart ? 1 : p, shared).join(','), "--ops",
                             QString::number(operations), "--seed", QString::number(shared ? seed + p : seed),
                             "--cancel", "30", "--cpu", "--gauge", "--warm", "--start", start},
                            dataOf(p, apart));
    for (int p = 1; p <= processes; ++p) {
        const QString ready = start + QStringLiteral(".GHISEU%1").arg(p);
        siginfo_t info{};
        // A driver that ended before it was ready is waited for below.
        while (!QFileInfo::exists(ready)
               && (::waitid(P_PID, id_t(pids[p - 1]), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0))
            ::usleep(1000);
        QFile::remove(ready);
    }
    QElapsedTimer t;
    t.start();
    QFile(start).open(QIODevice::WriteOnly);
    QVector<Driven> out(processes);
    for (int p = 0; p < processes; ++p) out[p] = waitDriver(pids[p], p + 1);
    if (seconds) *seconds = double(t.nsecsElapsed()) / 1e9;
    QFile::remove(start);
    return out;
}

// The state every count starts from: every index a receipt and a
// cancellation look up stored beside its table. An index is stored only
// when its table has been left alone for a tick of the file clock (100 ms
// here) before it is built, so a collection and then a cancellation each
// run alone after such a pause, on a taxpayer none of the cashiers serves:
// each index first built there finds its table quiet and is stored.
void warmCashiers(int taxpayers, const QString &data = core::folders().data)
{
    const QString idgos = QString::number(taxpayers / 160 + 1);
    for (int round = 0; round < 2; ++round) {
        for (const QStringList &op : {QStringList{"--collect", idgos, "5"}, QStringList{"--cancel-last", idgos}}) {
            ::usleep(250'000);
            waitDriver(startDriver(1, QStringList{"--cashier", "GHISEU1"} << op, data), 1);
        }
    }
    ::usleep(250'000);
}

// The mean CPU ms of these processes, waited for.
double meanCpuMs(const QVector<pid_t> &pids)
{
    double total = 0;
    for (pid_t pid : pids) {
        int status = 0;
        struct rusage u {};
        ::wait4(pid, &status, 0, &u);
        total += cpuMsOf(u);
    }
    return total / std::max<qsizetype>(1, pids.size());
}

// The mean CPU ms of `processes` processes each running the same fixed
// computation at once.
double loopCpuMs(int processes)
{
    QVector<pid_t> pids;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            volatile quint64 x = 1;
            for (int i = 0; i < 150'000'000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            ::_exit(0);
        }
        pids << pid;
    }
    return meanCpuMs(pids);
}

// The same, of a computation shaped like a cashier's series: 60 rounds of
// a walk through 4 MiB of memory, each followed by 16 durable writes of a
// block of a file of its own beside the tables. On a virtual machine the
// walks of several such processes at once cost more CPU than one alone,
// though no process shares anything with another.
double syncLoopCpuMs(int processes)
{
    std::vector<quint32> table(1u << 20);
    for (quint32 i = 0; i < table.size(); ++i) table[i] = quint32((quint64(i) * 2654435761u) % table.size());
    QVector<pid_t> pids;
    for (int p = 0; p < processes; ++p) {
        const QByteArray path =
            QFile::encodeName(QDir(core::folders().data).filePath(QStringLiteral(".loop%1").arg(p)));
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
            char block[4096] = {1};
            volatile quint32 at = 1;
            for (int round = 0; round < 60; ++round) {
                for (int i = 0; i < 300'000; ++i) at = table[at];
                for (int w = 0; w < 16; ++w) {
                    if (::pwrite(fd, block, sizeof block, off_t(w) * 4096) != off_t(sizeof block)) ::_exit(1);
                    ::fdatasync(fd);
                }
            }
            ::close(fd);
            ::unlink(path.constData());
            ::_exit(0);
        }
        pids << pid;
    }
    return meanCpuMs(pids);
}

// The town's receipt balance snapshots (UndelSold) emptied, as in a new
// town before its first receipts; the next run that wants them full takes
// a fresh copy of the town.
void useSnapshots(int taxpayers, bool full, bool &warmed)
{
    static bool emptied = false;
    useTown(taxpayers);
    if (full == !emptied) return;
    useTown(taxpayers, true);
    warmed = false;
    emptied = !full;
    if (full) return;
    db::Engine::global().closeAll();
    const QDir data(core::folders().data);
    for (const QString &f : data.entryList({QStringLiteral("UndelSold.*"), QStringLiteral("UndelSold-*")}, QDir::Files))
        QFile::remove(data.filePath(f));
    data::createIfMissing(data.path(), QStringLiteral("UndelSold.dbf"));
    ::sync();
}

// Args: size, processes, operations of each, taxpayers (0 each cashier its
// own, 1 the same for all, 2 each cashier alone on a copy of the town of
// its own, the same taxpayers: what side by side costs without sharing),
// and the receipts' balance snapshots (1 the town's 20 documents' worth a
// taxpayer, a town a year on; 0 none, a new town).
// The town as every run of cashiers finds it: their settings, the pages
// read once, the indexes a receipt and a cancellation look up stored.
void prepareCashiers(int n, bool snapshots)
{
    static bool warmed = false;
    useSnapshots(n, snapshots, warmed);
    for (int p = 1; p <= 4; ++p) {
        core::Settings::WriteSetting(QStringLiteral("GHISEU%1").arg(p), QStringLiteral("SERIA"),
                                     QStringLiteral("S%1").arg(p));
        core::Settings::WriteSetting(QStringLiteral("GHISEU%1").arg(p), QStringLiteral("CHIT"), QStringLiteral("1"));
    }
    db::Engine::global().closeAll();
    if (!warmed) driveCashiers(n, 1, 3, 100, true);
    warmed = true;
    warmCashiers(n);
}

void BM_Cashiers(benchmark::State &state)
{
    const int n = int(state.range(0)), processes = int(state.range(1)), operations = int(state.range(2));
    const bool shared = state.range(3) == 1, apart = state.range(3) == 2;
    prepareCashiers(n, state.range(4) != 0);
    static bool copied = false;
    if (apart && !copied) {
        db::Engine::global().closeAll();
        for (int p = 2; p <= 4; ++p) {
            QDir(dataOf(p, true)).removeRecursively();
            bench::copyFolder(core::folders().data, dataOf(p, true));
            ::sync();
            // Its stored indexes are of the town's files: made again, as they
            // were there.
            waitDriver(startDriver(1,
                                   {"--cashier", "GHISEU1", "--taxpayers", taxpayersOf(n, 1, false).join(','), "--ops",
                                    "3", "--seed", "100"},
                                   dataOf(p, true)),
                       1);
            warmCashiers(n, dataOf(p, true));
        }
        copied = true;
    }
    // The controls first, on a disk at rest, as the cashiers find it.
    ::sync();
    const double loop = loopCpuMs(processes), syncLoop = syncLoopCpuMs(processes);
    ::sync();
    ::usleep(250'000);
    QVector<Driven> runs;
    double seconds = 0;
    for (auto _ : state) runs = driveCashiers(n, processes, operations, 10, shared, apart, &seconds);
    // The lone cashier's gauge, for the runs of several after it.
    static double loneGauge = 0;
    if (processes == 1 && !runs.isEmpty()) loneGauge = runs[0].gaugeCpuMs;
    int written = 0, refused = 0, failed = 0;
    double cpu = 0, sys = 0, faults = 0, withStart = 0, gaugeRatio = 0, atLoneSpeed = 0;
    for (int p = 0; p < runs.size(); ++p) {
        written += runs[p].written;
        refused += runs[p].refused;
        failed += runs[p].failed;
        const int receipts = std::max(1, runs[p].written);
        cpu += runs[p].workCpuMs / receipts;
        sys += runs[p].workSysMs / receipts;
        faults += runs[p].workFaults / receipts;
        withStart += runs[p].cpuMs / receipts;
        const double slower = loneGauge > 0 && runs[p].gaugeCpuMs > 0 ? runs[p].gaugeCpuMs / loneGauge : 1;
        gaugeRatio += slower;
        atLoneSpeed += runs[p].workCpuMs / receipts / slower;
        state.counters[QStringLiteral("cpu_ms_per_receipt_%1").arg(p + 1).toStdString()] = runs[p].workCpuMs / receipts;
    }
    const qsizetype count = std::max<qsizetype>(1, runs.size());
    state.counters["cpu_ms_per_receipt"] = cpu / count;
    state.counters["of_it_kernel"] = sys / count;
    state.counters["faults_per_receipt"] = faults / count;
    state.counters["with_start"] = withStart / count;
    state.counters["loop_cpu_ms"] = loop;
    state.counters["sync_loop_cpu_ms"] = syncLoop;
    state.counters["gauge_ratio"] = gaugeRatio / count;
    state.counters["cpu_ms_per_receipt_at_lone_speed"] = atLoneSpeed / count;
    state.counters["receipts_per_s"] = written / std::max(seconds, 1e-3);
    state.counters["written"] = written;
    state.counters["refused_on_lock"] = refused;
    state.counters["failed"] = failed;
}

// One cashier and two on one folder (each on its own taxpayers), in turns:
// 1 then 2, then 2 then 1, and so on, so that the disk's drift over the
// runs falls on both alike. Each round sets the two cashiers' receipts per
// second and CPU per receipt against those of its own lone run; reported
// are the medians of the rounds (ratio_receipts, ratio_cpu_per_receipt)
// with their lowest and highest. Args: size, rounds, operations of each.
void BM_CashiersInTurns(benchmark::State &state)
{
    const int n = int(state.range(0)), rounds = int(state.range(1)), operations = int(state.range(2));
    prepareCashiers(n, true);
    QVector<double> receipts, cpu;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            double rate[3] = {}, perReceipt[3] = {};
            for (int k = 0; k < 2; ++k) {
                const int processes = (r + k) % 2 == 0 ? 1 : 2;
                ::sync();
                double seconds = 0;
                const QVector<Driven> runs = driveCashiers(n, processes, operations, 10, false, false, &seconds);
                int written = 0;
                double ms = 0;
                for (const Driven &d : runs) {
                    written += d.written;
                    ms += d.workCpuMs / std::max(1, d.written);
                }
                rate[processes] = written / std::max(seconds, 1e-3);
                perReceipt[processes] = ms / std::max<qsizetype>(1, runs.size());
            }
            receipts << rate[2] / std::max(rate[1], 1e-9);
            cpu << perReceipt[2] / std::max(perReceipt[1], 1e-9);
        }
    }
    const auto report = [&](const char *name, QVector<double> v) {
        if (v.isEmpty()) return;
        std::sort(v.begin(), v.end());
        const qsizetype m = v.size() / 2;
        state.counters[name] = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
        state.counters[std::string(name) + "_low"] = v.first();
        state.counters[std::string(name) + "_high"] = v.last();
    };
    report("ratio_receipts", receipts);
    report("ratio_cpu_per_receipt", cpu);
}

// The yearly assessment of the whole town (its four villages), on a copy
// not assessed yet: a fresh one after the first run of each size. Without
// `snapshots`, the copy's receipt undo snapshots (UndelDat.dbf,
// UndelSold.dbf) are emptied first, as a town whose receipts were all
// cancelled leaves them: the same run with nothing to move beside the rows.
struct BulkRun {
    double cpuS = 0, wallS = 0, peakMiB = 0;
    int assessed = 0;
};

double processCpuS()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void emptySnapshots()
{
    db::Engine::global().closeAll();
    const QDir data(core::folders().data);
    for (const QString &table : {QStringLiteral("UndelDat"), QStringLiteral("UndelSold")}) {
        for (const QString &f : data.entryList({table + QStringLiteral(".*")}, QDir::Files))
            QFile::remove(data.filePath(f));
        data::createIfMissing(data.path(), table + QStringLiteral(".dbf"));
    }
}

BulkRun bulkRun(int taxpayers, bool snapshots)
{
    static QSet<int> written;
    useTown(taxpayers, written.contains(taxpayers));
    written.insert(taxpayers);
    if (!snapshots) emptySnapshots();
    db::Engine::global().closeAll();
    malloc_trim(0);
    bench::resetPeakMemory();
    const QStringList villages = {QStringLiteral("BIRLOVA"), QStringLiteral("VALEA MARE"), QStringLiteral("DEALU"),
                                  QStringLiteral("POIENI")};
    QElapsedTimer wall;
    wall.start();
    const double cpu = processCpuS();
    const reg::BulkReport report = reg::BulkAssessment().run(villages);
    BulkRun r;
    r.cpuS = processCpuS() - cpu;
    r.wallS = double(wall.nsecsElapsed()) / 1e9;
    r.peakMiB = double(bench::peakMemoryKiB()) / 1024.0;
    r.assessed = report.assessed;
    return r;
}

void bulkAssessment(benchmark::State &state, bool snapshots)
{
    BulkRun r;
    for (auto _ : state) {
        state.PauseTiming();
        r = bulkRun(int(state.range(0)), snapshots);
        state.SetIterationTime(r.wallS);
        state.ResumeTiming();
    }
    state.counters["assessed"] = r.assessed;
    state.counters["cpu_s"] = r.cpuS;
    state.counters["peak_MiB"] = r.peakMiB;
}

void BM_BulkAssessment(benchmark::State &state) { bulkAssessment(state, true); }
void BM_BulkAssessmentNoSnapshots(benchmark::State &state) { bulkAssessment(state, false); }

// The two side by side, in turn on fresh copies: what moving the snapshots
// costs the run, as the ratio of the process CPU time of the run with them
// to that of the run without (and of wall time and peak memory alike).
void BM_BulkAssessmentSnapshotCost(benchmark::State &state)
{
    BulkRun empty, live;
    for (auto _ : state) {
        state.PauseTiming();
        empty = bulkRun(int(state.range(0)), false);
        live = bulkRun(int(state.range(0)), true);
        state.SetIterationTime(empty.wallS + live.wallS);
        state.ResumeTiming();
    }
    state.counters["assessed"] = live.assessed;
    state.counters["cpu_s_live"] = live.cpuS;
    state.counters["cpu_s_empty"] = empty.cpuS;
    state.counters["cpu_ratio"] = live.cpuS / std::max(empty.cpuS, 1e-9);
    state.counters["wall_ratio"] = live.wallS / std::max(empty.wallS, 1e-9);
    state.counters["peak_MiB_live"] = live.peakMiB;
    state.counters["peak_MiB_empty"] = empty.peakMiB;
}

QList<int> sizes()
{
    const QString chosen = qEnvironmentVariable("BIRLOVA_SCALE_SIZES", QStringLiteral("20000,60000,200000"));
    QList<int> out;
    for (const QString &s : chosen.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.trimmed().toInt() > 0) out << s.trimmed().toInt();
    return out;
}

void registerAll()
{
    const std::pair<const char *, void (*)(benchmark::State &)> runs[] = {
        {"ToCollectSummary", BM_ToCollectSummary},
        {"Partizi", BM_Partizi},
        {"CreditsPerAccount", BM_CreditsPerAccount},
        {"ArrearsList", BM_ArrearsList},
        {"CreditsList", BM_CreditsList},
        {"DetailedToCollect", BM_DetailedToCollect},
        {"DetailedToCollectInBonusSeason", BM_DetailedToCollectInBonusSeason},
        {"SearchList", BM_SearchList},
        {"PaymentWindow", BM_PaymentWindow},
        {"Collection", BM_Collection},
        {"BulkAssessment", BM_BulkAssessment},
        {"BulkAssessmentNoSnapshots", BM_BulkAssessmentNoSnapshots},
        {"BulkAssessmentSnapshotCost", BM_BulkAssessmentSnapshotCost}};
    const QList<int> chosen = sizes();
    if (!chosen.isEmpty()) {
        const int largest = *std::max_element(chosen.begin(), chosen.end());
        auto *b = benchmark::RegisterBenchmark("Cashiers", BM_Cashiers);
        b->ArgNames({"size", "processes", "ops", "shared", "snapshots"});
        // Longer runs when asked (BIRLOVA_CASHIER_OPS), for figures steadier
        // than a run of 60 operations gives.
        const int ops = qEnvironmentVariableIntValue("BIRLOVA_CASHIER_OPS") > 0
                            ? qEnvironmentVariableIntValue("BIRLOVA_CASHIER_OPS")
                            : 60;
        for (int snapshots : {1, 0})
            for (int processes : {1, 2, 4}) b->Args({largest, processes, ops, 0, snapshots});
        b->Args({largest, 4, ops, 1, 1});
        // A copy of the town per cashier, two and four of them: what the
        // machine itself costs cashiers working at once, nothing shared (the
        // floor of the runs on one folder). At 20,000 taxpayers, or larger
        // when asked (three more copies of the town on the disk).
        if (largest <= 20000 || qEnvironmentVariableIsSet("BIRLOVA_SCALE_APART")) {
            b->Args({largest, 2, ops, 2, 1});
            b->Args({largest, 4, ops, 2, 1});
        }
        b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        // Rounds of one cashier and two in turns (BIRLOVA_CASHIER_ROUNDS,
        // default 5).
        const int rounds = qEnvironmentVariableIntValue("BIRLOVA_CASHIER_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("BIRLOVA_CASHIER_ROUNDS")
                               : 5;
        benchmark::RegisterBenchmark("CashiersInTurns", BM_CashiersInTurns)
            ->ArgNames({"size", "rounds", "ops"})
            ->Args({largest, rounds, ops})
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    for (int n : chosen)
        for (const auto &[name, run] : runs) {
            const bool few = QByteArray(name) == "PaymentWindow" || QByteArray(name) == "Collection";
            const bool bulk = QByteArray(name).startsWith("BulkAssessment");
            auto *b = benchmark::RegisterBenchmark(name, run)
                          ->Arg(n)
                          ->Unit(bulk ? benchmark::kSecond : benchmark::kMillisecond)
                          ->Iterations(few ? 3 : 1);
            // The bulk runs time themselves, the copy of the town left out.
            if (bulk) b->UseManualTime();
            else b->MeasureProcessCPUTime()->UseRealTime();
            // Their time moves with the disk from run to run: the median of
            // three (BIRLOVA_SCALE_REPEAT other than 3).
            if (bulk)
                b->Repetitions(qEnvironmentVariableIntValue("BIRLOVA_SCALE_REPEAT") > 0
                                   ? qEnvironmentVariableIntValue("BIRLOVA_SCALE_REPEAT")
                                   : 3);
        }
}

} // namespace

int main(int argc, char **argv)
{
    registerAll();
    return bench::runWithApplication(argc, argv);
}
