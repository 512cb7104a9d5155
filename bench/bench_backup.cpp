// Backup and restore of the town's data folder (20,000 taxpayers), against
// tar with gzip -9 of the same folder in the same run; the ratio of the
// backup's time to the peer's is printed at the end. Peaks are counted from
// the start of each case (the town's making left out).
#include "admin/BackupService.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include "support/TimesReporter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

const QString &town() { return bench::sharedTown(); }

// Adds up the files directly in the folder; subfolders are not entered. A missing folder gives 0.
qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files)) total += fi.size();
    return total;
}

// The data folder serves as the first two folders, and its parent as the program folder: /x/Data
// gives /x. The path must not end in a slash, or absolutePath() would return the data folder
// itself.
admin::BackupFolders folders(const QString &data)
{
    const QString program = QFileInfo(data).absolutePath();
    return {data, data, program};
}

void BM_Backup(benchmark::State &state)
{
    const QString data = town();
    const QString archive = QDir(bench::scratchFolder("backup-out")).filePath("town.b22");
    admin::BackupService service(folders(data));
    // Called after the town is there, so its making is not in the peak.
    bench::resetPeakMemory();
    for (auto _ : state)
        if (!service.backupDataFolder(archive).ok) state.SkipWithError("backup failed");
    // Megabytes here are decimal, 1,000,000 bytes.
    state.counters["folder_MB"] = double(folderBytes(data)) / 1e6;
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
// The iteration count becomes part of the case's name. main looks for "BM_Backup/iterations:2", so
// a change here has to be made there too; the same holds for BM_TarGzip9.
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Restore(benchmark::State &state)
{
    const QString data = town();
    const QString archive = QDir(bench::scratchFolder("restore-in")).filePath("town.b22");
    // The archive is made before the timed loop, so the figures are of the restore alone. Without
    // an archive there is nothing to measure, and the case ends before the loop.
    if (!admin::BackupService(folders(data)).backupDataFolder(archive).ok) {
        state.SkipWithError("backup failed");
        return;
    }
    // Restores into a scratch folder of its own, so the shared town is not the target. The second
    // iteration restores over what the first has put there.
    const QString target = QDir(bench::scratchFolder("restore-town")).filePath("Data");
    QDir().mkpath(target);
    admin::BackupService service(folders(target));
    bench::resetPeakMemory();
    for (auto _ : state)
        if (!service.restoreArchive(archive).ok) state.SkipWithError("restore failed");
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TarGzip9(benchmark::State &state)
{
    const QString data = town();
    const QString archive = QDir(bench::scratchFolder("tar-out")).filePath("town.tar.gz");
    for (auto _ : state) {
        // No shell is involved: "gzip -9" is one argument, which tar splits itself, and "-C" with
        // "." stores the files relative to the data folder. A tar that can't be started gives a
        // negative code and so counts as failed as well.
        const int rc = QProcess::execute("tar", {"-I", "gzip -9", "-cf", archive, "-C", data, "."});
        if (rc != 0) state.SkipWithError("tar failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}
BENCHMARK(BM_TarGzip9)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

using RatioReporter = bench::TimesReporter;

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Makes the town before the first case starts.
    town();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto backup = reporter.times.find("BM_Backup/iterations:2");
    const auto peer = reporter.times.find("BM_TarGzip9/iterations:2");
    // When a filter leaves one of the two cases out, its time is missing and no ratio is printed.
    // The test for a positive time guards the division.
    if (backup != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
        std::printf("\nbackup / (tar + gzip -9): %.3f (target at most 0.3)\n", backup->second / peer->second);
    benchmark::Shutdown();
    return 0;
}
