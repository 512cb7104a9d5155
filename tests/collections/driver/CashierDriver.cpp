// A cashier at a workstation, without a window: opens a data folder and
// performs collections and cancellations on the given taxpayers, one line
// of output per operation, for the tests and the benchmark that run
// several of them on one folder.
//
//   cashier_driver --data DIR --cashier NAME [--taxpayers 1,2,..] [--ops N]
//                  [--seed S] [--cancel PERCENT] [--amount MAX] [--cpu] [--gauge]
//                  [--log] [--start FILE] [--warm]
//   cashier_driver --data DIR --cashier NAME --collect IDGOS AMOUNT|all [--grid fees|debits] [--confirm]
//   cashier_driver --data DIR --cashier NAME --cancel-last IDGOS
//   cashier_driver --data DIR --cashier NAME --serve
//   cashier_driver --data DIR --cashier NAME --program-start
//
// --collect pays the first row of the main taxes, or with --grid that of
// the fees or of the debits; "all" for the amount pays every row of the
// grid in full (the cashier's double click on each). With --pause FILE the one operation stops after its check: it creates
// FILE and goes on when FILE is removed (or after 20 s). With --confirm a
// collection passes the confirmation form's checks first (the budget
// accounts, the payer, the receipt number), as "OPEREAZA" does. With --log
// the start is logged as the login logs it, and each written collection is
// completed as the payment window completes it (its action logged). With
// --start FILE the driver creates FILE.NAME once it is ready and begins
// when FILE appears, so that several begin at one moment. With --warm a
// series first writes a collection of 1 leu on its first taxpayer and
// that document's cancellation, unsaid (before FILE.NAME with --start).
//
// With --program-start it starts the program folder BIRLOVA_HOME as the
// program does (its SERVER read from the registry) and says "started" or
// "stopped" with the boxes' words.
// With --serve it reads "collect IDGOS AMOUNT" lines from standard input
// and answers each with its line, until the input ends.
// Lines: "written IDGOS IDCHIT AMOUNT", "cancelled IDGOS IDCHIT",
// "changed IDGOS", "refused IDGOS <text>", "busy IDGOS" (refused on a lock
// wait), "failed IDGOS <text>" (any other error of the operation); the last
// line "done", or "error <text>" when the driver itself could not go on.
// With --cpu a series of operations ends with "work_cpu_ms MS SYS FAULTS": the
// CPU the series took, start-up left out, the part of it in the kernel, and
// the page faults it made. With --gauge each operation is followed by a
// fixed computation, its CPU left out of the series' and given on its own
// line "gauge_cpu_ms MS": how fast the processor ran for this process at
// the moments it worked, whatever else the machine ran.
// The program folder is BIRLOVA_HOME (one per workstation); today is
// 10.03.2022.
#include "collections/ConfirmationChecks.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/OperationLocks.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/ActivityLog.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <string>
#include <random>
#include <sys/resource.h>
#include <time.h>

using namespace collections;

namespace {

const QDate Today(2022, 3, 10);
bool g_confirm = false; // --confirm
bool g_log = false;     // --log

// CPU ms of this process so far, all and in the kernel, and its page faults.
struct Usage {
    double cpuMs, sysMs;
    long faults;
};

Usage usageNow()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    const double sys = u.ru_stime.tv_sec * 1e3 + u.ru_stime.tv_usec / 1e3;
    return {u.ru_utime.tv_sec * 1e3 + u.ru_utime.tv_usec / 1e3 + sys, sys, u.ru_minflt + u.ru_majflt};
}

bool g_quiet = false; // --warm's operations say nothing

void say(const QString &line)
{
    if (g_quiet) return;
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The taxpayer's latest live document (the only one that may be cancelled).
std::optional<HistoryDocument> lastLive(ReceiptHistory &h)
{
    h.Load();
    std::optional<HistoryDocument> last;
    for (const HistoryDocument &d : h.Documents())
        if (!d.cancelled() && (!last || d.idanul > last->idanul)) last = d;
    return last;
}

// `amount` empty: every row of the grid paid in full.
void collect(qint64 idgos, std::optional<qint64> amount, Grid grid = Grid::MainTaxes)
{
    PaymentSession s;
    if (!s.Open(idgos, Today) || s.rowCount(grid) == 0) {
        say(QStringLiteral("refused %1 no taxpayer").arg(idgos));
        return;
    }
    if (amount) s.SetPaid(grid, 0, *amount);
    else
        for (int r = 0; r < s.rowCount(grid); ++r) s.TogglePaid(grid, r);
    const qint64 paid = amount ? *amount : s.SumPaidAmounts();
    CollectionOperation op(s);
    const QString refusal = op.Prepare();
    if (!refusal.isEmpty()) {
        say(QStringLiteral("refused %1 %2").arg(idgos).arg(refusal.simplified()));
        return;
    }
    if (g_confirm) {
        const CollectionDocument &d = op.document();
        const QString type = QStringLiteral("CHITANTA");
        ConfirmationInput in{
            type, true, d.SeriesFor(type), QString::number(d.peekedNumber), Today, QStringLiteral("PLATITOR")};
        const ConfirmationProblem p = CheckConfirmation(d, in);
        if (!p.ok()) {
            say(QStringLiteral("refused %1 %2").arg(idgos).arg(p.text.simplified()));
            return;
        }
    }
    WrittenDocument w;
    try {
        if (op.Write({QStringLiteral("CHITANTA"), 0, Today, QStringLiteral("PLATITOR")}, w)
            == CollectionOperation::Outcome::Changed) {
            say(QStringLiteral("changed %1").arg(idgos));
            return;
        }
    } catch (const RowsBusy &) {
        say(QStringLiteral("busy %1").arg(idgos));
        return;
    } catch (const std::exception &e) {
        say(QStringLiteral("failed %1 %2").arg(idgos).arg(QString::fromUtf8(e.what()).simplified()));
        return;
    }
    if (g_log) {
        try {
            op.Complete(w, {});
        } catch (const std::exception &e) {
            say(QStringLiteral("failed %1 %2").arg(idgos).arg(QString::fromUtf8(e.what()).simplified()));
            return;
        }
    }
    say(QStringLiteral("written %1 %2 %3").arg(idgos).arg(w.idchit).arg(paid));
}

void cancelLast(qint64 idgos)
{
    ReceiptHistory h(idgos);
    const std::optional<HistoryDocument> d = lastLive(h);
    if (!d) {
        say(QStringLiteral("refused %1 nothing to cancel").arg(idgos));
        return;
    }
    try {
        const HistoryRefusal r = h.Cancel(*d, QString::number(idgos * 10));
        if (!r.none()) {
            say(QStringLiteral("refused %1 %2").arg(idgos).arg(r.text));
            return;
        }
    } catch (const RowsBusy &) {
        say(QStringLiteral("busy %1").arg(idgos));
        return;
    } catch (const std::exception &e) {
        say(QStringLiteral("failed %1 %2").arg(idgos).arg(QString::fromUtf8(e.what()).simplified()));
        return;
    }
    say(QStringLiteral("cancelled %1 %2").arg(idgos).arg(d->idchit));
}

// A collection of 1 leu and its cancellation on the first taxpayer,
// unsaid (--warm): the tables, their stored indexes and the counters are
// open, and an index due to be stored again is stored, before a series.
void warm(qint64 idgos)
{
    g_quiet = true;
    collect(idgos, 1);
    cancelLast(idgos);
    g_quiet = false;
}

int usage()
{
    std::fputs(
        "usage: cashier_driver --data DIR --cashier NAME [--taxpayers 1,2] [--ops N] [--seed S] [--cpu]"
        " [--cancel PERCENT] [--amount MAX] [--cpu] [--gauge] [--log] [--start FILE] [--warm] | --collect IDGOS AMOUNT|all"
        " [--grid fees|debits]"
        " [--confirm] | --cancel-last IDGOS [--pause FILE]\n",
        stderr);
    return 2;
}

double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The gauge: the same arithmetic every time, memory and the kernel left
// alone; its CPU ms.
[[gnu::noinline]] double gauge()
{
    const double start = threadCpuMs();
    volatile quint64 x = 1;
    for (int i = 0; i < 300'000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return threadCpuMs() - start;
}

// The series of operations, by itself so that a profiler can count it
// alone (callgrind --toggle-collect=*runSeries*); the gauge's CPU ms.
[[gnu::noinline]] double runSeries(const QVector<qint64> &taxpayers, int ops, int cancelPercent, qint64 maxAmount,
                                   std::mt19937 &random, bool gauged)
{
    double gauges = 0;
    for (int i = 0; i < ops; ++i) {
        const qint64 idgos = taxpayers[int(random() % taxpayers.size())];
        if (int(random() % 100) < cancelPercent) cancelLast(idgos);
        else collect(idgos, 1 + qint64(random() % maxAmount));
        if (gauged) gauges += gauge();
    }
    db::Engine::global().closeAll();
    return gauges;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    auto value = [&](const QString &name, int after = 1) {
        const int i = a.indexOf(name);
        return i >= 0 && i + after < a.size() ? a[i + after] : QString();
    };
    const QString data = value(QStringLiteral("--data"));
    const QString cashier = value(QStringLiteral("--cashier"));
    if (data.isEmpty() || cashier.isEmpty()) return usage();

    try {
        platform::Clock::setToday(Today);
        if (a.contains(QStringLiteral("--program-start"))) {
            // The program's start on its folder (BIRLOVA_HOME), as a fresh
            // process makes it: "started", or "stopped" with what it said.
            QStringList said;
            core::AdminSettings::instance().resetToDefaults();
            core::StartupService start(
                [&](const QString &heading, const QString &text, int, int) { said << heading + ": " + text; });
            start.run();
            db::Engine::global().closeAll();
            say(start.stopped() ? QStringLiteral("stopped ") + said.join(QLatin1Char(' ')).simplified()
                                : QStringLiteral("started"));
            say(QStringLiteral("done"));
            return 0;
        }
        core::initFolders();
        core::folders().data = data;
        db::Engine::global().setDataFolder(data); // as the start tells it the SERVER folder
        db::Engine::global().setPrivateFolder(core::folders().sqlPrivate);
        core::AdminSettings::instance().resetToDefaults();
        core::TUserRecord &u = core::Session::CurrentUser();
        u.Name = cashier;
        u.IdCard = QStringLiteral("BV 123456");
        u.Rank = core::RankAdmin; // may cancel the other cashiers' documents

        const QString pauseFile = value(QStringLiteral("--pause"));
        if (!pauseFile.isEmpty())
            SetPauseAfterCheck([pauseFile] {
                QFile f(pauseFile);
                if (f.open(QIODevice::WriteOnly)) f.close();
                QElapsedTimer t;
                t.start();
                while (QFile::exists(pauseFile) && t.elapsed() < 20000) QThread::msleep(5);
            });

        g_confirm = a.contains(QStringLiteral("--confirm"));
        g_log = a.contains(QStringLiteral("--log"));
        QVector<qint64> taxpayers;
        for (const QString &t : value(QStringLiteral("--taxpayers")).split(',', Qt::SkipEmptyParts))
            taxpayers.append(t.toLongLong());
        const QString start = value(QStringLiteral("--start"));
        if (a.contains(QStringLiteral("--warm")) && !taxpayers.isEmpty()) warm(taxpayers.first());
        if (!start.isEmpty()) {
            QFile ready(start + QLatin1Char('.') + cashier);
            if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot create the ready file");
            ready.close();
            // Looked for without a pause, so that the drivers begin as close
            // together as the machine lets them.
            QElapsedTimer t;
            t.start();
            while (!QFileInfo::exists(start))
                if (t.elapsed() > 20000) throw std::runtime_error("never started");
        }
        if (g_log) core::ActivityLog::LogAction(QString(), QStringLiteral("Pornire program."));
        if (a.contains(QStringLiteral("--serve"))) {
            // One operation a line of standard input, "collect IDGOS AMOUNT",
            // until its end: a workstation that stays open.
            std::string line;
            while (std::getline(std::cin, line)) {
                const QStringList w = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
                if (w.value(0) != QLatin1String("collect")) {
                    say(QStringLiteral("error unknown command"));
                    continue;
                }
                try {
                    collect(w.value(1).toLongLong(), w.value(2).toLongLong());
                } catch (const std::exception &e) {
                    say(QStringLiteral("failed %1 %2").arg(w.value(1), QString::fromUtf8(e.what()).simplified()));
                }
            }
        } else if (a.contains(QStringLiteral("--collect"))) {
            const QString grid = value(QStringLiteral("--grid"));
            const QString amount = value(QStringLiteral("--collect"), 2);
            collect(value(QStringLiteral("--collect")).toLongLong(),
                    amount == QLatin1String("all") ? std::nullopt : std::optional<qint64>(amount.toLongLong()),
                    grid == QLatin1String("fees")     ? Grid::Fees
                    : grid == QLatin1String("debits") ? Grid::Debits
                                                      : Grid::MainTaxes);
        } else if (a.contains(QStringLiteral("--cancel-last"))) {
            cancelLast(value(QStringLiteral("--cancel-last")).toLongLong());
        } else {
            if (taxpayers.isEmpty()) return usage();
            const int ops = value(QStringLiteral("--ops")).isEmpty() ? 100 : value(QStringLiteral("--ops")).toInt();
            const int cancelPercent =
                value(QStringLiteral("--cancel")).isEmpty() ? 30 : value(QStringLiteral("--cancel")).toInt();
            const qint64 maxAmount =
                value(QStringLiteral("--amount")).isEmpty() ? 9 : value(QStringLiteral("--amount")).toLongLong();
            std::mt19937 random(value(QStringLiteral("--seed")).toUInt());
            const bool gauged = a.contains(QStringLiteral("--gauge"));
            const Usage before = usageNow();
            const double gauges = runSeries(taxpayers, ops, cancelPercent, maxAmount, random, gauged);
            const Usage after = usageNow();
            if (a.contains(QStringLiteral("--cpu")))
                say(QStringLiteral("work_cpu_ms %1 %2 %3")
                        .arg(after.cpuMs - before.cpuMs - gauges, 0, 'f', 2)
                        .arg(after.sysMs - before.sysMs, 0, 'f', 2)
                        .arg(after.faults - before.faults));
            if (gauged) say(QStringLiteral("gauge_cpu_ms %1").arg(gauges, 0, 'f', 3));
        }
        db::Engine::global().closeAll();
    } catch (const std::exception &e) {
        say(QStringLiteral("error %1").arg(QString::fromUtf8(e.what()).simplified()));
        return 1;
    }
    say(QStringLiteral("done"));
    return 0;
}
