// The remote copy's requests over the framed client.
#include "admin/RemoteSession.h"
#include "admin/RemoteAccount.h"
#include "admin/RemoteCommandFile.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "platform/WholeFile.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace admin {

// Sends one request file to the service and receives its reply file, driven by client callbacks
// that move TransferState. The calls go NewRequest, AddCommand, WriteRequestFile, SendRequest; the
// last connects and runs the event loop until the exchange is over. The state passes from
// WaitingLogin to Done at login, to Sending, to Done on delivery, to Receiving, to Done, and
// finally to Ended. The transfer handlers test it first, so an event out of turn changes nothing.
// A single timer, restarted as data moves, ends an exchange that has gone silent.
RemoteSession::RemoteSession(QObject *parent) : QObject(parent)
{
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, &RemoteSession::AsteptareTimer);
    Cli1.SetPort(1235);
    Cli1.SetMaxPing(30000);
    Cli1.OnServerAccept = [this] { Cli1ServerAccept(); };
    Cli1.OnServerAcceptStream = [this] {
        m_streamAccepted = true;
        TransmiteUnPachet();
    };
    Cli1.OnServerNeedMoreData = [this] {
        if (TransferState == Sending) dataMoved(); // the service took a chunk
        TransmiteUnPachet();
    };
    Cli1.OnDataWritten = [this](qint64) {
        if (TransferState == Sending || TransferState == Receiving) dataMoved();
        TransmiteUnPachet();
    };
    Cli1.OnServerReceivedStream = [this] { ServerulAPrimit(); };
    Cli1.OnNewStreamComing = [this](qint32 size, const QString &info, bool &accept) {
        VineRaspuns(size, info, accept);
    };
    Cli1.OnPacketCome = [this](const QByteArray &chunk) { VineBlock(chunk); };
    Cli1.OnStreamReceived = [this](qint32, const QString &) { Cli1StreamReceived(); };
    Cli1.OnError = [this](int, int, const QString &) { SaDeconectat(); };
    // Refusals, kicks, timeouts and disconnections share one way out, because each of them ends
    // the exchange.
    for (net::TFramedTCPClient::Notify *e :
         {&Cli1.OnDisconnected, &Cli1.OnServerDenyStream, &Cli1.OnServerDisconnectAll, &Cli1.OnServerDisconnectYou,
          &Cli1.OnServerKickYouOut, &Cli1.OnServerNotLetIn, &Cli1.OnServerStopReceivingStream,
          &Cli1.OnServerStopSendingStream, &Cli1.OnTimeOut})
        *e = [this] { SaDeconectat(); };
}

RemoteSession::~RemoteSession()
{
    m_reply.reset();
    // Cleared before closing, so that the disconnection does not call SaDeconectat on an object
    // being destroyed.
    Cli1.OnDisconnected = nullptr;
    Cli1.SetConnected(false);
}

QString RemoteSession::ServerHostSetting()
{
    return core::Settings::ReadRegistryValue(QStringLiteral("SERVERWEB")).trimmed();
}

quint16 RemoteSession::ServicePort()
{
    // Tests point the client at their own service.
    bool ok = false;
    const uint port = qEnvironmentVariable("BIRLOVA_REMOTE_PORT").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1235);
}

QString RemoteSession::GetServerAddress()
{
    const QString host = ServerHostSetting();
    if (host.isEmpty()) return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/demo/BackUpS/adr.txt").arg(host)));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zederuvo"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(WaitMs);
    // Declared after the manager and therefore destroyed before it; the manager owns its replies
    // and would otherwise delete this one first.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is entered only while the reply is unfinished, since a finished signal already sent
    // would never end it. The transfer timeout bounds the wait.
    if (!reply->isFinished()) loop.exec();
    if (reply->error() != QNetworkReply::NoError) return {};
    return AddressFromFile(reply->readAll());
}

void RemoteSession::NewRequest()
{
    RequestFile = core::TempFileName(QStringLiteral("Comanda"), QStringLiteral(".cmd"));
    Commands.clear();
    Attachments.clear();
}

void RemoteSession::AddCommand(const QString &command, const QString &argument)
{
    Commands << CommandLine(command, argument);
}

bool RemoteSession::WriteRequestFile()
{
    if (RequestFile.isEmpty()) {
        ErrorText = QStringLiteral("Nu exista un nume liber Comanda<n>.cmd (0-100) in folderul Temp.");
        return false;
    }
    return admin::WriteRequestFile(RequestFile, Commands, Attachments, &ErrorText);
}

void RemoteSession::descr(const QString &text)
{
    if (OnDescr) OnDescr(text);
}

void RemoteSession::bar(qint64 maximum, qint64 position)
{
    if (OnBar) OnBar(maximum, position);
}

// Sets the flag before closing, so the waiting loops see a stop. NewRequest and SendRequest do not
// clear it, and ConnectServer does not connect while it is set.
void RemoteSession::RequestStop()
{
    StopRequested = true;
    Cli1.SetConnected(false);
}

bool RemoteSession::ConnectServer()
{
    const QString address = GetServerAddress();
    if (address.isEmpty()) {
        ErrorText = QStringLiteral("Nu aveti internet!");
        return false;
    }
    Cli1.SetConnected(false);
    Cli1.SetPort(ServicePort());
    Cli1.SetHost(address);
    descr(QStringLiteral("Conectare Server..."));
    Cli1.UserName = LoginUserName(Email);
    Cli1.Room = LoginRoom(Password, Locality, County);
    // Set after the old connection is closed, so that an Ended left by that closing cannot cut the
    // login wait short.
    TransferState = WaitingLogin;
    m_streamAccepted = false;
    // Started before connecting: the loop below sleeps until an event arrives, and the timeout is
    // the event that wakes it when the service stays silent.
    m_wait->start(WaitMs);
    if (!StopRequested) Cli1.SetConnected(true);
    while (TransferState == WaitingLogin && !StopRequested)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (StopRequested) {
        Cli1.SetConnected(false);
        ErrorText = QStringLiteral("Timp de asteptare prea mare!");
        return false;
    }
    // Cli1ServerAccept sets Done; any other state here means the login was refused or the
    // connection lost.
    if (TransferState == Done) return true;
    Cli1.SetConnected(false);
    ErrorText = QStringLiteral("Serverul nu raspunde!");
    return false;
}

// Returns true only when a whole reply lies in ReplyFile, which is then left for the caller. The
// request file is removed on success and failure alike, so another attempt needs it written again.
bool RemoteSession::SendRequest()
{
    ErrorText.clear();
    m_replyError.clear();
    m_timedOut = false;
    descr(QStringLiteral("Verific conexiunea..."));
    bar(0, 0);
    if (OnBusy) OnBusy(true);
    const bool connected = ConnectServer();
    bool ok = false;
    if (connected) {
        // Set before the offer, because TransmiteUnPachet sends only in this state and once the
        // stream is accepted.
        TransferState = Sending;
        ReplyFile = core::TempFileName(QStringLiteral("Primit"), QStringLiteral(".cmd"));
        descr(QStringLiteral("Transmit comanda..."));
        m_transfer.setFileName(RequestFile);
        if (ReplyFile.isEmpty() || !m_transfer.open(QIODevice::ReadOnly)) {
            SaDeconectat();
        } else {
            bar(m_transfer.size(), 0);
            Cli1.OfferStream(qint32(m_transfer.size()), QStringLiteral("\"trimit\""));
        }
        // Receiving the reply does not end this loop by itself; the connection closing, a stop or
        // the timer does.
        while (!StopRequested && Cli1.Connected() && TransferState != Ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Cli1.SetConnected(false);
        // Forces Ended even if no disconnect event came. In mid-transfer it also sets a general
        // error text, which is why the more exact texts are chosen afterwards.
        SaDeconectat();
        // The wait running out is the service's silence, not the user's stop.
        if (m_timedOut) ErrorText = QStringLiteral("Serverul nu raspunde!");
        else if (StopRequested) ErrorText = QStringLiteral("Oprire fortata.");
        // A reply completed before the wait ran out still counts as success.
        ok = m_replyComplete && QFile::exists(ReplyFile);
        if (!ok && !m_replyError.isEmpty()) ErrorText = m_replyError;
        if (!ok && ErrorText.isEmpty()) ErrorText = QStringLiteral("Eroare la transmisie.");
    }
    m_wait->stop();
    closeTransfer();
    if (!RequestFile.isEmpty()) QFile::remove(RequestFile);
    if (!ok && !ReplyFile.isEmpty()) QFile::remove(ReplyFile);
    if (OnBusy) OnBusy(false);
    return ok;
}

// Restarting the timer on each movement makes WaitMs a limit on silence, not on the whole
// transfer. After Ended it stays alone, so a late event cannot start it again.
void RemoteSession::dataMoved()
{
    if (TransferState != Ended) m_wait->start(WaitMs);
}

void RemoteSession::closeTransfer()
{
    if (m_transfer.isOpen()) m_transfer.close();
    m_reply.reset(); // a reply not received whole is dropped
}

void RemoteSession::Cli1ServerAccept()
{
    if (TransferState != WaitingLogin) return;
    TransferState = Done;
    // Cleared for the coming exchange; VineRaspuns also reads it to refuse a second reply.
    m_replyComplete = false;
    dataMoved();
}

void RemoteSession::TransmiteUnPachet()
{
    if (TransferState != Sending || !m_streamAccepted || !m_transfer.isOpen()) return;
    // Stops queuing at SendQueueBound so that a large file does not pile up in memory;
    // OnDataWritten and OnServerNeedMoreData call again to continue from the file's current
    // position.
    while (!m_transfer.atEnd() && Cli1.Connected() && Cli1.BytesToWrite() < SendQueueBound)
        Cli1.SendStreamChunk(&m_transfer, ChunkSize);
    bar(m_transfer.size(), m_transfer.pos());
}

void RemoteSession::ServerulAPrimit()
{
    if (TransferState != Sending) return;
    TransferState = Done;
    closeTransfer();
    QFile::remove(RequestFile);
    descr(QStringLiteral("Astept raspuns..."));
    bar(0, 0);
    dataMoved();
}

void RemoteSession::VineRaspuns(qint32 size, const QString &, bool &accept)
{
    // A reply is taken only once the request is delivered.
    if (TransferState != Done || m_replyComplete || size < 0) return;
    m_reply = std::make_unique<platform::WholeFile>(ReplyFile);
    // The reply is accepted only once its output is open; otherwise the reason is kept for
    // SendRequest to report.
    if (!m_reply->open()) {
        m_replyError = m_reply->error();
        m_reply.reset();
        return;
    }
    accept = true;
    TransferState = Receiving;
    bar(size, 0);
    descr(QStringLiteral("Primesc raspunsul..."));
    dataMoved();
}

void RemoteSession::VineBlock(const QByteArray &chunk)
{
    if (TransferState != Receiving || !m_reply) return;
    if (!m_reply->write(chunk)) {
        m_replyError = m_reply->error();
        SaDeconectat();
        return;
    }
    bar(Cli1.IncomingSize(), m_reply->size());
    dataMoved();
    // Blocks are pulled one at a time: the next is asked for only after this one is written, and
    // none after the last.
    if (Cli1.IncomingReceived() < Cli1.IncomingSize()) Cli1.RequestMoreData();
}

void RemoteSession::Cli1StreamReceived()
{
    if (TransferState != Receiving || !m_reply) return;
    TransferState = Done;
    // The commit must come before closeTransfer, which drops the output object. m_replyComplete
    // becomes true only when the commit succeeds.
    if (m_reply->commit()) m_replyComplete = true;
    else m_replyError = m_reply->error();
    closeTransfer();
}

// Cleans up only in mid-transfer. In Done the files are left alone, so a disconnection after a
// complete reply does not delete it; a repeated call finds Ended and does nothing more.
void RemoteSession::SaDeconectat()
{
    if (TransferState == Sending || TransferState == Receiving) {
        closeTransfer();
        QFile::remove(RequestFile);
        QFile::remove(ReplyFile);
        ErrorText = QStringLiteral("Eroare la transmisie.");
    }
    TransferState = Ended;
}

void RemoteSession::AsteptareTimer()
{
    ErrorText = QStringLiteral("Serverul nu raspunde!");
    m_timedOut = true;
    // Setting the stop flag ends the waiting loops as a user's stop would; m_timedOut lets
    // SendRequest tell the two apart.
    StopRequested = true;
    m_wait->stop();
    SaDeconectat();
}

} // namespace admin
