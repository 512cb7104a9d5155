// The cash register on the town (300,000 receipt lines of 2022 by one
// collector, with accounts on the lines, and two manual rows a day):
// opening the register (the working table rebuilt, one day's balances),
// and for March (about 25,000 lines) "Incasari - Denumire Cont" filled and
// saved, and "Chitante - Numar Cont" built cell by cell.
#include "collections/cashregister/CashRegister.h"
#include "collections/cashregister/CashReports.h"
#include "collections/cashregister/CashSheetReports.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/EditableTemplates.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

void useTown()
{
    // Runs once per process; the cases call useTown again at no cost.
    static const bool done = [] {
        bench::useScratchProgram("cash-home");
        // Works on a copy, because the steps below change accounts and add rows, and the shared
        // town must stay as it was.
        bench::copyFolder(bench::sharedTown(), core::folders().data);
        bench::makeCashRows(core::folders().data, 2);
        // The tables are closed first, so that no open handle still refers to the CODCL file
        // removed next. EnsureTable then makes the table anew, and the codes set below start from
        // a known state.
        db::Engine::global().closeAll();
        QFile::remove(QDir(core::folders().data).filePath("CODCL.dbf"));
        core::ClassificationCodes::EnsureTable();
        bench::completeDataFolder();
        core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
        const QString codcl = db::quote(core::dataFile("CODCL.dbf")), chit = db::quote(core::dataFile("Chitante.dbf"));
        const QStringList groups = core::TaxKindNames.mid(0, 4);
        for (int i = 0; i < 4; ++i) {
            const QString f = QStringLiteral("07.01.0%1.01").arg(i + 1), j = QStringLiteral("07.01.0%1.02").arg(i + 1);
            exec("UPDATE " + codcl + " SET CODCLF = " + db::quote(f) + ", CODCLJ = " + db::quote(j)
                 + " WHERE GRUPA = " + db::quote(groups[i]));
            // The receipt lines of a group all take the first code of the pair, whatever the payer
            // is. It has to be the code just written to CODCL, so that lines and table match.
            exec("UPDATE " + chit + " SET CODCLAS = " + db::quote(f) + " WHERE GRUPA = " + db::quote(groups[i]));
        }
        return true;
    }();
    (void)done;
}

const collections::CashPeriod March{QDate(2022, 3, 1), QDate(2022, 3, 31), {}, false};

void BM_OpenRegister(benchmark::State &state)
{
    useTown();
    for (auto _ : state) {
        // A new register in each iteration, so opening, reading the day and closing are all timed.
        collections::CashRegister reg;
        reg.Open();
        const collections::RegisterDay day = reg.day(QDate(2022, 6, 15), collections::AllCollectors);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(day.carry());
        reg.Close();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
// No iteration count is given, so the library picks one, and the body must be able to run many
// times over the same data.
BENCHMARK(BM_OpenRegister)->Unit(benchmark::kMillisecond);

void BM_CollectionsByAccountNameMarch(benchmark::State &state)
{
    useTown();
    // Must stay in scope for the whole loop, so that the files the report opens go to the
    // recorder. Its list isn't read here.
    platform::OpenRecorder opened;
    for (auto _ : state) benchmark::DoNotOptimize(collections::CollectionsByAccountName(March));
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_CollectionsByAccountNameMarch)->Unit(benchmark::kMillisecond);

void BM_DocumentsByAccountMarch(benchmark::State &state)
{
    useTown();
    platform::OpenRecorder opened;
    for (auto _ : state) benchmark::DoNotOptimize(collections::DocumentsByAccount(March));
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_DocumentsByAccountMarch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Passes the making of the town as the set-up step; the useTown() at the head of each case
    // then has nothing left to do.
    return bench::runWithApplication(argc, argv, "the town", [] { useTown(); });
}
