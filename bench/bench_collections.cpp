// Collections on the town (20,000 taxpayers, 80,000 balances, 200,000 debt
// lines, 5,000 in-year debits, 300,000 receipt lines): the search list of
// "Incasari", the amounts due of 500 taxpayers in a row, and 1,000
// receipts in a row (each: the lists, every row paid, the document written
// with its undo snapshot, the lists again and the log line; no printing);
// the same two in the bonus's season (10.03.2022: the bonuses granted this
// year read with the rows, and checked again by each receipt's write);
// the receipt history of 200 taxpayers opened, and 100 latest documents
// cancelled (each collected first, outside the timing); the roll sheets of
// 1,000 taxpayers written into one workbook.
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "collections/print/RollSheetPrint.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include "collections/search/SearchList.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

void useTown()
{
    static const bool done = [] {
        bench::useScratchProgram("collections-home");
        bench::TownSize size;
        size.inYearDebitsPerTaxpayer = 1;
        size.accounts = true;
        // The order counts: the town is written first, the engine then lets go of its tables, and
        // only then are the missing parts of the folder completed.
        bench::makeTown(core::folders().data, size);
        db::Engine::global().closeAll();
        bench::completeDataFolder();
        // The series and the receipt number below are stored under this same name, so the user and
        // the two settings must be changed together. Numbering from 500000 keeps new receipts
        // above the town's 300,000 lines.
        core::Session::CurrentUser().Name = QStringLiteral("CASIER1");
        core::Settings::WriteSetting(QStringLiteral("CASIER1"), QStringLiteral("SERIA"), QStringLiteral("BRL"));
        core::Settings::WriteSetting(QStringLiteral("CASIER1"), QStringLiteral("CHIT"), QStringLiteral("500000"));
        // Fixes the day, so that results don't depend on when the benchmark runs. It stays at
        // 15.06.2022 in the bonus cases too; those pass their own date to the session.
        platform::Clock::setToday(QDate(2022, 6, 15));
        return true;
    }();
    (void)done;
}

// A rate that is inverted gives seconds per item: 2 iterations of 500 items in 4 seconds are 250
// items per second, shown as 0.004. The library takes processor time here, as no case asks for
// real time. `items` is the count of one iteration.
void perItem(benchmark::State &state, int items, const char *name)
{
    state.counters[name] = benchmark::Counter(double(state.iterations()) * items,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_SearchList(benchmark::State &state)
{
    useTown();
    for (auto _ : state) {
        collections::SearchList list;
        list.Build();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_SearchList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AmountsDue500(benchmark::State &state)
{
    useTown();
    for (auto _ : state) {
        collections::PaymentSession s;
        // The factor spreads the ids over the town: 38, 75 and so on up to 18501, with no repeats.
        // One session opens them all in turn.
        for (int id = 1; id <= 500; ++id) s.Open(id * 37 % 20000 + 1, QDate(2022, 6, 15));
    }
    perItem(state, 500, "per_taxpayer");
}
BENCHMARK(BM_AmountsDue500)->Unit(benchmark::kMillisecond)->Iterations(2);

// Receipts in a row, from step `first` of a walk over the town: the lists
// at `at`, every row paid, the document written and completed.
void receipts(benchmark::State &state, int count, const QDate &at, int first)
{
    useTown();
    // Lives outside the loop, so a further iteration would go on to new taxpayers instead of those
    // already paid.
    int next = first, written = 0;
    for (auto _ : state) {
        collections::PaymentSession s;
        for (int k = 0; k < count; ++k) {
            // 13 has no common factor with 20000, so the walk (1, 14, 27, ...) comes back to a
            // taxpayer only after 20,000 steps.
            const qint64 id = (next++ * 13) % 20000 + 1;
            s.Open(id, at);
            bool any = false;
            // Goes through the three grids and pays in full each row with a positive total; rows
            // at zero or below stay untouched.
            for (collections::Grid g :
                 {collections::Grid::MainTaxes, collections::Grid::Fees, collections::Grid::Debits})
                for (int r = 0; r < s.rowCount(g); ++r)
                    if (s.total(g, r) > 0) {
                        s.SetPaid(g, r, s.total(g, r));
                        any = true;
                    }
            // With nothing due there is no document to write. The taxpayer still counts among the
            // `count` items of per_receipt.
            if (!any) continue;
            collections::CollectionOperation op(s);
            // A non-empty answer means the receipt can't be written; Prepare has to come before
            // Write.
            if (!op.Prepare().isEmpty()) continue;
            collections::WrittenDocument w;
            op.Write({QStringLiteral("CHITANTA"), 0, at, QStringLiteral("PLATITOR")}, w);
            op.Complete(w, {});
            // Only a document that has lines counts as written. Since per_receipt divides by all
            // the taxpayers visited, this counter shows how many receipts really stand behind that
            // figure.
            written += w.lines.isEmpty() ? 0 : 1;
        }
    }
    perItem(state, count, "per_receipt");
    state.counters["written"] = written;
}

const QDate BonusSeason(2022, 3, 10);

void BM_Receipts1000(benchmark::State &state) { receipts(state, 1000, QDate(2022, 6, 15), 0); }
BENCHMARK(BM_Receipts1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AmountsDueBonusSeason500(benchmark::State &state)
{
    useTown();
    for (auto _ : state) {
        collections::PaymentSession s;
        // The same 500 taxpayers as in BM_AmountsDue500, so the two cases differ in the date
        // alone.
        for (int id = 1; id <= 500; ++id) s.Open(id * 37 % 20000 + 1, BonusSeason);
    }
    perItem(state, 500, "per_taxpayer");
}
BENCHMARK(BM_AmountsDueBonusSeason500)->Unit(benchmark::kMillisecond)->Iterations(2);

// Taxpayers the receipts above left alone (another residue of the walk).
void BM_ReceiptsBonusSeason500(benchmark::State &state) { receipts(state, 500, BonusSeason, 5000); }
BENCHMARK(BM_ReceiptsBonusSeason500)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HistoryOpen200(benchmark::State &state)
{
    useTown();
    qint64 documents = 0;
    for (auto _ : state) {
        for (int k = 0; k < 200; ++k) {
            // A new history for each taxpayer, so nothing loaded for one is reused for the next.
            collections::ReceiptHistory h(qint64(k * 97 % 20000 + 1));
            h.Load();
            documents += h.Documents().size();
        }
    }
    perItem(state, 200, "per_taxpayer");
    state.counters["documents"] = double(documents);
}
BENCHMARK(BM_HistoryOpen200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CancelLatest100(benchmark::State &state)
{
    useTown();
    // Changes the user of the whole process; the rank stays for the cases run later.
    core::Session::CurrentUser().Rank = core::RankAdmin;
    // As the start-up sets them: past the town's documents.
    core::Settings::WriteSetting(QStringLiteral("SERVER"), QStringLiteral("IDANUL"), QStringLiteral("500000"));
    core::Settings::WriteSetting(QStringLiteral("SERVER"), QStringLiteral("IDCHIT"), QStringLiteral("500000"));
    int cancelled = 0, refused = 0, written = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            // Only the cancellation is timed: collecting the receipt and loading the history
            // happen while the clock is stopped.
            state.PauseTiming();
            const qint64 id = k * 191 % 20000 + 1;
            collections::PaymentSession s;
            s.Open(id, QDate(2022, 6, 15));
            // Stays 0 when no receipt could be written, which is how `written` leaves that
            // taxpayer out below.
            qint64 idchit = 0;
            if (s.rowCount(collections::Grid::MainTaxes) > 0) {
                s.SetPaid(collections::Grid::MainTaxes, 0, 10);
                collections::CollectionOperation op(s);
                collections::WrittenDocument w;
                // Write is reached only if Prepare has no objection. Complete isn't called here,
                // unlike in receipts().
                if (op.Prepare().isEmpty()
                    && op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 6, 15), QStringLiteral("PLATITOR")}, w)
                           == collections::CollectionOperation::Outcome::Written)
                    idchit = w.idchit;
            }
            // Loaded after the write, so that the new document is among those listed.
            collections::ReceiptHistory h(id);
            h.Load();
            state.ResumeTiming();
            // Looks for the document just collected by its idchit; the taxpayer's older documents
            // are passed over.
            for (const collections::HistoryDocument &d : h.Documents())
                if (d.idchit == idchit) {
                    if (h.Cancel(d, QStringLiteral("1")).none()) ++cancelled;
                    else ++refused;
                }
            written += idchit != 0;
        }
    }
    perItem(state, 100, "per_cancel");
    state.counters["cancelled"] = cancelled;
    state.counters["refused"] = refused;
    state.counters["written"] = written;
}
BENCHMARK(BM_CancelLatest100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RollSheets1000(benchmark::State &state)
{
    useTown();
    qint64 rows = 0;
    for (auto _ : state) {
        TgxSheetWriter w;
        w.SetFileName(bench::scratchFolder("rollsheets") + QStringLiteral("/rol"));
        // The fonts are added before the first sheet. The one added when two are already there is
        // bold, so a writer that starts without fonts ends with 8, 10 and bold 10; the order must
        // be kept for that.
        for (int size : {8, 10, 10}) {
            TgxFont f;
            f.name = QStringLiteral("Arial");
            f.size = size;
            f.bold = w.FontCount() == 2;
            w.AddFont(&f);
        }
        // The same variable goes through all 1,000 calls, and its value after the last one becomes
        // the rows counter.
        int row = 1;
        for (int k = 0; k < 1000; ++k) {
            const qint64 id = k * 19 % 20000 + 1;
            collections::PrintRolSheet(QString::number(id), QStringLiteral("BIRLOVA"), id, false, row, &w);
        }
        // Closing and saving the file are inside the timed loop, so per_sheet includes its share
        // of them.
        w.Close();
        w.SaveToFile();
        rows = row;
    }
    perItem(state, 1000, "per_sheet");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RollSheets1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// No set-up step is passed: the first case that runs makes the town, before its timed loop begins.
int main(int argc, char **argv) { return bench::runWithApplication(argc, argv); }
