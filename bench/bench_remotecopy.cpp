// The remote copy of the town's backup archive (20,000 taxpayers) to the
// local test service and back: one request sending it ("/PUT_FILE" with the
// archive attached) and one fetching it ("/GET_FILE"). The service is the
// tests' python server, started here on free ports. peak_KiB is the client's
// peak memory during the runs (the peak is reset after the town and its
// archive are made).
#include "admin/BackupService.h"
#include "admin/RemoteCommandFile.h"
#include "admin/RemoteSession.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "support/BenchSupport.h"
#include "support/Town.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <fstream>

namespace {

QString g_archive;
QProcess *g_server = nullptr;

QByteArray sha(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

void prepare()
{
    const QString home = bench::scratchFolder("remote-home");
    qputenv("BIRLOVA_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    core::initFolders();
    g_archive = QDir(bench::scratchFolder("remote-archive")).filePath("town.b22");
    const QString town = bench::sharedTown();
    admin::BackupService({town, town, QFileInfo(town).absolutePath()}).backupDataFolder(g_archive);

    const QString storage = bench::scratchFolder("remote-storage");
    QFile accounts(storage + "/accounts.json");
    accounts.open(QIODevice::WriteOnly);
    accounts.write(R"({"bench@primarie.ro": {"password": "PAROLA", "code": "1", "due": false}})");
    accounts.close();
    g_server = new QProcess;
    g_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    g_server->start("/usr/bin/python3", {BIRLOVA_SOURCE_DIR "/tests/admin/remote/backup_server.py", storage});
    g_server->waitForReadyRead(20000);
    const QList<QByteArray> ports = g_server->readLine().trimmed().split(' ');
    if (ports.size() != 3) qFatal("the test service did not start");
    core::Settings::WriteRegistryValue("SERVERWEB", "127.0.0.1:" + QString::fromLatin1(ports[2]));
    qputenv("BIRLOVA_REMOTE_PORT", ports[1]);
    // From here on the peak is the client's.
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool runRequest(admin::RemoteSession &s, const QString &command, const QString &argument, const QString &attachment)
{
    s.Email = "bench@primarie.ro";
    s.Password = "PAROLA";
    s.NewRequest();
    s.AddCommand(command, argument);
    if (!attachment.isEmpty()) s.AddAttachment(attachment);
    if (!s.WriteRequestFile() || !s.SendRequest()) return false;
    return admin::ParseReply(s.ReplyFile, core::folders().temp).ok;
}

void BM_SendArchive(benchmark::State &state)
{
    admin::RemoteSession s;
    const QString srv = QDir(core::folders().temp).filePath("Srv");
    for (auto _ : state) {
        // As the window sends an archive: copied to Temp/Srv, then attached.
        QFile::remove(srv);
        if (!QFile::copy(g_archive, srv) || !runRequest(s, "/PUT_FILE", "bench", srv))
            state.SkipWithError(s.ErrorText.toStdString().c_str());
    }
    QFile::remove(srv);
    state.counters["archive_MB"] = double(QFileInfo(g_archive).size()) / 1e6;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_SendArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FetchArchive(benchmark::State &state)
{
    admin::RemoteSession s;
    const QString fetched = QDir(core::folders().temp).filePath("1");
    for (auto _ : state)
        if (!runRequest(s, "/GET_FILE", "1", {})) state.SkipWithError(s.ErrorText.toStdString().c_str());
    if (sha(fetched) != sha(g_archive)) state.SkipWithError("the fetched copy differs from the archive");
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}
BENCHMARK(BM_FetchArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    const int rc = bench::runWithApplication(argc, argv, "town and archive", prepare);
    if (g_server) {
        g_server->terminate();
        g_server->waitForFinished(5000);
        delete g_server;
    }
    return rc;
}
