// Starting, feeding and reading the test backup service.
#include "admin/remote/BackupServer.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace admintest {

// Starts the python service, learns its two ports from one line on its standard output, and then
// exchanges files with it in the storage folder: settings and accounts are written there, the wire
// log, requests and copies are read back. Nothing is cached, so each query reads the files again.
// A failed start leaves both ports at 0, which running() reports as false.
BackupServer::BackupServer()
{
    m_process.setProgram(testsupport::python3());
    m_process.setArguments({QStringLiteral(TEST_SOURCE_DIR "/remote/backup_server.py"), m_storage.path()});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000)) return;
    QByteArray line;
    QElapsedTimer t;
    t.start();
    // The line can arrive in pieces, so they are joined until a newline comes. The time limit
    // keeps a silent service from holding up the test for good.
    while (!line.contains('\n') && t.elapsed() < 20000) {
        m_process.waitForReadyRead(1000);
        line += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> words = line.trimmed().split(' ');
    // Only a line such as "PORTS 4000 4001" is taken; with anything else both ports stay 0.
    if (words.size() == 3 && words[0] == "PORTS") {
        m_tcpPort = quint16(words[1].toUInt());
        m_httpPort = quint16(words[2].toUInt());
    }
}

BackupServer::~BackupServer()
{
    m_process.terminate();
    // The process should be gone before m_storage, destroyed after this body, removes its folder.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void BackupServer::setFault(const QString &mode) { testsupport::writeFile(m_storage.filePath("fault"), mode.toUtf8()); }

void BackupServer::addAccount(const QString &email, const QString &password, bool codeDue, const QString &code)
{
    QJsonObject all = QJsonDocument::fromJson(testsupport::readFile(m_storage.filePath("accounts.json"))).object();
    // The other accounts are kept; the same e-mail again replaces its entry.
    all[email] = QJsonObject{{"password", password}, {"code", code}, {"due", codeDue}};
    testsupport::writeFile(m_storage.filePath("accounts.json"), QJsonDocument(all).toJson());
}

QJsonObject BackupServer::account(const QString &email) const
{
    return QJsonDocument::fromJson(testsupport::readFile(m_storage.filePath("accounts.json")))
        .object()
        .value(email)
        .toObject();
}

void BackupServer::setAddressFile(const QByteArray &bytes)
{
    testsupport::writeFile(m_storage.filePath("adr.txt"), bytes);
}

void BackupServer::setClock(const QString &moment)
{
    testsupport::writeFile(m_storage.filePath("clock"), moment.toUtf8());
}

QList<QJsonObject> BackupServer::log() const
{
    QList<QJsonObject> out;
    // Splitting leaves an empty piece after the last newline, which is dropped here.
    for (const QByteArray &line : testsupport::readFile(m_storage.filePath("wire.log")).split('\n'))
        if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
}

QList<QJsonObject> BackupServer::events(const QString &event) const
{
    QList<QJsonObject> out;
    for (const QJsonObject &o : log())
        if (o.value("event").toString() == event) out << o;
    return out;
}

QStringList BackupServer::violations() const
{
    QStringList out;
    for (const QJsonObject &o : events("violation")) out << o.value("what").toString();
    return out;
}

bool BackupServer::waitForEvent(const QString &event, int count, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (events(event).size() >= count) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // One last look, for an entry that came during the final sleep.
    return events(event).size() >= count;
}

QByteArray BackupServer::request(int n) const
{
    return testsupport::readFile(m_storage.filePath(QStringLiteral("request%1.cmd").arg(n)));
}

QByteArray BackupServer::storedCopy(int id) const
{
    return testsupport::readFile(m_storage.filePath(QStringLiteral("copy%1.bin").arg(id)));
}

} // namespace admintest
