// sampletown: fills a new program folder with a small town to try the
// program on.
//
//   sampletown FOLDER [--taxpayers N] [--seed S]
//
// FOLDER must be missing or empty. The registry values of the user's own
// configuration are not touched. The last line printed is the command that
// starts the program on the town.
#include "SampleTown.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: sampletown FOLDER [--taxpayers N] [--seed S]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0].startsWith('-')) return usage();
    const QString folder = QDir(args.takeFirst()).absolutePath();
    sampletown::Size size;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        bool ok = !args.isEmpty();
        const int value = ok ? args.takeFirst().toInt(&ok) : 0;
        if (!ok || value < 1) return usage();
        if (option == "--taxpayers") size.taxpayers = value;
        else if (option == "--seed") size.seed = unsigned(value);
        else return usage();
    }
    // Hidden entries and special files (a FIFO, a socket, a dangling link)
    // count: only a folder with nothing at all in it is taken.
    if (QDir(folder).exists()
        && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        std::fprintf(stderr, "sampletown: %s is not empty; name a new folder\n", qPrintable(folder));
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "sampletown: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    QTemporaryDir config; // the start-up writes registry values; not into the user's own
    qputenv("BIRLOVA_HOME", folder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // A town being made is thrown away and made again, never repaired: its
    // writes skip the syncs that keep a clerk's work across a crash.
    qputenv("BIRLOVA_DB_NOSYNC", "1");
    try {
        const sampletown::Made m = sampletown::makeTown(size);
        std::printf("%d taxpayers, %d buildings, %d vehicles, %d assessed, %d receipts of %s (%lld lei)\n", m.taxpayers,
                    m.buildings, m.vehicles, m.assessed, m.receipts, qPrintable(sampletown::Day.toString("dd.MM.yyyy")),
                    static_cast<long long>(m.collected));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sampletown: %s\n", e.what());
        return 1;
    }
    std::printf("BIRLOVA_TODAY=%s BIRLOVA_HOME=%s XDG_CONFIG_HOME=%s-config scripts/run\n",
                qPrintable(sampletown::Day.toString("dd.MM.yyyy")), qPrintable(folder), qPrintable(folder));
    return 0;
}
