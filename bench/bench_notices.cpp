// Notices on the town: the amounts owed at a date of every one of the
// 20,000 taxpayers (main taxes, fee and fine lines, in-year debits: the
// tables read once, then each taxpayer in memory), and
// the payment notes of 1,000 and of 3,000 taxpayers of one village, every
// one qualifying (one main tax each: 20 rows a note, 60,000 rows for
// 3,000); a whole village of 5,000 stops at once at the sheet limit.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/EditableTemplates.h"
#include "core/ui/Errori.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/amounts/AmountsAtDate.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "platform/Clock.h"
#include "platform/ShellOpen.h"
#include "platform/db/Engine.h"
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Keeps one town at a time, known by its name. Asking for the current name returns at once, even
// with a different size, so each size needs its own name; going back to an earlier name builds
// that town again.
void useTown(const char *name, const bench::TownSize &size)
{
    static QString current;
    if (current == QLatin1String(name)) return;
    current = QLatin1String(name);
    const QString home = bench::scratchFolder(name);
    // Both variables are set before initFolders(), so that the folders used from here on are those
    // of this scratch home and not of a real installation.
    qputenv("BIRLOVA_HOME", QDir(home).filePath("Birlova").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
    core::initFolders();
    QDir().mkpath(core::folders().program + QStringLiteral("/Temp"));
    bench::makeTown(core::folders().data, size);
    db::Engine::global().closeAll();
    bench::completeDataFolder();
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    core::setUserName(QStringLiteral("CASIER1"));
    // The same day as the dates the benchmarks pass explicitly; change them together.
    platform::Clock::setToday(QDate(2022, 6, 15));
}

// Debits and fee lines are added here so that the sum for a taxpayer draws on several kinds of
// rows, not on the balances alone.
void amountsTown()
{
    bench::TownSize size;
    size.inYearDebitsPerTaxpayer = 1;
    size.accounts = true;
    size.feeLinesPerTaxpayer = 2;
    useTown("notices-amounts", size);
}

// The single balance per taxpayer is what keeps a note at 20 rows; more would lengthen the notes
// and change which counts fit in a sheet.
void notesTown()
{
    bench::TownSize size;
    size.balancesPerTaxpayer = 1;
    size.accounts = true;
    useTown("notices-notes", size);
}

void BM_AmountsEveryTaxpayer(benchmark::State &state)
{
    amountsTown();
    qint64 sum = 0;
    for (auto _ : state) {
        // Built inside the loop, so reading the tables is timed and per_taxpayer carries its share
        // of it.
        const records::RowsByTaxpayer rows(enforcement::DataFolderAmountTables(QDate(2022, 6, 15)));
        // Every twentieth id (20, 40, ...) passes false as the second argument, 1,000 of the
        // 20,000, so both cases are measured.
        for (int id = 1; id <= 20000; ++id)
            sum += enforcement::ComputeAmountsDue(rows.of(id), id % 20 != 0, QDate(2022, 6, 15), false, false).total;
    }
    // Inverted rate, as time per taxpayer: 2 s for one pass gives 2 / 20,000 = 0.1 ms.
    state.counters["per_taxpayer"] = benchmark::Counter(double(state.iterations()) * 20000,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Reporting the sum keeps the computation in use and lets two runs be compared for equal
    // results. It adds up over iterations, so it is one pass's total only while Iterations is 1.
    state.counters["total_lei"] = double(sum);
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
// Registered ahead of the notes, which share another town: in this order each town is built once,
// while mixing them would rebuild.
BENCHMARK(BM_AmountsEveryTaxpayer)->Unit(benchmark::kMillisecond)->Iterations(1);

// Village BIRLOVA holds the taxpayers 4, 8, ...: roll numbers 1004 to 1000 + 4 x count.
void notes(benchmark::State &state, int count)
{
    notesTown();
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    int made = 0;
    QString workbook;
    for (auto _ : state) {
        enforcement::NotesChoice c;
        c.village = QStringLiteral("BIRLOVA");
        c.rol0 = QStringLiteral("1004");
        // Roll numbers go in steps of 4, so a count of 1,000 ends at 5000 and one of 3,000 at
        // 13000, both starting from 1004.
        c.rol1 = QString::number(1000 + 4 * count);
        c.dataAzi = c.dataInreg = QDate(2022, 6, 15);
        c.nrInreg = 1;
        c.sumLim = true; // every one qualifies
        c.sumMin = -999999999;
        c.sumMax = 999999999;
        const enforcement::NotesOutcome o = enforcement::MakePaymentNotes(enforcement::TFInstiintari::instance(), c);
        made = o.notes;
        workbook = o.workbook;
    }
    state.counters["notes"] = made;
    // The workbook is read back after the loop, outside the measured time, to show how many rows
    // were really written. The adapter is declared before the book that points to it, so it is
    // destroyed after it.
    xls::TXLSAdapter adapter;
    xls::TWorkbookImport book;
    book.Adapter = &adapter;
    book.OpenFile(workbook);
    book.SetActiveSheet(1);
    state.counters["rows"] = book.MaxRow();
    book.CloseFile();
    // Divides by the count asked for, not by the notes made, so the figure holds only when the
    // notes counter equals it.
    state.counters["per_note"] = benchmark::Counter(double(state.iterations()) * count,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

void BM_Notes1000(benchmark::State &state) { notes(state, 1000); }
BENCHMARK(BM_Notes1000)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_Notes3000(benchmark::State &state) { notes(state, 3000); }
BENCHMARK(BM_Notes3000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NotesWholeVillageStops(benchmark::State &state)
{
    notesTown();
    MessageBoxRecorder boxes;
    platform::OpenRecorder opened;
    int notesMade = 0;
    for (auto _ : state) {
        // Roll numbers and amount limits keep their defaults here; only the village and the dates
        // are chosen.
        enforcement::NotesChoice c;
        c.village = QStringLiteral("BIRLOVA");
        c.dataAzi = c.dataInreg = QDate(2022, 6, 15);
        notesMade = enforcement::MakePaymentNotes(enforcement::TFInstiintari::instance(), c).notes;
    }
    state.counters["notes"] = notesMade;
    // The recorder is never cleared, so this counts the boxes of all iterations together.
    state.counters["boxes"] = double(boxes.calls().size());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_NotesWholeVillageStops)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// No preparation is passed, since the benchmarks need two different towns; each makes its own
// before its loop starts.
int main(int argc, char **argv) { return bench::runWithApplication(argc, argv); }
