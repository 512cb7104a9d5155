// Shared helpers of the benchmarks.
#include "support/BenchSupport.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace bench {
QString scratchFolder(const char *name)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + "/birlova-bench-" + name + "-XXXXXX"));
    return dirs.back()->path();
}

std::size_t peakMemoryKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toULongLong();
    return 0;
}

void resetPeakMemory()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

int runWithApplication(int argc, char **argv, const char *what, const std::function<void()> &prepare)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (prepare) {
        QElapsedTimer timer;
        timer.start();
        prepare();
        std::printf("%s in %lld ms\n", what ? what : "prepared", (long long)timer.elapsed());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void useScratchProgram(const char *name)
{
    const QString home = scratchFolder(name);
    qputenv("BIRLOVA_HOME", QDir(home).filePath("Birlova").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
    core::initFolders();
}

void completeDataFolder()
{
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(core::folders().data, t.fileName);
    core::AdminSettings::instance().resetToDefaults();
}

quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}
