// One request of the remote copy: the request file (commands and attached
// files) sent as a stream over a fresh connection of the framed client
// Cli1, the reply file received as a stream into Temp. Both files are
// written whole (platform/WholeFile.h): a reply takes its name only once all
// of it is on the disk. No window: what the window shows comes back through
// the progress callbacks.
//
// The service's web server is the registry value SERVERWEB of the program's
// key ("host" or "host:port"); its /demo/BackUpS/adr.txt names the service's
// host, reached on port 1235 (BIRLOVA_REMOTE_PORT overrides it for tests).
//
// The wait (Asteptare, WaitMs) counts from the last data moved: the login's
// answer, a chunk handed to the network or received. The request goes out
// one 65,535-byte chunk at a time, when the service asks for more or when
// fewer than SendQueueBound bytes wait in the socket, so memory stays
// bounded and pings pass between chunks.
#pragma once
#include "admin/net/FramedTCPClient.h"
#include <QFile>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;

namespace platform {
class WholeFile;
}

namespace admin {

class RemoteSession : public QObject {
    Q_OBJECT
public:
    enum State : quint8 { WaitingLogin = 0, Sending = 1, Receiving = 2, Done = 3, Ended = 4 };

    explicit RemoteSession(QObject *parent = nullptr);
    ~RemoteSession() override;

    // The account of the requests.
    QString Email, Password, Locality, County;
    int WaitMs = 60000;
    static constexpr qint64 SendQueueBound = 256 * 1024;
    static constexpr qint64 ChunkSize = 65535;

    net::TFramedTCPClient Cli1;

    // Progress: the caption, the bar, and whether the progress panel shows.
    std::function<void(const QString &)> OnDescr;
    std::function<void(qint64 maximum, qint64 position)> OnBar;
    std::function<void(bool)> OnBusy;

    static QString ServerHostSetting();
    static quint16 ServicePort();
    // The address file's first line, or empty (no setting, no download).
    QString GetServerAddress();

    void NewRequest();
    void AddCommand(const QString &command, const QString &argument = {});
    void AddAttachment(const QString &path) { Attachments << path; }
    // False with ErrorText set (the file and the reason) when the request
    // file cannot be written.
    bool WriteRequestFile();
    // True when a reply file arrived whole (ReplyFile); else ErrorText says
    // why (a reply that could not be written names the file and the reason).
    bool SendRequest();
    bool ConnectServer();

    // Requested by closing the window or by the wait running out; stays
    // until the next login.
    void RequestStop();
    void ClearStop()
    {
        StopRequested = false;
        m_timedOut = false;
    }

    QString RequestFile, ReplyFile;
    QStringList Commands, Attachments;
    quint8 TransferState = Ended;
    QString ErrorText;
    bool StopRequested = false;

private:
    void Cli1ServerAccept();
    void TransmiteUnPachet();
    void ServerulAPrimit();
    void VineRaspuns(qint32 size, const QString &info, bool &accept);
    void VineBlock(const QByteArray &chunk);
    void Cli1StreamReceived();
    void SaDeconectat();
    void AsteptareTimer();
    void dataMoved();
    void closeTransfer();
    void descr(const QString &text);
    void bar(qint64 maximum, qint64 position);

    QTimer *m_wait = nullptr;
    QFile m_transfer;                             // the request being sent
    std::unique_ptr<platform::WholeFile> m_reply; // the reply being received
    QString m_replyError;                         // why the reply was not written
    qint64 m_replySize = 0;
    bool m_timedOut = false;
    bool m_streamAccepted = false;
    bool m_replyComplete = false;
};

} // namespace admin
