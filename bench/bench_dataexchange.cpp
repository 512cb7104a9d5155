// The data exchange on the 20,000-taxpayer town: the new-year initialisation
// with the carry-over and fees (checked against a python3 recomputation of
// the carry-over), the property XML, the import of a 20,000-household
// agricultural-register backup into an empty register, and the land
// comparison of that register with the backup's tables.
#include "admin/NewYearImport.h"
#include "admin/PropertyXml.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/Pag8.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "register/agricultural/AgriculturalImport.h"
#include "register/agricultural/LandComparison.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include "support/records/MoneyFixturePass.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>

namespace {

// Times five jobs of the data exchange with Google Benchmark, four of them on folders they prepare
// before their loops. The cases are registered in running order, and the order matters: the first
// import publishes its folders in two globals and leaves a filled register, which the second
// import updates and the land comparison then reads. The new-year case also checks its result
// after the timing, line by line against a script's output, and reports the mismatches as a
// counter instead of failing. Inputs come from generators with fixed sizes.
const QString Source = QStringLiteral(BIRLOVA_SOURCE_DIR);

// Leaves the folder with freshly created tables and nothing else: whatever lay there is deleted
// with it, so it must be given a scratch folder. The engine closes its tables at the end, so that
// the next reader opens the new files and not ones held from before the deletion.
void emptyTables(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const data::TableLayout &l : data::dataFolderTables()) data::createTable(l, folder + "/" + l.fileName);
    db::Engine::global().closeAll();
}

// Fees, fines and the year's debits of the previous year, beside the town's
// assessed lines: one fee or fine for three taxpayers in four, one debit for
// one in five.
void addFeesAndDebits(const QString &folder)
{
    static const char *groups[] = {"Iluminat", "Salubritate", "Paza", "PSI", "Taxa pe pasune", "Amenzi"};
    static const char *main[] = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                                 "Impozit pe mijloace de transport"};
    // The fixed seed makes the rows the same in each run. They depend on the order of the draws
    // too, so a draw added or moved below changes all rows after it.
    std::mt19937 rnd(2021);
    QVector<records::DebtRow> fees;
    QVector<records::DebitRow> debits;
    for (int i = 1; i <= 20000; ++i) {
        if (rnd() % 4 != 0) {
            records::DebtRow d;
            // Ids start above a million, so taxpayer 1 gets 1000001.
            d.iddat = 1000000 + i;
            d.idgos = i;
            // A single draw feeds both fields, so group and name agree.
            d.grupa = d.denum = QLatin1String(groups[rnd() % 6]);
            d.dindata = QDate(2021, 1 + int(rnd() % 12), 1);
            d.suma = int(rnd() % 300);
            d.rest = int(rnd() % 200);
            d.tip = "M";
            fees << d;
        }
        if (rnd() % 5 == 0) {
            records::DebitRow d;
            d.iddeb = i;
            d.idgos = i;
            d.grupa = QLatin1String(main[rnd() % 4]);
            d.categ = rnd() % 3 ? "Cumparare" : "Vanzare";
            // The draw is unsigned, so it becomes an int before the minus: a draw of 150 gives
            // -150 and not a huge positive number. Two rows in three are "Cumparare" with 0 to
            // 499, the others "Vanzare" with 0 down to -199.
            d.sumac = d.categ == "Vanzare" ? -int(rnd() % 200) : int(rnd() % 500);
            d.pendata = QDate(2021, 1 + int(rnd() % 12), 1);
            d.fisier = "PAG2";
            debits << d;
        }
    }
    // The debit table has to exist before rows can be appended to it.
    data::createIfMissing(folder, QStringLiteral("Debit.dbf"));
    records::append(testsupport::MoneyFixturePass::pass(), folder + "/Datorii.dbf", fees);
    records::append(testsupport::MoneyFixturePass::pass(), folder + "/Debit.dbf", debits);
    db::Engine::global().closeAll();
}

void BM_NewYear(benchmark::State &state)
{
    const QString root = bench::scratchFolder("newyear");
    const QString oldData = root + "/Old/Data", newData = root + "/Data";
    // The shared town is copied because fees and debits are added next, and other cases must find
    // it unchanged.
    bench::copyFolder(bench::sharedTown(), oldData);
    addFeesAndDebits(oldData);
    for (auto _ : state) {
        // Rebuilding the empty target tables stays outside the measured time.
        state.PauseTiming();
        emptyTables(newData);
        state.ResumeTiming();
        const admin::NewYearOutcome out = admin::NewYearImport({oldData, newData, root}, 2022).run({true, true});
        if (!out.completed) state.SkipWithError(out.error.toStdString().c_str());
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());

    // The whole town's Pag8.dbf against the python3 recomputation.
    QProcess py;
    // The script reads the same old-year folder and gets the closing year, 2021, where the import
    // was given the opening one, 2022. The wait has no time limit, as the script goes through the
    // whole town.
    py.start("/usr/bin/python3", {Source + "/tests/admin/data/carry_over.py", oldData, "2021"});
    py.waitForFinished(-1);
    const QStringList theirs = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QMap<qint64, records::CarriedBalanceRow> pag8;
    // If a taxpayer has several rows, the first one read is kept.
    for (const records::CarriedBalanceRow &r : records::select<records::CarriedBalanceRow>(newData + "/Pag8.dbf"))
        if (!pag8.contains(r.idgos)) pag8.insert(r.idgos, r);
    int checked = 0, different = 0;
    for (const QString &line : theirs) {
        if (!line.startsWith("P8|")) continue;
        const QStringList v = line.split('|');
        // A taxpayer without a row in Pag8.dbf gets a default-made row, which is then compared
        // like any other.
        const records::CarriedBalanceRow r = pag8.value(v[1].toLongLong());
        // Rebuilds the script's line, "P8|id|" followed by the lin, pen and sold values in that
        // order. The comparison is on text, so field order and number format must match the script
        // exactly.
        QStringList ours{"P8", v[1]};
        for (qint64 x : r.lin) ours << QString::number(x);
        for (qint64 x : r.pen) ours << QString::number(x);
        for (qint64 x : r.sold) ours << QString::number(x);
        ++checked;
        if (ours.join('|') != line) ++different;
    }
    // Read the two counters together: they count the script's P8 lines, so with no output from the
    // script both stay 0.
    state.counters["pag8_checked"] = checked;
    state.counters["pag8_different"] = different;
    state.counters["debt_lines"] = double(records::select<records::DebtRow>(newData + "/Datorii.dbf").size());
}
BENCHMARK(BM_NewYear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PropertyXml(benchmark::State &state)
{
    const QString data = QDir(bench::scratchFolder("xmltown")).filePath("Data");
    bench::TownSize size;
    size.listedVehicleTypes = true;
    // The town is made afresh here, not copied from the shared one, because it is built with
    // listed vehicle types.
    bench::makeTown(data, size);
    admin::PropertyXmlInput in;
    in.dataFolder = data;
    in.cui = "4321";
    in.county = "Bihor";
    in.locality = "Birlova";
    in.outsideZones = {"A", "B", "C", "D", "E"};
    in.insideZones = {"A", "B", "C", "D", "E", "F"};
    in.nume = "POP";
    in.prenume = "ANA";
    in.functie = "REFERENT";
    in.today = QDate(2022, 3, 15);
    const QString file = QDir(bench::scratchFolder("xml")).filePath("p.xml");
    admin::PropertyXmlOutput out;
    for (auto _ : state) {
        // The time covers building the lines, turning them into bytes and writing them. Each pass
        // overwrites the same file, so the size reported below is that of the last one.
        out = admin::BuildPropertyXml(in);
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(admin::PropertyXmlBytes(out.lines));
    }
    state.counters["items"] = out.itemCount;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_PropertyXml)->Unit(benchmark::kMillisecond)->Iterations(2);

// The register the import fills, kept for the comparison.
QString g_home, g_live;

void BM_ImportPz3(benchmark::State &state)
{
    g_home = bench::scratchFolder("ra-home");
    // The home folder must be set before the program's folders are worked out, or the import would
    // not run in the scratch folder.
    qputenv("BIRLOVA_HOME", g_home.toUtf8());
    core::initFolders();
    const QString samples = bench::scratchFolder("ra-samples");
    QProcess::execute("/usr/bin/python3", {Source + "/tests/register/data/make_ra.py", "town", samples, "20000"});
    // Set before the loop; the later cases take a filled value as the sign that this one has run.
    g_live = samples + "/town";
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(core::folders().data);
        state.ResumeTiming();
        reg::AgriculturalImport imp({core::folders().data, core::folders().program, 2022, "A", 4});
        // Unpack, the duplicate check and the household check report problems as a result that is
        // not empty, so empty means success. The steps build on each other: unpack, prune, check,
        // transfer, then remove the unpacked copy.
        if (!imp.unpack(samples + "/town.pz3").isEmpty()) state.SkipWithError("unpack failed");
        imp.prune();
        if (imp.countIdentifications() != 20000 || !imp.checkDuplicates().isEmpty()
            || !imp.checkHouseholds(true).isEmpty())
            state.SkipWithError("checks failed");
        imp.transfer(true, true);
        imp.removeCopy();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_ImportPz3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same backup again over the register it filled: every household found
// and updated, its pages and buildings replaced.
void BM_ReimportPz3(benchmark::State &state)
{
    // Empty when a filter on the command line left out the first import.
    if (g_live.isEmpty()) {
        state.SkipWithError("runs after BM_ImportPz3");
        return;
    }
    for (auto _ : state) {
        reg::AgriculturalImport imp({core::folders().data, core::folders().program, 2022, "A", 4});
        // The backup lies beside the town folder, hence the step up to the parent.
        if (!imp.unpack(QFileInfo(g_live).absolutePath() + "/town.pz3").isEmpty()) state.SkipWithError("unpack failed");
        imp.prune();
        imp.transfer(true, true);
        imp.removeCopy();
    }
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_ReimportPz3)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Compare(benchmark::State &state)
{
    if (g_live.isEmpty()) {
        state.SkipWithError("runs after BM_ImportPz3");
        return;
    }
    QVector<reg::LandDifference> rows;
    // The comparison is constructed inside the loop, so its setup is timed as well. It sees the
    // register as the preceding imports left it.
    for (auto _ : state) rows = reg::LandComparison({core::folders().data, g_live, 2022, "A"}).differences();
    state.counters["differences"] = double(rows.size());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) { return bench::runWithApplication(argc, argv); }
